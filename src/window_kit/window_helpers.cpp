/*
 * Shared behaviour for forms: choosing and sorting in lists, connection combos, menus, button
 * rows, and closing while a run is going on. Much of it is done by event filters that are children
 * of the widget they watch and so are deleted with it. close_on_escape, close_stops_run and
 * close_unless_running judge by the Abort button through run_under_way, and abort_offered switches
 * that button on and off around a run. window_may_unload relies on the form's pending-close state
 * instead. The combo functions share one convention: an item's data is its connection slot.
 */
#include "window_kit/window_helpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVariant>
#include <utility>

#include "core/conn_table.h"
#include "core/host.h"
#include "core/list_sort.h"
#include "core/state.h"
#include "core/utf8.h"
#include "platform/qt_text.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

const char* const sort_column_property = "vyx_sort_column";
const char* const sort_descending_property = "vyx_sort_descending";

// Reports the item a navigation key moves a list's or tree's current item
// to, once the view has moved it.
class node_keys : public QObject {
  public:
    node_keys(QAbstractItemView* view, QObject* context, std::function<void()> report)
        : QObject(view), view_(view), context_(context), report_(std::move(report)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false here and below lets the view handle the event itself; this filter only
        // observes.
        if (watched != view_ || event->type() != QEvent::KeyPress) return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                break;
            default:
                return false;
        }
        // Persistent: the item may be gone by then.
        const QPersistentModelIndex before(view_->currentIndex());
        // The filter sees the key before the view does, so the comparison waits for the event
        // loop. A key that moves nothing, such as Up on the first item, reports nothing.
        QTimer::singleShot(0, this, [this, before] {
            const QModelIndex now = view_->currentIndex();
            if (context_ && now.isValid() && QPersistentModelIndex(now) != before) report_();
        });
        return false;
    }

  private:
    QAbstractItemView* view_;
    // A guarded pointer, because the context may be destroyed between the key and the delayed
    // report.
    QPointer<QObject> context_;
    std::function<void()> report_;
};

// A click on an item of view, or a key moving its current item, reports
// that item.
template <typename View, typename Item>
void report_chosen(View* view, QObject* context, std::function<void(Item*)> chosen) {
    // A click is reported even on the item that is already current, unlike a key.
    QObject::connect(view, &View::itemClicked, context, [chosen](Item* item) { chosen(item); });
    view->installEventFilter(new node_keys(view, context, [view, chosen] {
        // The current item is looked up when the report runs, and there may be none.
        if (Item* now = view->currentItem()) chosen(now);
    }));
}

}  // namespace

void on_node_chosen(QTreeWidget* tree, QObject* context,
                    std::function<void(QTreeWidgetItem*)> chosen) {
    report_chosen(tree, context, std::move(chosen));
}

void on_node_chosen(QListWidget* list, QObject* context,
                    std::function<void(QListWidgetItem*)> chosen) {
    report_chosen(list, context, std::move(chosen));
}

void lv_sort_column(QTreeWidget* list, int clicked) {
    // The list keeps its order itself: a header whose sort indicator shows
    // flips it on a click before it reports the click, so the indicator no
    // longer says how the rows were sorted.
    QHeaderView* header = list->header();
    // The sort state lives in two properties of the list. Before the first sort the column
    // property is invalid, which gives sorted false and column -1.
    list_sort_state state;
    const QVariant column = list->property(sort_column_property);
    state.sorted = column.isValid();
    state.column = column.isValid() ? column.toInt() : -1;
    state.descending = list->property(sort_descending_property).toBool();
    // This is the overload for list_sort_state: it decides the new column and direction, and the
    // lines after it store and apply them.
    lv_sort_column(state, clicked);
    list->setProperty(sort_column_property, state.column);
    list->setProperty(sort_descending_property, state.descending);
    const Qt::SortOrder order = state.descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    header->setSortIndicatorShown(true);
    // Setting the indicator from the stored state overrides the flip the header made on the click,
    // so arrow and rows agree.
    header->setSortIndicator(state.column, order);
    list->sortByColumn(state.column, order);
}

namespace {

// Item data role, kept in column 0, that marks an item as a folder; items without it keep their
// own icon.
constexpr int role_folder = Qt::UserRole + 7;

void show_folder_picture(QTreeWidgetItem* item, bool current) {
    if (item && item->data(0, role_folder).toBool())
        item->setIcon(0, su().icon(current ? "opened" : "closed"));
}

}  // namespace

void mark_folder_node(QTreeWidgetItem* item) {
    // The mark must be set first, since show_folder_picture ignores unmarked items. An item that
    // is already current gets the opened picture at once.
    item->setData(0, role_folder, true);
    show_folder_picture(item, item->treeWidget() && item->treeWidget()->currentItem() == item);
}

void folder_pictures(QTreeWidget* tree) {
    // Either item can be null, for instance when the tree gets its first current item;
    // show_folder_picture checks for that.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                         show_folder_picture(before, false);
                         show_folder_picture(now, true);
                     });
}

void select_all_on_focus(QLineEdit* box) {
    if (box && !box->text().isEmpty()) box->setSelection(0, static_cast<int>(box->text().size()));
}

// Unlike select_all_on_focus, this needs a box that is not null.
void select_all_text(QLineEdit* box) {
    if (!box->text().isEmpty()) box->setSelection(0, static_cast<int>(box->text().size()));
}

// Lists the open connections with their slot as item data: with slots 2 and 5 open, indexes 0 and
// 1 carry 2 and 5.
void load_dbs_combo(QComboBox* combo, int dbnum) {
    combo->clear();
    for (int slot = 1; slot <= max_connections; ++slot)
        if (conn_in_use(slot))
            combo->addItem(to_q(conns[static_cast<std::size_t>(slot)].conn_name), slot);
    // Qt makes the first item added to an empty combo current, so index -1 has to be set when
    // dbnum is not open.
    if (conn_in_use(dbnum))
        show_connection(combo, dbnum);
    else
        combo->setCurrentIndex(-1);
}

bool let_go_of_connection(int& held, int closed, const QWidget* form) {
    // A held value of 0 means no connection, so a closed value of 0 must not count as a match.
    if (closed <= 0 || held != closed) return false;
    // The abort is requested only if the form has a run in progress; the connection number is
    // given up either way.
    if (form && run_in_progress(form)) request_abort(form);
    held = 0;
    return true;
}

// For the name "db1", both "db1 - Query" and "Query - db1" become "Query". The front is tried
// first and just one end is cut. A title made up of nothing but the name and its separator stays
// whole, because it must be longer than the part removed.
std::string title_without_connection(const std::string& title, const std::string& name) {
    if (name.empty()) return title;
    const std::string before = name + " - ", after = " - " + name;
    if (title.size() > before.size() && title.compare(0, before.size(), before) == 0)
        return title.substr(before.size());
    if (title.size() > after.size() &&
        title.compare(title.size() - after.size(), after.size(), after) == 0)
        return title.substr(0, title.size() - after.size());
    return title;
}

void reload_dbs_combo(QComboBox* combo) {
    if (!combo) return;
    // Refilling would otherwise send index and text changes to the form's handlers. The block
    // lasts until the function returns.
    const QSignalBlocker block(combo);
    // The slot and the typed text are read now because load_dbs_combo clears the combo.
    const int shown = combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
    const QString typed = combo->currentText();
    load_dbs_combo(combo, shown);
    // If the connection is still open, load_dbs_combo has already shown it; a combo that can't be
    // edited is left without a selection.
    if (conn_in_use(shown) || !combo->isEditable()) return;
    // A typed name stays while it names an open connection.
    const int at = combo->findText(typed);
    if (at >= 0)
        combo->setCurrentIndex(at);
    else
        combo->setEditText(QString());
}

bool connection_open(int dbnum) {
    if (conn_in_use(dbnum)) return true;
    msgbox("No database connection", msg_icon::warning);
    return false;
}

void show_connection(QComboBox* combo, int dbnum) {
    // Names are refreshed for all open connections in the list, so a renamed one shows its new
    // name even when it is not dbnum.
    for (int i = 0; i < combo->count(); ++i) {
        const int slot = combo->itemData(i).toInt();
        if (conn_in_use(slot))
            combo->setItemText(i, to_q(conns[static_cast<std::size_t>(slot)].conn_name));
    }
    if (!conn_in_use(dbnum)) return;
    const QString name = to_q(conns[static_cast<std::size_t>(dbnum)].conn_name);
    // setEditText changes the text but not the current index. In the other case a slot missing
    // from the list gives -1 from findData, which selects nothing.
    if (combo->isEditable())
        combo->setEditText(name);
    else
        combo->setCurrentIndex(combo->findData(dbnum));
}

std::string browse_folder(const std::string& title, QWidget* owner,
                          const std::string& start_folder) {
    browse_start_dir = start_folder;
    QString dir = QFileDialog::getExistingDirectory(owner, to_q(title), to_q(browse_start_dir),
                                                    QFileDialog::ShowDirsOnly);
    // Qt returns an empty string when the dialog is cancelled, so an empty result means no folder
    // was chosen.
    return from_q(dir);
}

void flash_done(QAbstractButton* button) {
    QString caption = button->text();
    button->setText(QStringLiteral("Done!"));
    // Painted at once because the sleep blocks the event loop for half a second and a queued paint
    // would come too late.
    button->repaint();
    QThread::msleep(500);
    button->setText(caption);
}

QHBoxLayout* button_row(QWidget* parent, std::initializer_list<button_row_item> items) {
    // The row has no parent yet; the caller must add it to a layout or set it on a widget, which
    // then owns it.
    auto* row = new QHBoxLayout;
    for (const button_row_item& item : items) {
        if (std::holds_alternative<row_stretch_t>(item)) {
            row->addStretch(1);
        } else if (auto* widget = std::get_if<QWidget*>(&item)) {
            row->addWidget(*widget);
        } else {
            const auto& spec = std::get<row_button>(item);
            auto* button = new QPushButton(spec.caption, parent);
            if (spec.name) button->setObjectName(QString::fromLatin1(spec.name));
            if (spec.is_default) button->setDefault(true);
            if (spec.clicked)
                QObject::connect(button, &QPushButton::clicked, parent ? parent : button,
                                 spec.clicked);
            // Lets the caller keep the new button for later use; keep may be null, as may name.
            if (spec.keep) *spec.keep = button;
            row->addWidget(button);
        }
    }
    return row;
}

busy_cursor::busy_cursor(bool show) : shown_(show) {
    if (shown_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

busy_cursor::~busy_cursor() {
    release();
}

// Qt stacks override cursors, so each one set must be restored exactly once. Clearing shown_ makes
// a second call, such as the destructor's after an early release, do nothing.
void busy_cursor::release() {
    if (!shown_) return;
    shown_ = false;
    QApplication::restoreOverrideCursor();
}

QMenu* add_help_menu(QMenuBar* bar, QWidget* window, std::function<std::int32_t()> topic) {
    QMenu* help = bar->addMenu(QObject::tr("&Help"));
    // The topic is asked for on each use, so it can follow what the window shows at that moment.
    QAction* menhelp = help->addAction(QObject::tr("H&elp"), window, [topic = std::move(topic)] {
        std::int32_t hwnd = 0;
        show_help(topic(), hwnd);
    });
    menhelp->setShortcut(QKeySequence(Qt::Key_F1));
    menu_set_picture(menhelp, "help");
    // Adding the action to the window as well ties F1 to the window, not just to the menu.
    window->addAction(menhelp);
    return help;
}

QMenu* add_help_menu(QMenuBar* bar, QWidget* window, std::int32_t topic) {
    return add_help_menu(bar, window, [topic] { return topic; });
}

bool window_may_unload(QWidget* form, QCloseEvent* event, const std::function<bool()>& agree,
                       const std::function<void()>& stop) {
    // A close that is already pending passes without calling agree, so the user isn't asked twice
    // for the same close.
    if (!close_pending(form) && !agree()) {
        event->ignore();
        return false;
    }
    // Called before the check for a run, so that a run has been told to stop by the time the close
    // is put off.
    if (stop) stop();
    if (put_off_close_during_run(form)) {
        event->ignore();
        return false;
    }
    clear_close_pending(form);
    return true;
}

// True means the close may go on. Otherwise the window stays open after the abort request, and
// nothing here closes it later.
bool stop_run_before_close(QWidget* form, bool running, QCloseEvent* event) {
    if (!running) return true;
    request_abort(form);
    event->ignore();
    return false;
}

// isHidden looks at the button's own state, so a button in a window that isn't visible still
// counts. Without a button no run is assumed.
bool run_under_way(const QAbstractButton* abort) {
    return abort && abort->isEnabled() && !abort->isHidden();
}

abort_offered::abort_offered(QAbstractButton* abort, abort_offer how) : abort_(abort), how_(how) {
    if (!abort_) return;
    if (how_ == abort_offer::shown)
        abort_->show();
    else
        abort_->setEnabled(true);
}

// The button ends up hidden or disabled whatever its state was before, so with two nested offers
// the inner one's end withdraws the button.
abort_offered::~abort_offered() {
    if (!abort_) return;
    if (how_ == abort_offer::shown)
        abort_->hide();
    else
        abort_->setEnabled(false);
}

// Null entries are allowed, so optional widgets can be listed without a check.
disabled_while_running::disabled_while_running(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        if (!w) continue;
        w->setEnabled(false);
        widgets_.emplace_back(w);
    }
}

// Widgets destroyed during the run are skipped. The rest are enabled even if they were disabled
// beforehand, so list only those that should be usable afterwards.
disabled_while_running::~disabled_while_running() {
    for (const QPointer<QWidget>& w : widgets_)
        if (w) w->setEnabled(true);
}

namespace {

class escape_closer : public QObject {
  public:
    escape_closer(QWidget* form, QAbstractButton* abort)
        : QObject(form), form_(form), abort_(abort) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == form_ && e->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(e);
            // The keypad flag is ignored, while Esc with Shift, Ctrl or Alt is passed on. Key
            // events reach the form from a focused child only if that child left them unhandled.
            if (key->key() == Qt::Key_Escape &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (run_under_way(abort_))
                    abort_->click();
                else
                    form_->close();
                // The key is consumed, so a dialog's own Esc handling doesn't run as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    QWidget* form_;
    QPointer<QAbstractButton> abort_;
};

}  // namespace

void close_on_escape(QWidget* form, QAbstractButton* abort) {
    form->installEventFilter(new escape_closer(form, abort));
}

namespace {

class close_stopper : public QObject {
  public:
    close_stopper(QWidget* form, QAbstractButton* abort)
        : QObject(form), form_(form), abort_(abort) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == form_ && e->type() == QEvent::Close && run_under_way(abort_)) {
            abort_->click();
            // Close events start out accepted, so returning true alone would still let the window
            // close; it must be ignored explicitly.
            e->ignore();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    QWidget* form_;
    QPointer<QAbstractButton> abort_;
};

}  // namespace

// Both filters work together: Esc without a run calls close(), and the resulting Close event
// passes the second filter because no run is under way.
void close_stops_run(QWidget* form, QAbstractButton* abort) {
    close_on_escape(form, abort);
    form->installEventFilter(new close_stopper(form, abort));
}

std::function<void()> close_unless_running(QAbstractButton* abort, std::function<void()> close) {
    // The guarded pointer turns null if the button is destroyed, and the returned function then
    // simply closes.
    return [abort = QPointer<QAbstractButton>(abort), close = std::move(close)] {
        if (run_under_way(abort))
            abort->click();
        else
            close();
    };
}

namespace {

class click_viewer : public QObject {
  public:
    click_viewer(QWidget* widget, QWidget* owner, std::function<std::string()> text,
                 int longer_than, bool can_save)
        : QObject(widget),
          owner_(owner),
          text_(std::move(text)),
          longer_than_(longer_than),
          can_save_(can_save) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            // The text is fetched at the moment of the click, so the viewer shows the current
            // contents.
            std::string t = text_();
            // Length is counted in characters, and a text of exactly longer_than_ characters is
            // not shown.
            if (static_cast<int>(char_count(t)) > longer_than_)
                show_msgbox(t, owner_.data(), "", true, can_save_);
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    QPointer<QWidget> owner_;
    std::function<std::string()> text_;
    int longer_than_;
    bool can_save_;
};

class focus_in_filter : public QObject {
  public:
    focus_in_filter(QWidget* widget, std::function<void()> action)
        : QObject(widget), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The action runs before the widget handles the focus event itself, and the event is then
        // passed on.
        if (e->type() == QEvent::FocusIn) action_();
        return QObject::eventFilter(watched, e);
    }

  private:
    std::function<void()> action_;
};

class status_click_filter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease)
            if (auto* bar = qobject_cast<QStatusBar*>(watched)) {
                std::string text = from_q(bar->currentMessage());
                // Messages of up to 30 characters are taken to be readable in the bar and open
                // nothing.
                if (char_count(text) > 30) show_msgbox(text, main_form());
            }
        return QObject::eventFilter(watched, e);
    }
};

}  // namespace

void view_text_on_click(QWidget* widget, QWidget* owner, std::function<std::string()> text,
                        int longer_than, bool can_save) {
    widget->installEventFilter(
        new click_viewer(widget, owner, std::move(text), longer_than, can_save));
}

void on_focus_in(QWidget* widget, std::function<void()> action) {
    widget->installEventFilter(new focus_in_filter(widget, std::move(action)));
}

void view_long_status_on_click(QStatusBar* bar) {
    bar->installEventFilter(new status_click_filter(bar));
}

void hide_status_while_empty(QStatusBar* bar) {
    // Set once here because messageChanged reports only later changes. Only temporary messages
    // count, so a bar holding just permanent widgets is hidden too.
    bar->setVisible(!bar->currentMessage().isEmpty());
    QObject::connect(bar, &QStatusBar::messageChanged, bar,
                     [bar](const QString& text) { bar->setVisible(!text.isEmpty()); });
}

}  // namespace vyx
