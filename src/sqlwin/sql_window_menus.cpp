// The SQL window's menus, toolbars and commands, and its registration with
// the main window.

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QKeySequence>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

#include <exception>
#include <utility>
#include <vector>

#include "connect/session.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/options.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "datawin/data_display_window.h"
#include "exec/exec_hooks.h"
#include "exec/query_files.h"
#include "odbc/transactions.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "script/batch_runner.h"
#include "script/script_hooks.h"
#include "shell/about_window.h"
#include "shell/free_slot.h"
#include "shell/main_window.h"
#include "shell/selective_tile_dialog.h"
#include "sqlwin/editor_stmt.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_layout.h"
#include "sqlwin/sql_tool_keys.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlwin_state.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"
#include "window_kit/window_utils.h"

namespace vyx {

// Looks an action up by the name add_item gave it. An unknown name yields null, which is why the
// toolbar commands and show_toolbar test the result before using it.
QAction* sql_window::menu_item(const std::string& name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

// Creates one menu entry and enters it in items_, through which the toolbars, the shortcut pass
// and init_menu find it later. Names must be unique over all the menus: a second entry with the
// same name would take over the map slot, and the first would stay in its menu but be out of reach
// of menu_item. That is why the Window menu's plan entry is "menexpl2" beside the Run menu's
// "menexpl".
QAction* sql_window::add_item(QMenu* menu, const std::string& name, const QString& caption,
                              const std::string& picture, const QKeySequence& key,
                              std::function<void()> handler) {
    QAction* a = menu->addAction(caption);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // This context limits the key to the window that holds the focus, so several open SQL
        // windows can carry the same keys. add_window_shortcuts also relies on it to tell these
        // actions from the main window's own.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // The picture name travels in the action's data until init_menu turns it into an icon. Do not
    // use the data of these actions for anything else before that.
    if (!picture.empty()) a->setData(to_q(picture));
    // The inner lambda drops the checked flag that triggered() sends, so handlers of checkable
    // items work from the window's own state. Having this as the context object ends the
    // connection when the window is destroyed.
    if (handler) connect(a, &QAction::triggered, this, [handler] { handler(); });
    items_[name] = a;
    return a;
}

// Runs once the child widgets exist: build_grid_menu connects to sgsql, build_popups to lstsql and
// lstop, and add_window_shortcuts asks sv for its commands. The shortcut step has to stay last,
// because it walks items_ and would miss the keys of any entry added after it.
void sql_window::build_menus() {
    QMenuBar* bar = menuBar();
    register_menus(this, bar);
    build_file_menu(bar);
    build_edit_menu(bar);
    build_grid_menu(bar);
    build_view_menu(bar);
    build_run_menus(bar);
    build_table_menus(bar);
    build_window_menus(bar);
    build_help_menu(bar);
    build_popups();
    build_tool_table();
    add_window_shortcuts();
}

// A menu item's key only works while the focus is inside a widget the item
// was added to, and the menu bar holds no focus: so every item with a key is
// also added to the window, where the editor, the helper lists and the grid
// reach it. Two rules keep the keys from being lost:
// - QScintilla takes every key it has a command for before the window sees
//   it (Ctrl+D, Ctrl+L, Ctrl+U ... are its own), so the editor gives up its
//   command for each key the window uses;
// - a key the main window already answers everywhere (New SQL Window, Help)
//   would be ambiguous while the focus is here, and Qt then runs neither, so
//   those stay with the main window.
void sql_window::add_window_shortcuts() {
    std::vector<QKeySequence> main_keys;
    // findChildren searches the whole widget tree, so it can also reach the actions of SQL windows
    // that sit inside the main window. The context test drops those; without it another SQL
    // window's Ctrl+O would look like a main window key, and this window would give up its own.
    if (main_window* mdi = main_mdi())
        for (QAction* a : mdi->findChildren<QAction*>())
            if (!a->shortcut().isEmpty() && a->shortcutContext() != Qt::WidgetShortcut &&
                a->shortcutContext() != Qt::WidgetWithChildrenShortcut)
                main_keys.push_back(a->shortcut());
    QsciCommandSet* editor_keys = sv->standardCommands();
    for (const auto& [name, a] : items_) {
        const QKeySequence key = a->shortcut();
        // Top-level menu actions are in items_ too, but have no shortcut and drop out here.
        if (key.isEmpty()) continue;
        if (std::find(main_keys.begin(), main_keys.end(), key) != main_keys.end()) continue;
        addAction(a);
        // QScintilla keeps a key as one integer, the modifiers combined with the key code, and
        // toCombined() gives the same form: Ctrl+D is 0x04000000 | 0x44 = 0x04000044. Only the
        // first chord is compared, which is enough as the shortcuts set in these menus have a
        // single chord.
        const int combined = key[0].toCombined();
        for (QsciCommand* cmd : editor_keys->commands()) {
            // A command can hold the key in its main or its alternate slot, so both are tested.
            // Setting a slot to 0 unbinds just that slot, and the command still answers to its
            // other key.
            if (cmd->key() == combined) cmd->setKey(0);
            if (cmd->alternateKey() == combined) cmd->setAlternateKey(0);
        }
    }
}

void sql_window::build_file_menu(QMenuBar* bar) {
    QMenu* file = bar->addMenu(tr("&File"));
    // The menu's own action is stored as well, so that a whole menu can be looked up by name and
    // shown, hidden or disabled like a single entry.
    items_["menfilt"] = file->menuAction();
    add_item(file, "menconn", tr("New &Database Connection"), "conn", {}, [] {
        if (main_window* mdi = main_mdi()) mdi->database_connect(0);
    });
    // Acts only while this window's connection number is in use. do_reconnect gets a callback for
    // its messages, which puts them in statsql.
    add_item(file, "menreconnect", tr("Reconnect to database"), "reconn", {}, [this] {
        if (conn_in_use(sql_window_dbnum))
            do_reconnect(sql_window_dbnum, [this](const std::string& t) { statsql().set_text(t); });
    });
    file->addSeparator();
    add_item(file, "menget", tr("&Open Query"), "open", QKeySequence(Qt::CTRL | Qt::Key_O),
             [this] { open_query_command(); });
    add_item(file, "mensave", tr("&Save Query"), "save", QKeySequence(Qt::CTRL | Qt::Key_S),
             [this] { save_query_command(); });
    add_item(file, "mensaveas", tr("Save Query &As..."), "", {},
             [this] { save_query_as_command(); });
    add_item(file, "menprint", tr("&Print SQL"), "print", QKeySequence(Qt::CTRL | Qt::Key_P),
             [this] { print_command(); });
    add_item(file, "menreopen", tr("&ReOpen Query"), "", {}, [this] {
        reopen_query_command();
    })->setEnabled(false);
    file->addSeparator();
    add_item(file, "menanother", tr("Open another SQL &Window"), "sql",
             QKeySequence(Qt::CTRL | Qt::Key_N), [this] { open_another_window(); });
    add_item(file, "menhist", tr("SQL &History"), "history", QKeySequence(Qt::CTRL | Qt::Key_H),
             [this] { history_command(); });
    add_item(file, "menedkey", tr("Edit &Keywords"), "", {}, [this] { edit_keywords_command(); });
    add_item(file, "menloadkey", tr("Reload K&eywords"), "", {},
             [this] { reload_keywords_command(); });
    file->addSeparator();
    add_recent_items(file, "menq");
    file->addSeparator();
    // Inside the main window the parent widget is the MDI frame, so the frame is what gets closed,
    // and the window goes with it. A window that stands alone has no such parent and closes
    // itself.
    add_item(file, "menexit", tr("Close"), "", {}, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
}

void sql_window::build_edit_menu(QMenuBar* bar) {
    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit_menu_ = edit;
    items_["menedit"] = edit->menuAction();
    // set_undoredo runs even when there was nothing to undo, so the state of the undo and redo
    // controls is worked out afresh after each use. Redo and the comment commands below follow the
    // same pattern.
    add_item(edit, "menundo", tr("&Undo"), "undo", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
        if (sv->isUndoAvailable()) sv->undo();
        set_undoredo();
    });
    add_item(edit, "menredo", tr("&Redo"), "redo", QKeySequence(Qt::CTRL | Qt::Key_Y), [this] {
        if (sv->isRedoAvailable()) sv->redo();
        set_undoredo();
    });
    edit->addSeparator();
    add_item(edit, "mencut", tr("Cu&t"), "cut", QKeySequence(Qt::CTRL | Qt::Key_X),
             [this] { sv->cut(); });
    add_item(edit, "mencopysel", tr("&Copy"), "copy", QKeySequence(Qt::CTRL | Qt::Key_C),
             [this] { copy_command(); });
    add_item(edit, "menpastepos", tr("&Paste"), "paste", QKeySequence(Qt::CTRL | Qt::Key_V),
             [this] { paste_command(false); });
    add_item(edit, "menclear", tr("Clear te&xt"), "cancel", QKeySequence(Qt::CTRL | Qt::Key_D),
             [this] { clear_text_command(); });
    add_item(edit, "menselall", tr("Select &All"), "", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { sv->selectAll(); });
    add_item(edit, "mencopyall", tr("Cop&y all text"), "", {}, [this] { copy_all_command(); });
    add_item(edit, "menpasteall", tr("Pas&te replacing all"), "", {},
             [this] { paste_command(true); });
    edit->addSeparator();
    // The position in this table is both the suffix of the item's name and the argument of
    // find_command: F3 is entry 1, hence "menfind1" and find_command(1). The tool table refers to
    // these names, so a new entry belongs at the end, with the loop bound raised to match.
    const struct {
        QString caption;
        const char* picture;
        QKeySequence key;
    } finds[] = {{tr("&Find"), "find", QKeySequence(Qt::CTRL | Qt::Key_F)},
                 {tr("Find &next"), "findnext", QKeySequence(Qt::Key_F3)},
                 {tr("&Replace"), "replace", QKeySequence(Qt::CTRL | Qt::Key_R)}};
    for (int i = 0; i < 3; ++i)
        add_item(edit, "menfind" + std::to_string(i), finds[i].caption, finds[i].picture,
                 finds[i].key, [this, i] { find_command(i); });
    add_item(edit, "mengoto", tr("Goto L&ine"), "goto", QKeySequence(Qt::CTRL | Qt::Key_I),
             [this] { goto_line(); });
    add_item(edit, "menstart", tr("Goto Start"), "", QKeySequence(Qt::CTRL | Qt::Key_F1),
             [this] { goto_start(); });
    add_item(edit, "menend", tr("Goto End"), "", QKeySequence(Qt::CTRL | Qt::Key_F2),
             [this] { goto_end(); });
    add_item(edit, "menbrak0", tr("Find matching &bracket"), "brak", QKeySequence(Qt::Key_F12),
             [this] { find_matching_bracket(0, *sv, &statsql()); });
    add_item(edit, "menbrak1", tr("Select to &matching bracket"), "braksel",
             QKeySequence(Qt::SHIFT | Qt::Key_F12),
             [this] { find_matching_bracket(1, *sv, &statsql()); });
    edit->addSeparator();
    add_item(edit, "menformat", tr("Format SQL"), "format", {}, [this] { reformat_command(true); });
    add_item(edit, "menunformat", tr("Unformat SQL"), "unformat", {},
             [this] { reformat_command(false); });
    // The 60 here is only part of the caption. wrap_command takes no width, so changing this
    // number alone does not change where lines are wrapped.
    add_item(edit, "menwrap60", tr("Wrap to %1 chars").arg(60), "", {}, [this] { wrap_command(); });
    add_item(edit, "mencomm0", tr("Co&mment Line"), "comment", QKeySequence(Qt::CTRL | Qt::Key_F11),
             [this] {
                 comment_lines(*sv, true);
                 set_undoredo();
             });
    add_item(edit, "mencomm1", tr("UnComme&nt Line"), "uncomment",
             QKeySequence(Qt::CTRL | Qt::Key_F12), [this] {
                 comment_lines(*sv, false);
                 set_undoredo();
             });
    add_item(edit, "mencommb", tr("Comment Selected Text"), "commb", {}, [this] {
        comment_block(*sv);
        set_undoredo();
    });
    add_item(edit, "menuncommb", tr("UnComment Text"), "uncommb", {}, [this] {
        UnComment(*sv);
        set_undoredo();
    });
    QMenu* cases = edit->addMenu(tr("Change Case"));
    const QString case_captions[] = {tr("Lower case"), tr("Upper case"), tr("Capitalize")};
    const Qt::Key case_keys[] = {Qt::Key_L, Qt::Key_U, Qt::Key_M};
    const char* case_pictures[] = {"lcase", "ucase", ""};
    // The three arrays are read in parallel, and change_case counts from 1 where the names count
    // from 0: Ctrl+U is index 1, named "mencase1", and calls change_case(2) for upper case.
    for (int i = 0; i < 3; ++i)
        add_item(cases, "mencase" + std::to_string(i), case_captions[i], case_pictures[i],
                 QKeySequence(Qt::CTRL | case_keys[i]), [this, i] { change_case(i + 1); });
    add_item(edit, "mencr", tr("Convert LF to CRLF"), "", {}, [this] { convert_line_ends(); });
    edit->addSeparator();
    add_item(edit, "meneditor", tr("&Edit SQL using editor"), "editfile",
             QKeySequence(Qt::CTRL | Qt::Key_E), [this] { edit_in_editor(); });
    add_item(edit, "mencf", tr("Change Font"), "", {}, [this] { change_font_command(); });
    // The window's own change ring: takes an earlier text back.
    add_item(edit, "menchange", tr("Retrieve Change..."), "", {}, [this] {
        std::optional<std::string> n = current_host().input_box(
            "Change number to retrieve (1 to " + std::to_string(ring_.change_max()) + ")",
            "Retrieve Change", std::to_string(ring_.change_no()));
        if (n && is_numeric_text(trim(*n)))
            get_undoredo(static_cast<std::int32_t>(val_int(trim(*n))));
    });
}

// Builds the grid's menu and also wires the grid's events, since the same menu serves as its
// pop-up. sgsql must exist by now, because the connections are made at once.
void sql_window::build_grid_menu(QMenuBar* bar) {
    QMenu* grid = bar->addMenu(tr("&Grid"));
    items_["mengrid"] = grid->menuAction();
    add_item(grid, "mengselall", tr("Select All"), "", {}, [this] {
        platform::grid_model& g = sgsql->model();
        g.select_columns(1, g.col_count());
    });
    add_item(grid, "mengcol", tr("Select Columns"), "", {}, [this] { grid_select_columns(); });
    add_item(grid, "mengcopy", tr("Copy Cells"), "copy", {},
             [this] { grid_copy_cells(sgsql->model(), &statsql(), this, false, false); });
    add_item(grid, "menggrid", tr("Copy cell value to SQL"), "", {},
             [this] { grid_values_to_sql(); });
    add_item(grid, "mengcolc", tr("Add column name to SQL"), "", {},
             [this] { grid_add_colnames(); });
    add_item(grid, "mengview", tr("View"), "", {}, [this] { grid_view_cell(); });
    add_item(grid, "mencellsum", tr("Sum Cells"), "", {},
             [this] { grid_sum_cells(sgsql->model()); });
    add_item(grid, "mengprint", tr("Print"), "print", {}, [this] { grid_print_command(); });
    add_item(grid, "mencopygrid", tr("Copy to Data Display window"), "", {},
             [this] { grid_copy_to_data_window(); });
    connect(sgsql, &platform::grid_widget::double_click, this, [this] { grid_view_cell(); });
    connect(sgsql, &platform::grid_widget::before_sort, this, [this] { grid_sort_starting(); });
    connect(sgsql, &platform::grid_widget::after_sort, this, [this] { grid_sort_ended(); });
    // grid_has_focus records which of the grid and the editor had the focus last, not which has it
    // now. It is cleared only when the editor takes the focus, so it stays true while the user
    // goes to a menu, a toolbar or a list to act on the grid.
    connect(sgsql, &platform::grid_widget::got_focus, this, [this] { grid_has_focus = true; });
    // The application object outlives this window, so the connection is kept in focus_watch_, by
    // which it can be cut before the window is torn down. When the whole application loses the
    // focus, now is null and the flag keeps its value.
    focus_watch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == sv) grid_has_focus = false;
    });
    // Captures the menu pointer by value, as both connections below copy this lambda and run long
    // after this method has returned. The menu opens at the mouse pointer even when the Menu key
    // asked for it.
    const auto popup = [grid] { grid->popup(QCursor::pos()); };
    connect(sgsql, &platform::grid_widget::mouse_down, this, [popup](int button, int, int, int) {
        if (button == 2) popup();
    });
    connect(sgsql, &platform::grid_widget::key_down, this, [popup](int key, int) {
        if (key == Qt::Key_Menu) popup();
    });
}

void sql_window::build_view_menu(QMenuBar* bar) {
    QMenu* view = bar->addMenu(tr("&View"));
    items_["menview"] = view->menuAction();
    // Qt flips the check mark of a checkable item before the handler runs. toggle_data_grid does
    // not read the mark but flips show_data_grid, so the two agree only as long as code that
    // changes the flag by another way sets the mark too.
    add_item(view, "mendata", tr("Data Grid"), "viewg", QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        toggle_data_grid();
    })->setCheckable(true);
    QMenu* lists = view->addMenu(tr("List Boxes"));
    const QString positions[] = {tr("Bottom"), tr("Right"), tr("None")};
    // The index is the list position itself: 0 bottom, 1 right, 2 none. The items are in no
    // QActionGroup, so Qt does not clear the other two marks when one is chosen.
    for (int i = 0; i < 3; ++i)
        add_item(lists, "menlistbox" + std::to_string(i), positions[i], "", {}, [this, i] {
            set_list_pos(i);
        })->setCheckable(true);
    // The next position is worked out when the item is used, from the current position and whether
    // the data grid is shown. The "viewl" tool makes the same call, so a change here belongs there
    // too.
    add_item(lists, "menlistbn", tr("Next"), "", QKeySequence(Qt::CTRL | Qt::Key_B),
             [this] { set_list_pos(next_list_pos(list_pos, show_data_grid)); });
    add_item(lists, "mencolsort", tr("Show columns in alphabetic order"), "", {}, [this] {
        sort_columns_command();
    })->setCheckable(true);
    // Kept in a member because toolbar_mouse pops up this same menu at the mouse pointer.
    toolbar_menu_ = view->addMenu(tr("Toolbar"));
    items_["mentb"] = toolbar_menu_->menuAction();
    add_item(toolbar_menu_, "mentbcust0", tr("Customize Main toolbar"), "", {},
             [this] { customize_toolbar(0); });
    add_item(toolbar_menu_, "mentbcust1", tr("Customize Edit toolbar"), "", {},
             [this] { customize_toolbar(1); });
    view->addSeparator();
    add_item(view, "menline", tr("Line Numbers"), "rownum", {}, [this] {
        toggle_line_numbers();
    })->setCheckable(true);
    add_item(view, "menwrap", tr("Line wrap"), "", QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
        toggle_line_wrap();
    })->setCheckable(true);
    add_item(view, "menbook", tr("Toggle Bookmark"), "book", QKeySequence(Qt::SHIFT | Qt::Key_F2),
             [this] { toggle_bookmark(); });
    add_item(view, "menbookn", tr("Next Bookmark"), "booknext",
             QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { goto_bookmark(true); });
    add_item(view, "menbookp", tr("Previous Bookmark"), "bookprev",
             QKeySequence(Qt::SHIFT | Qt::Key_F4), [this] { goto_bookmark(false); });
}

void sql_window::build_run_menus(QMenuBar* bar) {
    QMenu* run = bar->addMenu(tr("&Run"));
    items_["menrunt"] = run->menuAction();
    add_item(run, "menrunquery", tr("&Run SQL"), "run", QKeySequence(Qt::Key_F5),
             [this] { run_command(); });
    add_item(run, "menrunc", tr("Select &Current Statement"), "selcurrent",
             QKeySequence(Qt::Key_F4), [this] { select_current_statement(); });
    // Starts hidden. show_toolbar copies this item's visibility to the "db2" tool, so whoever
    // reveals the item later has to have the toolbar updated as well.
    add_item(run, "mendb2", tr("Run as &DB2 Command "), "db2", QKeySequence(Qt::SHIFT | Qt::Key_F5),
             [this] { db2_command(); })
        ->setVisible(false);
    add_item(run, "menexpl", tr("&Explain SQL"), "", QKeySequence(Qt::Key_F8),
             [this] { explain_command(); });
    add_item(run, "mensqlplus", tr("Run using SQL*PLUS"), "", QKeySequence(Qt::SHIFT | Qt::Key_F6),
             [this] { sqlplus_command(); });
    // Runs the text through do_sql with syntax_only raised. The flag is window state and not an
    // argument, so it has to be lowered again before the next run, or that run would be a check as
    // well. smode is changed for the check too, and setmode() follows once the flag is down.
    add_item(run, "mensynt", tr("Check Syntax"), "", QKeySequence(Qt::Key_F6), [this] {
        syntax_only = true;
        smode = "S";
        const std::string text = editor_sel_or_all(*sv, sql_from_selection, 5, 0);
        bool ok = true;
        std::string result;
        do_sql(text, "", "", false, ok, result);
        syntax_only = false;
        setmode();
    });

    QMenu* out = bar->addMenu(tr("E&xport"));
    items_["menout"] = out->menuAction();
    add_item(out, "menfile", tr("Export to &File"), "export", QKeySequence(Qt::Key_F7), [this] {
        // Nothing runs when there is no way to choose the file.
        const std::string missing = export_options_missing();
        if (!missing.empty()) {
            statsql().set_text(missing);
            return;
        }
        // The mode is set only after the check above has passed, so a refused export leaves the
        // window's mode alone. Unlike the syntax check, this run hands over the query's name and
        // time, and the history is rebuilt afterwards.
        smode = "FP";
        const std::string text = editor_sel_or_all(*sv, sql_from_selection, 5, 0);
        bool ok = true;
        std::string result;
        do_sql(text, queryname, querytime, false, ok, result);
        build_query_hist();
    });
    add_item(out, "menload", tr("Export to &Table"), "", QKeySequence(Qt::CTRL | Qt::Key_F7),
             [this] { export_table_command(); });
    add_item(out, "menwin", tr("Export to &SQL Window"), "", {},
             [this] { export_to_sql_window(); });
}

void sql_window::build_table_menus(QMenuBar* bar) {
    QMenu* table = bar->addMenu(tr("Tab&le"));
    items_["mantabh"] = table->menuAction();
    add_item(table, "mennewtab", tr("S&witch to Another Table"), "table",
             QKeySequence(Qt::CTRL | Qt::Key_T), [this] { switch_table_command(); });
    add_item(table, "menrcols0", tr("Build &Column List for Query Table"), "",
             QKeySequence(Qt::Key_F2), [this] { column_list_command(false); });
    add_item(table, "menrcols1", tr("&Display Query Table"), "", QKeySequence(Qt::Key_F9),
             [this] { column_list_command(true); });
    add_item(table, "mensearch", tr("&Search Table"), "search",
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5), [this] { filter_table(); });
    add_item(table, "menwhere", tr("&Where Clause..."), "", {}, [this] { where_clause(); });
    table->addSeparator();
    add_recent_items(table, "ment");

    QMenu* create = bar->addMenu(tr("&Create"));
    items_["mencret"] = create->menuAction();
    add_item(create, "menddl", tr("&Generate query table DDL"), "", {}, [this] { ddl_command(); });
    // Hides the whole Create menu through its menu action, since visibility of the QMenu itself
    // would concern only the pop-up. The entry stays in items_ and can still be found by name.
    create->menuAction()->setVisible(false);

    // Sits directly on the menu bar as a command without a drop-down. add_item needs a QMenu, so
    // the map entry and the connection are made by hand here, and likewise for Options below.
    QAction* gui = bar->addAction(tr("&Build Query"));
    items_["mengui"] = gui;
    connect(gui, &QAction::triggered, this, [this] { build_query_command(); });

    anal_menu_ = bar->addMenu(tr("&Analyse"));
    items_["menanalt"] = anal_menu_->menuAction();
    // Each name here is also used by a tool of the same picture key in build_tool_table, such as
    // "menrows" for "sum". Rename one and its tool finds no action and does nothing.
    const struct {
        const char* name;
        QString caption;
        const char* picture;
        analysis_kind kind;
    } analyses[] = {
        {"menrows", tr("Number of &rows"), "sum", analysis_kind::rows},
        {"mendistinct", tr("Number of &Distinct Values of Column"), "distinct",
         analysis_kind::distinct},
        {"menanal", tr("&Analyse Column"), "analcol", analysis_kind::analyse},
        {"mendup", tr("Duplicate &Values of Column"), "dupcol", analysis_kind::duplicates},
    };
    for (const auto& a : analyses) {
        // Copied into a local so that the lambda holds the value. The table is gone when this
        // method returns, and a captured reference into it would dangle by the time the item is
        // clicked.
        const analysis_kind kind = a.kind;
        add_item(anal_menu_, a.name, a.caption, a.picture, {},
                 [this, kind] { analysis_command(kind); });
    }

    QMenu* tran = bar->addMenu(tr("&Transaction"));
    items_["mentrans"] = tran->menuAction();
    add_item(tran, "menbegin", tr("&Begin Trans"), "trans", {}, [this] { begin_trans(); });
    add_item(tran, "mencom", tr("&Commit Trans"), "commit", {}, [this] { end_trans(true); });
    add_item(tran, "menroll", tr("&Rollback Trans"), "rollback", {}, [this] { end_trans(false); });

    QAction* opts = bar->addAction(tr("&Options"));
    items_["menopts"] = opts;
    connect(opts, &QAction::triggered, this, [this] { show_options(); });
}

void sql_window::build_window_menus(QMenuBar* bar) {
    QMenu* tools = bar->addMenu(tr("&Tools"));
    items_["mentt"] = tools->menuAction();
    add_item(tools, "menparms", tr("&Parameters"), "", {}, [this] { parameters_command(); });
    add_item(tools, "menparmr", tr("&View SQL after parameter replacement"), "", {},
             [this] { parameters_view_command(); });
    add_item(tools, "menora", tr("&Oracle DBMS Output"), "oradbms", {}, [this] {
        oracle_output_command();
    })->setVisible(false);

    QMenu* window = bar->addMenu(tr("&Window"));
    items_["menwint"] = window->menuAction();
    add_item(window, "menexpl2", tr("E&xplain Plan"), "", {}, [this] { explain_plan_command(); });
    add_item(window, "menproc", tr("&Procedure Parameters"), "", {}, [this] {
        proc_parms_command();
    })->setVisible(false);
    window->addSeparator();
    // Whether the item shows is decided from link_sql_data as it stands while the menus are built.
    // Changing the option later does not by itself alter the menu of a window already open.
    add_item(window, "menresults", tr("&Results window"), "", QKeySequence(Qt::CTRL | Qt::Key_F5),
             [this] {
                 // A Data Display window that is gone or fails to focus is left alone.
                 if (auto* d = dynamic_cast<data_window*>(data_display_window_.data()))
                     d->show_and_focus();
             })
        ->setVisible(link_sql_data);
    const QString arrangements[] = {tr("&Cascade"), tr("Tile &Horizontal"), tr("Tile &Vertical")};
    const char* pictures[] = {"cascade", "tileh", "tilev"};
    // The index goes straight to the main window's arrange(): 0 cascade, 1 tile horizontally, 2
    // tile vertically. Captions and pictures must keep that order. Without a main window the items
    // do nothing.
    for (int i = 0; i < 3; ++i)
        add_item(window, "menwind" + std::to_string(i), arrangements[i], pictures[i], {}, [i] {
            if (main_window* mdi = main_mdi()) mdi->arrange(i);
        });
    // f and Mode have to be set before load(), and load() comes before exec(), which holds the
    // user in the dialog until it closes. The cast gives both branches of the conditional the
    // common type QWidget*.
    add_item(window, "mentiles", tr("Selective &Tile"), "", {}, [this] {
        selective_tile_dialog dlg(main_mdi() ? static_cast<QWidget*>(main_mdi()) : this);
        dlg.f = this;
        dlg.Mode = "tile";
        dlg.load();
        dlg.exec();
    });
}

void sql_window::build_help_menu(QMenuBar* bar) {
    QMenu* help = bar->addMenu(tr("&Help"));
    items_["menhelpt"] = help->menuAction();
    add_item(help, "menqs", tr("Quick Start"), "", {}, [this] {
        auto hwnd = static_cast<std::int32_t>(form_handle(this));
        show_help(1, hwnd);
    });
    add_item(help, "menwn", tr("What's New"), "", {}, [this] {
        auto hwnd = static_cast<std::int32_t>(form_handle(this));
        show_help(23, hwnd);
    });
    add_item(help, "menhelp", tr("H&elp"), "help", QKeySequence(Qt::Key_F1), [] {
        std::int32_t hwnd = 0;  // owned by the main window
        show_help(6, hwnd);
    });
    add_item(help, "menabout", tr("&About VYX"), "", {}, [this] {
        about_window dlg(main_mdi() ? static_cast<QWidget*>(main_mdi()) : this);
        dlg.exec();
    });
    add_item(help, "mendbs", tr("&Database Details"), "", {}, [this] { show_database_details(); });
}

void sql_window::build_popups() {
    // The keyword lists' pop-up.
    keyword_menu_ = new QMenu(this);
    items_["menedkeyt"] = keyword_menu_->menuAction();
    add_item(keyword_menu_, "menedkeyl", tr("Edit Keywords"), "", {},
             [this] { edit_keywords_command(); });
    add_item(keyword_menu_, "menkeyload", tr("Reload Keywords"), "", {},
             [this] { reload_keywords_command(); });
    for (QListWidget* list : {lstsql, lstop}) {
        // Qt sends customContextMenuRequested only under this policy; with the default one the
        // signal would not come and the menu would not open.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the list's own coordinates while popup() wants screen
        // coordinates, hence the mapping. Both lists share the one menu.
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& pos) { keyword_menu_->popup(list->mapToGlobal(pos)); });
    }
}

// Maps toolbar keys to commands for run_tool. Most keys go through a menu item, so a tool does
// nothing while its item is explicitly disabled, as trigger() is then ignored. The keys with a
// lambda of their own, such as "run", "db2" or "search", call the command directly and do not
// depend on an item's state.
void sql_window::build_tool_table() {
    // The keys of the main and edit toolbars, in the order they are compared.
    const auto item = [this](const char* name) -> std::function<void()> {
        const std::string n = name;
        // The name is looked up at each click and no action pointer is stored, so the table may be
        // built before or after the items. The string is copied into the lambda, and a name with
        // no item makes the tool do nothing.
        return [this, n] {
            if (QAction* a = menu_item(n)) a->trigger();
        };
    };
    tools_ = {
        {"viewg", item("mendata")},
        {"viewl", [this] { set_list_pos(next_list_pos(list_pos, show_data_grid)); }},
        {"brak", item("menbrak0")},
        {"braksel", item("menbrak1")},
        {"help", item("menhelp")},
        {"copy", item("mencopysel")},
        {"conn", item("menconn")},
        {"reconn", item("menreconnect")},
        {"cancel", item("menclear")},
        {"table", item("mennewtab")},
        {"cut", item("mencut")},
        {"paste", item("menpastepos")},
        {"save", item("mensave")},
        {"open", item("menget")},
        {"history", item("menhist")},
        {"run", [this] { run_command(); }},
        {"reset", [this] { reset_sql(); }},
        {"sql", item("menanother")},
        {"find", item("menfind0")},
        {"findnext", item("menfind1")},
        {"replace", item("menfind2")},
        {"comment", item("mencomm0")},
        {"uncomment", item("mencomm1")},
        {"format", item("menformat")},
        {"unformat", item("menunformat")},
        {"undo", item("menundo")},
        {"redo", item("menredo")},
        {"sum", item("menrows")},
        {"distinct", item("mendistinct")},
        {"analcol", item("menanal")},
        {"dupcol", item("mendup")},
        {"export", item("menfile")},
        {"stop", [this] { request_abort(this); }},
        {"query", [this] { build_query_command(); }},
        {"editfile", item("meneditor")},
        {"search", [this] { filter_table(); }},
        {"rownum", item("menline")},
        {"anal", [] {}},  // its drop-down shows the Analyse menu
        {"book", item("menbook")},
        {"bookprev", item("menbookp")},
        {"booknext", item("menbookn")},
        {"commb", item("mencommb")},
        {"uncommb", item("menuncommb")},
        {"db2", [this] { db2_command(); }},
        {"selcurrent", item("menrunc")},
        {"trans", item("menbegin")},
        {"commit", item("mencom")},
        {"rollback", item("menroll")},
        {"goto", item("mengoto")},
        {"dbslist",
         [this] {
             // Handles a click on the tool itself by taking the text the box shows. A choice from
             // the list comes through the connection made in show_toolbar. The tool is missing
             // when the user's toolbar leaves it out.
             if (sm_tool* t = sm->tool("dbslist"); t && t->combo())
                 set_database(from_q(t->combo()->currentText()));
         }},
    };
}

// Runs after build_menus, since it reads the picture names add_item left in the actions' data.
// Actions without a picture, among them the top-level menus, have empty data and are passed over.
void sql_window::init_menu() {
    menu_flag_off(menuBar());
    for (const auto& [name, action] : items_) {
        const std::string picture = from_q(action->data().toString());
        if (!picture.empty()) menu_set_picture(action, picture);
    }
}

// Builds the main and edit toolbars from the saved lists, then puts the window's state back on
// them. customize_toolbar calls it again after a change, so any state a tool shows has to be set
// here and not just once at start. tool() gives null for a key that is not on the bar, and so each
// tool is tested before use.
void sql_window::show_toolbar() {
    main_tools_ = toolbar_get_saved("sql", main_tools_default_, main_tools_captions_, 1);
    setup_toolbar_sm(*sm, "sql", main_tools_, main_tools_captions_);
    if (sm_tool* t = sm->tool("dbslist")) {
        t->set_width(2000);
        QComboBox* box = t->combo();
        // The mark stops a second connection when the toolbar is set up again and keeps the same
        // box; with two, one choice would call set_database twice. It is stored on the box and not
        // in the window, so a newly made box has no mark and gets connected.
        if (box && !box->property("vyx_dbslist").toBool()) {
            box->setProperty("vyx_dbslist", true);
            connect(box, &QComboBox::textActivated, this,
                    [this](const QString& text) { set_database(from_q(text)); });
        }
    }
    // Comes after the connection, which is harmless to the fill: textActivated is sent for a
    // user's choice and not when code changes the box, so loading the list does not switch the
    // database.
    load_dbs_list();
    if (sm_tool* t = sm->tool("viewg")) t->set_checked(show_data_grid);
    if (sm_tool* t = sm->tool("stop")) {
        // The stop tool is hidden only when sqlwin_list_pos is 0 and the data grid is off; either
        // one alone brings it up. It starts disabled whether shown or not.
        t->set_visible(sqlwin_list_pos != 0 || show_data_grid);
        t->set_enabled(false);
    }
    if (sm_tool* t = sm->tool("db2"))
        if (QAction* a = menu_item("mendb2")) t->set_visible(a->isVisible());
    setup_buttons_anal();
    setmode();
    // The last argument is 0 for this bar and 1 for the main one. customize_toolbar passes the
    // same pairs of name and number, and the two places must stay in step.
    edit_tools_ = toolbar_get_saved("sqls", edit_tools_default_, edit_tools_captions_, 0);
    setup_toolbar_sm(*smedit, "sqls", edit_tools_, edit_tools_captions_);
    set_undoredo();
    set_refind();
    build_query_hist();
    build_table_hist();
    // The layout is done last, when both bars have their tools and the visibility of each is
    // settled.
    layout_pass();
}

// This bar's list is fixed here and is neither saved nor customized. col_tool_clicked must have a
// branch for each key in the string, as it ignores others.
void sql_window::show_toolbar_col() {
    setup_toolbar_sm(*smcol, "sqlcol", "refresh,table,sort,,sum,distinct,analcol,dupcol",
                     caption_images_only);
}

void sql_window::tool_clicked(sm_tool* tool) {
    if (tool) run_tool(tool->key());
}

// The first entry with the key runs, and the search ends there. Plain "open" and "table" are in
// the table themselves, so the recent-item lookups below see only keys the table does not hold,
// which they resolve to the number of a recent query or table.
void sql_window::run_tool(const std::string& key) {
    for (const auto& [k, command] : tools_)
        if (k == key) {
            command();
            return;
        }
    if (std::optional<int> n = recent_tool_index(key, "open")) {
        recent_query(*n);
    } else if (std::optional<int> t = recent_tool_index(key, "table")) {
        recent_table(*t);
    }
    // Any other key does nothing.
}

// Answers the column toolbar, where "table" shows the table chosen in lsttab. In run_tool the same
// key switches to another table, so keys must not be passed on wholesale; only the four analysis
// keys mean the same on both bars and are forwarded.
void sql_window::col_tool_clicked(sm_tool* tool) {
    if (!tool) return;
    const std::string& key = tool->key();
    if (key == "refresh") {
        build_table_list(true, false, false, true);
        // An empty list leaves nothing chosen. Otherwise table_chosen is called outright, because
        // setting the index to 0 when it is 0 already would send no change signal, and the columns
        // would not be reloaded.
        if (lsttab->count() > 0) {
            lsttab->setCurrentIndex(0);
            table_chosen(0);
        }
    } else if (key == "sum" || key == "distinct" || key == "analcol" || key == "dupcol") {
        run_tool(key);
    } else if (key == "table") {
        display_tab(from_q(lsttab->currentText()));
    } else if (key == "sort") {
        sort_columns_command();
    }
}

// Index 0 is the main toolbar, and any other index the edit toolbar. The references let the dialog
// work on the window's own list and caption style. Both bars are rebuilt when it reports a change,
// and show_toolbar then reads the lists back from the saved settings.
void sql_window::customize_toolbar(int index) {
    const bool main = index == 0;
    std::string& list = main ? main_tools_ : edit_tools_;
    std::int16_t& captions = main ? main_tools_captions_ : edit_tools_captions_;
    if (toolbar_customize(list, captions, main ? main_tools_default_ : edit_tools_default_,
                          main ? "sql" : "sqls", main ? 1 : 0))
        show_toolbar();
}

void sql_window::anal_dropdown() {
    sm_tool* t = sm->tool("anal");
    QPoint at = QCursor::pos();
    // With a button on the bar, the menu opens at its lower edge, a little in from the left.
    // Without the tool, or before it has a button, the mouse pointer's position stands.
    if (t && t->button())
        at = t->button()->mapToGlobal(QPoint(to_pixels(200), t->button()->height()));
    anal_menu_->popup(at);
}

void sql_window::toolbar_mouse() {
    toolbar_menu_->popup(QCursor::pos());
}

void sql_window::not_available(const std::string& what) {
    statsql().set_text(what + " is not available in this build");
}

void sql_window::show_options() {
    // The Options window opens on its SQL page for this window's connection.
    if (sqlwin_hooks().open_options_window)
        sqlwin_hooks().open_options_window(sql_window_dbnum, "sql");
}

void sql_window::show_database_details() {
    // The Database Details window belongs to the Database Explorer; it
    // takes the connection from its "dbnum" property before it is shown.
    form_factory make = get_form_factory("dbadbs");
    if (!make) {
        not_available("Database Details");
        return;
    }
    if (QWidget* w = make()) {
        w->setProperty("dbnum", sql_window_dbnum);
        // Modality has to be set before show() to take effect. Unlike exec(), show() returns at
        // once, so nothing may follow here that expects the window to be finished with.
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
}

void sql_window::toggle_data_grid() {
    show_data_grid = !show_data_grid;
    // show_data_grid belongs to this window, while sqlwin_data_grid holds the setting beyond it,
    // and the two can differ. With this window's grid off and the setting on, switching the grid
    // on makes them equal again, and sql_view_changed is not raised.
    if (sqlwin_data_grid != show_data_grid) {
        sqlwin_data_grid = show_data_grid;
        sql_view_changed = true;
    }
    setup_window();
    layout_pass();
}

namespace {

// A new SQL window from the main window (numbered there), or from the
// factory when there is none.
sql_window* new_sql_form() {
    QWidget* w = nullptr;
    if (main_window* mdi = main_mdi())
        w = mdi->getsqlform(true, true);
    else if (form_factory make = get_form_factory("dbasql"))
        w = make();
    // Gives null both when no window could be made and when the widget is of another class, so
    // callers have a single test to make.
    return dynamic_cast<sql_window*>(w);
}

// Needs a window that is not null, which its callers check first. The editor gets the focus after
// the window has come to the front, so typing goes straight into the SQL text.
void show_sql_form(sql_window* s) {
    show_form_in_front(s);
    s->sv->setFocus();
}

}  // namespace

void sql_window::open_another_window() {
    // Both positions are stored before the new window is asked for, so they are kept even when
    // none can be had and the method returns early.
    save_toolbar_position();
    win_savepos(this, 2, sql_window_slot, false);
    sql_window* s = new_sql_form();
    if (!s) return;
    // The new window starts blank with the option on; else with the whole
    // text (a selection does not count) and the query table, no query file.
    if (new_sql_blank)
        s->setvars("", sql_window_dbnum, "", "", "", "", "", false, true);
    else
        s->setvars(editor_get_text(*sv, 0), sql_window_dbnum, query_table, query_table_owner,
                   query_table_name, "", "", false, true);
    show_sql_form(s);
}

// ---- Registration ----

sql_window* open_sql_window(int dbnum, const std::string& text, bool clear_undo) {
    // The text and connection are set before the window is shown. The connection number is passed
    // on unchecked, and a null result tells the caller that no window was available.
    sql_window* s = new_sql_form();
    if (!s) return nullptr;
    s->setvars(text, dbnum, "", "", "", "", "", false, clear_undo);
    show_sql_form(s);
    return s;
}

namespace {

// A statement of the command line's script after its STARTUP directive
// left batch mode runs as the user's own, in a SQL window the main window
// hands out, by the options of the script's run: the window shows the rows
// in a grid of its own as the run has it, and the statement follows the
// run's row limits and result-window rules, not the user's options as
// they stand. False when no SQL window could be had.
bool run_script_statement(int dbnum, const std::string& sql, script_run& run, std::string& result,
                          bool& ok) {
    main_window* mdi = main_mdi();
    auto* w = mdi ? dynamic_cast<sql_window*>(mdi->getsqlform(false, true)) : nullptr;
    // Returns before anything in the run has been touched, so the caller can still deal with the
    // statement in another way. There is no fallback to the form factory here: without a main
    // window the answer is false.
    if (!w) return false;
    w->setvars(sql, dbnum, "", "", "", "", "", false, true, run.sql_window_grid);
    show_sql_form(w);
    w->smode = "S";
    // The script's presets, answers and layout are the window's for this
    // statement only.
    std::swap(w->parm_values, run.parm_presets);
    std::swap(w->answers, run.answers);
    std::swap(w->next_layout_file, run.layout_file);
    // The run's directives after it name the result window the statement
    // filled, for as long as the window stays.
    run.result_window = [window = QPointer<sql_window>(w)]() -> data_window* {
        // The guarded pointer turns null when the SQL window is destroyed, so a later directive
        // gets null and not a dangling pointer. The data window is looked up at each call, which
        // is why this can be set before do_sql has filled one.
        return window ? dynamic_cast<data_window*>(window->sql_window_data_display_window())
                      : nullptr;
    };
    w->do_sql(sql, "", "", true, ok, result, &run.calls);
    // The second set of swaps must mirror the first. It gives the window its own values back and
    // returns the script's to the run, including any changes made to them while the statement ran,
    // so the next statement carries on from there.
    std::swap(w->parm_values, run.parm_presets);
    std::swap(w->answers, run.answers);
    std::swap(w->next_layout_file, run.layout_file);
    // True says only that a SQL window took the statement. Whether the statement succeeded is in
    // ok, with its outcome in result.
    return true;
}

// "Edit SQL in SQL Window" of a Data Display window: its statement goes to
// the SQL window it last handed it to (or one the main window hands out).
void edit_data_sql(data_display_window& data) {
    try {
        auto* w = dynamic_cast<sql_window*>(data.data_display_window_sql_window());
        // The SQL window the statement came from takes it back; another one
        // is asked about its own text first.
        const bool own = w && is_loaded(w);
        if (!own) {
            main_window* mdi = main_mdi();
            w = mdi ? dynamic_cast<sql_window*>(mdi->getsqlform(false, true)) : nullptr;
        }
        if (!w) return;
        // True from either question ends the command. This comes before any link is changed, so
        // after a refusal the data window still belongs to the SQL window it had.
        if (own ? w->check_file_save() : w->keeps_its_text()) return;
        // The two windows are linked from both sides, the data window to its SQL window and the
        // reverse. The query builder link is read and written back because the call sets both
        // owners together.
        data.set_owner_windows(w, data.data_display_window_query_builder_window());
        w->link_data_window(&data);
        int dbnum = data.data_display_window_dbnum;
        // The statement is still handed over when its database has gone. The user is told, and
        // connection number 0 is passed in place of the old one.
        if (!data.data_display_window_dbsactive) {
            msgbox("Note: cannot switch to database " + data.data_display_window_dbname +
                   " as this is no longer active");
            dbnum = 0;
        }
        w->setvars(data.query.sql_text, dbnum, data.query.layout_table, "", "", data.queryname,
                   data.querytime, false, true);
        // Has to follow setvars, since the end to move to is that of the newly loaded text.
        w->ed_goto_end();
        show_sql_form(w);
    } catch (const std::exception& e) {
        report_error("mensql", e);
    }
}

}  // namespace

// Installs the ways into this window for code that does not know its class: the form factory, the
// exec, core and script hooks, and a data window command. Until it has run, new_sql_form gets no
// window when there is no main window.
void register_sql_windows() {
    set_form_factory("dbasql", []() -> QWidget* {
        auto* w = new sql_window;
        // Numbered one above the open SQL windows before the load names its
        // window-bar button.
        int number = 0;
        // Takes the highest number among the open SQL windows, so gaps are not filled: with 1 and
        // 3 open the new window is 4, and with none open it is 1. Forms of other kinds fail the
        // cast or the name test and do not count.
        for (QWidget* f : loaded_forms())
            if (auto* s = dynamic_cast<sql_form_state*>(f); s && form_name(f) == "dbasql")
                number = std::max(number, s->sql_window_num);
        w->sql_window_num = number + 1;
        w->Form_Load();
        return w;
    });
    // The cursor goes to the end of the text for this hook only; the link hook below leaves it
    // where setvars put it.
    exec_hooks().open_sql_window = [](int dbnum, const std::string& text) {
        if (sql_window* w = open_sql_window(dbnum, text, true)) w->ed_goto_end();
    };
    // Statements from this hook are opened on connection number 1. The result reports whether a
    // window could be opened, not whether anything was run.
    hooks().show_link_sql = [](const std::string& text) {
        return open_sql_window(1, text, true) != nullptr;
    };
    script_hooks().dbs_list_changed = tell_dbs_list_changed;
    script_hooks().run_in_sql_window = run_script_statement;
    // Ties edit_data_sql to the "sqla" command of the data windows. The key has to match the one
    // those windows look up.
    set_data_command("sqla", edit_data_sql);
}

}  // namespace vyx
