// The SQL window's commands under the offscreen platform, on SQLite:
// column analysis, transactions, the history window, printing, recent
// lists, the query-file guards and Format/Unformat.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/engine_links.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/pick_values.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/exec_hooks.h"
#include "exec/history_file.h"
#include "exec/query_files.h"
#include "output/export_options.h"
#include "output/print_data_window.h"
#include "platform/grid_widget.h"
#include "sqlwin/err_codes.h"
#include "sqlwin/error_codes_dialog.h"
#include "sqlwin/export_to_table_dialog.h"
#include "sqlwin/hist_write.h"
#include "sqlwin/history_window.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin_fixture.h"
#include "support/event_loop.h"
#include "support/native_client.h"
#include "window_kit/form_kinds.h"

#include <QCheckBox>
#include <QLineEdit>

namespace vyx::test {
namespace {

class sql_commands : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        sign_on_sqlite();
        run("create table t (id integer, name varchar(20))");
        run("insert into t values (1, 'one'), (2, 'two'), (3, 'two')");
    }
    // A window whose query table is t with its columns listed.
    sql_window* on_table_t() {
        sql_window* w = open("select * from t");
        w->set_table_list_one("t");
        w->change_table("t", "", "t", "");
        std::string c, t;
        EXPECT_TRUE(w->get_cols_for_table("t", c, t, true));
        return w;
    }
    // A window on query file q ("select 1 as x") with an unsaved edit.
    sql_window* open_edited_query(const std::string& q) {
        std::ofstream(q) << "select 1 as x";
        sql_window* w = open("");
        w->open_query(q, query_read(q, true, &w->query_parms).text, true);
        w->sv->append("\n-- my edit");
        return w;
    }
    void choose(sql_window* w, const std::string& col) {
        for (int i = 0; i < w->lstcol->count(); ++i)
            if (w->lstcol->item(i)->text().toStdString() == col) {
                w->lstcol->setCurrentRow(i);
                w->lstcol->item(i)->setSelected(true);
            }
    }
};

TEST_F(sql_commands, column_analysis_runs_its_statements) {
    sql_window* w = on_table_t();
    w->analysis_command(analysis_kind::rows);
    EXPECT_EQ(grid(w), (std::vector<std::vector<std::string>>{{"3"}}));
    w->lstcol->clearSelection();
    w->lstcol->setCurrentRow(-1);
    w->analysis_command(analysis_kind::duplicates);
    EXPECT_EQ(host_.messages().back(), "Select a column first");
    choose(w, "name");
    w->analysis_command(analysis_kind::duplicates);
    EXPECT_EQ(grid(w), (std::vector<std::vector<std::string>>{{"two", "2"}}));
    w->analysis_command(analysis_kind::distinct);
    EXPECT_EQ(grid(w), (std::vector<std::vector<std::string>>{{"2"}}));
    w->analysis_command(analysis_kind::analyse);
    EXPECT_EQ(grid(w), (std::vector<std::vector<std::string>>{{"one", "1"}, {"two", "2"}}));
    EXPECT_EQ(w->sv->text(), "select * from t") << "the editor text is not changed";
}

// Export to File never says rows were written when no file was: without
// the Export Options window nothing runs; with the options the window
// leaves (it is asked every time) the rows are written.
TEST_F(sql_commands, export_to_file_writes_nothing_without_a_file) {
    install_engine_links();
    export_defaults();
    sql_window* w = open("select id from t order by id");
    w->menu_item("menfile")->trigger();
    EXPECT_EQ(status(w), "The Export Options window is not available in this build");
    for (const std::string& m : host_.messages())
        EXPECT_EQ(m.find("written to"), std::string::npos) << m;

    int shown = 0;
    exec_hooks().export_options_window = [&shown](int, const std::string&, const std::string&,
                                                  const std::string&,
                                                  const std::vector<std::string>&) {
        // Run in the window: the options stand in export_opts.
        ++shown;
        return true;
    };
    export_opts.file = dir_.file("ids.csv");
    export_opts.prompt = false;
    w->menu_item("menfile")->trigger();
    EXPECT_EQ(read_file_bytes(export_opts.file).rfind("id\r\n1\r\n2\r\n3", 0), 0u);
    w->menu_item("menfile")->trigger();
    EXPECT_EQ(shown, 2);

    export_defaults();
    exec_hooks().export_options_window = nullptr;
}

// The seconds a statement shows are its own (with its own export's): a
// select run in a second window after an export in the first, during which
// the other windows' work took a second, does not show that second.
TEST_F(sql_commands, a_statement_shows_its_own_seconds_not_an_earlier_exports) {
    install_engine_links();
    export_defaults();
    run("insert into t with recursive n(i) as (select 4 union all select i + 1 from n where "
        "i < 100) select i, 'x' from n");
    exec_hooks().export_options_window = [](int, const std::string&, const std::string&,
                                            const std::string&,
                                            const std::vector<std::string>&) { return true; };
    export_opts.file = dir_.file("ids.csv");
    export_opts.prompt = false;
    // The export lets the windows run every ten rows; their work takes a
    // tenth of a second each time.
    class busy_windows_host : public test_host {
      public:
        void pump_events() override {
            test_host::pump_events();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } busy;
    sql_window* exporting = open("select id from t order by id");
    {
        scoped_host installed(busy);
        exporting->menu_item("menfile")->trigger();
    }
    ASSERT_GE(busy.pumps, 10) << status(exporting);
    EXPECT_EQ(read_file_bytes(export_opts.file).rfind("id\r\n1\r\n2\r\n3", 0), 0u);
    sql_window* w = open("select count(*) from t");
    w->run_command();
    const std::string shown = status(w);
    const std::size_t open_paren = shown.rfind(" (");
    ASSERT_NE(open_paren, std::string::npos) << shown;
    EXPECT_LT(std::stod(shown.substr(open_paren + 2)), 0.5) << shown;
    export_defaults();
    exec_hooks().export_options_window = nullptr;
}

// Export to SQL Window writes the rows comma-delimited into a new SQL
// window; it once did so by setting the user's export delimiter to a comma
// for the rest of the session.
TEST_F(sql_commands, export_to_sql_window_keeps_the_users_delimiter) {
    install_engine_links();
    export_defaults();
    export_opts.delim = ";";
    sql_window* w = open("select id, name from t order by id");
    std::string shown;
    exec_hooks().open_sql_window = [&shown](int, const std::string& text) { shown = text; };
    w->menu_item("menwin")->trigger();
    exec_hooks().open_sql_window = nullptr;
    EXPECT_NE(shown.find("1,one\r\n2,two\r\n3,two"), std::string::npos) << shown;
    EXPECT_EQ(export_opts.delim, ";");
    export_defaults();
}

// Export to SQL Window cuts a long text to Max Column Size as a delimited
// file does; the status says how many values were cut and by which option,
// where it once said only how many rows were written.
TEST_F(sql_commands, export_to_sql_window_counts_the_values_it_cuts) {
    install_engine_links();
    export_defaults();
    sql_window* w = open("select 1 as id, '" + std::string(300, 'x') + "' as body");
    std::string shown;
    exec_hooks().open_sql_window = [&shown](int, const std::string& text) { shown = text; };
    w->menu_item("menwin")->trigger();
    exec_hooks().open_sql_window = nullptr;
    EXPECT_EQ(shown.rfind("1," + std::string(200, 'x') + "\r\n", 0), 0u) << shown.size();
    EXPECT_NE(status(w).find("Note: 1 value cut to 200 characters by the option Max Column Size "
                             "(Options, Display Limits)"),
              std::string::npos)
        << status(w);
    export_defaults();
}

TEST_F(sql_commands, transactions_begin_commit_and_rollback) {
    sql_window* w = open("");
    auto_commit = true;
    w->begin_trans();
    EXPECT_TRUE(conns[1].txn_mode);
    EXPECT_EQ(host_.messages().back(),
              "System put into Transaction mode.\rChanges will not be committed until Commit or "
              "Rollback is selected.");
    EXPECT_FALSE(w->menu_item("menbegin")->isEnabled());
    EXPECT_TRUE(w->menu_item("mencom")->isEnabled());
    w->set_text("delete from t where id = 1");
    w->run_command();
    EXPECT_GT(conns[1].txn_rows, 0);
    // Closing with uncommitted rows asks; No keeps the window.
    host_.answers.push_back(msg_answer::no);
    EXPECT_FALSE(w->closing_allowed());
    w->end_trans(false);
    EXPECT_FALSE(conns[1].txn_mode) << "auto-commit leaves transaction mode";
    EXPECT_EQ(conns[1].txn_rows, 0);
    EXPECT_EQ(select_rows("select count(*) from t"),
              (std::vector<std::vector<std::string>>{{"3"}}));

    auto_commit = false;
    w->begin_trans();
    w->run_command();
    w->end_trans(true);
    EXPECT_TRUE(conns[1].txn_mode) << "without auto-commit the mode stays";
    auto_commit = true;
    w->end_trans(false);
    EXPECT_EQ(select_rows("select count(*) from t"),
              (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(sql_commands, history_lists_newest_first_retrieves_saves_and_purges) {
    sql_window* w = open("select 1 as a");
    w->run_command();
    w->set_text("select 2 as b");
    w->run_command();
    w->set_text("select 3 as c");
    w->run_command();
    ASSERT_EQ(history_records(), 3);
    w->set_text("");

    history_window h;
    h.sql_window_called = w;
    h.Form_Load();
    const platform::grid_model& g = h.sghist->model();
    ASSERT_EQ(g.row_count(), 3);
    EXPECT_EQ(g.cell(1, g.find_column("sql text")), "select 3 as c");
    EXPECT_EQ(h.txtsql->toPlainText().toStdString(), "select 3 as c");

    h.find("2 AS");
    EXPECT_EQ(g.current_row(), 2);
    // Print opens Print Data on the history grid.
    const platform::grid_model* printed = nullptr;
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<print_data_window*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        printed = p->sg;
        p->reject();
    });
    h.print_data();
    EXPECT_EQ(printed, &g);
    h.retrieve_sql();
    EXPECT_TRUE(h.retrieved());
    EXPECT_EQ(w->sv->text(), "select 2 as b");

    history_window h2;
    h2.Form_Load();
    h2.sghist->model().set_current(1, 1);
    h2.delete_entry();
    EXPECT_TRUE(h2.mensave->isEnabled());
    h2.mensave->trigger();
    EXPECT_EQ(history_records(), 2);
    EXPECT_EQ(host_.messages().back(), "2 entries written to " + hist_file);

    history_window h3;
    h3.Form_Load();
    host_.inputs.push_back("1");
    h3.purge();
    platform::grid_model left;
    history_read_grid(hist_file, left);
    ASSERT_EQ(left.row_count(), 1);
    EXPECT_EQ(left.cell(1, 3), "select 2 as b") << "purge keeps the newest";
    host_.inputs.push_back("lots");
    h3.purge();
    EXPECT_EQ(host_.messages().back(), "You must enter a numeric value");
}

TEST_F(sql_commands, printing_gives_a_pdf_with_the_title) {
    sql_window* w = open("select 1\nfrom t");
    w->setWindowTitle("Run SQL - printed");
    const std::string title = w->print_title();
    EXPECT_EQ(title.rfind("Run SQL - printed (", 0), 0u);
    EXPECT_EQ(title.size(), std::string("Run SQL - printed (dd-mmm-yyyy hh:nn)").size()) << title;
    // An old file is replaced by the whole printout; a folder in the file's
    // place is refused and named.
    const std::string pdf = dir_.file("sql.pdf"), folder = dir_.file("folder.pdf");
    std::ofstream(pdf) << "old";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(w->print_to_pdf(folder).rfind("PDF file " + folder + " cannot be written: ", 0), 0u);
    ASSERT_EQ(w->print_to_pdf(pdf), "");
    for (const auto& e : std::filesystem::directory_iterator(dir_.file("")))
        EXPECT_NE(e.path().filename().string()[0], '.')
            << "a part file was left beside the printout";
    const std::string bytes = read_file(pdf, 0, false).text;
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    // The document title (UTF-16 in the PDF's information) names the window.
    std::string utf16;
    for (char c : std::string("Run SQL - printed")) utf16 += std::string{'\0', c};
    EXPECT_NE(bytes.find(utf16), std::string::npos);
}

TEST_F(sql_commands, recent_queries_show_relative_names_and_reopen) {
    query_dir = dir_.file("queries");
    std::filesystem::create_directories(query_dir + "/sub");
    const std::string q1 = query_dir + "/first.sql", q2 = query_dir + "/sub/second.sql";
    std::ofstream(q1) << "select 1 as x";
    std::ofstream(q2) << "select 2 as y";
    recent_queries.fill("");
    recent_queries[1] = q2;
    recent_queries[2] = q1;
    recent_tables.fill("");
    sql_window* w = open("");
    w->build_table_hist();
    EXPECT_EQ(w->menu_item("menq1")->text().toStdString(), "&1. ../sub/second");
    EXPECT_EQ(w->menu_item("menq2")->text().toStdString(), "&2. first");
    EXPECT_FALSE(w->menu_item("menq3")->isVisible());
    EXPECT_FALSE(w->menu_item("ment1")->isVisible());
    w->recent_query(2);
    EXPECT_EQ(w->sv->text(), "select 1 as x");
    EXPECT_EQ(w->queryname, q1);
    EXPECT_EQ(recent_queries[1], q1) << "moved to the front";
    EXPECT_EQ(recent_queries[2], q2);
    EXPECT_EQ(w->menu_item("menq1")->text().toStdString(), "&1. first");
    // The table list: the named table moves to the front of its list.
    w->change_table("t", "", "t", "");
    EXPECT_EQ(recent_tables[1], "t");
    EXPECT_EQ(w->menu_item("ment1")->text().toStdString(), "&1. t");
}

TEST_F(sql_commands, switch_table_asks_before_it_drops_the_query_file) {
    prompt_save_query = true;
    const std::string q = dir_.file("mine.sql");
    sql_window* w = open_edited_query(q);
    ASSERT_TRUE(w->sv->isModified());
    host_.answers.push_back(msg_answer::cancel);
    w->switch_table("t", "", "t");
    EXPECT_EQ(w->queryname, q) << "Cancel keeps the query file";
    EXPECT_NE(w->sv->text().find("-- my edit"), std::string::npos);
    EXPECT_NE(w->query_table, "t");
    host_.answers.push_back(msg_answer::no);
    w->switch_table("t", "", "t");
    EXPECT_EQ(w->queryname, "");
    EXPECT_EQ(w->query_table, "t");
    EXPECT_EQ(w->sv->text().find("-- my edit"), std::string::npos);
    prompt_save_query = false;
}

// A picker that answers with table t of the caller's connection.
struct table_t_picker : QWidget, picker_form_state {
    std::optional<pick_answer> show_modal(const pick_request& request) override {
        pick_answer a;
        a.name = a.objname = "t";
        a.dbnum = request.dbnum;
        return a;
    }
};

TEST_F(sql_commands, switch_to_another_table_takes_the_pickers_table) {
    prompt_save_query = true;
    const std::string q = dir_.file("mine.sql");
    sql_window* w = open_edited_query(q);
    set_form_factory("dbanewtab", []() -> QWidget* { return new table_t_picker; });
    host_.answers.push_back(msg_answer::cancel);
    w->menu_item("mennewtab")->trigger();
    EXPECT_EQ(w->queryname, q) << "Cancel changes nothing";
    EXPECT_NE(w->query_table, "t");
    host_.answers.push_back(msg_answer::no);
    w->menu_item("mennewtab")->trigger();
    EXPECT_EQ(w->query_table, "t");
    EXPECT_NE(w->sv->text().find("t"), std::string::npos);
    EXPECT_EQ(w->sv->text().find("-- my edit"), std::string::npos);
    set_form_factory("dbanewtab", {});
    prompt_save_query = false;
}

TEST_F(sql_commands, check_file_save_counts_a_failed_save_as_cancel) {
    prompt_save_query = true;
    sql_window* w = open("select 1");
    w->set_query(dir_.file("gone/never/q.sql"), "");
    w->sv->append(" ");
    host_.answers.push_back(msg_answer::yes);
    EXPECT_TRUE(w->check_file_save()) << "the write failed: the caller must not go on";
    host_.answers.push_back(msg_answer::no);
    EXPECT_FALSE(w->check_file_save());
    prompt_save_query = false;
}

TEST_F(sql_commands, save_as_names_the_file_only_and_lists_it) {
    std_file_dialog = true;
    query_dir = dir_.file("queries");
    std::filesystem::create_directories(query_dir);
    const std::string target = query_dir + "/other.sql";
    std::ofstream(target) << "select 'theirs'";
    recent_queries.fill("");
    sql_window* w = open("select 'mine'");
    // No overwrites the other file; Yes replaces it.
    host_.file_choices.push_back(file_dialog_answer{target, 1});
    host_.answers.push_back(msg_answer::no);
    w->save_query_as_command();
    EXPECT_EQ(host_.messages().back(), "Overwrite contents of other.sql?");
    EXPECT_EQ(read_file(target).text, "select 'theirs'");
    EXPECT_TRUE(w->queryname.empty());
    host_.file_choices.push_back(file_dialog_answer{target, 1});
    host_.answers.push_back(msg_answer::yes);
    w->save_query_as_command();
    EXPECT_EQ(w->queryname, target);
    EXPECT_NE(read_file(target).text.find("select 'mine'"), std::string::npos);
    EXPECT_EQ(w->menu_item("menq1")->text().toStdString(), "&1. other") << "listed at once";
    std_file_dialog = false;
}

TEST_F(sql_commands, open_query_makes_its_table_current_and_reopen_asks_nothing) {
    std_file_dialog = true;
    prompt_save_query = true;
    const std::string q = dir_.file("rows.sql");
    std::ofstream(q) << "select name from t";
    sql_window* w = open("select 1");
    host_.file_choices.push_back(file_dialog_answer{q, 1});
    w->open_query_command();
    EXPECT_EQ(w->queryname, q);
    EXPECT_EQ(w->query_table, "t") << "the statement's first table";
    // ReOpen takes the file as it is now and keeps the edit undoable.
    w->sv->append("\n-- edit");
    std::ofstream(q) << "select id from t";
    const std::size_t asked = host_.messages().size();
    w->menu_item("menreopen")->trigger();
    EXPECT_EQ(host_.messages().size(), asked) << "no save question";
    EXPECT_EQ(w->sv->text(), "select id from t");
    EXPECT_TRUE(w->sv->isUndoAvailable());
    EXPECT_FALSE(w->sv->isModified());
    prompt_save_query = false;
    std_file_dialog = false;
}

TEST_F(sql_commands, save_query_goes_to_save_as_for_changed_or_read_only_files) {
    std_file_dialog = true;
    const std::string q = dir_.file("shared.sql");
    write_file_bytes(q, "select 'theirs'");
    sql_window* w = open("");
    w->open_query(q, query_read(q, true, &w->query_parms).text, true);
    w->sv->append(" -- mine");
    const auto save_as_asked = [this] {
        const auto& t = host_.transcript;
        return !t.empty() && t.back().kind == "file" && t.back().text == "Save Query As";
    };
    // Changed on disk since it was read: the warning, then Save As
    // (cancelled here, so nothing is written).
    w->querytime = "2000-01-01 00:00:00";
    w->save_query_command();
    EXPECT_TRUE(save_as_asked());
    const std::vector<std::string> m = host_.messages();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back().rfind("Warning: your query has changed since you opened it.", 0), 0u);
    EXPECT_EQ(read_file(q, 0, false).text, "select 'theirs'");
    // A read-only file: straight to Save As, no warning.
    set_file_readonly(q, true);
    w->open_query(q, query_read(q, true, &w->query_parms).text, true);
    EXPECT_TRUE(w->query_read_only);
    host_.transcript.clear();
    w->save_query_command();
    EXPECT_TRUE(save_as_asked());
    EXPECT_TRUE(host_.messages().empty());
    set_file_readonly(q, false);
    std_file_dialog = false;
}

TEST_F(sql_commands, a_file_run_from_disk_is_not_tied_to_the_window) {
    // A file too large to edit, opened from the recent list as "run from
    // file": saving must not overwrite it with the one-line request.
    const std::string big = dir_.file("big.sql");
    const std::string body = "select 1;\n" + std::string(120000, '-');
    write_file_bytes(big, body);
    recent_queries.fill("");
    recent_queries[1] = big;
    sql_window* w = open("select 2");
    host_.answers.push_back(msg_answer::yes);
    w->recent_query(1);
    EXPECT_EQ(w->sv->text().rfind("<file>", 0), 0u);
    EXPECT_TRUE(w->queryname.empty());
    EXPECT_EQ(read_file(big, 0, false).text, body);
}

TEST_F(sql_commands, unformat_keeps_comments_and_the_text_around_the_selection) {
    sql_window* w =
        open("select 0;\nselect a, -- key\n  b from t;\nselect c,\n  d from t;\nselect 9;");
    w->sv->selectAll();
    w->reformat_command(false);
    const std::string text = w->sv->text();
    EXPECT_NE(text.find("-- key"), std::string::npos) << text;
    EXPECT_NE(text.find("select c, d from t;"), std::string::npos) << text;
    // A selection over two lines: only those statements change.
    w->set_text("select 0;\nselect c,\n  d from t;\nselect 9;");
    w->sv->set_selection(0, 1, 11, 2);
    w->reformat_command(false);
    EXPECT_EQ(w->sv->text(), "select 0;\nselect c, d from t;\nselect 9;");
}

TEST_F(sql_commands, error_codes_and_export_to_table_dialogs) {
    error_codes_dialog d;
    d.txtcodes->setText(" 23000, s0002 ");
    d.ok_clicked();
    EXPECT_EQ(err_codes, "23000,S0002");

    export_to_table_dialog x;
    x.dbnum = 1;
    x.sql = "select * from t";
    x.Form_Load();
    x.set_table("t_new");
    EXPECT_TRUE(x.chkdrop->isEnabled());
    EXPECT_FALSE(x.chkdel->isEnabled());
    x.chknew->setChecked(false);
    EXPECT_TRUE(x.txttable->isReadOnly());
    EXPECT_TRUE(x.chkdel->isEnabled());
    EXPECT_FALSE(x.chkprev->isEnabled());
    x.chkdel->setChecked(true);
    EXPECT_NE(x.control_statement().find(",del=y"), std::string::npos);
    x.run();
    // Run goes to the load engine, whose answer the dialog shows: the table
    // is looked for before anything is deleted.
    EXPECT_EQ(host_.messages().back().rfind("Cannot find table t_new", 0), 0u)
        << host_.messages().back();
}

// Export to Table copies every row of the statement into the database
// chosen under "in Database": the row limit of a fresh install's result
// windows (50 rows) had cut the copy short without a word.
TEST_F(sql_commands, export_to_table_copies_every_row_into_the_chosen_database) {
    run("create table many (id integer, name varchar(20))");
    run("insert into many with recursive n(i) as (select 1 union all select i + 1 from n "
        "where i < 60) select i, 'row ' || i from n");
    sign_on_sqlite(2);
    max_rows = 50;
    sql_window* w = open("select * from many");
    QAction* item = w->menu_item("menload");
    ASSERT_NE(item, nullptr);
    std::string table, shown;
    QTimer::singleShot(0, [&] {
        auto* x = qobject_cast<export_to_table_dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(x, nullptr);
        table = x->txttable->text().toStdString();
        x->cmbdbs->setCurrentText(QString::fromStdString(conns[2].conn_name));
        x->comok->click();
        shown = x->statmsg->text().toStdString();
        x->comcan->click();
    });
    item->trigger();
    max_rows = no_row_limit;
    ASSERT_FALSE(table.empty());
    const std::string target = "Driver=SQLite3;Database=" + dir_.file("test2.db");
    EXPECT_EQ(native_query(target, "select count(*), min(id), max(id) from " + table), "60|1|60\n")
        << shown;
    const std::string source = "Driver=SQLite3;Database=" + dir_.file("test1.db");
    EXPECT_EQ(
        native_query(source, "select count(*) from sqlite_master where name = '" + table + "'"),
        "0\n");
}

// While a load runs, Esc clicks Abort and the close box asks the load to
// stop: the dialog stays to say how the load ended. Esc had closed the
// dialog under the load, which went on out of sight with no Abort to
// press. With no load running Esc closes the dialog, as Close does.
TEST_F(sql_commands, export_to_table_stops_its_load_on_esc_or_the_close_box_and_stays) {
    run("create table many (id integer, name varchar(20))");
    run("insert into many with recursive n(i) as (select 1 union all select i + 1 from n "
        "where i < 2000) select i, 'row ' || i from n");
    // The load lets the windows' events in, as in the program.
    pumping_host pumping;
    scoped_host installed(pumping);
    for (const char* way : {"Esc", "the close box"}) {
        SCOPED_TRACE(way);
        export_to_table_dialog x;
        x.dbnum = 1;
        x.sql = "select * from many";
        x.Form_Load();
        x.set_table("many_copy");
        x.chkdrop->setChecked(true);
        x.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&x));
        // Pressed once the rows go, while the load lets the dialog's events
        // in.
        bool stop_asked = false;
        act_once_when pressed([&x] { return x.comabort->isEnabled(); },
                              [&, way] {
                                  abort_flag = false;
                                  if (std::string(way) == "Esc") {
                                      QTest::keyClick(x.txttable, Qt::Key_Escape);
                                  } else {
                                      x.close();
                                  }
                                  stop_asked = abort_flag;
                              });
        x.run();
        ASSERT_TRUE(pressed.done()) << "Abort was not offered during the load";
        EXPECT_TRUE(stop_asked) << "the load was not asked to stop";
        EXPECT_TRUE(x.isVisible()) << "the dialog went during its load";
        EXPECT_FALSE(x.comabort->isEnabled());
        EXPECT_FALSE(x.statmsg->text().isEmpty()) << "the load's end is not shown";
        QTest::keyClick(x.txttable, Qt::Key_Escape);
        EXPECT_FALSE(x.isVisible()) << "Esc did not close the dialog";
    }
    abort_flag = false;
}

TEST_F(sql_commands, export_to_table_offers_the_error_report_when_rows_failed) {
    run("create table t_dup (id integer primary key, name varchar(20))");
    run("insert into t_dup values (1, 'x')");
    export_to_table_dialog x;
    x.dbnum = 1;
    x.sql = "select * from t";
    x.Form_Load();
    x.chknew->setChecked(false);
    x.set_table("t_dup");
    host_.answers.push_back(msg_answer::no);
    x.run();
    // Row 1 is a duplicate: the end message asks about the report.
    const test_host::record& last = host_.transcript.back();
    EXPECT_EQ(last.buttons, msg_buttons::yes_no) << last.text;
    EXPECT_NE(last.text.find("Do you want to view the error report"), std::string::npos)
        << last.text;
    EXPECT_EQ(select_rows("select count(*) from t_dup")[0][0], "3");
}

}  // namespace
}  // namespace vyx::test
