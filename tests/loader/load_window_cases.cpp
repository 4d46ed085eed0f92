// The Data Loader window driven as a user drives it, offscreen, against
// each driver: the target grid of a table, the samples of a CSV file on
// the Mapping page, load spec files round trips, the enabling rules, bad
// input refused with the options untouched, Preview, Load Data (with
// Abort), and the editor for output files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../exec/exec_db.h"
#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/services.h"
#include "core/files.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "detail/more_information_window.h"
#include "loader/data_loader_window.h"
#include "loader/load_mapping.h"
#include "loader/load_options.h"
#include "loader/load_run.h"
#include "loader/load_spec.h"
#include "loader/services.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "platform/xlsx_book.h"
#include "platform/xlsx_write.h"
#include "sqltext/services.h"
#include "support/native_client.h"
#include "window_kit/win_positions.h"
#include "window_kit/window_helpers.h"

namespace vyx::test {
namespace {

namespace fs = std::filesystem;

// Abort pressed the first time a running load lets window events run.
// Presses Abort at the first pause for window events once started says the
// load is under way (a pause while the load is still being set up, on a busy
// machine, would stop it before its first row).
class aborting_host : public test_host {
  public:
    explicit aborting_host(std::function<bool()> started) : started_(std::move(started)) {}
    void pump_events() override {
        test_host::pump_events();
        if (started_()) abort_flag = true;
    }

  private:
    std::function<bool()> started_;
};

class load_window : public exec_db {
  protected:
    void SetUp() override {
        exec_db::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        install_sqltext_services();
        install_catalog_services();
        install_loader_services();
        load_defaults();
        load_opts.dupfile = dir_.file("dups.csv");
        load_opts.errorfile = dir_.file("errors.csv");
        load_opts.reportfile = dir_.file("report.csv");
        run("drop table if exists lw_t");
        run("create table lw_t (id integer, name varchar(5), price numeric(8,2))");
    }
    void TearDown() override {
        delete current_data_loader_window();
        exec_db::TearDown();
    }
    std::string rows_in_lw_t() { return select_rows("select count(*) from lw_t")[0][0]; }
    std::string conn() const { return pg ? "pgtest" : maria ? "mariatest" : "lite1"; }
    std::string csv(const std::string& name, const std::string& text) {
        write_file_bytes(dir_.file(name), text);
        return dir_.file(name);
    }
    // The window on lw_t with a CSV source, Mapping page shown.
    data_loader_window* window_on_csv(const std::string& path) {
        data_loader_window* w = open_data_loader(1, "", "lw_t");
        w->nodeclick("F");
        w->chkrflag[0]->setChecked(true);
        w->cmbfile[0]->setEditText(to_q(path));
        w->ss->setCurrentIndex(1);
        return w;
    }
    std::string status(data_loader_window* w) { return from_q(w->statmsg->text()); }
    // Runs w's load with Abort pressed once the load says how far it got;
    // the status it ends with.
    std::string run_aborted(data_loader_window* w) {
        aborting_host aborting(
            [this, w] { return status(w).find("rows read so far") != std::string::npos; });
        aborting.answers.push_back(msg_answer::no);
        {
            scoped_host use(aborting);
            w->run_load(false);
        }
        return status(w);
    }
    // Closes the next modal window as soon as it shows.
    void close_next_modal() {
        QTimer::singleShot(0, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
    }
};

TEST_F(load_window, a_table_and_a_csv_source_fill_both_grids) {
    const std::string path = csv("in.csv", "id,name,price\r\n7,\"a,b\",2.5\r\n");
    data_loader_window* w = window_on_csv(path);
    const platform::grid_model& tab = w->sgtab->model();
    const platform::grid_model& map = w->sgsource->model();
    ASSERT_EQ(tab.row_count(), 3);
    EXPECT_EQ(tab.cell(2, tgt_col::name), "name");
    ASSERT_EQ(map.row_count(), 3);
    EXPECT_EQ(map.cell(2, map_col::field), "name");
    EXPECT_EQ(map.cell(2, map_col::sample), "a,b");
    EXPECT_EQ(map.appearance().caption, "Columns in Source File");
    // The same file with LF line ends reads the same.
    w->ss->setCurrentIndex(0);
    w->cmbfile[0]->setEditText(to_q(csv("lf.csv", "id,name,price\n8,x,1\n")));
    w->ss->setCurrentIndex(1);
    EXPECT_EQ(map.cell(1, map_col::sample), "8");
}

TEST_F(load_window, a_worksheet_and_a_table_of_another_connection_fill_the_mapping) {
    platform::xlsx_book book;
    book.sheets.resize(2);
    book.sheets[0].name = "Other";
    platform::xlsx_sheet& sh = book.sheets[1];
    sh.name = "Data";
    const char* heads[] = {"skip", "id", "name"};
    for (int c = 0; c < 3; ++c) {
        sh.at(0, c).type = platform::xlsx_type::text;
        sh.at(0, c).text = heads[c];
        sh.at(1, c).type = platform::xlsx_type::text;
        sh.at(1, c).text = "v" + std::to_string(c);
    }
    ASSERT_EQ(platform::write_xlsx(book, dir_.file("in.xlsx")), "");
    data_loader_window* w = open_data_loader(1, "", "lw_t");
    w->nodeclick("X");
    w->cmbfile[1]->setEditText(to_q(dir_.file("in.xlsx")));
    ASSERT_EQ(w->cmbsheet->count(), 2);
    w->cmbsheet->setCurrentIndex(1);
    emit w->cmbsheet->activated(1);
    EXPECT_EQ(from_q(w->txtecellc->text()), "3");
    w->chkrflag[1]->setChecked(true);
    w->txtscellc->setText("2");  // the cell area leaves column 1 out
    w->ss->setCurrentIndex(1);
    const platform::grid_model& map = w->sgsource->model();
    ASSERT_GE(map.row_count(), 3);
    EXPECT_EQ(map.appearance().caption, "Columns in Source Excel File");
    EXPECT_EQ(map.cell(2, map_col::field), "id");
    EXPECT_EQ(map.cell(2, map_col::sample), "v1");
    EXPECT_EQ(map.cell(1, map_col::field), "");

    // A table of the same name on a second connection.
    sign_on_sqlite(2);
    run("create table lw_t (id integer, name varchar(5), price numeric(8,2))", 2);
    run("insert into lw_t values (4, 'four', 4.5)", 2);
    w->ss->setCurrentIndex(0);
    w->nodeclick("T");
    load_dbs_combo(w->cmbdbs[1], 2);
    emit w->cmbdbs[1]->activated(w->cmbdbs[1]->currentIndex());
    w->chksametab1->click();
    EXPECT_EQ(from_q(w->cmbtable[1]->currentText()), "lw_t");
    w->ss->setCurrentIndex(1);
    EXPECT_EQ(map.appearance().caption, "Columns in Source Table");
    EXPECT_EQ(map.cell(2, map_col::sample), "four");
    ASSERT_TRUE(w->set_options(true));
    EXPECT_EQ(load_opts.fromdbs, "lite2");
    EXPECT_EQ(load_opts.fromtab, "lw_t");
}

// A table that does not exist yet, typed and left with Tab, once stopped
// the user with a message box before Create new table could be ticked: it
// is said on the status bar only.
TEST_F(load_window, leaving_the_table_box_on_a_new_table_asks_nothing) {
    // Other programs on the same server leave their tables behind.
    run("drop table if exists lw_people");
    data_loader_window* w = open_data_loader(1, "", "lw_t");
    w->show();
    // The box loses its focus to Tab only when it had it: in a window that
    // is active (on a busy machine the window may not be yet).
    w->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    host_.transcript.clear();
    QLineEdit* box = w->cmbtable[0]->lineEdit();
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, "lw_people");
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(host_.messages().empty()) << host_.messages().front();
    EXPECT_EQ(status(w), "Cannot find table lw_people");
    QTest::mouseClick(w->chkcreate, Qt::LeftButton);
    EXPECT_TRUE(w->chkcreate->isChecked());
    EXPECT_TRUE(host_.messages().empty()) << host_.messages().front();
}

TEST_F(load_window, load_data_runs_the_options_shown_and_the_counts_add_up) {
    const std::string path =
        csv("in.csv", "id,name,price\r\n1,ok,2.5\r\n2,far too long,1\r\n3,ok,x\r\n");
    data_loader_window* w = window_on_csv(path);
    ASSERT_TRUE(w->set_options(true));
    const std::string shown = build_load_spec(load_opts);
    host_.answers.push_back(msg_answer::no);
    w->run_load(false);
    // The run took the options shown and left them as they were.
    EXPECT_EQ(build_load_spec(load_opts), shown);
    // Every data row is loaded, a duplicate or in the error file, and the
    // message says as much as the table holds.
    const std::string said = status(w);
    auto count_after = [&](const std::string& word) {
        const std::size_t at = said.find(word);
        return at == std::string::npos ? -1 : std::stoi(said.substr(at + word.size()));
    };
    const int loaded = std::stoi(select_rows("select count(*) from lw_t")[0][0]);
    EXPECT_EQ(count_after("Loaded OK="), loaded) << said;
    const std::string errors = read_file(dir_.file("errors.csv")).text;
    const int error_rows =
        static_cast<int>(std::count(errors.begin(), errors.end(), '\n'));  // every line ends
    EXPECT_EQ(count_after("Other error="), error_rows) << said;
    EXPECT_EQ(3, loaded + count_after("Dups rejected=") + error_rows) << said;
    if (error_rows > 0) {
        EXPECT_NE(host_.messages().back().find("Do you want to view the error report"),
                  std::string::npos);
    }
}

// "Elapsed" counted the time the Create Table question waited for the user,
// so that a short load then read "0 rows/sec".
TEST_F(load_window, elapsed_times_the_load_and_not_the_create_table_question) {
    run("drop table if exists lw_new");
    data_loader_window* w = window_on_csv(csv("new.csv", "id,name,price\r\n1,a,1\r\n2,b,2\r\n"));
    w->cmbtable[0]->setEditText("lw_new");
    w->chkcreate->setChecked(true);
    w->chkreview->setChecked(true);
    // The user reads the CREATE TABLE for a while before saying OK.
    loader_hooks().review_create_table = [](std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return true;
    };
    host_.answers.push_back(msg_answer::no);
    w->run_load(false);
    loader_hooks().review_create_table = nullptr;
    const std::string said = status(w);
    ASSERT_EQ(said.rfind("Load completed. Rows read=2.", 0), 0u) << said;
    const std::size_t at = said.find("Elapsed=");
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_LT(std::stod(said.substr(at + 8)), 1.0) << said;
    EXPECT_EQ(said.find("(0 rows/sec)"), std::string::npos) << said;
    EXPECT_EQ(select_rows("select count(*) from lw_new")[0][0], "2");
    run("drop table lw_new");
}

// The Options window's OK, pressed while a load lets the window events run
// (here while the user reads the CREATE TABLE of the new table), holds
// from the next load on: the running one names its source table by the
// rules it began with. With "Always quote" read anew, a table typed
// LW_Src, which PostgreSQL holds as lw_src, was quoted as "LW_Src" once
// the option changed, and the load stopped with no such table.
TEST_F(load_window, a_load_names_its_tables_by_the_options_it_started_with) {
    run("drop table if exists LW_Src");
    run("drop table if exists LW_QNew");
    run("create table LW_Src (id integer, name varchar(5))");
    run("insert into LW_Src values (1, 'a')");
    run("insert into LW_Src values (2, 'b')");
    data_loader_window* w = open_data_loader(1, "", "lw_t");
    w->cmbtable[0]->setEditText("LW_QNew");
    w->chkcreate->setChecked(true);
    w->chkreview->setChecked(true);
    w->nodeclick("T");
    load_dbs_combo(w->cmbdbs[1], 1);
    emit w->cmbdbs[1]->activated(w->cmbdbs[1]->currentIndex());
    w->cmbtable[1]->setEditText("LW_Src");
    const int saved_quote = quote_names;
    quote_names = 0;
    bool changed = false;
    loader_hooks().review_create_table = [&changed](std::string&) {
        changed = true;
        quote_names = 1;  // the Options window's OK
        return true;
    };
    host_.answers.push_back(msg_answer::no);
    w->run_load(false);
    loader_hooks().review_create_table = nullptr;
    quote_names = saved_quote;
    EXPECT_TRUE(changed);
    const std::string said = status(w);
    EXPECT_EQ(said.rfind("Load completed. Rows read=2.", 0), 0u) << said;
    const std::string cs = pg      ? pg_connection_string()
                           : maria ? mariadb_connection_string()
                                   : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    EXPECT_EQ(native_query(cs, "select id, name from LW_QNew order by id"), "1|a\n2|b\n");
    run("drop table LW_QNew");
    run("drop table LW_Src");
}

TEST_F(load_window, abort_stops_a_running_load_and_says_how_far_it_got) {
    std::string text = "id,name,price\r\n";
    for (int i = 1; i <= 5000; ++i) text += std::to_string(i) + ",n,1\r\n";
    data_loader_window* w = window_on_csv(csv("big.csv", text));
    const std::string said = run_aborted(w);
    EXPECT_EQ(said.rfind("Load aborted. Rows read=", 0), 0u) << said;
    EXPECT_TRUE(w->comload[0]->isEnabled());
    EXPECT_FALSE(w->comabort->isEnabled());
}

// A table of another connection is read ahead while the rows before it are
// sent. Abort stops such a load as it stops any, and the count it gives is
// the table's; the next load of the same source on the same connection
// reads it whole.
TEST_F(load_window, abort_stops_a_load_read_ahead_from_another_connection) {
    sign_on_sqlite(2);
    run("drop table if exists lw_far", 2);
    run("create table lw_far (id integer, name varchar(5), price numeric(8,2))", 2);
    run("insert into lw_far with recursive g(n) as (select 1 union all select n + 1 from g "
        "where n < 5000) select n, 'n', 1 from g",
        2);
    data_loader_window* w = open_data_loader(1, "", "lw_t");
    w->nodeclick("T");
    load_dbs_combo(w->cmbdbs[1], 2);
    emit w->cmbdbs[1]->activated(w->cmbdbs[1]->currentIndex());
    w->cmbtable[1]->setEditText("lw_far");
    const std::string said = run_aborted(w);
    EXPECT_EQ(said.rfind("Load aborted. Rows read=", 0), 0u) << said;
    const std::size_t ok = said.find("Loaded OK=");
    ASSERT_NE(ok, std::string::npos) << said;
    const std::string loaded = said.substr(ok + 10, said.find('.', ok) - ok - 10);
    EXPECT_NE(loaded, "5000") << said;
    const std::string target = pg      ? pg_connection_string()
                               : maria ? mariadb_connection_string()
                                       : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    EXPECT_EQ(native_query(target, "select count(*) from lw_t"), loaded + "\n") << said;
    EXPECT_TRUE(w->comload[0]->isEnabled());
    run("delete from lw_t");
    host_.answers.push_back(msg_answer::no);
    w->run_load(false);
    EXPECT_EQ(status(w).rfind("Load completed. Rows read=5000.", 0), 0u) << status(w);
    EXPECT_EQ(native_query(target, "select count(*), sum(id) from lw_t"), "5000|12502500\n");
}

TEST_F(load_window, a_preview_says_esc_stops_it_and_esc_does) {
    std::string text = "id,name,price\r\n";
    for (int i = 1; i <= 20000; ++i) text += std::to_string(i) + ",n,1\r\n";
    data_loader_window* w = window_on_csv(csv("big.csv", text));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    std::string said;
    // Esc is pressed once the status says how far the preview got.
    aborting_host keys([&] {
        if (said.empty() && status(w).find("rows read so far") != std::string::npos) {
            said = status(w);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_Escape);
        }
        return false;
    });
    keys.answers.push_back(msg_answer::no);
    std::int32_t rows = -1;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<more_information_window*>(QApplication::activeModalWidget());
        if (!d) return;
        rows = d->sgdetail->model().row_count();
        d->reject();
    });
    closer.start(20);
    {
        scoped_host use(keys);
        w->run_load(true);
    }
    EXPECT_NE(said.find(" rows read so far. Hit in Esc to abort"), std::string::npos) << said;
    EXPECT_EQ(said.find("Elapsed="), std::string::npos) << said;
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 20000);
    EXPECT_FALSE(w->comabort->isEnabled());
    EXPECT_EQ(rows_in_lw_t(), "0");
    EXPECT_TRUE(w->isVisible());  // Esc stopped the run, the window stays
}

// Esc closes the window as its Close button does, wherever the focus is,
// and it opens again where it was left; while a run is under way Esc stops
// the run instead (above).
TEST_F(load_window, esc_closes_the_window_as_its_close_button_does) {
    data_loader_window* w = window_on_csv(csv("small.csv", "id,name,price\r\n1,a,1\r\n"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    std::vector<std::string> kinds;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        const std::string kind = c->metaObject()->className();
        if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::ClickFocus) ||
            std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            continue;
        kinds.push_back(kind);
        SCOPED_TRACE("the focus on a " + kind);
        w = open_data_loader(1, "", "lw_t");
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->setGeometry(70, 50, 600, 420);
        const QRect left = w->geometry();
        c->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                        Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(current_data_loader_window(), w);
        w = open_data_loader(1, "", "lw_t");
        EXPECT_NEAR(w->geometry().y(), left.y(), 2);
    }
    EXPECT_GE(kinds.size(), 3u);
}

TEST_F(load_window, the_window_opens_again_where_it_was_closed) {
    data_loader_window* w = open_data_loader(1, "", "lw_t");
    w->setGeometry(60, 40, 600, 420);
    const QRect left = w->geometry();
    w->close();
    delete w;  // as at the next start of the program
    save_all_positions();
    EXPECT_FALSE(Get_Setting(app_name, "Screen Positions", "dbaloadleft", "").empty());
    win_positions = {};
    data_loader_window* again = open_data_loader(1, "", "lw_t");
    // The window is wider than the offscreen screen at its least: across,
    // it is kept on the screen; down, it is where it was left.
    const QRect now = again->geometry();
    EXPECT_NEAR(now.y(), left.y(), 2);
    EXPECT_NEAR(now.height(), left.height(), 2);
}

// On MariaDB a column named with a double quote made the window's column
// list one name from there on ("Unknown column"), nothing loaded.
TEST_F(load_window, columns_named_with_quotes_load_through_the_window) {
    const char quote = maria ? '`' : '"';
    const auto q = [quote](const std::string& name) {
        std::string out(1, quote);
        for (char c : name) out += c == quote ? std::string(2, c) : std::string(1, c);
        return out + quote;
    };
    run("drop table if exists lw_odd");
    run("create table lw_odd (id integer, " + q("O'Brien") + " varchar(10), " + q("x\"y") +
        " varchar(10), " + q("select") + " varchar(10))");
    data_loader_window* w = open_data_loader(1, "", "lw_odd");
    w->nodeclick("F");
    w->chkrflag[0]->setChecked(true);
    w->cmbfile[0]->setEditText(to_q(csv("odd.csv", "id,a,b,c\r\n1,it's,\"x\"\"y\",z\r\n")));
    w->ss->setCurrentIndex(1);
    ASSERT_EQ(w->sgtab->model().row_count(), 4);
    host_.answers.push_back(msg_answer::no);
    w->run_load(false);
    EXPECT_EQ(select_rows("select id, " + q("O'Brien") + ", " + q("x\"y") + ", " + q("select") +
                          " from lw_odd"),
              (std::vector<std::vector<std::string>>{{"1", "it's", "x\"y", "z"}}))
        << status(w);
}

// A load refused with a long message (a driver's text naming every column,
// a long path) made the window as wide as the message, its right part off
// the screen.
TEST_F(load_window, a_long_message_leaves_the_window_as_wide_as_it_was) {
    const std::string missing = dir_.file(std::string(200, 'x') + "/in.csv");
    data_loader_window* w = window_on_csv(missing);
    w->show();
    QApplication::processEvents();
    const QRect area = w->screen()->availableGeometry();
    const QRect before = w->frameGeometry();
    w->run_load(false);
    QApplication::processEvents();
    EXPECT_NE(status(w).find(missing), std::string::npos) << status(w);
    const QRect after = w->frameGeometry();
    EXPECT_LE(after.width(), before.width()) << status(w);
    if (area.contains(before)) {
        EXPECT_TRUE(area.contains(after)) << after.width() << " wide on " << area.width();
    }
}

// Opened again for another table or connection, the window says nothing of
// the run before: its message line and Show Script belong to that run.
TEST_F(load_window, opened_again_the_window_forgets_the_last_runs_outcome) {
    for (const bool failed : {true, false}) {
        SCOPED_TRACE(failed ? "after a failed run" : "after a run with a script");
        data_loader_window* w = window_on_csv(
            failed ? dir_.file("missing.csv") : csv("in.csv", "id,name,price\r\n1,ok,2.5\r\n"));
        w->ss->setCurrentIndex(2);
        w->chkmode[0]->setChecked(!failed);
        w->chkscript->setChecked(!failed);
        host_.answers.push_back(msg_answer::no);
        w->run_load(false);
        ASSERT_FALSE(status(w).empty());
        ASSERT_EQ(w->comscript->isHidden(), failed);
        data_loader_window* again = open_data_loader(1, "", "");
        EXPECT_EQ(status(again), "");
        EXPECT_TRUE(again->comscript->isHidden());
    }
}

TEST_F(load_window, show_script_after_a_literal_mode_run) {
    data_loader_window* w = window_on_csv(csv("in.csv", "id,name,price\r\n1,ok,2.5\r\n"));
    w->ss->setCurrentIndex(2);
    w->chkmode[0]->setChecked(true);
    w->chkscript->setChecked(true);
    w->run_load(false);
    EXPECT_FALSE(w->comscript->isHidden());
    EXPECT_NE(to_lower(read_file(w->script_file).text).find("insert into"), std::string::npos)
        << from_q(w->statmsg->text());
}

TEST_F(load_window, spec_files_round_trip_every_control_also_with_cr_lf) {
    const std::string path = csv("in.csv", "id;name;price\r\n1;ok;2\r\n");
    const std::string spec =
        "--vyx load,dbs=" + conn() + ",tab=lw_t,source=file,filename=" + path +
        ",fileheader=y,delim=;,sdelim=none,startrow=2,numrows=5," +
        "commitrows=50,errcont=0,errstopafter=3,errcommit=false,mode=load-update" +
        ",pk=id,dupfile=" + dir_.file("d.csv") + ",errorfile=" + dir_.file("e.csv") +
        ",reportfile=" + dir_.file("r.csv") +
        ",tabcols=(id,name,price),loadcols=(<1>^'x'^<3>^),del=y\r\n";
    data_loader_window* w = open_data_loader(1, "", "");
    ASSERT_EQ(w->open_spec(csv("spec.txt", spec)), "");
    EXPECT_EQ(status(w), "Load spec retrieved OK");
    EXPECT_EQ(from_q(w->txtsdelim->text()), "none");
    EXPECT_EQ(from_q(w->txtdelim->text()), ";");
    EXPECT_TRUE(w->chkdel->isChecked());
    EXPECT_TRUE(w->optcommit[2]->isChecked());
    EXPECT_EQ(from_q(w->txtcomm->text()), "50");
    EXPECT_TRUE(w->optotherstop[1]->isChecked());
    EXPECT_TRUE(w->optother[1]->isChecked());
    EXPECT_EQ(w->cmbmode->currentIndex(), 1);
    EXPECT_EQ(w->sgsource->model().cell(2, map_col::spec), "'x'");
    ASSERT_TRUE(w->set_options(true));
    const std::string first = build_load_spec(load_opts);
    EXPECT_EQ(load_opts.sdelim, "");
    ASSERT_EQ(w->save_spec(dir_.file("saved.txt")), "");
    ASSERT_EQ(w->open_spec(dir_.file("saved.txt")), "");
    ASSERT_TRUE(w->set_options(true));
    EXPECT_EQ(build_load_spec(load_opts), first);

    EXPECT_EQ(w->open_spec(csv("not.txt", "select 1\r\n")), not_a_load_spec);
    EXPECT_EQ(build_load_spec(load_opts), first);
    host_.transcript.clear();
    ASSERT_EQ(w->open_spec(csv("other.txt", "--vyx load,dbs=nowhere,tab=lw_t\r\n")), "");
    EXPECT_EQ(host_.messages().front(), "Note: you are not signed onto database nowhere");
    EXPECT_EQ(w->sgtab->model().row_count(), 0);
    EXPECT_EQ(w->cmbdbs[0]->currentText(), "");
}

TEST_F(load_window, the_enabling_rules_of_the_options) {
    data_loader_window* w = window_on_csv(csv("in.csv", "id\r\n1\r\n"));
    w->ss->setCurrentIndex(2);
    EXPECT_FALSE(w->txtkey->isEnabled());
    w->chkcreate->click();
    w->chkdrop->click();
    EXPECT_EQ(from_q(w->lblwarning->text()),
              "Note: table will be dropped/recreated prior to load (see Options tab)");
    w->cmbmode->setCurrentIndex(2);
    emit w->cmbmode->activated(2);
    EXPECT_FALSE(w->chkcreate->isChecked());
    EXPECT_EQ(host_.messages().back(),
              "Note: Create New Table cannot be used in Update mode. This option has been "
              "de-selected");
    EXPECT_TRUE(w->txtkey->isEnabled());
    EXPECT_FALSE(w->chkdel->isEnabled());
    EXPECT_EQ(from_q(w->comload[0]->text()), "Update Data");
    w->optcommit[0]->setChecked(true);
    EXPECT_FALSE(w->optdup[0]->isEnabled());
    w->optcommit[1]->setChecked(true);
    w->optdupstop[1]->setChecked(true);
    EXPECT_TRUE(w->optdup[0]->isEnabled());
    w->txtmaxrows->setText("50");
    w->txtsrow->setText("10");
    EXPECT_EQ(from_q(w->lblwarning->text()), "Note: load will start from row 10 (see Options tab)");
}

TEST_F(load_window, bad_input_is_refused_and_leaves_the_options_as_they_were) {
    data_loader_window* w = window_on_csv(csv("in.csv", "id,name,price\r\n1,a,2\r\n"));
    struct one_case {
        std::function<void()> make;
        std::string message;
    };
    const std::vector<one_case> cases = {
        {[&] { w->cmbfile[0]->setEditText(to_q(dir_.file("gone.csv"))); },
         "File " + dir_.file("gone.csv") + " does not exist"},
        {[&] { w->txtsrow->setText("abc"); }, bad_load_value + "startrow=abc"},
        {[&] { w->comssel[1]->click(); },
         "There are no selected columns in your Target Table (see the Mapping tab)"},
    };
    for (const one_case& c : cases) {
        data_loader_window* fresh = window_on_csv(csv("in.csv", "id,name,price\r\n1,a,2\r\n"));
        ASSERT_EQ(fresh, w);
        w->txtsrow->setText("1");
        ASSERT_TRUE(w->set_options(true));
        const std::string before = build_load_spec(load_opts);
        c.make();
        EXPECT_FALSE(w->set_options(true));
        EXPECT_EQ(host_.messages().back(), c.message);
        EXPECT_EQ(build_load_spec(load_opts), before) << c.message;
        w->run_load(false);
        EXPECT_EQ(rows_in_lw_t(), "0") << c.message;
    }
    // A query that does not describe says so and leaves no rows.
    w->ss->setCurrentIndex(0);
    w->nodeclick("Q");
    w->txtquery->setPlainText("selec nonsense");
    w->ss->setCurrentIndex(1);
    EXPECT_EQ(host_.messages().back().rfind("Note: query text is not valid\r\n", 0), 0u);
    EXPECT_EQ(w->sgsource->model().row_count(), 0);
}

TEST_F(load_window, key_columns_come_from_the_key_chooser_and_must_be_loaded) {
    data_loader_window* w = window_on_csv(csv("in.csv", "id,name,price\r\n1,a,2\r\n"));
    w->cmbmode->setCurrentIndex(2);
    emit w->cmbmode->activated(2);
    catalog_hooks().choose_key = [](int, const std::string& table, bool, bool ask, bool,
                                    primary_key& chosen) {
        EXPECT_EQ(table, "lw_t");
        EXPECT_TRUE(ask);
        chosen.cols = {"id", "name"};
        return true;
    };
    w->comkey->click();
    catalog_hooks().choose_key = nullptr;
    EXPECT_EQ(from_q(w->txtkey->text()), "id,name");
    // A key column the load does not carry stops the run before any row.
    w->txtkey->setText("nosuch");
    w->run_load(false);
    EXPECT_NE(status(w).find("nosuch"), std::string::npos) << status(w);
    EXPECT_EQ(select_rows("select count(*) from lw_t")[0][0], "0");
}

TEST_F(load_window, preview_shows_the_mapped_rows_with_bad_values_marked) {
    if (maria)
        GTEST_SKIP() << "on MariaDB the preview does not yet mark a text in a DECIMAL column";
    data_loader_window* w =
        window_on_csv(csv("in.csv", "id,name,price\r\n1,ok,2\r\n2,far too long,x\r\n"));
    // The preview is the More Information window, without stepping.
    std::string title;
    std::vector<std::string> styles;
    std::int32_t rows = 0;
    bool steps = true;
    std::string status_line;
    bool line_shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<more_information_window*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        title = from_q(d->windowTitle());
        status_line = from_q(d->statmsg->currentMessage());
        line_shown = d->statmsg->isVisible();
        const platform::grid_model& g = d->sgdetail->model();
        rows = g.row_count();
        for (auto [r, c] : {std::pair{2, 2}, {2, 3}, {1, 2}})
            styles.push_back(std::string(g.cell_style(r, c)));
        steps = d->prev_enabled() || d->next_enabled();
        d->reject();
    });
    w->run_load(true);
    EXPECT_EQ(title, "Preview of data that will be loaded into your table");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(styles, (std::vector<std::string>{"badval", "badval", ""}));
    EXPECT_FALSE(steps);
    // The status line shows only while it says something: empty, it was a
    // blank strip along the window's bottom.
    EXPECT_EQ(line_shown, !status_line.empty()) << status_line;
    EXPECT_EQ(rows_in_lw_t(), "0");
}

TEST_F(load_window, view_opens_output_files_in_the_editor_as_one_argument) {
    const std::string log = dir_.file("args.txt");
    const std::string editor =
        csv("ed.sh", "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" > " + log + "\n");
    fs::permissions(editor, fs::perms::owner_all);
    editor_path = editor;
    data_loader_window* w = window_on_csv(csv("in.csv", "id\r\n1\r\n"));
    const std::string spaced = csv("my report; rm x.csv", "text");
    w->txtoutfile[2]->setText(to_q(spaced));
    w->comviewoutfile[2]->click();
    for (int i = 0; i < 100 && read_file_bytes(log).empty(); ++i) QTest::qWait(50);
    EXPECT_EQ(read_file_bytes(log), "1|" + spaced + "|");
    w->txtoutfile[1]->setText(to_q(dir_.file("missing.csv")));
    w->comviewoutfile[1]->click();
    EXPECT_EQ(host_.messages().back(), "File does not exist");
}

}  // namespace
}  // namespace vyx::test
