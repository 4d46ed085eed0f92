// The statement tools' windows offscreen: the SQL window handing several
// statements to the Run window, a close during a run, Enter Query
// Parameters answering the pipeline, and User-Defined Parameters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "core/conn_table.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/exec_hooks.h"
#include "exec/parm_lists.h"
#include "exec/user_parms.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "options/options_actions.h"
#include "output/print_data_window.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "script/services.h"
#include "shell/main_window.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin_fixture.h"
#include "stmttools/query_parameters_window.h"
#include "stmttools/run_window.h"
#include "stmttools/stmttools_ui.h"
#include "stmttools/user_parameters_window.h"
#include "support/event_loop.h"
#include "support/native_client.h"
#include "viewers/select_date_dialog.h"
#include "viewers/text_detail_dialog.h"
#include "window_kit/forms.h"

namespace vyx::test {
namespace {

class stmttools_ui : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        sign_on_sqlite();
        register_stmttools_windows();
    }
    void TearDown() override {
        if (run_window* w = run_window::instance(false)) {
            form_unloaded(w);
            delete w;
        }
        sqlwin_test::TearDown();
    }
    // Calls fn on the modal window once it is open.
    static void on_modal(std::function<void(QWidget*)> fn) {
        QTimer::singleShot(0, [fn] {
            if (QWidget* m = QApplication::activeModalWidget()) fn(m);
        });
    }
    // The Run window the SQL window hands sql to, shown at 1200x700.
    run_window* shown_run_window(const std::string& sql) {
        open(sql)->run_command();
        run_window* w = run_window::instance(false);
        if (!w) return nullptr;
        w->resize(1200, 700);
        w->show();
        QCoreApplication::processEvents();
        return w;
    }
    std::vector<std::string> column(run_window* w, std::int32_t col) {
        std::vector<std::string> out;
        const platform::grid_model& g = w->sglog->model();
        for (std::int32_t r = 1; r <= g.row_count(); ++r) out.emplace_back(g.cell(r, col));
        return out;
    }
};

TEST_F(stmttools_ui, SqlWindowHandsSeveralStatementsToTheRunWindow) {
    sql_window* sql = open(
        "create table ui_t (id integer);\ninsert into ui_t values (1);\ninsert into ui_t values "
        "(2);");
    sql->run_command();
    run_window* w = run_window::instance(false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(column(w, col_line), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(w->status_text_now(), "Loaded 3 statements");
    EXPECT_TRUE(select_rows("select name from sqlite_master where name = 'ui_t'").empty());
    w->run_clicked();
    EXPECT_EQ(w->status_text_now(), "Completed processing 3 statements");
    EXPECT_EQ(select_rows("select count(*) from ui_t")[0][0], "2");

    // Print opens Print Data on the script's grid, titled as the window.
    std::string printed;
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<print_data_window*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        printed = p->print_title + "|" + std::to_string(p->sg->row_count());
        // Opened whole on the screen, frame included (on a screen high
        // enough for its controls).
        const QRect area = p->screen()->availableGeometry();
        if (p->minimumSizeHint().height() + 40 < area.height()) {
            EXPECT_TRUE(area.contains(p->frameGeometry()))
                << p->frameGeometry().y() << "+" << p->frameGeometry().height();
        }
        p->reject();
    });
    w->print_script();
    EXPECT_EQ(printed, from_q(w->windowTitle()) + "|3");

    // Copying the script back replaces the SQL window's text.
    w->copy_script(0);
    EXPECT_EQ(sql->sv->text(),
              "create table ui_t (id integer);\ninsert into ui_t values (1);\n"
              "insert into ui_t values (2);");
}

// A script paused in the Run window reads its own query's row as
// $result(1) when it goes on, whatever a SQL window queried meanwhile.
TEST_F(stmttools_ui, APausedScriptKeepsItsResultWhileASqlWindowQueries) {
    install_script_services();
    // The window's events run between the statements, as in the program.
    pumping_host pumping;
    scoped_host installed(pumping);
    run("create table ui_r (v varchar(20))");
    // The query's rows go to a Data Display window, as the main window
    // hands one out.
    exec_hooks().getform = [this](bool, const std::string&, const std::string&,
                                  const std::string&) -> data_window* { return &window_; };
    run_window* w = shown_run_window(
        "select 'mine' as v;\n--vyx parms,parmno=1,value=$result(1)\n"
        "insert into ui_r values (?);");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(column(w, col_stmt).size(), 3u);
    // Pause is clicked as soon as the query has run.
    QTimer pause;
    QObject::connect(&pause, &QTimer::timeout, [w, &pause] {
        if (w->sglog->model().cell(1, col_run) != "Completed") return;
        pause.stop();
        w->compause->click();
    });
    pause.start(0);
    w->run_clicked();
    ASSERT_EQ(column(w, col_run), (std::vector<std::string>{"Completed", "Paused", "Y"}));

    sql_window* other = open("select 'other' as v");
    other->run_command();
    ASSERT_EQ(grid(other), (std::vector<std::vector<std::string>>{{"other"}}));

    w->run_clicked();
    EXPECT_EQ(column(w, col_run),
              (std::vector<std::string>{"Completed", "Completed", "Completed"}));
    EXPECT_EQ(
        native_query("Driver=SQLite3;Database=" + dir_.file("test1.db"), "select v from ui_r"),
        "mine\n");
}

// The Options window's IDMS command hands the shipped script's statements
// to the Run window, which used to open on none of them.
TEST_F(stmttools_ui, TheAccessCodeScriptOpensInTheRunWindow) {
    conns[1].dbms_type = "C";
    idms_create_table(1, 1, "access_code");
    run_window* w = run_window::instance(false);
    ASSERT_NE(w, nullptr);
    // The script's CREATE TABLE, its ten INSERTs and its COMMIT.
    const std::vector<std::string> stmts = column(w, col_stmt);
    ASSERT_EQ(stmts.size(), 12u);
    EXPECT_NE(stmts[0].find("CREATE TABLE access_code"), std::string::npos);
    EXPECT_EQ(stmts[11], "COMMIT");
    w->run_clicked();
    EXPECT_EQ(native_query("Driver=SQLite3;Database=" + dir_.file("test1.db"),
                           "select count(*), min(access_type) from access_code"),
              "10|AR\n");
}

// After a run the outcome columns show "Completed" and each statement's
// Result whole, as long as the window has room; the grid keeps every
// statement's outcome.
TEST_F(stmttools_ui, AfterARunTheOutcomesShowWhole) {
    run_window* w = shown_run_window(
        "create table ui_w (id integer);\ninsert into ui_w values (1);\n"
        "insert into ui_w values (2);");
    ASSERT_NE(w, nullptr);
    w->run_clicked();
    QCoreApplication::processEvents();
    const platform::grid_model& g = w->sglog->model();
    ASSERT_EQ(g.row_count(), 3);
    const QFontMetrics fm(w->sglog->table()->font());
    auto shown_px = [&](std::int32_t col) {
        return platform::twips_to_px(w->sglog, g.column(col).width);
    };
    for (std::int32_t r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g.cell(r, col_run), "Completed");
        EXPECT_FALSE(g.cell(r, col_result).empty());
        EXPECT_GE(shown_px(col_run), fm.horizontalAdvance(to_q(std::string(g.cell(r, col_run)))));
        EXPECT_GE(shown_px(col_result),
                  fm.horizontalAdvance(to_q(std::string(g.cell(r, col_result)))));
    }
    int total = 0;
    for (std::int32_t c = 1; c <= g.col_count(); ++c)
        if (!g.column(c).hidden) total += shown_px(c);
    EXPECT_LE(total, w->sglog->table()->viewport()->width() + 2);
}

// A statement that failed while the run went on says "Failed" where the
// others say "Completed"; a long statement takes the room the outcomes
// leave, and its line number is the line it starts on.
TEST_F(stmttools_ui, AFailedStatementSaysSoAndStatementsUseTheFreeRoom) {
    run_window* w = shown_run_window(
        "create table ui_f (id integer, a_rather_long_column_name integer);\n\n"
        "insert into ui_missing values (1);\n"
        "insert into ui_f (id, a_rather_long_column_name) values (2, 3);");
    ASSERT_NE(w, nullptr);
    w->optstop[2]->click();  // No: go on after a failure
    w->run_clicked();
    QCoreApplication::processEvents();
    const platform::grid_model& g = w->sglog->model();
    EXPECT_EQ(column(w, col_run), (std::vector<std::string>{"Completed", "Failed", "Completed"}));
    EXPECT_EQ(column(w, col_line), (std::vector<std::string>{"1", "3", "4"}));
    const QFontMetrics fm(w->sglog->table()->font());
    // The Statement column takes what the other columns leave free, as far
    // as its texts need it.
    platform::twips others = 0;
    for (std::int32_t c = 1; c <= g.col_count(); ++c)
        if (c != col_stmt && !g.column(c).hidden) others += g.column(c).width;
    const int free_px = w->sglog->table()->viewport()->width() -
                        platform::twips_to_px(w->sglog, others) -
                        platform::twips_to_px(w->sglog, g.column(col_stmt).width);
    for (std::int32_t r = 1; r <= 3; ++r)
        if (fm.horizontalAdvance(to_q(std::string(g.cell(r, col_stmt)))) >
            platform::twips_to_px(w->sglog, g.column(col_stmt).width)) {
            EXPECT_LE(free_px, 2) << r;
        }
}

// A Result too long for the room the other columns leave (a constraint's
// message) is cut only once the Statement column has given up the room its
// short statements leave free.
TEST_F(stmttools_ui, ALongResultTakesTheRoomShortStatementsLeave) {
    run("create table ui_ck (n integer constraint "
        "n_must_be_a_positive_number_in_every_row_of_this_table check (n > 0))");
    run_window* w =
        shown_run_window("insert into ui_ck values (0);\ninsert into ui_ck values (1);");
    ASSERT_NE(w, nullptr);
    w->optstop[2]->click();  // No: go on after a failure
    w->run_clicked();
    QCoreApplication::processEvents();
    const platform::grid_model& g = w->sglog->model();
    EXPECT_EQ(column(w, col_run), (std::vector<std::string>{"Failed", "Completed"}));
    const QFontMetrics fm(w->sglog->table()->font());
    const auto px = [&](std::int32_t col) {
        return platform::twips_to_px(w->sglog, g.column(col).width);
    };
    int widest_statement = 0;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        widest_statement = std::max(widest_statement,
                                    fm.horizontalAdvance(to_q(std::string(g.cell(r, col_stmt)))));
    ASSERT_GT(fm.horizontalAdvance(to_q(std::string(g.cell(1, col_result)))), px(col_result))
        << "the message fits: no room was needed";
    EXPECT_LE(px(col_stmt), std::max(widest_statement, fm.horizontalAdvance("Statement")) + 24);
}

// A run of statements handed over by the SQL window: the Run window comes
// to the front and keeps each statement's outcome; the SQL window says how
// many ran and how many failed.
TEST_F(stmttools_ui, TheSqlWindowCountsTheStatementsThatRanAndFailed) {
    sql_window* sql = open(
        "create table ui_c (id integer);\ninsert into ui_c values (1);\n"
        "insert into no_such_table values (2);");
    sql->run_command();
    run_window* w = run_window::instance(false);
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    w->run_clicked();
    EXPECT_EQ(status(sql), "Ran 3 statements, 1 failed");
    EXPECT_EQ(column(w, col_status), (std::vector<std::string>{"Y", "Y", "N"}));
    EXPECT_EQ(run_summary(1, 0), "Ran 1 statement, 0 failed");
}

// The main status bar's "Fetching data - N rows fetched so far" goes once
// the fetch has ended: the next windows do not keep showing it.
TEST_F(stmttools_ui, FetchProgressLeavesTheStatusBarWhenTheFetchEnds) {
    open(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2500) "
        "select i from n")
        ->run_command();
    std::vector<std::string> statuses;
    for (const test_host::record& r : host_.transcript)
        if (r.kind == "status") statuses.push_back(r.text);
    ASSERT_FALSE(statuses.empty());
    EXPECT_NE(
        std::find_if(statuses.begin(), statuses.end(),
                     [](const std::string& t) { return t.rfind("Fetching data - ", 0) == 0; }),
        statuses.end());
    EXPECT_EQ(statuses.back(), "");
}

// Closing remembers the window's size and its two text boxes' heights; the
// next Run window opens with them.
TEST_F(stmttools_ui, PlaceAndBoxHeightsComeBack) {
    run_window* w = run_window::instance(true);
    w->resize(700, 600);
    w->show();
    QApplication::processEvents();
    const int statement_box = w->txtsql->height();
    w->close();
    QApplication::processEvents();
    delete run_window::instance(false);
    EXPECT_FALSE(Get_Setting(app_name, "Screen Positions", "multdiv", "").empty());

    w = run_window::instance(true);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->height(), 600);
    EXPECT_NEAR(w->txtsql->height(), statement_box, 2);
}

// On fresh settings the statement and message boxes open at their designed
// heights beside the grid; a click in the statement box says how to get a
// larger editing window, a double click opens it with the statement, and
// what is typed there comes back into the box and the row.
TEST_F(stmttools_ui, FreshBoxesHaveRoomAndADoubleClickOpensTheLargerEditor) {
    run_window* w = shown_run_window("select 1;\nselect 2;");
    ASSERT_NE(w, nullptr);
    const int line = QFontMetrics(w->txtsql->font()).height();
    EXPECT_GE(w->txtsql->height(), 3 * line);
    EXPECT_GE(w->lblerr->height(), 2 * line);
    EXPECT_GT(w->sglog->height(), w->txtsql->height());
    w->sglog->model().set_current(1, 3);
    QTest::mouseClick(w->txtsql->viewport(), Qt::LeftButton);
    EXPECT_EQ(w->status_text_now(), "Double-click for a larger editing window");
    std::string shown;
    on_modal([&shown](QWidget* m) {
        auto* d = qobject_cast<text_detail_dialog*>(m);
        if (!d) return;
        shown = from_q(d->txtvalue->toPlainText());
        d->txtvalue->setPlainText("select 3");
        d->comok->click();
    });
    QTest::mouseDClick(w->txtsql->viewport(), Qt::LeftButton);
    EXPECT_NE(shown.find("select 1"), std::string::npos) << shown;
    EXPECT_EQ(from_q(w->txtsql->toPlainText()), "select 3");
}

// Run and F5 stayed enabled during a run, and a close left the loop
// running over a destroyed window.
TEST_F(stmttools_ui, CloseDuringRunAsksThenStopsTheLoop) {
    pumping_host pumping;
    scoped_host installed(pumping);
    run_window_open o;
    o.dbnum = 1;
    o.items = {
        "create table ui_slow as with recursive r(n) as (select 1 union all select n+1 "
        "from r where n < 30000000) select count(*) as c from r",
        "create table ui_after_close (x integer)"};
    run_window* w = run_window::instance(true);
    ASSERT_TRUE(w->loadgrid(o));
    w->show();
    QPointer<run_window> alive(w);
    pumping.answers = {msg_answer::no, msg_answer::yes};
    bool kept = false, reload_refused = false;
    std::string second_run;
    QTimer::singleShot(300, w, [&] {
        w->run_clicked();  // refused: the run is going
        second_run = w->status_text_now();
        run_window_open other;
        other.items = {"select 1"};
        reload_refused = !w->loadgrid(other) && w->sglog->model().row_count() == 2;
        w->close();
        kept = alive && w->isVisible();
        QTimer::singleShot(200, w, [w] { w->close(); });
    });
    w->optstop[2]->setChecked(true);
    w->run_clicked();
    EXPECT_TRUE(kept);
    EXPECT_EQ(second_run, "The statements are running already");
    EXPECT_TRUE(reload_refused);
    ASSERT_GE(pumping.transcript.size(), 3u);
    settle_events();
    EXPECT_FALSE(alive);
    EXPECT_FALSE(query_running);
    EXPECT_TRUE(
        select_rows("select name from sqlite_master where name = 'ui_after_close'").empty());
}

// An admin window's way in: generated statements run at once, and the
// window hears each statement's outcome when the Run window closes.
TEST_F(stmttools_ui, AutorunOpenerGetsTheOutcomesOnClose) {
    run_window_open o;
    o.dbnum = 1;
    o.autorun = true;
    o.stop_on_drops = true;
    o.exec_direct = true;
    o.items = {"create table ui_adm (x integer)", "insert into ui_adm values (1)",
               "insert into ui_nothere values (2)", "insert into ui_adm values (3)"};
    std::string outcomes;
    std::vector<std::string> results;
    o.on_close = [&](const std::string& out, const std::vector<std::string>& res) {
        outcomes = out;
        results = res;
    };
    run_window* w = run_window::instance(true);
    w->loadgrid(o);
    EXPECT_EQ(column(w, col_run),
              (std::vector<std::string>{"Completed", "Completed", "Error", "Y"}));
    w->close();
    settle_events();
    EXPECT_EQ(outcomes, "YYN ");
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], "OK");
    EXPECT_FALSE(results[2].empty());
    EXPECT_NE(results[2], "OK");
    EXPECT_EQ(results[3], "NR");
}

// The close box left the answer of an earlier opening, so a statement ran
// although the user closed the window.
TEST_F(stmttools_ui, CloseBoxCancelsAndRunBindsBothValues) {
    on_modal([](QWidget* m) { m->close(); });
    select_rows("select ?, ?");
    EXPECT_EQ(last_call.msg, "SQL cancelled");

    on_modal([](QWidget* m) {
        auto* d = qobject_cast<query_parameters_window*>(m);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->txtvalue.size(), 2u);
        d->txtvalue[0]->setText("5");
        d->txtvalue[1]->setText("seven");
        d->comok->click();
    });
    const auto rows = select_rows("select ?, ?");
    ASSERT_EQ(rows.size(), 1u) << last_call.msg;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"5", "seven"}));
}

// The Run window that a SQL window hands its query to opens Enter Query
// Parameters on that query's descriptions and values.
TEST_F(stmttools_ui, TheRunWindowAsksOnTheHandingWindowsParameters) {
    const std::string path = dir_.file("two.sql");
    write_file_bytes(path,
                     "--#Which id\r\n--@2\r\ncreate table p_t (id integer);\r\n"
                     "insert into p_t values (?);\r\n");
    sql_window* sql = open("");
    ASSERT_TRUE(sql->load_query_file(path, true));
    sql->run_command();
    run_window* w = run_window::instance(false);
    ASSERT_NE(w, nullptr);
    // The dialog opens at the second statement: looked for until it shows.
    std::string shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<query_parameters_window*>(QApplication::activeModalWidget());
        if (!d) return;
        poll.stop();
        if (d->txtvalue.size() == 1)
            shown = from_q(d->txtdesc[0]->text()) + "=" + from_q(d->txtvalue[0]->text());
        d->comok->click();
    });
    poll.start();
    w->run_clicked();
    EXPECT_EQ(shown, "Which id=2");
    EXPECT_EQ(w->status_text_now(), "Completed processing 2 statements");
    EXPECT_EQ(select_rows("select id from p_t"), (std::vector<std::vector<std::string>>{{"2"}}));
}

// Typing brings up a hint under the rows; the rows keep their height and
// Run stays under the mouse. The dialog holds its rows and the hint's two
// lines and no empty band more.
TEST_F(stmttools_ui, TheParameterHintMovesNothing) {
    parms_request asked{1, false, false, parm_rows(3), {}};
    for (parm_row& row : asked.rows) row.caption = "A parameter";
    query_parameters_window d(asked);
    d.show();
    QTest::qWait(20);
    const QRect run = d.comok->geometry();
    const int row_height = d.txtvalue[1]->height();
    EXPECT_LE(d.height(), d.sizeHint().height());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(d.frameGeometry()));
    QTest::keyClicks(d.txtvalue[1], "5");
    QTest::qWait(20);
    ASSERT_FALSE(d.statmsg->text().isEmpty());
    EXPECT_EQ(d.comok->geometry(), run);
    EXPECT_EQ(d.txtvalue[1]->height(), row_height);
    EXPECT_GE(d.txtvalue[1]->height(), d.txtvalue[1]->minimumSizeHint().height());
}

// A box that takes the focus says what it takes before anything is typed:
// the description box that it is saved, a value box its type's format.
TEST_F(stmttools_ui, ABoxTakingTheFocusShowsItsHint) {
    parms_request asked{1, false, false, parm_rows(2), {}};
    asked.rows[0].kind = "DATE";
    asked.rows[1].kind = "VARCHAR";
    query_parameters_window d(asked);
    d.show();
    QApplication::setActiveWindow(&d);
    QTest::qWait(20);
    d.txtdesc[1]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(from_q(d.statmsg->text()),
              "If you set a description of your parameters, it will be saved with your query.");
    d.txtvalue[0]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(from_q(d.statmsg->text()), "Note: format of a Date literal is " + conns[1].date_fmt);
    d.txtvalue[1]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(from_q(d.statmsg->text()),
              "Quotes are not needed when entering character parameters.");
}

TEST_F(stmttools_ui, PasswordIsMaskedAndNumbersAreChecked) {
    parms_request asked{
        1, false, false, {{"", "secret", "pwd", "", 0}, {"", "<3>", "", "(A, B,\"C,D\")", 0}}, {}};
    {
        query_parameters_window d(asked);
        EXPECT_EQ(d.txtvalue[0]->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.rows[0].kind, "");
        EXPECT_EQ(d.cmbvalue[1]->count(), 3);
        EXPECT_EQ(d.rows[1].value, "C,D");
    }

    asked.marker_types = {4, 0};
    asked.from_pipeline = true;
    asked.rows[0].kind = "INTEGER";
    asked.rows[0].value = "ten";
    asked.rows[1].select.clear();
    query_parameters_window d(asked);
    d.show();
    d.comok->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.txtvalue[0]->text(), "ten");
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(),
              "The value of parameter 1 must be a number (INTEGER): \"ten\"");
}

// A date parameter's button opens Select Date: its value goes into the box;
// Exit leaves the typed value as it was.
TEST_F(stmttools_ui, DateButtonTakesSelectDatesValue) {
    query_parameters_window d({1, false, false, {{"", "2024-03-05", "", "date", 0}}, {}});
    ASSERT_TRUE(d.comparm[0]->isVisibleTo(&d));
    on_modal([](QWidget* m) {
        auto* pick = qobject_cast<select_date_dialog*>(m);
        ASSERT_NE(pick, nullptr);
        pick->mv->setSelectedDate(QDate(2024, 3, 9));
        pick->comok->click();
    });
    d.row_button(0);
    EXPECT_EQ(d.txtvalue[0]->text().toStdString(), "2024-03-09");
    on_modal([](QWidget* m) { m->close(); });
    d.row_button(0);
    EXPECT_EQ(d.txtvalue[0]->text().toStdString(), "2024-03-09");
}

// A double-click on a value opens it in the text popup; the box takes the
// edited text after OK and keeps its own after Cancel.
TEST_F(stmttools_ui, DoubleClickEditsTheValueInTheTextPopup) {
    query_parameters_window d({1, false, false, {{"", "short", "", "", 0}}, {}});
    d.show();
    on_modal([](QWidget* m) {
        auto* popup = qobject_cast<text_detail_dialog*>(m);
        ASSERT_NE(popup, nullptr);
        popup->txtvalue->setPlainText("a much longer value");
        popup->comok->click();
    });
    QTest::mouseDClick(d.txtvalue[0], Qt::LeftButton);
    EXPECT_EQ(d.txtvalue[0]->text().toStdString(), "a much longer value");
    on_modal([](QWidget* m) {
        auto* popup = qobject_cast<text_detail_dialog*>(m);
        ASSERT_NE(popup, nullptr);
        popup->txtvalue->setPlainText("dropped");
        popup->comcancel->click();
    });
    d.edit_value(0);
    EXPECT_EQ(d.txtvalue[0]->text().toStdString(), "a much longer value");
}

// The grid showed password values in clear.
TEST_F(stmttools_ui, UserParametersMaskPasswordsAndKeepTheFlag) {
    user_parms = {{}, {"pw", "", "secret", true, ""}, {"region", "", "north", false, ""}};
    user_parm_count = 2;
    user_parameters_window d;
    EXPECT_EQ(d.shown_value(0), "******");
    EXPECT_EQ(d.shown_value(1), "north");
    ASSERT_EQ(d.sg->rowCount(), 3);
    d.sg->item(2, 0)->setText("added");
    d.sg->item(2, 1)->setText("v");
    EXPECT_EQ(d.sg->rowCount(), 4);
    d.chkparms->setChecked(true);
    d.ok_clicked();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const std::string bytes = read_file_bytes(user_parms_file);
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    EXPECT_NE(bytes.find("added;v"), std::string::npos);
    EXPECT_TRUE(user_parms[1].pwd);

    sql_window* sql = open("select $region");
    parms_on = false;
    sql->parameters_view_command();
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(),
              "Parameters have not been enabled. Click on Tools > Parameters (in the Run SQL "
              "window) to do this");
}

}  // namespace
}  // namespace vyx::test

namespace vyx::test {
namespace {

// Parameters set by SETPARM were never written: nobody called parms_write,
// and a changed value of a known parameter did not even mark the list.
TEST_F(stmttools_ui, SetparmValueIsInTheFileAfterTheProgramCloses) {
    install_script_services();
    parms_on = true;
    user_parms = {{}, {"region", "", "north", false, ""}};
    user_parm_count = 1;
    user_parms_dirty = false;
    sql_call c = user_call("--vyx setparm,parm=region,value=west");
    ASSERT_TRUE(c.ok) << c.msg;
    auto mdi = std::make_unique<main_window>();
    register_form(mdi.get(), "dbamdi");
    host_.answers = {msg_answer::yes, msg_answer::yes};
    mdi->close();
    EXPECT_NE(read_file_bytes(user_parms_file).find("region;west"), std::string::npos);
    mdi.reset();
    ASSERT_EQ(alloc_henv(), "");
}

}  // namespace
}  // namespace vyx::test
