// The object window's text editor: its toolbar, its Edit menu and the
// commands behind them. They change only the editor's text; the object's
// parameter takes it on the next Preview or Run.
#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFocusEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <filesystem>

#include "admin/admin_object_window_impl.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/files.h"
#include "core/host.h"
#include "core/state.h"
#include "platform/qt_text.h"
#include "sqlwin/edit_commands.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_reformat.h"
#include "sqlwin/stmt_collect.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/editor_print.h"
#include "window_kit/find_form.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// One command of the Edit menu: its toolbar key (or own key), caption,
// shortcut and whether Properties mode hides it. A separator has no key.
struct edit_item {
    // Links the table to the rest of the editor: it is the index into edit_actions, the name of
    // the toolbar button and the string that editor_command branches on, so all of them must spell
    // it alike. Null marks a separator, which gets no action and no entry in edit_actions.
    const char* key;
    const char* caption;
    // An empty string means no shortcut; build_editor_commands then does not add the action to the
    // editor itself.
    const char* shortcut;
    // Read by setup_menu_items for entries with a key, where it hides the toolbar button of the
    // same key as well as the menu item.
    bool hidden_in_prop;
};
// The order here is the order in the menu; the "Change case" submenu is appended after the last
// entry. A new command needs an entry here and a branch in editor_command, and its key in
// tb_default if the default toolbar is to show it.
const edit_item edit_items[] = {
    {"open", "Open Text", "", true},
    {"save", "Save Text", "", false},
    {"print", "Print", "", false},
    {"rownum", "Line Numbers", "", false},
    {nullptr, nullptr, nullptr, true},
    {"undo", "Undo", "Ctrl+Z", true},
    {"redo", "Redo", "Ctrl+Y", true},
    {nullptr, nullptr, nullptr, true},
    {"cut", "&Cut", "Ctrl+X", true},
    {"copy", "&Copy", "Ctrl+C", false},
    {"paste", "&Paste", "Ctrl+V", true},
    {nullptr, nullptr, nullptr, false},
    {"editfile", "Edit SQL using editor", "", true},
    {"cancel", "Clear Text", "Ctrl+D", true},
    {"selall", "Select all", "Ctrl+A", false},
    {nullptr, nullptr, nullptr, false},
    {"find", "&Find", "Ctrl+F", false},
    {"findnext", "&Refind", "F3", false},
    {"replace", "Replace", "Ctrl+R", true},
    {"goto", "Goto Line", "Ctrl+I", false},
    {nullptr, nullptr, nullptr, false},
    {"brak", "Find matching bracket", "F12", false},
    {"braksel", "Select to matching bracket", "Shift+F12", false},
    {nullptr, nullptr, nullptr, false},
    {"format", "Format text", "", true},
    {"unformat", "UnFormat text", "", true},
    {nullptr, nullptr, nullptr, true},
    {"comment", "Comment text", "", true},
    {"uncomment", "UnComment text", "", true},
    {nullptr, nullptr, nullptr, true},
    {"commb", "Comment Block", "", true},
    {"uncommb", "UnComment Block", "", true},
    {nullptr, nullptr, nullptr, true},
    {"book", "Toggle Bookmark", "Shift+F2", false},
    {"booknext", "Next Bookmark", "Shift+F3", false},
    {"bookprev", "Previous Bookmark", "Shift+F4", false},
};
// The toolbar's default buttons (",," a separator).
const char* const tb_key = "adm";
// A toolbar click passes the button's key to editor_command just as a menu item does, so the keys
// listed here must be ones that it knows.
const char* const tb_default =
    "open,save,print,rownum,,cut,copy,paste,,find,findnext,replace,goto,,editfile,,undo,redo,,"
    "cancel,,comment,uncomment,commb,uncommb,,format,unformat,,brak,braksel,,book,booknext,"
    "bookprev";

// The Edit menu is on the menu bar while the editor has the focus; a
// pop-up or the window losing its activation leaves it there.
class edit_menu_follower : public QObject {
  public:
    // The action is the Edit menu's own menuAction: hiding it takes the title off the menu bar but
    // leaves the menu object usable, for example as the editor's context menu. The parent is the
    // editor, which therefore deletes the filter with itself.
    edit_menu_follower(QObject* parent, QAction* menu) : QObject(parent), menu_(menu) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) menu_->setVisible(true);
        if (e->type() == QEvent::FocusOut) {
            // Opening a menu or a context menu takes the focus from the editor too. If that hid
            // the action, the menu would leave the bar while the user is choosing from it.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
                menu_->setVisible(false);
        }
        // The filter only watches. The base class returns false, so the editor still receives its
        // focus events.
        return QObject::eventFilter(watched, e);
    }

  private:
    QAction* menu_;
};

const char* const file_filter = "All Files (*.*)|*.*|SQL Files (*.sql)|*.sql";

}  // namespace

// Builds the menus and the toolbar around the editor, which must exist already. The order matters:
// edit_actions is filled first, because show_toolbar at the end calls setup_menu_items and
// set_undoredo, and these use its entries without testing them for null.
void admin_object_window::impl::build_editor_commands(QWidget* pane) {
    sv->sv_setup(true, false);
    sv->set_connection(dbnum);
    smedit = new sm_toolbar("adm", pane);
    menedit = w->menuBar()->addMenu("&Edit");
    for (const edit_item& it : edit_items) {
        if (!it.key) {
            menedit->addSeparator();
            continue;
        }
        auto* a = new QAction(it.caption, w);
        if (*it.shortcut) {
            a->setShortcut(QKeySequence(it.shortcut));
            // The shortcut belongs to the editor and its children, hence the addAction on sv.
            // Ctrl+C or Ctrl+A pressed in a grid or a field of the window is thus not taken by the
            // editor's command, and the keys do not depend on the Edit menu being on the bar.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            sv->addAction(a);
        }
        const std::string key = it.key;
        if (key != "print" && key != "rownum" && su().has(key)) a->setIcon(su().icon(key));
        QObject::connect(a, &QAction::triggered, w, [this, key] { w->editor_command(key); });
        menedit->addAction(a);
        edit_actions[key] = a;
    }
    // "Previous Bookmark" is reached through the toolbar only.
    edit_actions["bookprev"]->setVisible(false);
    edit_actions["rownum"]->setCheckable(true);
    QMenu* cases = menedit->addMenu("Change case");
    const char* const case_names[] = {"Lower case", "Upper case", "Capitalize"};
    const char* const case_keys[] = {"Ctrl+L", "Ctrl+U", "Ctrl+M"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = cases->addAction(case_names[i]);
        a->setShortcut(QKeySequence(case_keys[i]));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        sv->addAction(a);
        QObject::connect(a, &QAction::triggered, w, [this, i] { w->change_case(i + 1); });
        edit_actions["case" + std::to_string(i + 1)] = a;
    }
    // Stored under a key of its own so that setup_menu_items can hide the whole submenu at once.
    edit_actions["casemenu"] = cases->menuAction();
    // Off the bar until the editor first gets the focus; from then on the follower installed next
    // decides.
    menedit->menuAction()->setVisible(false);
    sv->installEventFilter(new edit_menu_follower(sv, menedit->menuAction()));
    QMenu* view = w->menuBar()->addMenu("View");
    QAction* cust = view->addAction("Customise Toolbar");
    edit_actions["customise"] = cust;
    QObject::connect(cust, &QAction::triggered, w, [this] { customise_toolbar(); });
    QObject::connect(smedit, &sm_toolbar::tool_clicked, w,
                     [this](sm_tool* t) { w->editor_command(t->key()); });
    QObject::connect(smedit, &sm_toolbar::mouse_pressed, w,
                     [this, view](int button, int, int x, int y) {
                         if (button == 2) view->popup(smedit->mapToGlobal(QPoint(x, y)));
                     });
    line_numbers = false;
    editor_show_linenums(*sv, line_numbers);
    sv->setContextMenuPolicy(Qt::CustomContextMenu);
    // The right-click menu is the same Edit menu, so the item states set for one hold for the
    // other.
    QObject::connect(sv, &QWidget::customContextMenuRequested, w,
                     [this](const QPoint& at) { menedit->popup(sv->mapToGlobal(at)); });
    // Typing changes the undo history without passing through editor_command, so the undo and redo
    // states are refreshed from here as well.
    QObject::connect(sv, &QsciScintilla::textChanged, w, [this] { set_undoredo(); });
    show_toolbar();
}

// Can be null, as before the toolbar is built; callers test the result before using it.
sm_tool* admin_object_window::impl::tool(const std::string& key) const {
    return smedit ? smedit->tool(key) : nullptr;
}

// Loads the saved button list, with tb_default as the fallback, and rebuilds the toolbar from it.
// It runs at start and after each accepted customisation. Hiding the Properties mode buttons must
// follow the rebuild, since it acts on the buttons just made.
void admin_object_window::impl::show_toolbar() {
    tb_buttons = toolbar_get_saved(tb_key, tb_default, tb_captions, caption_images_only);
    setup_toolbar_sm(*smedit, tb_key, tb_buttons, tb_captions);
    // The rebuilt buttons take the window's state again.
    if (sm_tool* t = tool("rownum")) t->set_checked(line_numbers);
    if (sm_tool* t = tool("findnext")) t->set_enabled(edit_actions["findnext"]->isEnabled());
    setup_menu_items();
    set_undoredo();
}

void admin_object_window::impl::customise_toolbar() {
    try {
        if (toolbar_customize(tb_buttons, tb_captions, tb_default, tb_key, caption_text_below))
            show_toolbar();
    } catch (const std::exception& e) {
        report_error("admsing: customise toolbar", e.what());
    }
}

// Only hides and never shows again, so it can be repeated after each toolbar rebuild. Outside
// Properties mode it changes nothing.
void admin_object_window::impl::setup_menu_items() {
    if (!is_prop) return;
    for (const edit_item& it : edit_items)
        if (it.key && it.hidden_in_prop) {
            edit_actions[it.key]->setVisible(false);
            if (smedit) toolbar_show_button(*smedit, it.key, false);
        }
    edit_actions["casemenu"]->setVisible(false);
    for (QAction* a : menedit->actions())
        if (a->isSeparator()) a->setVisible(false);
}

// Sets menu items and toolbar buttons from the editor's own history. A read-only editor has both
// off, whatever its history holds.
void admin_object_window::impl::set_undoredo() {
    if (!sv) return;
    const bool ro = sv->isReadOnly();
    const bool undo = !ro && sv->isUndoAvailable(), redo = !ro && sv->isRedoAvailable();
    edit_actions["undo"]->setEnabled(undo);
    edit_actions["redo"]->setEnabled(redo);
    if (sm_tool* t = tool("undo")) t->set_enabled(undo);
    if (sm_tool* t = tool("redo")) t->set_enabled(redo);
}

// Replaces the whole text as an edit of the selection, which Scintilla records, so the user can
// undo an opened file, a reformat or an external edit. It needs a writable editor; its callers are
// reached only when the editor is not read-only. The caret is left to the caller.
void admin_object_window::impl::set_text_keep_undo(const std::string& text) {
    sv->selectAll();
    sv->replaceSelectedText(to_q(lf_text(text)));
}

// The single entry point for menu items and toolbar buttons. A key whose condition fails, such as
// "open" in a read-only editor, matches no later branch either and falls through to the refresh of
// undo and redo at the end.
void admin_object_window::editor_command(const std::string& key) {
    sql_editor* sv = d->sv;
    if (!sv) return;
    QAction* item = edit_action(key);
    // A disabled menu item blocks its toolbar button too. "findnext" is let through because
    // find_command decides for itself, from last_find_text, whether there is anything to search
    // for.
    if (item && !item->isEnabled() && key != "findnext") return;
    const bool ro = sv->isReadOnly();
    if (key == "open" && !ro) {
        d->open_text();
    } else if (key == "save") {
        d->save_text();
    } else if (key == "print") {
        d->print_text();
    } else if (key == "rownum") {
        d->line_numbers = !d->line_numbers;
        editor_show_linenums(*sv, d->line_numbers);
        // A click on the menu item has already toggled its check mark, a click on the toolbar has
        // not. Setting both from the flag keeps them equal, and setChecked does not emit
        // triggered, so the command does not run again.
        d->edit_actions["rownum"]->setChecked(d->line_numbers);
        if (sm_tool* t = d->tool("rownum")) t->set_checked(d->line_numbers);
    } else if (key == "undo" && sv->isUndoAvailable()) {
        sv->undo();
    } else if (key == "redo" && sv->isRedoAvailable()) {
        sv->redo();
    } else if (key == "cut") {
        sv->cut();
    } else if (key == "copy") {
        sv->copy();
        clipboard_show_len(d->statmsg.get());
    } else if (key == "paste") {
        // Looks at the clipboard's text only: an image alone counts as nothing to paste.
        if (QApplication::clipboard()->text().isEmpty())
            msgbox("Nothing to paste");
        else
            sv->paste();
    } else if (key == "editfile" && !ro) {
        d->edit_external();
    } else if (key == "cancel" && !ro) {
        sv->set_text("");
        sv->set_caret(0, 0);
    } else if (key == "selall") {
        sv->set_selection(0, 0, 32000, sv->line_count());
    } else if (key == "find" || key == "findnext" || key == "replace") {
        // find_command takes 0 for find, 1 for find again and 2 for replace.
        d->find_command(key == "find" ? 0 : key == "findnext" ? 1 : 2);
    } else if (key == "goto") {
        if (goto_line_prompt(*sv)) sv->setFocus();
    } else if (key == "brak" || key == "braksel") {
        find_matching_bracket(key == "brak" ? 0 : 1, *sv, d->statmsg.get());
    } else if (key == "format" || key == "unformat") {
        if (!ro) d->reformat(key == "format");
    } else if (!ro && (key == "comment" || key == "uncomment")) {
        comment_lines(*sv, key == "comment");
    } else if (!ro && key == "commb") {
        comment_block(*sv);
    } else if (!ro && key == "uncommb") {
        UnComment(*sv);
    } else if (key == "book") {
        d->toggle_bookmark();
    } else if (key == "booknext" || key == "bookprev") {
        d->goto_bookmark(key == "booknext");
    }
    d->set_undoredo();
}

void admin_object_window::change_case(int mode) {
    try {
        // A read-only editor is left alone without a message.
        if (d->sv && !d->sv->isReadOnly()) change_selection_case(*d->sv, mode);
        d->set_undoredo();
    } catch (const std::exception& e) {
        report_error("mencase_click", e.what());
    }
}

void admin_object_window::impl::open_text() {
    file_dialog_request r;
    r.title = "Open Text";
    r.filter = file_filter;
    r.filter_index = 2;
    r.file_name = text_file;
    const std::optional<file_dialog_answer> a = current_host().choose_file(r);
    if (!a || a->path.empty()) return;
    // Shared with save_text, so a file opened here is the name proposed on the next save. It is
    // kept even when the read below fails; a cancelled dialog leaves the old name.
    text_file = a->path;
    const read_outcome in = read_file(a->path);
    if (!in.ok()) {
        // The text stays as it was.
        msgbox("Unable to read file " + a->path + "\r\n" + in.error);
        return;
    }
    // Done only after a successful read, and undoable, so the previous text can be brought back.
    set_text_keep_undo(in.text);
    sv->set_caret(0, 0);
}

void admin_object_window::impl::save_text() {
    file_dialog_request r;
    r.save = true;
    r.title = "Save Text";
    r.filter = file_filter;
    r.filter_index = 2;
    r.file_name = text_file;
    const std::optional<file_dialog_answer> a = current_host().choose_file(r);
    if (!a || a->path.empty()) return;
    text_file = a->path;
    std::error_code ec;
    // The error_code form of exists does not throw. If the check itself fails it yields false, no
    // question is asked, and write_file is left to report any trouble with the path. Any answer
    // other than yes, with no as the default, ends the save before anything is written.
    if (std::filesystem::exists(a->path, ec) &&
        ask("Overwrite contents of " + a->path + "?", msg_buttons::yes_no, msg_answer::no) !=
            msg_answer::yes)
        return;
    write_options o;
    o.detect_unicode = true;
    o.whole_text = true;
    const std::string err = write_file(a->path, sv->text(), new_file_for::user, o);
    if (!err.empty())
        msgbox("Error writing to file " + a->path + "\r\n" + err);
    else
        msgbox("SQL saved to file " + a->path);
}

void admin_object_window::impl::print_text() {
    QsciPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, w);
    if (dialog.exec() != QDialog::Accepted) return;
    // The C locale keeps the month abbreviation English whatever the user's language.
    const QString when = QLocale::c().toString(QDateTime::currentDateTime(), "dd-MMM-yyyy hh:mm");
    printer.setDocName(w->windowTitle() + " (" + when + ")");
    // The print is made from the live editor, so its line numbers are switched off for the job and
    // then put back from the flag, not simply switched on: they stay off if the user had them off.
    editor_show_linenums(*sv, false);
    const std::string err = print_editor(printer, *sv);
    editor_show_linenums(*sv, line_numbers);
    if (!err.empty()) msgbox(err, msg_icon::warning);
}

void admin_object_window::impl::edit_external() {
    std::string text = sv->text();
    const std::string before = text;
    edit_text_external(text);
    // An unchanged text is not put back, which leaves the undo history and the caret as they were.
    if (text != before) set_text_keep_undo(text);
}

// Handles find (0), find again (1) and replace (2). Find again searches directly with the last
// text and options; the other two open the shared dialog and hand it this editor and its
// selection.
void admin_object_window::impl::find_command(int index) {
    try {
        QAction* next = edit_actions["findnext"];
        if (index == 1) {
            if (last_find_text.empty()) {
                // With no earlier search text there is nothing to repeat, so the item turns itself
                // off until Find is chosen again.
                next->setEnabled(false);
                return;
            }
            // The text is taken literally, not as a regular expression, and the search wraps round
            // the end. "Text not found" therefore means that it is nowhere in the editor, not just
            // absent beyond the caret.
            if (!sv->findFirst(to_q(last_find_text), false, last_find_case, last_find_whole, true,
                               last_find_down))
                statmsg->set_text("Text not found");
            return;
        }
        find_replace_mode = index == 2;
        if (index == 0) next->setEnabled(true);
        if (sm_tool* t = tool("findnext")) t->set_enabled(next->isEnabled());
        if (find_form_state* dialog = open_find_dialog()) {
            dialog->f = nullptr;
            dialog->setvars(*sv, sv_get_seltext(*sv));
        }
    } catch (const std::exception& e) {
        report_error("find/replace text", e.what());
    }
}

void admin_object_window::impl::toggle_bookmark() {
    // The marker is defined on first use and its number kept for the editor's later bookmarks. A
    // negative number means that none has been allotted; if it is still negative after this, the
    // command does nothing.
    if (bookmark_marker < 0) bookmark_marker = sv->markerDefine(QsciScintilla::Bookmark);
    if (bookmark_marker < 0) return;
    const int line = sv->caret_line();
    // markersAtLine returns one bit per marker number. With marker 2 the mask is 4: a line whose
    // markers are 6 (binary 110) has the bookmark and loses it, one with 2 (binary 010) gets it.
    if (sv->markersAtLine(line) & (1u << bookmark_marker))
        sv->markerDelete(line, bookmark_marker);
    else
        sv->markerAdd(line, bookmark_marker);
}

void admin_object_window::impl::goto_bookmark(bool forward) {
    if (bookmark_marker < 0) return;
    std::vector<int> lines;
    const unsigned mask = 1u << bookmark_marker;
    for (int l = sv->markerFindNext(0, mask); l >= 0; l = sv->markerFindNext(l + 1, mask))
        lines.push_back(l);
    // bookmark_target chooses the line from the list and the caret's position; when it returns
    // none, the caret stays where it is.
    if (std::optional<int> line = bookmark_target(lines, sv->caret_line(), forward))
        sv->set_caret(0, *line);
}

// Formats or unformats the selection or the whole text. The source is split into statements, these
// are rewritten, and the result goes back as one replacement of the editor's text, so the parts
// around a selection have to be carried along.
void admin_object_window::impl::reformat(bool format) {
    try {
        abort_flag = false;
        bool from_sel = false;
        const std::string source = editor_sel_or_all(*sv, from_sel, 5, 0);
        std::string before, after;
        // Must be read before set_text_keep_undo, which selects everything and so loses the user's
        // selection. With "b" selected in "a b c", before is "a " and after is " c". Without a
        // selection both stay empty.
        if (from_sel) editor_text_around_sel(*sv, before, after);
        const collected_stmts c = collect_text_statements(source, dbnum, 1, false);
        // The callback says whether to go on. Formatting handles pending events at each call, so
        // that abort_flag can be set meanwhile, and stops once it is; unformatting always runs to
        // its end.
        const reformat_outcome out = reformat_statements(c.items, source, dbnum, format, [format] {
            if (!format) return true;
            current_host().pump_events();
            return !abort_flag.load();
        });
        abort_flag = false;
        if (out.replace) {
            set_text_keep_undo(before + out.text + after);
            sv->set_caret(0, 0);
        }
        // Shown whether or not the text was replaced, so a run that changed nothing still reports
        // its outcome.
        statmsg->set_text(out.status);
        if (!out.warning.empty()) msgbox(out.warning, msg_icon::warning);
    } catch (const std::exception& e) {
        report_error(format ? "menformat" : "menunformat", e.what());
        sv->set_caret(0, 0);
    }
}

}  // namespace vyx
