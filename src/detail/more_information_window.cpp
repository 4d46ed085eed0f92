/*
 * Shows a detail result as a grid or as read-only text, without knowing where it comes from. A
 * detail_source does the work: it tells whether there is a previous or next object, moves between
 * them and fills the window that is passed to its show(). The window keeps the buttons, status
 * line, menus and printing in step with it. A source must be set before detail_spn() and
 * detail_dpn() are called; with none, the window is a viewer filled once by its opener.
 */
#include "detail/more_information_window.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QStackedLayout>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/errors.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqlwin/editor_stmt.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/editor_print.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/shared_menus.h"
#include "window_kit/text_editor.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

constexpr int detail_slot = 10;  // window kind of the position table
// Double-clicking a cell longer than this opens the value viewer.
constexpr std::size_t long_cell = 20;

// Lets a detail source write text through the text_viewer interface without touching the editor
// widget. The pane is borrowed: it belongs to the window as a Qt child, and the adapter must not
// delete it.
struct pane_viewer : text_viewer {
    QsciScintilla* pane;
    explicit pane_viewer(QsciScintilla* p) : pane(p) {}
    void set_text(const std::string& t) override { pane->setText(to_q(t)); }
    void move_to_top() override { pane->setCursorPosition(0, 0); }
};

}  // namespace

more_information_window::more_information_window(QWidget* owner) : QDialog(owner) {
    setObjectName("dbadetail");
    form_init(this, "dbadetail");
    setWindowTitle(tr("More Information"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    bar->addAction(tr("&Close"), this, &QDialog::reject);
    edit_menu_ = bar->addMenu(tr("Edit"));
    edit_menu_action_ = edit_menu_->menuAction();
    QMenu* print = bar->addMenu(tr("&Print"));
    QAction* data = print->addAction(tr("Print &Data"), this, [this] { print_data(); });
    data->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_set_picture(data, "print");
    prev_ = bar->addAction(tr("&Prev"), this, [this] { prev(); });
    next_ = bar->addAction(tr("&Next"), this, [this] { next(); });

    auto* stack = new QStackedLayout;
    stack->setStackingMode(QStackedLayout::StackAll);
    sgdetail = new platform::grid_widget(this);
    svvalue = new QsciScintilla(this);
    // Blocks typing by the user only; setText() from the program still works, which pane_viewer
    // relies on.
    svvalue->setReadOnly(true);
    svvalue->setUtf8(true);
    viewer_ = std::make_unique<pane_viewer>(svvalue);
    stack->addWidget(sgdetail);
    stack->addWidget(svvalue);
    layout->addLayout(stack, 1);
    statmsg = new QStatusBar(this);
    statmsg->setSizeGripEnabled(false);
    layout->addWidget(statmsg);
    hide_status_while_empty(statmsg);
    status_ = std::make_unique<bar_status>(statmsg);

    // The text's menu, on the menu bar and as the text's pop-up.
    QAction* all = edit_menu_->addAction(tr("Select all"), this, [this] { svvalue->selectAll(); });
    (void)all;
    QAction* copy = edit_menu_->addAction(tr("Copy"), this, [this] {
        clipboard_copy_msg(from_q(svvalue->selectedText()), status_.get());
    });
    menu_set_picture(copy, "copy");
    QAction* p = edit_menu_->addAction(tr("Print"), this, [this] { print_data(); });
    menu_set_picture(p, "print");
    QAction* wrap = edit_menu_->addAction(tr("Word wrap"));
    wrap->setCheckable(true);
    wrap->setChecked(true);
    menu_set_picture(wrap, "wrap");
    svvalue->setWrapMode(QsciScintilla::WrapWord);
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        svvalue->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    // sv_save_to_file() is given a text editor object and not the Scintilla widget, so the pane's
    // text is first copied into one held in memory.
    edit_menu_->addAction(tr("Copy to file"), this, [this] {
        memory_editor text;
        text.set_text(from_q(svvalue->text()));
        sv_save_to_file(text);
    });
    svvalue->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives relative to the editor, while popup() wants screen coordinates.
    connect(svvalue, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { edit_menu_->popup(svvalue->mapToGlobal(at)); });

    connect(sgdetail, &platform::grid_widget::click, this, [this] {
        const platform::grid_model& g = sgdetail->model();
        const std::int32_t c = g.current_col();
        if (c > 1 && c <= g.col_count() && !g.column(c).tag.empty()) set_status(g.column(c).tag);
    });
    connect(sgdetail, &platform::grid_widget::double_click, this, [this] {
        platform::grid_model& g = sgdetail->model();
        std::string text(g.cell(g.current_row(), g.current_col()));
        if (text.size() > long_cell) show_msgbox(text, this, "", true, true);
    });
    connect(sgdetail, &platform::grid_widget::key_down, this, [this](int key, int shift) {
        if (key == Qt::Key_C && shift == 2)
            grid_copy_cells(sgdetail->model(), status_.get(), this, false, false);
    });
    statmsg->installEventFilter(this);

    // These calls come last because they use the panes, the Edit menu's action and the Prev and
    // Next actions made above. There is no source yet, so detail_spn() disables both.
    show_text(false);
    resize(660, 560);
    window_setpos(this, 3, detail_slot, "detail", false, true);
    detail_spn();
}

// The destructor stands in this file because pane_viewer, which the window holds through viewer_,
// is known only here.
more_information_window::~more_information_window() = default;

// The constructor creates the viewer, so the reference holds for as long as the window lives.
text_viewer& more_information_window::text() {
    return *viewer_;
}

status_text* more_information_window::status_line() {
    return status_.get();
}

// Watches the status bar, for which the constructor installed this filter, and opens its text in a
// message box on a click. An empty status opens nothing.
bool more_information_window::eventFilter(QObject* watched, QEvent* e) {
    if (watched == statmsg && e->type() == QEvent::MouseButtonRelease) {
        std::string text = status();
        if (!text.empty()) show_msgbox(text, main_form());
    }
    return QDialog::eventFilter(watched, e);
}

// On activation the buttons are asked of the source again, as its position may have changed in the
// meantime, and the Edit menu is matched to the pane on show.
bool more_information_window::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        detail_spn();
        edit_menu_action_->setVisible(text_shown());
    }
    return QDialog::event(e);
}

void more_information_window::closeEvent(QCloseEvent* e) {
    win_savepos(this, 3, detail_slot, false);
    QDialog::closeEvent(e);
}

// Both panes lie in one stacked area, so one is hidden whenever the other is shown, and the text
// is also raised above the grid.
void more_information_window::show_text(bool text) {
    svvalue->setVisible(text);
    sgdetail->setVisible(!text);
    if (text) svvalue->raise();
    edit_menu_action_->setVisible(text);
}

bool more_information_window::text_shown() const {
    // Tests the pane's own hidden flag, since isVisible() also depends on the window being on
    // screen and would give false before exec().
    return !svvalue->isHidden();
}

std::string more_information_window::status() const {
    return status_->text();
}

void more_information_window::set_status(const std::string& text) {
    status_->set_text(text);
}

bool more_information_window::prev_enabled() const {
    return prev_->isEnabled();
}

bool more_information_window::next_enabled() const {
    return next_->isEnabled();
}

// A missing source counts as having neither neighbour, so a plain viewer gets both buttons
// disabled by the same two lines.
void more_information_window::detail_spn() {
    try {
        prev_->setEnabled(source && source->has_prev());
        next_->setEnabled(source && source->has_next());
    } catch (const std::exception& e) {
        report_error("detail_spn", e);
    }
}

// The status is cleared first, so that a message from the previous object cannot remain. The
// source then fills the window, and apply_appearance() follows because it may have changed the
// grid's model. An error is reported and the window stays open.
void more_information_window::detail_dpn() {
    if (!source) return;
    try {
        set_status("");
        source->show(*this);
        sgdetail->apply_appearance();
    } catch (const std::exception& e) {
        report_error("detail_dpn", e);
    }
}

// A negative step needs a previous object, any other a next one; otherwise nothing moves. The
// source moves first, because both the buttons and the contents are then taken from its new
// position.
void more_information_window::step(int by) {
    if (!source || (by < 0 ? !source->has_prev() : !source->has_next())) return;
    source->move(by);
    detail_spn();
    detail_dpn();
}

void more_information_window::next() {
    step(1);
}

void more_information_window::prev() {
    step(-1);
}

// Prints the text when that pane is showing and the grid otherwise, and says so when the grid has
// no rows.
void more_information_window::print_data() {
    try {
        if (text_shown()) {
            print_editor_text(this, svvalue, from_q(windowTitle()));
            return;
        }
        if (sgdetail->model().row_count() == 0) {
            msgbox("No data to print");
            return;
        }
        print_grid_data(this, sgdetail->model(), from_q(windowTitle()));
    } catch (const std::exception&) {
        // Printing failures leave the window as it was.
    }
}

// The window takes over the source, which is destroyed with it when the modal loop has ended.
// Buttons and contents are set before exec(), so the window opens already filled.
void show_detail_window(QWidget* owner, std::unique_ptr<detail_source> source) {
    more_information_window w(owner);
    w.source = std::move(source);
    w.detail_spn();
    w.detail_dpn();
    w.exec();
}

// With no source given, Prev and Next stay disabled. fill may be empty, which shows a grid without
// rows; caption and status are set here because no source supplies them.
void show_detail_viewer(QWidget* owner, const std::function<void(platform::grid_model&)>& fill,
                        const std::string& caption, const std::string& status) {
    more_information_window w(owner);
    if (fill) fill(w.sgdetail->model());
    w.sgdetail->apply_appearance();
    w.setWindowTitle(to_q(caption));
    w.set_status(status);
    w.detail_spn();
    w.exec();
}

// Cancelling the print dialog prints nothing and gives no message. print_editor() returns an error
// text, empty on success, which is shown as a warning.
void print_editor_text(QWidget* owner, QsciScintilla* editor, const std::string& title) {
    QsciPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted) return;
    printer.setDocName(to_q(title));
    if (const std::string err = print_editor(printer, *editor); !err.empty())
        msgbox(err, msg_icon::warning);
}

}  // namespace vyx

#include "moc_more_information_window.cpp"
