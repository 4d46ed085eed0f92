/*
 * Edits one column value in a text box, beside a list that can be filled with values from the
 * column's table. edit_column_value copies the request, runs the dialog modally and then reads
 * returned_, which only comreturn sets. Toolbar buttons mostly trigger the menu actions, and a
 * clicked list entry replaces the text. Changes of the text pass through text_changed, which shows
 * the length and colours text that is too long. The value queries, the search and the copy report
 * through status_, which writes to the message label.
 */
#include "datawin/column_editor_dialog.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clipboard.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/plural_text.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/unicode_fonts.h"
#include "exec/get_vals.h"
#include "platform/qt_text.h"
#include "sqltext/sql_literals.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

// Builds the widgets first, connects them, loads the value through menreload, and then applies the
// lock and the remembered size. loading_ stays true throughout, so sizes set here are not taken
// for the user's.
column_editor_dialog::column_editor_dialog(const rowcol_request& request, QWidget* parent)
    : QDialog(parent), r_(request) {
    form_init(this, "dbarowcol");
    resize(680, 400);
    setWindowTitle(to_q("Extended edit for column " + r_.colname));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QAction* close_item = bar->addAction(tr("&Close"));
    QMenu* edit = bar->addMenu(tr("&Edit"));
    txtvalue_ = new QPlainTextEdit(this);
    edit->addAction(tr("Select All"), QKeySequence::SelectAll, txtvalue_,
                    &QPlainTextEdit::selectAll);
    QAction* cut = edit->addAction(tr("Cu&t"), QKeySequence::Cut, txtvalue_, &QPlainTextEdit::cut);
    // A Qt text cursor separates the lines of a selection with U+2029; these become line feeds so
    // that other programs see ordinary line breaks. status_ is created further down, which is fine
    // because the lambda reads it only when Copy runs.
    copy_ = edit->addAction(tr("&Copy"), QKeySequence::Copy, this, [this] {
        clipboard_copy_msg(
            from_q(txtvalue_->textCursor().selectedText().replace(QChar(0x2029), QChar(10))),
            status_.get());
    });
    QAction* paste =
        edit->addAction(tr("&Paste"), QKeySequence::Paste, txtvalue_, &QPlainTextEdit::paste);
    edit->addAction(tr("&Find"), QKeySequence::Find, this, [this] { menfind(false); });
    menfindnext_ = edit->addAction(tr("Find &Next"), QKeySequence(Qt::Key_F3), this,
                                   [this] { menfind(true); });
    QAction* reload = bar->addAction(tr("&Reload"), this, &column_editor_dialog::menreload);
    layout->setMenuBar(bar);
    // With the actions on the dialog as well as in the menu, their shortcuts belong to the whole
    // window.
    for (QAction* a : edit->actions()) addAction(a);
    sm_ = new sm_toolbar(tr("Edit"), this);
    layout->addWidget(sm_);
    setup_toolbar_sm(*sm_, "save", "cut,copy,paste,find,findnext,,refresh,,fontbig,fontsmall",
                     caption_images_only);
    connect(sm_, &sm_toolbar::tool_clicked, this, [this](sm_tool* t) { toolbar_click(t->key()); });

    auto* middle = new QGridLayout;
    lstvals_ = new QListWidget(this);
    comvals_ = new QPushButton(tr("Get Values"), this);
    comex_ = new QPushButton(tr("Extended Get Vals"), this);
    comabort_ = new QPushButton(tr("Abort"), this);
    comabort_->setEnabled(false);
    auto* comreturn = new QPushButton(tr("Return"), this);
    middle->addWidget(txtvalue_, 0, 0, 1, 1);
    middle->addWidget(lstvals_, 0, 1, 1, 3);
    middle->addWidget(comreturn, 1, 0, Qt::AlignHCenter);
    middle->addWidget(comvals_, 1, 1);
    middle->addWidget(comex_, 1, 2);
    middle->addWidget(comabort_, 1, 3);
    middle->setColumnStretch(0, 3);
    middle->setColumnStretch(1, 1);
    layout->addLayout(middle, 1);
    statcol_ = new QLabel(to_q(r_.colname + "   " + r_.coltypef + "   " + r_.coldesc), this);
    statmsg_ = new QLabel(this);
    layout->addWidget(statcol_);
    layout->addWidget(statmsg_);
    // Must exist before menreload runs below: loading the text can raise textChanged, and
    // text_changed writes to status_.
    status_ = std::make_unique<label_status>(statmsg_);
    set_unitext_font(txtvalue_, false);
    set_unilist_font(lstvals_);

    connect(comvals_, &QPushButton::clicked, this, &column_editor_dialog::comvals);
    connect(comex_, &QPushButton::clicked, this, &column_editor_dialog::comex);
    connect(comabort_, &QPushButton::clicked, this, [this] { request_abort(this); });
    // While the values are read Esc and the close box click Abort and the
    // dialog stays; otherwise they are Close.
    close_stops_run(this, comabort_);
    connect(close_item, &QAction::triggered, this,
            close_unless_running(comabort_, [this] { reject(); }));
    connect(comreturn, &QPushButton::clicked, this,
            close_unless_running(comabort_, [this] { column_editor_dialog::comreturn(); }));
    connect(lstvals_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { pick(from_q(it->text())); });
    connect(txtvalue_, &QPlainTextEdit::textChanged, this, &column_editor_dialog::text_changed);

    menreload();
    // Value lists need a plain table: "emp" enables both buttons, while "" and "(select ...)"
    // leave them off. The empty test comes first because front() needs at least one character.
    const bool lists = !r_.tabname.empty() && r_.tabname.front() != '(';
    comvals_->setEnabled(lists);
    comex_->setEnabled(lists);
    const bool ro = r_.locked;
    paste->setEnabled(!ro);
    cut->setEnabled(!ro);
    reload->setEnabled(!ro);
    cut_ = cut;
    paste_ = paste;
    reload_ = reload;
    menu_flag_off(bar);
    menu_set_picture(cut_, "cut");
    menu_set_picture(copy_, "copy");
    menu_set_picture(paste_, "paste");
    for (const char* key : {"cut", "paste"})
        if (sm_tool* t = sm_->tool(key)) t->set_enabled(!ro);
    // There is no search text yet; menfind turns Find Next on once it has one.
    set_find_next(false);
    // A locked value cannot be replaced, so the list and the buttons that fill or stop it are
    // hidden.
    for (QWidget* w : {static_cast<QWidget*>(lstvals_), static_cast<QWidget*>(comvals_),
                       static_cast<QWidget*>(comex_), static_cast<QWidget*>(comabort_)})
        w->setVisible(!ro);
    // Locked, the text box takes the whole width.
    if (ro) middle->setColumnStretch(1, 0);
    text_changed();
    // A side that is still 0 keeps its present size: width 800 with height 0 changes the width
    // alone.
    if (rowcol_height > 0 || rowcol_width > 0)
        resize(rowcol_width > 0 ? rowcol_width : width(),
               rowcol_height > 0 ? rowcol_height : height());
    loading_ = false;
}

// Defined here, where label_status is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
column_editor_dialog::~column_editor_dialog() = default;

std::string column_editor_dialog::message() const {
    return status_->text();
}

void column_editor_dialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only sizes of the finished, visible dialog are remembered. They go to variables shared by
    // all editors, so the next one opens at the size this one had last.
    if (loading_ || !isVisible()) return;
    rowcol_height = event->size().height();
    rowcol_width = event->size().width();
}

// The length counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
// as two.
void column_editor_dialog::text_changed() {
    const QString t = txtvalue_->toPlainText();
    status_->set_text("Text length: " +
                      plural_text("character", static_cast<std::int64_t>(t.size()), true));
    if (r_.coltypec != 'C' || r_.locked) return;
    // With collen 10, ten units stay black and eleven turn red; collen 0 never warns. The colour
    // is only a hint: nothing is cut, and Return hands back the whole text.
    const bool long_text = r_.collen > 0 && t.size() > r_.collen;
    QPalette p = txtvalue_->palette();
    p.setColor(QPalette::Text, long_text ? QColor(255, 0, 0) : QColor(0, 0, 0));
    txtvalue_->setPalette(p);
}

void column_editor_dialog::comvals() {
    const list_target list{[this] { lstvals_->clear(); },
                           [this](const std::string& v) { lstvals_->addItem(to_q(v)); }};
    // The query gets callbacks instead of widgets: two for the list and one that switches Abort.
    // The closing handlers set up in the constructor are tied to that same Abort button.
    get_vals(
        r_.dbnum, r_.colname, list, status_.get(), [this](bool on) { comabort_->setEnabled(on); },
        r_.tabname, "", 500, r_.type_name);
}

// Passes the same kind of callbacks as comvals, so both queries share one list, one status line
// and one Abort button.
void column_editor_dialog::comex() {
    const list_target list{[this] { lstvals_->clear(); },
                           [this](const std::string& v) { lstvals_->addItem(to_q(v)); }};
    get_vals_ext(
        r_.dbnum, r_.colname, list, status_.get(), [this](bool on) { comabort_->setEnabled(on); },
        r_.tabname, nullptr, r_.type_name);
}

void column_editor_dialog::pick(const std::string& entry) {
    try {
        // The list is hidden when the value is locked, but pick is public, so the lock is checked
        // here too.
        if (txtvalue_->isReadOnly()) return;
        std::string text = entry;
        // With show_quotes the entry goes in as an SQL literal for the column's type. Without it,
        // "(blank)" empties the box and other entries go in as they read.
        if (r_.show_quotes)
            text = get_sql_literal(r_.dbnum, entry, r_.coltype, 0, false, false);
        else if (entry == "(blank)")
            text.clear();
        // Replaces the whole text, not just the selection, and setPlainText also clears the undo
        // history.
        txtvalue_->setPlainText(to_q(text));
    } catch (const std::exception& e) {
        report_error("lstvals", e);
    }
}

void column_editor_dialog::comreturn() {
    // Stored before accept() ends the modal loop, because the opener reads it as soon as exec()
    // returns.
    returned_ = from_q(txtvalue_->toPlainText());
    accept();
}

// Serves both the first load and Reload, dropping whatever was typed since. Read-only stops the
// user's typing but not setPlainText, so a locked value still loads.
void column_editor_dialog::menreload() {
    txtvalue_->setPlainText(to_q(r_.value));
    txtvalue_->setReadOnly(r_.locked);
}

void column_editor_dialog::menfind(bool next) {
    QTextCursor c = txtvalue_->textCursor();
    // Searching from the end of the selection steps past the last hit. For "ab" in "abcab" from
    // the top, the first hit selects 0 to 2, the next search starts at 2 and finds 3, and the one
    // after starts at 5 and finds nothing.
    const int start = c.selectionEnd();
    if (!next) {
        auto answer = current_host().input_box(
            "Enter search text (scaning forward from byte " + std::to_string(start + 1) + ")",
            "Find", search_);
        // Comes before the cancel test, so a cancelled or empty answer leaves Find Next off. After
        // a cancel search_ still holds the earlier text for the next prompt.
        set_find_next(false);
        if (!answer) return;
        search_ = *answer;
    }
    if (search_.empty()) return;
    set_find_next(true);
    const QString text = txtvalue_->toPlainText();
    const int at = text.indexOf(to_q(search_), start, Qt::CaseInsensitive);
    if (at < 0) {
        msgbox("Search text is not found", msg_icon::information);
        status_->set_text("Search text is not found");
        // Back to the top, so that the next Find Next starts over from the beginning.
        c.setPosition(0);
        txtvalue_->setTextCursor(c);
    } else {
        c.setPosition(at);
        // The length is taken from the QString, since cursor positions count its units; the
        // std::string can have a different length for the same text.
        c.setPosition(at + static_cast<int>(to_q(search_).size()), QTextCursor::KeepAnchor);
        txtvalue_->setTextCursor(c);
        status_->set_text("Search text found at byte " + std::to_string(at + 1));
    }
    txtvalue_->setFocus();
}

// Keeps the menu item and the toolbar button in step.
void column_editor_dialog::set_find_next(bool on) {
    menfindnext_->setEnabled(on);
    if (sm_tool* t = sm_->tool("findnext")) t->set_enabled(on);
}

void column_editor_dialog::toolbar_click(const std::string& key) {
    try {
        // The buttons run the menu items of the same purpose.
        const std::pair<const char*, QAction*> items[] = {{"cut", cut_},
                                                          {"copy", copy_},
                                                          {"paste", paste_},
                                                          {"find", nullptr},
                                                          {"findnext", menfindnext_},
                                                          {"refresh", reload_}};
        for (const auto& [k, a] : items) {
            // key is a std::string, so this compares the text and not the pointers.
            if (key != k) continue;
            if (a) {
                a->trigger();
            } else {
                // Find has no stored action, so its null entry in the table leads here.
                menfind(false);
            }
            return;
        }
        // The font buttons have no menu item and are handled apart; an unknown key does nothing.
        if (key == "fontbig") font_step(2);
        if (key == "fontsmall") font_step(-2);
    } catch (const std::exception& e) {
        report_error("sm_Click", e);
    }
}

void column_editor_dialog::font_step(int points) {
    QFont f = txtvalue_->font();
    // Steps stop at the limits: 71 plus 2 gives 72, and 7 minus 2 gives 6.
    const int size = std::clamp(f.pointSize() + points, 6, 72);
    f.setPointSize(size);
    txtvalue_->setFont(f);
}

bool edit_column_value(QWidget* owner, const rowcol_request& request, std::string& value) {
    // Works on a copy: the caller's request stays as it was, and its value field gives way to the
    // value argument.
    rowcol_request r = request;
    r.value = value;
    column_editor_dialog d(r, owner);
    d.exec();
    // After Close returned() is empty, so it is tested before it is read. In both false cases
    // value is left untouched.
    if (!d.returned() || *d.returned() == value) return false;
    value = *d.returned();
    return true;
}

}  // namespace vyx

#include "moc_column_editor_dialog.cpp"
