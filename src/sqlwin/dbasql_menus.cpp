// The SQL window's menus, toolbars and commands, and its registration with
// the main window.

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
#include <QPushButton>

#include <exception>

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
#include "exec/exec_hooks.h"
#include "exec/query_files.h"
#include "odbc/transactions.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/dbamdi.h"
#include "shell/edit_helpers.h"
#include "shell/form_setup.h"
#include "shell/forms.h"
#include "shell/grid_helpers.h"
#include "shell/sm_toolbar.h"
#include "shell/toolbar_lists.h"
#include "shell/toolbar_setup.h"
#include "shell/window_utils.h"
#include "sqlwin/dbasql.h"
#include "sqlwin/editor_stmt.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sqlwin_state.h"

namespace vyx {

// Builds the menus of the SQL window, ties toolbar keys to them and makes the window known to the
// rest of the program. add_item() stores each action in items_ under a name, and other code
// reaches actions through menu_item() by that name. build_tool_table() maps toolbar keys to those
// names, so a click runs tool_clicked(), run_tool() and then the same handler as the menu. Menus
// must therefore be built before init_menu() and show_toolbar() read them. register_sql_windows()
// installs the factory and hooks through which windows are opened from outside.
QAction* dbasql::menu_item(const std::string& name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

// Adds the action to the menu and to items_, and returns it so that callers can chain setEnabled()
// or setVisible(). Names have to be unique: a second action with the same name would take over the
// entry, and menu_item() would no longer find the first.
QAction* dbasql::add_item(QMenu* menu, const std::string& name, const QString& caption,
                          const std::string& picture, const QKeySequence& key,
                          std::function<void()> handler) {
    QAction* a = menu->addAction(caption);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // Qt's default makes a shortcut work across the whole top-level window. This context ties
        // it to focus in the widget that carries the action, or in its children.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // The picture name is only parked in the action's data here; init_menu() reads it back and
    // sets the image.
    if (!picture.empty()) a->setData(to_q(picture));
    // An empty std::function throws when called, so an action without a handler is left
    // unconnected.
    if (handler) connect(a, &QAction::triggered, this, [handler] { handler(); });
    items_[name] = a;
    return a;
}

// The calls run in the order the menus appear on the bar. build_window_menus() connects to signals
// of sgsql, so the grid widget has to exist before this is called.
void dbasql::build_menus() {
    QMenuBar* bar = menuBar();
    build_file_menu(bar);
    build_edit_menu(bar);
    build_view_menu(bar);
    build_run_menus(bar);
    build_window_menus(bar);
    build_tool_table();
}

void dbasql::build_file_menu(QMenuBar* bar) {
    QMenu* file = bar->addMenu(tr("&File"));
    add_item(file, "menconn", tr("New &Database Connection"), "conn", {}, [] {
        if (dbamdi* mdi = main_mdi()) mdi->database_connect(0);
    });
    // Does nothing without a live connection. Progress text from do_reconnect() goes to this
    // window's status line through the callback.
    add_item(file, "menreconn", tr("Reconnect to database"), "reconn", {}, [this] {
        if (conn_in_use(dbasql_dbnum))
            do_reconnect(dbasql_dbnum, [this](const std::string& t) { statsql().set_text(t); });
    });
    file->addSeparator();
    add_item(file, "menopen", tr("&Open Query"), "open", QKeySequence::Open,
             [this] { open_query_command(); });
    add_item(file, "menreopen", tr("&ReOpen Query"), "", {}, [this] {
        // With no file name there is nothing to read again, and a true result from
        // check_file_save() stops the command before the text is lost.
        if (queryname.empty() || check_file_save()) return;
        query_read(queryname, true);
        // query_read() leaves its outcome in shared variables. The editor is replaced only when
        // query_text_ok says the read worked, so a failed read keeps the present text.
        if (query_text_ok) open_query(queryname, query_text, true);
    })->setEnabled(false);
    add_item(file, "mensave", tr("&Save Query"), "save", QKeySequence::Save,
             [this] { save_query_command(); });
    add_item(file, "mensaveas", tr("Save Query &As"), "", {}, [this] { save_query_as_command(); });
    file->addSeparator();
    add_item(file, "mennewsql", tr("Open another SQL &Window"), "sql", {},
             [this] { open_another_window(); });
    add_item(file, "menprint", tr("&Print SQL"), "print", QKeySequence(Qt::CTRL | Qt::Key_P),
             [this] { print_command(); });
    add_item(file, "menhist", tr("SQL &History"), "history", QKeySequence(Qt::CTRL | Qt::Key_H),
             [this] { history_command(); });
    add_item(file, "mensavetext", tr("Save Text to File"), "", {},
             [this] { sv_save_to_file(*sv); });
    file->addSeparator();
    add_recent_items(file, "menq");
    file->addSeparator();
    add_item(file, "menclose", tr("&Close"), "", {}, [this] {
        // Inside the main window this form sits in an MDI frame, and closing only the form would
        // not go through that frame. A free-standing window closes itself.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
}

void dbasql::build_edit_menu(QMenuBar* bar) {
    QMenu* edit = bar->addMenu(tr("&Edit"));
    add_item(edit, "menundo", tr("&Undo"), "undo", QKeySequence::Undo, [this] {
        sv->undo();
        set_undoredo();
    });
    add_item(edit, "menredo", tr("&Redo"), "redo", QKeySequence::Redo, [this] {
        sv->redo();
        set_undoredo();
    });
    edit->addSeparator();
    add_item(edit, "mencut", tr("Cu&t"), "cut", {}, [this] { sv->cut(); });
    add_item(edit, "mencopy", tr("&Copy"), "copy", {}, [this] {
        // One Copy command serves two widgets. grid_has_focus remembers whether the grid or the
        // editor was used last, as maintained by the focus connections in build_window_menus().
        if (grid_has_focus)
            grid_copy_cells(sgsql->model(), &statsql(), this, false, false);
        else
            sv->copy();
    });
    add_item(edit, "menpaste", tr("&Paste"), "paste", {}, [this] {
        sv->paste();
        set_undoredo();
    });
    // The span is found first, on the basis of the connection, and then selected; the status line
    // is handed over for messages.
    add_item(edit, "menselcurrent", tr("Select &Current Statement"), "selcurrent",
             QKeySequence(Qt::CTRL | Qt::Key_Q),
             [this] { select_span(*sv, sv_find_current_stmt(*sv, dbasql_dbnum, &statsql())); });
    edit->addSeparator();
    add_item(edit, "menfind", tr("&Find"), "find", QKeySequence::Find,
             [this] { find_text(false); });
    add_item(edit, "menfindnext", tr("Find &next"), "findnext", QKeySequence::FindNext,
             [this] { find_text(true); });
    add_item(edit, "mengoto", tr("Goto L&ine"), "goto", QKeySequence(Qt::CTRL | Qt::Key_I),
             [this] { goto_line(); });
    edit->addSeparator();
    // The flag picks the direction: true adds line comments, false takes them away. The two block
    // commands further down work on the selected text instead.
    add_item(edit, "mencomment", tr("Co&mment Line"), "comment", {}, [this] {
        comment_lines(*sv, true);
        set_undoredo();
    });
    add_item(edit, "menuncomment", tr("UnComme&nt Line"), "uncomment", {}, [this] {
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
    add_item(edit, "menbrak", tr("Find matching &bracket"), "brak", {},
             [this] { find_matching_bracket(0, *sv, &statsql()); });
    add_item(edit, "menbraksel", tr("Select to &matching bracket"), "braksel", {},
             [this] { find_matching_bracket(1, *sv, &statsql()); });
    edit->addSeparator();
    // The three entries differ only in the mode handed to change_case(): 1 for lower, 2 for upper,
    // 3 for capitalized.
    QMenu* cases = edit->addMenu(tr("Change Case"));
    add_item(cases, "menlcase", tr("Lower case"), "lcase", QKeySequence(Qt::CTRL | Qt::Key_L),
             [this] { change_case(1); });
    add_item(cases, "menucase", tr("Upper case"), "ucase", QKeySequence(Qt::CTRL | Qt::Key_U),
             [this] { change_case(2); });
    add_item(cases, "mencapital", tr("Capitalize"), "", QKeySequence(Qt::CTRL | Qt::Key_M),
             [this] { change_case(3); });
    add_item(edit, "mencr", tr("Convert LF to CRLF"), "", {}, [this] { convert_line_ends(); });
    edit->addSeparator();
    add_item(edit, "menformat", tr("Format SQL"), "format", {}, [this] { reformat_command(true); });
    add_item(edit, "menunformat", tr("Unformat SQL"), "unformat", {},
             [this] { reformat_command(false); });
    // The 60 only fills in the caption. wrap_command() takes no argument, so changing the number
    // here does not change the wrapping width.
    add_item(edit, "menwrap60", tr("Wrap to %1 chars").arg(60), "", {}, [this] { wrap_command(); });
    add_item(edit, "menchange", tr("Retrieve Change..."), "", {}, [this] {
        std::optional<std::string> n = current_host().input_box(
            "Change number to retrieve (1 to " + std::to_string(ring_.change_max()) + ")",
            "Retrieve Change", std::to_string(ring_.change_no()));
        // A cancelled prompt gives no value and non-numeric text is ignored. Blanks around the
        // number are allowed, so " 3 " retrieves change 3.
        if (n && is_numeric_text(trim(*n)))
            get_undoredo(static_cast<std::int32_t>(val_int(trim(*n))));
    });
    add_item(edit, "menedit", tr("&Edit SQL using editor"), "editfile", {},
             [this] { edit_in_editor(); });
    edit->addSeparator();
    add_item(edit, "menclear", tr("Clear te&xt"), "cancel", {}, [this] {
        if (check_file_save()) return;
        // Removing the selected text is an ordinary edit, so the editor can undo it. The save
        // check above comes first because the handler also resets the query with set_query().
        sv->selectAll();
        sv->removeSelectedText();
        set_query("", "");
        set_undoredo();
    });
    add_item(edit, "menreset", tr("Reset SQL"), "reset", {}, [this] { reset_sql(); });
}

void dbasql::build_view_menu(QMenuBar* bar) {
    QMenu* view = bar->addMenu(tr("&View"));
    QAction* data =
        add_item(view, "mendata", tr("Data Grid"), "viewg", {}, [this] { toggle_data_grid(); });
    data->setCheckable(true);
    QMenu* lists = view->addMenu(tr("List Boxes"));
    const QString positions[] = {tr("Bottom"), tr("Right"), tr("None")};
    // The loop index is both the suffix of the item name and the position passed on: 0 bottom, 1
    // right, 2 none. The captions must stay in this order.
    for (int i = 0; i < 3; ++i) {
        QAction* a = add_item(lists, "menlistbox" + std::to_string(i), positions[i], "", {},
                              [this, i] { set_list_pos(i); });
        a->setCheckable(true);
    }
    // Steps through the positions in a ring: 0 to 1, 1 to 2, 2 back to 0. The "viewl" tool does
    // the same.
    add_item(lists, "menlistnext", tr("Next"), "", QKeySequence(Qt::CTRL | Qt::Key_B),
             [this] { set_list_pos((list_pos + 1) % 3); });
    QAction* numbers = add_item(view, "menline", tr("Line Numbers"), "", {}, [this] {
        // The window's own flag is switched first and then copied to the shared setting, with
        // sql_view_changed marking that the settings differ from before.
        line_numbers_on = !line_numbers_on;
        sqlwin_line_numbers = line_numbers_on;
        sql_view_changed = true;
        editor_show_linenums(*sv, line_numbers_on);
        // A checkable action flips its own mark when triggered. Setting it from the flag keeps the
        // mark and the editor in step however the command was started.
        menu_item("menline")->setChecked(line_numbers_on);
    });
    numbers->setCheckable(true);
    QAction* wrap = add_item(view, "menwrap", tr("Line wrap"), "", {}, [this] {
        line_wrap_on = !line_wrap_on;
        sqlwin_line_wrap = line_wrap_on;
        sql_view_changed = true;
        sv->setWrapMode(line_wrap_on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        menu_item("menwrap")->setChecked(line_wrap_on);
    });
    wrap->setCheckable(true);
    view->addSeparator();
    add_item(view, "menbook", tr("Toggle Bookmark"), "", QKeySequence(Qt::SHIFT | Qt::Key_F2),
             [this] { toggle_bookmark(); });
    add_item(view, "menbookn", tr("Next Bookmark"), "", QKeySequence(Qt::SHIFT | Qt::Key_F3),
             [this] { goto_bookmark(true); });
    add_item(view, "menbookp", tr("Previous Bookmark"), "", QKeySequence(Qt::SHIFT | Qt::Key_F4),
             [this] { goto_bookmark(false); });
    view->addSeparator();
    // Order matters: the word lists are reloaded before the editor is set up again. The current
    // line number setting is passed along with the call.
    add_item(view, "menreload", tr("Reload Keywords"), "", {}, [this] {
        load_keywords();
        sv->sv_setup(false, line_numbers_on);
    });
}

void dbasql::build_run_menus(QMenuBar* bar) {
    QMenu* run = bar->addMenu(tr("&Run"));
    // Run SQL and Run Script share run_command(); the argument true selects the script form.
    add_item(run, "menrun", tr("&Run SQL"), "run", QKeySequence(Qt::Key_F5),
             [this] { run_command(false); });
    add_item(run, "menrunall", tr("Run &Script"), "", QKeySequence(Qt::SHIFT | Qt::Key_F5),
             [this] { run_command(true); });
    add_item(run, "menexpl", tr("&Explain SQL"), "", QKeySequence(Qt::Key_F8),
             [this] { explain_command(); });
    add_item(run, "mensynt", tr("Check S&yntax"), "", {}, [this] {
        syntax_only = true;
        run_command(false);
        setmode();
    });
    add_item(run, "menexport", tr("Export to &File"), "export", {}, [this] {
        // The mode has to be set before the run, since run_in_mode() gets no mode as an argument.
        smode = "FP";
        run_in_mode(false);
    });
    add_item(run, "mendb2", tr("Run as &DB2 Command "), "db2", {}, [this] {
        bool from_sel = false;
        const std::string text = editor_sel_or_all(*sv, from_sel, 5, 0);
        // Only the test uses the trimmed text; the statement itself is sent with its blanks and
        // line breaks. A blank one returns before the history or the mode is touched.
        if (trim(text).empty()) {
            statsql().set_text("Query is blank");
            return;
        }
        undo_history();
        smode = "S";
        bool ok = true;
        std::string result;
        // The "(db2)" prefix is what sets this statement apart from a normal one in do_sql(). The
        // menu item starts hidden, and show_toolbar() copies its visibility to the matching
        // button.
        do_sql("(db2)" + text, queryname, querytime, true, ok, result);
    })->setVisible(false);
    add_item(run, "mensqlplus", tr("Run using SQL*PLUS"), "", QKeySequence(Qt::SHIFT | Qt::Key_F6),
             [this] { sqlplus_command(); });

    QMenu* table = bar->addMenu(tr("&Table"));
    add_item(table, "mencollist", tr("Build Column List for Query Table"), "table",
             QKeySequence(Qt::Key_F2),
             [this] { build_table_list(false, false, list_pos == 0, true); });
    add_item(table, "mendisplay", tr("Display Query Table"), "", QKeySequence(Qt::Key_F9),
             [this] { build_table_list(false, true, true, true); });
    add_item(table, "mensearch", tr("&Search Table"), "search", {}, [this] { filter_table(); });
    table->addSeparator();
    add_recent_items(table, "ment");

    QMenu* anal = bar->addMenu(tr("&Analyse"));
    // Registering the menu's own action under a name lets menu_item() reach the whole menu, not
    // just its entries. The Create and Grid menus are entered the same way.
    items_["menanalt"] = anal->menuAction();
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
        // The handler runs long after the local table is gone, so the kind is copied and captured
        // by value.
        const analysis_kind kind = a.kind;
        add_item(anal, a.name, a.caption, a.picture, {}, [this, kind] { analysis_command(kind); });
    }
    QMenu* out = bar->addMenu(tr("E&xport"));
    add_item(out, "menload", tr("Export to &Table"), "", QKeySequence(Qt::CTRL | Qt::Key_F7),
             [this] { export_table_command(); });
    QMenu* create = bar->addMenu(tr("&Create"));
    items_["mencret"] = create->menuAction();
    // This menu has no entries at this point, so it starts out hidden.
    create->menuAction()->setVisible(false);

    QMenu* tran = bar->addMenu(tr("&Transaction"));
    add_item(tran, "menbegin", tr("&Begin Trans"), "", {}, [this] { begin_trans(); });
    add_item(tran, "mencom", tr("&Commit Trans"), "commit", {}, [this] { end_trans(true); });
    add_item(tran, "menroll", tr("&Rollback Trans"), "rollback", {}, [this] { end_trans(false); });
}

void dbasql::build_window_menus(QMenuBar* bar) {
    QMenu* grid = bar->addMenu(tr("&Grid"));
    items_["mengrid"] = grid->menuAction();
    add_item(grid, "mengselall", tr("Select All"), "", {}, [this] {
        // Grid columns count from 1, so the full range is 1 to col_count().
        platform::grid_model& g = sgsql->model();
        g.select_columns(1, g.col_count());
    });
    add_item(grid, "mengcol", tr("Select Columns"), "", {}, [this] { grid_select_columns(); });
    add_item(grid, "mengridcopy", tr("Copy Cells"), "copy", {},
             [this] { grid_copy_cells(sgsql->model(), &statsql(), this, false, false); });
    add_item(grid, "mengridaddcol", tr("Add column name to SQL"), "", {}, [this] {
        const platform::grid_model& g = sgsql->model();
        // One flag per column, with index 0 unused, so overlapping ranges name a column once and
        // the names follow grid order. Ranges 3 to 4 and 1 to 3 together give columns 1, 2, 3, 4.
        std::vector<bool> chosen(static_cast<std::size_t>(g.col_count()) + 1, false);
        for (const platform::grid_range& r : g.selection())
            for (std::int32_t c = std::max(r.first_col, 1); c <= r.last_col && c <= g.col_count();
                 ++c)
                chosen[static_cast<std::size_t>(c)] = true;
        // Without a selection the current cell's column is used, provided it is a real column and
        // not 0 or beyond the last.
        if (g.selection().empty() && g.current_col() >= 1 && g.current_col() <= g.col_count())
            chosen[static_cast<std::size_t>(g.current_col())] = true;
        std::string names;
        for (std::int32_t c = 1; c <= g.col_count(); ++c)
            if (chosen[static_cast<std::size_t>(c)])
                names = names.empty() ? g.column(c).caption : names + ", " + g.column(c).caption;
        // The joined names go in as a single insertion, so addcolname_new() handles the whole list
        // like one column.
        if (!names.empty()) addcolname_new(names);
    });
    add_item(grid, "menggrid", tr("Copy cell value to SQL"), "", {},
             [this] { grid_values_to_sql(); });
    add_item(grid, "mengview", tr("View"), "", {}, [this] { grid_view_cell(); });
    add_item(grid, "mencellsum", tr("Sum Cells"), "", {},
             [this] { grid_sum_cells(sgsql->model()); });
    add_item(grid, "mencopygrid", tr("Copy to Data Display window"), "", {},
             [this] { grid_copy_to_data_window(); });
    connect(sgsql, &platform::grid_widget::double_click, this, [this] { grid_view_cell(); });
    connect(sgsql, &platform::grid_widget::got_focus, this, [this] { grid_has_focus = true; });
    // The flag is cleared only when the editor itself takes focus. Opening a menu or clicking a
    // toolbar also moves focus, and clearing it then would make Copy take the editor's text
    // instead of the grid cells.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == sv) grid_has_focus = false;
    });
    // The Grid menu doubles as the grid's context menu, opened by mouse button 2 or the Menu key.
    // In both cases it appears at the mouse pointer, even when the keyboard asked for it.
    const auto popup = [grid] { grid->popup(QCursor::pos()); };
    connect(sgsql, &platform::grid_widget::mouse_down, this, [popup](int button, int, int, int) {
        if (button == 2) popup();
    });
    connect(sgsql, &platform::grid_widget::key_down, this, [popup](int key, int) {
        if (key == Qt::Key_Menu) popup();
    });

    QMenu* window = bar->addMenu(tr("&Window"));
    // Starts hidden, as does the DBMS output item below; both stay in items_, so they can be found
    // by name and shown later.
    add_item(window, "menproc", tr("Procedure Parameters"), "", {}, [this] {
        std::string text = proc_parms_text;
        show_msgbox(text, this, "Procedure Parameters");
    })->setVisible(false);
    add_item(window, "menora", tr("&Oracle DBMS Output"), "oradbms", {}, [this] {
        if (dbamdi* mdi = main_mdi()) mdi->show_oracle_dbms(dbasql_dbnum);
    })->setVisible(false);
    window->addSeparator();
    const char* arrangements[] = {"mencascade", "mentileh", "mentilev"};
    const QString arrangement_captions[] = {tr("&Cascade"), tr("Tile &Horizontal"),
                                            tr("Tile &Vertical")};
    const char* arrangement_pictures[] = {"cascade", "tileh", "tilev"};
    // The index selects the name, the caption, the picture and the arrangement at once, so the
    // arrays must keep the same order: 0 cascade, 1 horizontal, 2 vertical. Without a main window
    // the command does nothing.
    for (int i = 0; i < 3; ++i)
        add_item(window, arrangements[i], arrangement_captions[i], arrangement_pictures[i], {},
                 [i] {
                     if (dbamdi* mdi = main_mdi()) mdi->arrange(i);
                 });

    QMenu* help = bar->addMenu(tr("&Help"));
    add_item(help, "menhelp", tr("H&elp"), "help", QKeySequence(Qt::Key_F1), [] {
        std::int32_t hwnd = 0;
        show_help(3, hwnd);
    });
}

void dbasql::build_tool_table() {
    // The toolbar keys that stand for a menu command.
    const std::pair<const char*, const char*> tool_items[] = {{"conn", "menconn"},
                                                              {"reconn", "menreconn"},
                                                              {"sql", "mennewsql"},
                                                              {"open", "menopen"},
                                                              {"save", "mensave"},
                                                              {"table", "mencollist"},
                                                              {"reset", "menreset"},
                                                              {"run", "menrun"},
                                                              {"selcurrent", "menselcurrent"},
                                                              {"db2", "mendb2"},
                                                              {"search", "mensearch"},
                                                              {"export", "menexport"},
                                                              {"commit", "mencom"},
                                                              {"rollback", "menroll"},
                                                              {"trans", "menbegin"},
                                                              {"sum", "menrows"},
                                                              {"distinct", "mendistinct"},
                                                              {"analcol", "menanal"},
                                                              {"dupcol", "mendup"},
                                                              {"history", "menhist"},
                                                              {"cut", "mencut"},
                                                              {"copy", "mencopy"},
                                                              {"paste", "menpaste"},
                                                              {"find", "menfind"},
                                                              {"findnext", "menfindnext"},
                                                              {"goto", "mengoto"},
                                                              {"editfile", "menedit"},
                                                              {"brak", "menbrak"},
                                                              {"braksel", "menbraksel"},
                                                              {"undo", "menundo"},
                                                              {"redo", "menredo"},
                                                              {"cancel", "menclear"},
                                                              {"comment", "mencomment"},
                                                              {"uncomment", "menuncomment"},
                                                              {"commb", "mencommb"},
                                                              {"uncommb", "menuncommb"},
                                                              {"format", "menformat"},
                                                              {"unformat", "menunformat"},
                                                              {"viewg", "mendata"},
                                                              {"refresh", "mencollist"}};
    // Each handler keeps its own copy of the item name and looks the action up at the click, not
    // now. Two keys may share one command: "table" and "refresh" both trigger mencollist.
    for (const auto& [key, item] : tool_items) {
        const std::string name = item;
        tools_[key] = [this, name] {
            if (QAction* a = menu_item(name)) a->trigger();
        };
    }
    // Only raises the shared flag; stopping is up to the code that is running and checks it.
    tools_["stop"] = [] { abort_flag = true; };
    tools_["viewl"] = [this] { set_list_pos((list_pos + 1) % 3); };
    tools_["query"] = [this] { not_available("Query Builder"); };
    tools_["anal"] = [] {};  // its drop-down shows the Analyse menu
}

// Walks items_, so it has to run after build_menus(). Entries for whole menus, such as menanalt,
// carry no picture name and are passed over.
void dbasql::init_menu() {
    menu_flag_off(menuBar());
    for (const auto& [name, action] : items_) {
        const std::string picture = from_q(action->data().toString());
        if (!picture.empty()) menu_set_picture(action, picture);
    }
}

// Fills the two toolbars from the user's saved choice, with the built-in list of tools as the
// default. Since that choice decides which tools exist, each lookup by key can come back null and
// is tested before use.
void dbasql::show_toolbar() {
    main_tools_ = toolbar_get_saved("sql", main_tools_default_, main_tools_captions_, 1);
    // The tools are created here, so the lookups and state changes below have to come after it.
    setup_toolbar_sm(*sm, "sql", main_tools_, main_tools_captions_);
    if (sm_tool* t = sm->tool("dbslist")) {
        t->set_width(2000);
        if (QComboBox* box = t->combo())
            connect(box, &QComboBox::activated, this,
                    [this, box](int i) { set_database(from_q(box->itemText(i))); });
    }
    load_dbs_list();
    if (sm_tool* t = sm->tool("viewg")) t->set_checked(show_data_grid);
    if (sm_tool* t = sm->tool("stop")) {
        // The stop button is hidden only when the list position is 0 and the data grid is off. It
        // starts disabled in either case.
        t->set_visible(sqlwin_list_pos != 0 || show_data_grid);
        t->set_enabled(false);
    }
    if (sm_tool* t = sm->tool("db2"))
        if (QAction* a = menu_item("mendb2")) t->set_visible(a->isVisible());
    setup_buttons_anal();
    setmode();
    edit_tools_ = toolbar_get_saved("sqls", edit_tools_default_, edit_tools_captions_, 0);
    setup_toolbar_sm(*smedit, "sqls", edit_tools_, edit_tools_captions_);
    // Undo, redo and the recent lists have buttons on these toolbars, so their state is set once
    // both toolbars have been built.
    set_undoredo();
    set_refind();
    build_query_hist();
    build_table_hist();
}

// This toolbar has a fixed set of tools, with no saved choice. Its "sort" key has no entry in
// tools_ and is dealt with in run_tool().
void dbasql::show_toolbar_col() {
    setup_toolbar_sm(*smcol, "sqlcol", "refresh,table,sort,,sum,distinct,analcol,dupcol",
                     caption_images_only);
}

void dbasql::tool_clicked(sm_tool* tool) {
    if (!tool) return;
    const std::string& key = tool->key();
    // Entries of a drop-down carry a parent tool. Those that match neither recent list fall
    // through to run_tool() with their own key.
    if (tool->parent_tool()) {
        // Entries "open" + n and "table" + n of the recent-list drop-downs.
        const std::string& parent = tool->parent_tool()->key();
        // The prefix is checked before the number is cut off behind it: "open3" under "open" calls
        // recent_query(3), and "table2" under "table" calls recent_table(2).
        if (parent == "open" && key.rfind("open", 0) == 0) {
            recent_query(static_cast<int>(val_int(key.substr(4))));
            return;
        }
        if (parent == "table" && key.rfind("table", 0) == 0) {
            recent_table(static_cast<int>(val_int(key.substr(5))));
            return;
        }
    }
    run_tool(key);
}

// The table is asked first, then the one key handled here, "sort". Any other key ends in a status
// message instead of being silently dropped.
void dbasql::run_tool(const std::string& key) {
    auto it = tools_.find(key);
    if (it != tools_.end()) {
        it->second();
        return;
    }
    if (key == "sort") {
        lstcol->sortItems();
        return;
    }
    not_available(key);
}

void dbasql::not_available(const std::string& what) {
    statsql().set_text(what + " is not available in this build");
}

void dbasql::toggle_data_grid() {
    show_data_grid = !show_data_grid;
    // The window's own flag has already flipped; the shared setting follows it and is marked as
    // changed only if it differed. setup_window() then lays the window out anew.
    if (sqlwin_data_grid != show_data_grid) {
        sqlwin_data_grid = show_data_grid;
        sql_view_changed = true;
    }
    setup_window();
}

void dbasql::open_another_window() {
    // The position is saved before the new window opens, and only when there is a main window. The
    // new window shares this one's connection and starts with no text.
    if (main_mdi()) win_savepos(this, 2, 3, false);
    open_sql_window(dbasql_dbnum, "", true);
}

// ---- Registration ----

dbasql* open_sql_window(int dbnum, const std::string& text, bool clear_undo) {
    // Inside the main window the form comes from there; without one, the factory set by
    // register_sql_windows() makes it. If neither gives a form, w stays null.
    QWidget* w = nullptr;
    if (dbamdi* mdi = main_mdi())
        w = mdi->getsqlform(true, true);
    else if (form_factory make = get_form_factory("dbasql"))
        w = make();
    // The cast yields null both for a missing widget and for a form of another type, so one test
    // covers the two. Callers must expect a null result.
    auto* s = dynamic_cast<dbasql*>(w);
    if (!s) return nullptr;
    // Connection and text are set before anything is shown. The MDI frame, if there is one, is
    // shown ahead of the form, and focus goes to the editor last.
    s->setvars(text, dbnum, "", "", "", "", "", false, clear_undo);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(s->parentWidget())) sub->show();
    s->show();
    s->sv->setFocus();
    return s;
}

// Has to run before SQL windows are opened without a main window, because open_sql_window() then
// finds its form only through the factory registered here.
void register_sql_windows() {
    set_form_factory("dbasql", []() -> QWidget* {
        auto* w = new dbasql;
        // The form is loaded before it is handed out, so a caller of the factory can use it
        // straight away.
        w->Form_Load();
        return w;
    });
    exec_hooks().open_sql_window = [](int dbnum, const std::string& text) {
        // The caret is moved to the end of the given text, and only if a window was really opened.
        if (dbasql* w = open_sql_window(dbnum, text, true)) w->ed_goto_end();
    };
    // Link text opens on connection 1, whichever connection is in use elsewhere. The result tells
    // the caller whether a window could be opened.
    hooks().show_link_sql = [](const std::string& text) {
        return open_sql_window(1, text, true) != nullptr;
    };
}

}  // namespace vyx
