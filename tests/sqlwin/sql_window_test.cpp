// The SQL window under the offscreen platform, on SQLite.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/exec_hooks.h"
#include "exec/parm_lists.h"
#include "exec/query_files.h"
#include "output/export_options.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "script/services.h"
#include "shell/main_window.h"
#include "sqlwin/query_files_window.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sqlwin_state.h"
#include "sqlwin/stmt_tables.h"
#include "sqlwin_fixture.h"
#include "window_kit/forms.h"

namespace vyx::test {
namespace {

class sql_ui : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        sign_on_sqlite();
        run("create table t (id integer, name varchar(20))");
        run("insert into t values (1, 'one'), (2, 'two'), (3, 'three')");
    }
    std::vector<std::vector<std::string>> ids() {
        return select_rows("select id from t order by id");
    }
};

TEST_F(sql_ui, select_current_statement_then_run_runs_it_alone) {
    sql_window* w = open(
        "insert into t values (4, 'a'); insert into t values (5, 'b'); "
        "insert into t values (6, 'c');");
    w->sv->set_caret(40, 0);
    w->menu_item("menrunc")->trigger();
    w->menu_item("menrunquery")->trigger();
    const auto rows = ids();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back()[0], "5");
    EXPECT_EQ(history_records(), 1);

    w->set_text("select 1 as a; select name from t where id = 2; select 3 as c;");
    w->sv->set_caret(20, 0);
    w->menu_item("menrunc")->trigger();
    w->run_command();
    EXPECT_EQ(grid(w), (std::vector<std::vector<std::string>>{{"two"}}));
    // Just after a statement's ";" the caret stands for that statement.
    w->set_text("select name from t where id = 3;");
    w->sv->set_caret(32, 0);
    w->menu_item("menrunc")->trigger();
    w->run_command();
    EXPECT_EQ(grid(w), (std::vector<std::vector<std::string>>{{"three"}}));
}

// The window's keys work with the focus in the editor and in a helper list,
// including keys the editor control would otherwise keep for itself.
TEST_F(sql_ui, accelerators_work_from_the_editor_and_the_helper_lists) {
    sql_window* w = open("insert into t values (4, 'four')");
    w->set_list_pos(1);  // beside the editor, whatever the grid does
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Commands that open a modal window find it closed again at once.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    closer.start(50);

    w->sv->setFocus();
    QTest::keyClick(w->sv, Qt::Key_F5);
    EXPECT_EQ(ids().size(), 4u) << "F5 in the editor runs the statement";

    const struct {
        const char* item;
        QKeySequence key;
    } keys[] = {
        {"menrunquery", QKeySequence(Qt::Key_F5)},
        {"menrunc", QKeySequence(Qt::Key_F4)},
        {"mensynt", QKeySequence(Qt::Key_F6)},
        {"menget", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mensave", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"menhist", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {"menfind0", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"mendata", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"menclear", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"mencase0", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"mencase1", QKeySequence(Qt::CTRL | Qt::Key_U)},
    };
    for (QWidget* target : {static_cast<QWidget*>(w->sv), static_cast<QWidget*>(w->lstsql)}) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(k.item) + " in " + target->metaObject()->className());
            w->set_text("select id from t");
            // SQLite turns Check Syntax off after each run; it is offered again.
            conns[1].syntax_warn = true;
            w->setmode();
            QApplication::setActiveWindow(w);
            target->setFocus();
            ASSERT_TRUE(target->isVisible());
            QAction* a = w->menu_item(k.item);
            ASSERT_NE(a, nullptr);
            ASSERT_EQ(a->shortcut(), k.key);
            QSignalSpy fired(a, &QAction::triggered);
            QTest::keySequence(target, k.key);
            EXPECT_EQ(fired.count(), 1);
        }
    }
}

TEST_F(sql_ui, run_takes_a_selection_of_five_or_more_else_the_whole_text) {
    // The whole text is one statement; its first four characters alone
    // would be no statement at all.
    sql_window* w = open("select name from t where id = 1");
    w->sv->set_selection(0, 0, 4, 0);
    w->run_command();
    EXPECT_EQ(grid(w), (std::vector<std::vector<std::string>>{{"one"}}));
    EXPECT_FALSE(w->sql_from_selection);

    w->set_text("select 7 as x;\nselect name from t where id = 2");
    w->sv->set_selection(0, 0, 8, 0);  // "select 7": five characters or more
    w->run_command();
    EXPECT_EQ(grid(w), (std::vector<std::vector<std::string>>{{"7"}}));
    EXPECT_TRUE(w->sql_from_selection);

    // A run of this window in progress: Run does nothing.
    w->set_text("insert into t values (10, 'ten')");
    w->run_active = true;
    w->run_command();
    w->run_active = false;
    EXPECT_EQ(ids().size(), 3u);
}

TEST_F(sql_ui, a_selection_of_two_statements_runs_both) {
    sql_window* w =
        open("insert into t values (7, 'x');\ninsert into t values (8, 'y');\nselect 1;");
    w->sv->set_selection(0, 0, 30, 1);
    w->run_command();
    const auto rows = ids();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3][0], "7");
    EXPECT_EQ(rows[4][0], "8");
}

TEST_F(sql_ui, blank_text_and_history_once_per_connection) {
    sql_window* w = open("   \n  ");
    w->run_command();
    EXPECT_EQ(status(w), "Query is blank");
    EXPECT_EQ(history_records(), 0);
    w->set_text("select count(*) from t");
    w->run_command();
    w->run_command();
    EXPECT_EQ(history_records(), 1) << "the same text on the same connection is recorded once";
    sign_on_sqlite(2);
    w->set_database("lite2");
    EXPECT_EQ(w->sql_window_dbnum, 2);
    EXPECT_EQ(status(w), "Database changed to lite2");
    run("create table t (id integer)", 2);
    w->run_command();
    EXPECT_EQ(history_records(), 2);
}

// A run in one SQL window while another window's statement ran replaced
// the history entry the first was filling: the first run was recorded with
// the second's statement and the second's was never its own.
TEST_F(sql_ui, a_run_beside_another_windows_run_is_recorded_as_its_own) {
    check_runs_beside_each_other(
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 3000000) "
        "select count(*) from c",
        "select name from t where id = 2");
}

TEST_F(sql_ui, failing_directive_stops_the_run) {
    exec_hooks().vyxcomm = [](std::string&, int, int&, std::string&, status_text*,
                              const abort_button&,
                              directive_outcome&) { return std::string("***ERROR: bad option"); };
    sql_window* w = open("--vyx options,bad=1\ninsert into t values (9, 'z');");
    w->run_command();
    EXPECT_EQ(status(w), "***ERROR: bad option");
    EXPECT_EQ(ids().size(), 3u);
}

TEST_F(sql_ui, query_file_with_parameters_runs_and_saves_back_unchanged) {
    const std::string path = dir_.file("by id.sql");
    const std::string bytes = "--#Which id\r\n--@2\r\nselect name from t where id = ?\r\n";
    write_file_bytes(path, bytes);
    // The parameter dialog takes the values the file gave.
    exec_hooks().parms_dialog = [](const parms_request& asked) {
        return parms_reply{parms_answer::run, asked.rows};
    };
    sql_window* w = open("");
    ASSERT_TRUE(w->load_query_file(path, true));
    EXPECT_EQ(w->queryname, path);
    w->run_command();
    EXPECT_EQ(grid(w), (std::vector<std::vector<std::string>>{{"two"}}));
    show_saved_msg = true;
    EXPECT_TRUE(w->sql_query_save(path, w->get_text(0), true));
    EXPECT_EQ(read_file_bytes(path), bytes);
    const auto msgs = host_.messages();
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), "Query saved to " + path), msgs.end());
}

// Each SQL window's Enter Query Parameters opens on its own query file's
// descriptions and values and on what was typed for its own statement, and
// saves them back, whichever window read a file or answered the dialog last.
TEST_F(sql_ui, query_parameters_stay_with_their_window_beside_another) {
    const std::string by_id = dir_.file("by id.sql"), other = dir_.file("other.sql");
    const std::string by_id_bytes = "--#Which id\r\n--@2\r\nselect name from t where id = ?\r\n";
    write_file_bytes(by_id, by_id_bytes);
    write_file_bytes(other, "--#Other id\r\n--@3\r\nselect name from t where id = ? \r\n");
    std::vector<std::string> shown;
    std::string typed;  // what the user types over the shown value ("": nothing)
    exec_hooks().parms_dialog = [&](const parms_request& asked) {
        parms_reply reply{parms_answer::run, asked.rows};
        for (parm_row& row : reply.rows) {
            shown.push_back(row.caption + "=" + row.value);
            if (!typed.empty()) row.value = typed;
        }
        return reply;
    };
    sql_window* a = open("");
    sql_window* b = open("");
    ASSERT_TRUE(a->load_query_file(by_id, true));
    ASSERT_TRUE(b->load_query_file(other, true));
    a->run_command();
    EXPECT_EQ(grid(a), (std::vector<std::vector<std::string>>{{"two"}}));
    typed = "1";
    b->run_command();
    EXPECT_EQ(grid(b), (std::vector<std::vector<std::string>>{{"one"}}));
    typed.clear();
    a->run_command();
    b->run_command();
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Which id=2", "Other id=3", "Which id=2", "Other id=1"}));
    EXPECT_TRUE(a->sql_query_save(by_id, a->get_text(0), false));
    EXPECT_EQ(read_file_bytes(by_id), by_id_bytes);
    EXPECT_TRUE(b->sql_query_save(other, b->get_text(0), false));
    EXPECT_EQ(read_file_bytes(other),
              "--#Other id\r\n--@1\r\nselect name from t where id = ? \r\n");
    // Cancel after typing keeps what was typed with the window's query.
    exec_hooks().parms_dialog = [](const parms_request& asked) {
        parms_reply reply{parms_answer::cancelled, asked.rows};
        reply.rows.at(0).value = "3";
        return reply;
    };
    a->run_command();
    EXPECT_EQ(status(a).rfind("SQL cancelled", 0), 0u) << status(a);
    ASSERT_EQ(a->query_parms.size(), 1u);
    EXPECT_EQ(a->query_parms[0].value, "3");
    EXPECT_EQ(b->query_parms.at(0).value, "1");
}

// A SQL window's PARMS presets wait for that window's next statement: a
// statement run in another window meanwhile neither takes them nor runs
// with them, and asks for its own values.
TEST_F(sql_ui, parms_presets_stay_with_their_window_beside_another) {
    install_script_services();
    int dialogs = 0;
    exec_hooks().parms_dialog = [&dialogs](const parms_request& asked) {
        ++dialogs;
        parms_reply reply{parms_answer::run, asked.rows};
        for (parm_row& row : reply.rows) row.value = "3";
        return reply;
    };
    const std::string by_id = "select name from t where id = ?";
    sql_window* a = open("--vyx parms,parmno=1,value=2");
    sql_window* b = open(by_id);
    a->run_command();
    EXPECT_EQ(status(a).rfind("Command Processed OK", 0), 0u) << status(a);
    b->run_command();
    EXPECT_EQ(grid(b), (std::vector<std::vector<std::string>>{{"three"}}));
    EXPECT_EQ(dialogs, 1);
    a->set_text(by_id);
    a->run_command();
    EXPECT_EQ(grid(a), (std::vector<std::vector<std::string>>{{"two"}}));
    EXPECT_EQ(dialogs, 1);
    exec_hooks().parms_dialog = nullptr;
}

// Autosave used to rewrite the file after a run whatever its state.
TEST_F(sql_ui, autosave_respects_read_only_and_changes_on_disk) {
    autosave = true;
    const std::string path = dir_.file("auto.sql");
    write_file_bytes(path, "select 1");
    sql_window* w = open("");
    w->open_query(path, "select 1", true);
    w->sv->insert_text(8, 0, " as one");
    w->query_read_only = true;
    w->run_command();
    EXPECT_EQ(read_file_bytes(path), "select 1");
    EXPECT_NE(status(w).find("Autosave skipped: " + path + " is read-only"), std::string::npos);

    w->open_query(path, "select 1", true);
    write_file_bytes(path, "select 2");
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    w->sv->insert_text(8, 0, " as one");
    w->run_command();
    EXPECT_EQ(read_file_bytes(path), "select 2");
    EXPECT_NE(status(w).find("has changed since it was opened"), std::string::npos);

    w->open_query(path, "select 2", true);
    w->sv->insert_text(8, 0, " as two");
    w->run_command();
    EXPECT_EQ(read_file_bytes(path), "select 2 as two");
}

TEST_F(sql_ui, setvars_takes_the_first_open_connection) {
    sign_on_sqlite(3);
    sign_on_sqlite(5);
    close_connection(1);
    sql_window* w = open("select 1", 0);
    EXPECT_EQ(w->sql_window_dbnum, 3);
    EXPECT_NE(w->windowTitle().toStdString().find("lite3"), std::string::npos);
}

TEST_F(sql_ui, explain_is_refused_where_the_dbms_has_none) {
    sql_window* w = open("select * from t");
    w->explain_command();
    const auto msgs = host_.messages();
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.back(), "This function is not available for this database");
    w->set_text("select 1; select 2;");
    w->sv->selectAll();
    w->explain_command();
    EXPECT_EQ(host_.messages().back(),
              "Cannot do EXPLAIN with multiple SQL statements. Select a single statement");
}

// The caption named the table of the text the window opened with long after
// the query was changed to another table and run.
TEST_F(sql_ui, the_caption_follows_the_table_of_the_statement_run) {
    run("create table orders (id integer)");
    run("create table \"select\" (k integer)");
    sql_window* w = open("select * from orders");
    ASSERT_NE(w->windowTitle().toStdString().find(" - orders"), std::string::npos)
        << w->windowTitle().toStdString();
    for (const char* table : {"t", "\"select\""}) {
        w->set_text(std::string("select * from ") + table);
        w->run_command();
        const std::string title = w->windowTitle().toStdString();
        EXPECT_EQ(title.find("orders"), std::string::npos) << title;
        EXPECT_NE(title.find(std::string(" - ") + table), std::string::npos) << title;
    }
}

TEST_F(sql_ui, tables_of_the_statement) {
    run("create table t2 (k integer, v varchar(5))");
    sql_window* w = open("select * from t a, (select 1 as x) b, t2");
    ASSERT_EQ(w->lsttab->count(), 3);
    EXPECT_EQ(w->lsttab->itemText(1).toStdString(), "(expression)");
    EXPECT_EQ(w->query_tables[1], std::string("a\x01t"));
    EXPECT_EQ(w->query_table, "t");
    w->set_text("t2 z");
    w->build_table_list(true, false, true, true);
    EXPECT_EQ(w->query_table, "t2");
    EXPECT_EQ(w->query_table_correl, "z");
    EXPECT_EQ(w->lstcol->count(), 2);
    EXPECT_NE(w->windowTitle().toStdString().find(" - t2"), std::string::npos);
    EXPECT_EQ(table_query_text("t2 z"), "select * from t2 z");
    EXPECT_EQ(table_query_text("select 43"), "select 43") << "a short statement names no table";
    // Inserting a column from the list keeps the select list well formed.
    w->set_text("select k");
    w->sv->set_caret(8, 0);
    w->addcolname_new("v");
    EXPECT_EQ(w->sv->text(), "select k, v ");
}

TEST_F(sql_ui, view_settings_are_shared_and_saved) {
    sql_window* w = open("select 1");
    w->menu_item("menlistbox1")->trigger();
    EXPECT_EQ(sqlwin_list_pos, 1);
    EXPECT_TRUE(sql_view_changed);
    save_sql_view();
    sql_window* w2 = open("select 2");
    EXPECT_EQ(w2->list_pos, 1);
    EXPECT_EQ(Get_Setting(app_name, "Options", "sqlopt", ""), sql_view_text());
    (void)w;
}

TEST_F(sql_ui, transaction_controls_and_reminder) {
    sql_window* w = open("insert into t values (10, 'ten')");
    EXPECT_TRUE(w->menu_item("menbegin")->isEnabled());
    EXPECT_FALSE(w->menu_item("mencom")->isEnabled());
    w->menu_item("menbegin")->trigger();
    EXPECT_TRUE(w->txn_label_on);
    EXPECT_TRUE(w->menu_item("mencom")->isEnabled());
    EXPECT_FALSE(w->menu_item("menbegin")->isEnabled());
    tran_prompt = true;
    w->run_command();
    const auto msgs = host_.messages();
    ASSERT_FALSE(msgs.empty());
    EXPECT_NE(msgs.back().find("Select Transaction->Commit or Rollback."), std::string::npos);
    w->menu_item("menroll")->trigger();
    EXPECT_FALSE(w->txn_label_on);
    EXPECT_TRUE(w->menu_item("menbegin")->isEnabled());
    EXPECT_EQ(ids().size(), 3u) << "rolled back";
}

TEST_F(sql_ui, main_window_opens_sql_windows_on_its_bar) {
    auto mdi = std::make_unique<main_window>();
    register_form(mdi.get(), "dbamdi");
    exec_hooks().open_sql_window(0, "select 42");
    exec_hooks().open_sql_window(0, "select 43");
    std::vector<sql_window*> opened;
    for (QWidget* f : loaded_forms())
        if (auto* s = dynamic_cast<sql_window*>(f)) opened.push_back(s);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]->sql_window_dbnum, 1);
    EXPECT_NE(mdi->button_of(opened[0]), nullptr);
    EXPECT_EQ(opened[1]->windowTitle().toStdString(), "Run SQL (2) - lite1");
    EXPECT_EQ(opened[1]->get_text(0), "select 43");
    // Only the active child lays itself out; the other waits for its turn.
    mdi->mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(opened[1]->parentWidget()));
    opened[0]->layout_pass();
    EXPECT_EQ(opened[0]->err_step, 42) << "the inactive window stops at the first step";
    opened[1]->layout_pass();
    EXPECT_EQ(opened[1]->err_step, 99);
    mdi.reset();
    for (QWidget* f : loaded_forms()) form_unloaded(f);
}

// The main window and its work windows share one menu bar: the active
// window's menus show on the main window's bar (one File, one Help), the
// window's own bar stays hidden, maximised or not, and the window's keys
// work with the focus inside it.
// With the default options a result's numeric columns stand right-aligned
// (by the column's SQL type), text columns left; the sorted column shows its
// arrow, which turns with the order.
TEST_F(sql_ui, numbers_align_right_and_the_sorted_column_shows_its_arrow) {
    set_options(build_default_option_string());
    sql_window* w = open("select id, name from t");
    w->run_command();
    ASSERT_EQ(grid(w).size(), 3u);
    const platform::grid_model& m = w->sgsql->model();
    EXPECT_EQ(m.effective_style(1, 1).alignment, platform::align::right);
    EXPECT_EQ(m.effective_style(1, 2).alignment, platform::align::left);
    QHeaderView* heading = w->sgsql->table()->horizontalHeader();
    EXPECT_FALSE(heading->isSortIndicatorShown());
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        emit heading->sectionClicked(1);
        QCoreApplication::processEvents();
        EXPECT_TRUE(heading->isSortIndicatorShown());
        EXPECT_EQ(heading->sortIndicatorSection(), 1);
        EXPECT_EQ(heading->sortIndicatorOrder(), order);
    }
    EXPECT_EQ(grid(w).front()[1], "two");
}

TEST_F(sql_ui, the_active_window_menus_show_on_the_one_menu_bar) {
    auto mdi = std::make_unique<main_window>();
    register_form(mdi.get(), "dbamdi");
    mdi->show();
    const auto titles = [&] {
        std::vector<std::string> t;
        for (QAction* a : mdi->menuBar()->actions()) t.push_back(a->text().toStdString());
        return t;
    };
    const std::vector<std::string> own = titles();
    exec_hooks().open_sql_window(0, "select 42");
    std::vector<sql_window*> opened;
    for (QWidget* f : loaded_forms())
        if (auto* s = dynamic_cast<sql_window*>(f)) opened.push_back(s);
    ASSERT_EQ(opened.size(), 1u);
    auto* sub = qobject_cast<QMdiSubWindow*>(opened[0]->parentWidget());
    mdi->mdi_area()->setActiveSubWindow(sub);
    for (bool maximised : {false, true}) {
        if (maximised) sub->showMaximized();
        QCoreApplication::processEvents();
        int shown_bars = 0;
        for (QMenuBar* b : mdi->findChildren<QMenuBar*>()) shown_bars += b->isVisible() ? 1 : 0;
        EXPECT_EQ(shown_bars, 1) << "maximised " << maximised;
        const std::vector<std::string> merged = titles();
        EXPECT_EQ(std::count(merged.begin(), merged.end(), "&File"), 1);
        EXPECT_EQ(std::count(merged.begin(), merged.end(), "&Help"), 1);
        EXPECT_EQ(std::count(merged.begin(), merged.end(), "&Run"), 1);
    }
    // Ctrl+N in the editor: one more SQL window, not an ambiguous key.
    QApplication::setActiveWindow(mdi.get());
    opened[0]->sv->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    int sql_windows = 0;
    for (QWidget* f : loaded_forms()) sql_windows += dynamic_cast<sql_window*>(f) ? 1 : 0;
    EXPECT_EQ(sql_windows, 2);
    // No window left: the main window's own menus again.
    for (QMdiSubWindow* w : mdi->mdi_area()->subWindowList()) {
        form_unloaded(w->widget());
        delete w;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(), own);
    mdi.reset();
    for (QWidget* f : loaded_forms()) form_unloaded(f);
}

class query_file_window : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        folder = dir_.file("my queries/");
        write_file_bytes(folder + "one.sql", "select 1");
        write_file_bytes(folder + "two.sql", std::string(3000, ' ') + "select 2");
        write_file_bytes(folder + "notes.txt", "x");
        recent_dirs.fill("");
        recent_dirs[1] = folder;
        file_mask.clear();
        file_sorted = false;
    }
    std::string folder;
};

TEST_F(query_file_window, lists_sorts_and_runs_from_file) {
    query_files_window dlg;
    dlg.smode = "R";
    dlg.Form_Load();
    dlg.do_sort(3);
    EXPECT_EQ(dlg.listed_names(), (std::vector<std::string>{"one.sql", "two.sql"}));
    dlg.do_sort(5);
    EXPECT_EQ(dlg.listed_names().front(), "one.sql") << "smallest first";
    dlg.do_sort(5);
    EXPECT_EQ(dlg.listed_names().front(), "two.sql") << "largest first after a second click";
    dlg.filename_change("one.sql");
    dlg.run_from_file_click();
    EXPECT_TRUE(dlg.choice().ok && dlg.choice().direct);
    EXPECT_EQ(dlg.choice().path, folder + "one.sql");
    EXPECT_EQ(recent_dirs[1], folder);
}

// The editor used to be started from one command string: a blank in the
// path split it into two arguments.
TEST_F(query_file_window, editor_gets_the_path_as_one_argument) {
    const std::string script = dir_.file("editor.sh");
    const std::string out = dir_.file("args.txt");
    write_file_bytes(script,
                     "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\" >> '" + out + "'; done\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    editor_path = script;
    query_files_window dlg;
    dlg.smode = "R";
    dlg.Form_Load();
    dlg.filename_change("one.sql");
    dlg.toolbar_action("editfile");
    EXPECT_EQ(read_file_bytes(out), "[" + folder + "one.sql]\n");
}

TEST_F(query_file_window, save_mode_appends_the_mask_extension) {
    query_files_window dlg;
    dlg.smode = "S";
    dlg.sql_text = "select 9";
    dlg.Form_Load();
    dlg.txtfname->setText("report");
    dlg.fname_typed();
    dlg.ok_click();
    EXPECT_TRUE(dlg.choice().ok);
    EXPECT_EQ(dlg.choice().path, folder + "report.sql");
}

// A path typed in File Name is taken as it stands when absolute, and against
// the listed folder when relative; never glued onto the folder.
TEST_F(query_file_window, save_mode_takes_a_typed_path_against_the_folder) {
    const std::string other = dir_.file("elsewhere/");
    std::filesystem::create_directories(other);
    const struct {
        std::string typed;
        std::string path;  // the file chosen
        std::string dir;   // the folder remembered first among the recent ones
    } cases[] = {
        {other + "x.sql", other + "x.sql", other},
        {other + "y", other + "y.sql", other},
        {"sub/z.sql", folder + "sub/z.sql", folder + "sub/"},
    };
    std::filesystem::create_directories(folder + "sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        recent_dirs.fill("");
        recent_dirs[1] = folder;
        query_files_window dlg;
        dlg.smode = "S";
        dlg.sql_text = "select 9";
        dlg.Form_Load();
        dlg.txtfname->setText(QString::fromStdString(c.typed));
        dlg.fname_typed();
        dlg.ok_click();
        EXPECT_TRUE(dlg.choice().ok);
        EXPECT_EQ(dlg.choice().path, c.path);
        EXPECT_EQ(recent_dirs[1], c.dir);
    }
}

// Return in "Save in" goes to the folder typed there and does not save.
TEST_F(query_file_window, return_in_the_folder_box_lists_that_folder) {
    const std::string other = dir_.file("elsewhere/");
    write_file_bytes(other + "three.sql", "select 3");
    query_files_window dlg;
    dlg.smode = "S";
    dlg.sql_text = "select 9";
    dlg.Form_Load();
    dlg.show();
    dlg.txtfname->setText("report");
    dlg.fname_typed();
    QLineEdit* box = dlg.txtdirname->lineEdit();
    box->setFocus();
    box->setText(QString::fromStdString(dir_.file("elsewhere")));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible()) << "Return chose the folder; it did not save";
    EXPECT_FALSE(dlg.choice().ok);
    EXPECT_EQ(dlg.listed_names(), (std::vector<std::string>{"three.sql"}));
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Save Query in " + other);
    dlg.ok_click();
    EXPECT_EQ(dlg.choice().path, other + "report.sql");
}

}  // namespace
}  // namespace vyx::test
