// The Data Display window's commands against a real database: Get More
// Rows in both modes and while rows are being fetched, the statement
// rewritten from the visible columns, hiding columns by their values, the
// owner window gone, Save Results, and the relationship editor.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/hooks.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/state.h"
#include "datawin/user_relationships_window.h"
#include "exec/exec_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "output/export_options.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "platform/xlsx_book.h"
#include "platform/xlsx_read.h"
#include "sqltext/udr_lines.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"
#include "window_fixture.h"

namespace vyx::test {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// Gives the path of the file that holds a long value. Such a cell contains file_value_marker
// followed by the path; for a cell with an ordinary value the result is empty.
std::string lob_path(data_display_window& w, std::int32_t row, std::int32_t col) {
    const std::string cell(w.grid().cell(row, col));
    if (cell.rfind(file_value_marker, 0) != 0) return "";
    return cell.substr(file_value_marker.size());
}

TEST_F(data_window_db, get_more_rows_in_place_of_the_rows_shown) {
    // 250 rows with a limit of 100 come in three batches of 100, 100 and 50, so the test sees a
    // full batch, another full one and a short last one.
    make_docs(250);
    max_rows = 100;
    get_more_rows = true;
    get_more_append = false;
    data_display_window* w = query("select id, body from docs order by id");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->more_rows);
    // The path has to be read before the next batch, because that batch overwrites the cell
    // holding it.
    const std::string first_file = lob_path(*w, 1, 2);
    ASSERT_FALSE(first_file.empty());
    ASSERT_TRUE(fs::exists(first_file));

    w->run_command("more");
    EXPECT_EQ(w->grid().row_count(), 100);
    // Grid rows start again at 1 with each batch, while the message counts rows of the whole
    // result.
    EXPECT_EQ(w->grid().cell(1, 1), "101");
    EXPECT_EQ(w->grid().cell(100, 1), "200");
    EXPECT_EQ(w->message_text().rfind("Rows 101 to 200 retrieved (", 0), 0u) << w->message_text();
    EXPECT_NE(w->message_text().find(
                  " secs). Note: your query is still active. You can close it with ctrl-Z."),
              std::string::npos)
        << w->message_text();
    EXPECT_FALSE(fs::exists(first_file)) << "the previous batch's long-value files go";
    const std::string second_file = lob_path(*w, 1, 2);
    EXPECT_TRUE(fs::exists(second_file));

    w->run_command("more");
    EXPECT_EQ(w->grid().row_count(), 50);
    EXPECT_EQ(w->grid().cell(1, 1), "201");
    EXPECT_EQ(w->message_text().rfind("Rows 201 to 250 retrieved (", 0), 0u) << w->message_text();
    // The short batch shows that the result has ended, so the statement is closed and the note
    // about an active query is gone.
    EXPECT_EQ(w->message_text().find("Note"), std::string::npos) << w->message_text();
    EXPECT_FALSE(w->more_rows);
    EXPECT_FALSE(w->command_state().more_shown);
    EXPECT_FALSE(w->menu_item("mengetmore")->isVisible());
    EXPECT_EQ(open_statements(), 0);
}

TEST_F(data_window_db, get_more_rows_appends_every_batch_and_says_when_none_came) {
    // 200 rows are exactly two batches. After the second one the window cannot know that nothing
    // follows, so more_rows stays true and it takes a third call to find out.
    make_rows("orders", 200);
    max_rows = 100;
    get_more_rows = true;
    get_more_append = true;
    // Switched on to show that batches of one result are joined without a blank row: with one in
    // between, the count would be 201 and row 101 would not hold "101".
    blank_line_between_results = true;
    data_display_window* w = query("select id from orders order by id");
    ASSERT_TRUE(w->more_rows);
    w->get_more_rows();
    ASSERT_TRUE(w->more_rows);
    w->get_more_rows();
    EXPECT_EQ(w->message_text().rfind("No more rows retrieved (", 0), 0u) << w->message_text();
    ASSERT_EQ(w->grid().row_count(), 200);
    for (std::int32_t r = 1; r <= 200; ++r)
        ASSERT_EQ(w->grid().cell(r, 1), std::to_string(r)) << "row " << r;
    EXPECT_FALSE(w->more_rows);
    EXPECT_EQ(open_statements(), 0);
}

// Regression: Close Query and Get More Rows acted on the statement while
// the window was still fetching, and Close Query freed it while another
// statement ran.
TEST_F(data_window_db, the_query_commands_wait_for_running_fetches_and_statements) {
    make_rows("orders", 150);
    max_rows = 100;
    get_more_rows = true;
    data_display_window* w = query("select id from orders order by id");
    ASSERT_TRUE(w->more_rows);
    // Set by hand, because a fetch really in progress could not be caught at a fixed point.
    w->fetching_data = true;
    for (const char* key : {"closequery", "more"}) {
        w->run_command(key);
        // Both commands are refused with a message, and the result stays open with its 100 rows.
        EXPECT_EQ(host_.messages().back(), "Function not available while data is being fetched");
        EXPECT_TRUE(w->more_rows) << key;
        EXPECT_EQ(w->grid().row_count(), 100) << key;
    }
    w->fetching_data = false;
    // While a statement runs the commands do nothing and say nothing, so the number of messages is
    // noted first and compared afterwards.
    const auto shown = host_.messages().size();
    query_running = true;
    w->run_command("closequery");
    w->run_command("more");
    // Put back before the checks, so that a failing one does not leave the global flag set for
    // what follows.
    query_running = false;
    EXPECT_EQ(host_.messages().size(), shown);
    EXPECT_TRUE(w->more_rows);
    EXPECT_EQ(open_statements(), 1);
    // With both flags clear the same command goes through and frees the statement, which shows
    // that the flags alone held it back.
    w->run_command("closequery");
    EXPECT_EQ(w->message_text(), "Query has been closed");
    EXPECT_EQ(open_statements(), 0);
}

TEST_F(data_window_db, hidden_columns_rewrite_the_statement_that_refresh_runs) {
    run("drop table if exists t3");
    run("create table t3 (a integer, b integer, c integer)");
    run("insert into t3 values (1, 2, 3)");
    data_display_window* w = query("select * from t3");
    ASSERT_NE(w, nullptr);
    grid_model& g = w->grid();
    // menhcol0 hides the column of the current cell, here column 2, which is b.
    g.set_current(1, 2);
    w->run_command("menhcol0");
    // A "*" cannot leave a column out, so it is replaced by the names of the visible columns.
    EXPECT_EQ(w->query.sql_text, "select a, c from t3");
    EXPECT_EQ(w->status_panel(1), "select a, c from t3");
    w->run_command("menhundo0");
    EXPECT_EQ(w->message_text(), "Column b has been re-displayed");
    // With nothing hidden any more the statement is the "*" form again and not a list of all three
    // names.
    EXPECT_EQ(w->query.sql_text, "select * from t3");

    g.set_current(1, 2);
    w->run_command("menhcol0");
    // The grid is filled from the rewritten statement: c moves up to column 2, where a column
    // merely hidden would still leave three.
    w->refresh_data(0, false);
    EXPECT_EQ(w->grid().col_count(), 2);
    EXPECT_EQ(w->grid().column(2).caption, "c");

    data_display_window* d = query("select distinct a, b from t3 where a = 1 order by a");
    ASSERT_NE(d, nullptr);
    d->grid().set_current(1, 2);
    d->run_command("menhcol0");
    // The rewrite replaces the column list alone; DISTINCT, the condition and the order are
    // carried over. DISTINCT comes out in capitals, which the undo below does not turn back.
    EXPECT_EQ(d->query.sql_text, "select DISTINCT a from t3 where a = 1 order by a");
    d->run_command("menhundo1");
    EXPECT_EQ(d->message_text(), "All hidden columns have been re-displayed");
    EXPECT_EQ(d->query.sql_text, "select DISTINCT a, b from t3 where a = 1 order by a");
}

TEST_F(data_window_db, hide_all_null_columns_and_columns_holding_one_value) {
    run("drop table if exists hv");
    run("create table hv (id integer, n integer, e varchar(5), s varchar(5))");
    // n is null in both rows, e is an empty text in both, and s holds a blank in one row and "x"
    // in the other.
    run("insert into hv values (1, null, '', ' '), (2, null, '', 'x')");
    data_display_window* w = query("select id, n, e, s from hv order by id");
    ASSERT_NE(w, nullptr);
    w->run_command("menhide0");
    EXPECT_EQ(w->message_text(), "1 column hidden");
    // Null and empty are kept apart: n is hidden, while e with its empty texts is not.
    EXPECT_TRUE(w->grid().column(2).hidden);
    EXPECT_EQ(w->query.sql_text, "select id, e, s from hv order by id");

    // "<b>" typed at the prompt asks for the empty value, which both rows of e hold. The answer is
    // queued first, since the command takes it while it runs.
    host_.inputs.push_back(std::string("<b>"));
    w->run_command("menhide1");
    EXPECT_EQ(w->message_text(), "1 column hidden");
    EXPECT_TRUE(w->grid().column(3).hidden);
    EXPECT_FALSE(w->grid().column(4).hidden) << "a blank is not empty";
    // No column holds this value throughout, so nothing is hidden and the message says so.
    host_.inputs.push_back(std::string("zz"));
    w->run_command("menhide1");
    EXPECT_EQ(w->message_text(), "No columns hidden");
    // An empty optional is a cancelled prompt; the message line still reads as before.
    host_.inputs.push_back(std::nullopt);
    w->run_command("menhide1");
    EXPECT_EQ(w->message_text(), "No columns hidden");

    w->run_command("menhundo1");
    EXPECT_EQ(w->message_text(), "All hidden columns have been re-displayed");
    // The undo brings back columns hidden by either command, and the statement returns to its full
    // list.
    for (std::int32_t c = 1; c <= 4; ++c) EXPECT_FALSE(w->grid().column(c).hidden);
    EXPECT_EQ(w->query.sql_text, "select id, n, e, s from hv order by id");
}

TEST_F(data_window_db, goto_after_the_sql_window_closed_and_whole_rows_selected) {
    make_rows("orders", 8);
    data_display_window* w = query("select id, name from orders order by id");
    ASSERT_NE(w, nullptr);
    // A grid_range is given as first row, last row, first column, last column. Rows 5 to 7 of
    // column 2 widen to columns 1 to 2 of the same rows.
    w->grid().set_selection({grid_range{5, 7, 2, 2}});
    w->run_command("menselrow");
    EXPECT_EQ(w->grid().selection(), (std::vector<grid_range>{grid_range{5, 7, 1, 2}}));

    // A plain widget that is not an open SQL window, so the command looks for it in vain and
    // reports that.
    QWidget gone;
    w->set_owner_windows(&gone, nullptr);
    w->run_command("mengotosql");
    EXPECT_EQ(host_.messages().back(), "Window cannot be found - may have been closed");
    // Cleared before gone is destroyed at the end of the test, so the data window is not left with
    // a pointer to it.
    w->set_owner_windows(nullptr, nullptr);
}

// Regression: a range drawn from right to left became a reversed selection.
TEST_F(data_window_db, select_columns_widens_a_range_drawn_either_way) {
    make_rows("orders", 4);
    data_display_window* w = query("select id, name from orders order by id");
    ASSERT_NE(w, nullptr);
    const grid_range whole{1, w->grid().row_count(), 1, 2};
    // The first range has both its rows and its columns reversed, the second runs forward; both
    // have to become the same whole-column selection.
    for (const grid_range& drawn : {grid_range{3, 2, 2, 1}, grid_range{2, 3, 1, 2}}) {
        w->grid().set_selection({drawn});
        w->run_command("menselcol");
        EXPECT_EQ(w->grid().selection(), (std::vector<grid_range>{whole}));
    }
}

// The pop-up of a cell is about the cell right-clicked: it becomes the
// current cell, the select items and Search Table are offered, and "Copy LOB
// File to ..." only on a value kept in a file.
TEST_F(data_window_db, the_cell_popup_offers_the_commands_of_the_cell_under_the_pointer) {
    make_docs(4);
    data_display_window* w = query("select id, body from docs order by id");
    ASSERT_NE(w, nullptr);
    // The window has to be on screen and laid out before the cells have a place that can be
    // clicked.
    w->show();
    QApplication::processEvents();
    grid_table_view* v = w->grid_view()->table();
    // Each case names the cell to click, whether it holds a file value, one item to run and the
    // selection that item has to leave in the 4 by 2 grid.
    const struct {
        std::int32_t row, col;
        bool lob_item;
        const char* item;
        grid_range selected;
    } cases[] = {{2, 1, false, "Select Row", {2, 2, 1, 2}},
                 {3, 2, true, "Select Column", {1, 4, 2, 2}},
                 {4, 1, false, "Select All", {1, 4, 1, 2}}};
    for (const auto& k : cases) {
        SCOPED_TRACE("cell " + std::to_string(k.row) + "," + std::to_string(k.col));
        w->grid().clear_selection();
        // Puts the current cell elsewhere, so that the click itself must be what moves it to the
        // cell under the pointer.
        w->grid().set_current(1, 1);
        // The click goes to the viewport, since the positions given by visualRect are relative to
        // it.
        QTest::mouseClick(v->viewport(), Qt::RightButton, {},
                          v->visualRect(v->index_of(k.row, k.col)).center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(w->grid().current_row(), k.row);
        EXPECT_EQ(w->grid().current_col(), k.col);
        std::vector<std::string> shown;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible()) {
                shown.push_back(from_q(a->text()));
                // Keeps the action to run, while shown collects the visible labels for the checks
                // below.
                if (a->text() == k.item) chosen = a;
            }
        for (const char* item : {"Select All", "Select Column", "Select Row", "Search Table"})
            EXPECT_NE(std::find(shown.begin(), shown.end(), item), shown.end()) << item;
        EXPECT_EQ(std::find(shown.begin(), shown.end(), "&Copy LOB File to ...") != shown.end(),
                  k.lob_item);
        // The pop-up is closed before its action is triggered directly, so that no open menu takes
        // the mouse in the next round.
        menu->close();
        QApplication::processEvents();
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        EXPECT_EQ(w->grid().selection(), (std::vector<grid_range>{k.selected}));
    }
}

TEST_F(data_window_db, grid_hints_shift_ranges_and_the_pivot_last_row) {
    make_rows("orders", 5);
    data_display_window* w = query("select id, name from orders order by id");
    ASSERT_NE(w, nullptr);
    grid_widget* view = w->grid_view();
    grid_model& g = w->grid();
    view->show();
    QApplication::processEvents();

    // A click on a short value hints at the row view; a key that would
    // change a value hints at Edit Mode.
    g.set_current(2, 2);
    // The message left by the query is still there, so the click may not put its hint over it.
    const std::string shown = w->message_text();
    emit view->click();
    EXPECT_EQ(w->message_text(), shown) << "a message already shown stays";
    // With the line empty the same click does show the hint.
    w->status_bar().set_text("");
    emit view->click();
    EXPECT_EQ(w->message_text(),
              "Note: to view a row in detail hit F2, or right-click for other options");
    // Outside Edit Mode a letter changes nothing in the grid and brings up the note on how to
    // update a row.
    QTest::keyClick(view->table(), Qt::Key_A);
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(),
              "Note: if you want to update the row, hit Edit Data->Edit Mode (or Ctrl-E)");

    // Shift held: every move selects the rectangle from where it went down.
    g.set_current(2, 1);
    view->apply_appearance();
    // A key press without its release leaves Shift held, with cell (2, 1) as the fixed corner.
    QTest::keyPress(view->table(), Qt::Key_Shift);
    g.set_current(4, 2);
    view->apply_appearance();
    QApplication::processEvents();
    // The move to (4, 2) spans rows 2 to 4 and columns 1 to 2, counted from that corner.
    EXPECT_EQ(g.selection(), (std::vector<grid_range>{grid_range{2, 4, 1, 2}}));
    EXPECT_EQ(w->message_text().rfind("Selection: Rows 2 to 4", 0), 0u) << w->message_text();
    QTest::keyRelease(view->table(), Qt::Key_Shift);
    g.set_current(5, 1);
    view->apply_appearance();
    QApplication::processEvents();
    // Once Shift is released a move changes the current cell and leaves the selection alone.
    EXPECT_EQ(g.selection(), (std::vector<grid_range>{grid_range{2, 4, 1, 2}}));

    // In a pivot display the last row (its totals) stays last whatever the sort.
    w->set_pivot();
    // Taken before sorting, so both sort orders can be held against it.
    const std::string last(g.cell(5, 2));
    QHeaderView* heading = view->table()->horizontalHeader();
    // Two clicks on the same heading sort one way and then the other.
    for (int click = 0; click < 2; ++click) {
        emit heading->sectionClicked(0);
        EXPECT_EQ(std::string(g.cell(5, 2)), last) << click;
    }
    // After the second click the ids run downwards. Row 5 takes no part in the sort, so the
    // largest of the other four, 4, is on top.
    EXPECT_EQ(std::string(g.cell(1, 1)), "4");
}

// Regression: Save Results wrote the layout and the history record before
// (and whether or not) the results were written, without asking first.
TEST_F(data_window_db, save_results_answered_no_touches_nothing) {
    make_rows("orders", 3);
    // Points the history into the test's folder, where its absence can be checked.
    hist_file = dir_.file("hist.txt");
    data_display_window* w = query("select id from orders");
    ASSERT_NE(w, nullptr);
    w->sqlsave_entry = "k1";
    const std::string grd = dir_.file("old.grd");
    // An existing file makes the command ask before it overwrites.
    std::ofstream(grd) << "old";
    // The answers wait in queues that the command empties as it goes: first the file to save to,
    // then the reply to the overwrite question.
    host_.file_choices.push_back(file_dialog_answer{grd, 2});
    host_.answers.push_back(msg_answer::no);
    w->run_command("mensave");
    EXPECT_EQ(host_.messages().back(), "Overwrite contents of " + grd + "?");
    // After a No the file keeps its contents and neither a layout nor a history file appears.
    EXPECT_EQ(read_file_bytes(grd), "old");
    EXPECT_FALSE(fs::exists(dir_.file("old_layout.txt")));
    EXPECT_FALSE(fs::exists(hist_file));

    host_.file_choices.push_back(file_dialog_answer{grd, 2});
    host_.answers.push_back(msg_answer::yes);
    w->run_command("mensave");
    // The same steps with a Yes write all three, which shows that the answer made the difference.
    EXPECT_NE(read_file_bytes(grd), "old");
    EXPECT_TRUE(fs::exists(dir_.file("old_layout.txt")));
    ASSERT_TRUE(fs::exists(hist_file));
}

TEST_F(data_window_db, rows_shown_or_excluded_by_the_value_of_a_cell) {
    run("drop table if exists people");
    run("create table people (id integer, name varchar(20))");
    run("insert into people values (1, 'O''Brien'), (2, null), (3, 'Smith')");
    data_display_window* w = query("select id, name from people order by id");
    ASSERT_NE(w, nullptr);
    // These commands take their cell from rowno and datacolno, so both are set here instead of the
    // grid's current cell. Column 2 is the name.
    auto pick = [w](std::int32_t row, const char* key) {
        w->rowno = row;
        w->datacolno = 2;
        w->run_command(key);
    };
    pick(1, "menshowval0");
    // The quote inside the value is doubled, or it would end the SQL literal after the O.
    EXPECT_NE(w->query.sql_text.find("where name='O''Brien'"), std::string::npos)
        << w->query.sql_text;
    ASSERT_EQ(w->grid().row_count(), 1);
    EXPECT_EQ(w->grid().cell(1, 1), "1");
    // The row number refers to the grid as it is now, with one row. This command takes the
    // condition out again and all three rows return.
    pick(1, "menshowval2");
    EXPECT_EQ(w->query.sql_text, "select id, name from people order by id");
    ASSERT_EQ(w->grid().row_count(), 3);
    pick(2, "menshowval0");
    // A null cell needs "is NULL", because a comparison with "=" is not true for any null.
    EXPECT_NE(w->query.sql_text.find("where name is NULL"), std::string::npos) << w->query.sql_text;
    ASSERT_EQ(w->grid().row_count(), 1);
    pick(1, "menshowval1");
    // The new condition takes the place of the old one. Had both been kept, no row could meet them
    // and the count would be 0 instead of 2.
    EXPECT_NE(w->query.sql_text.find("where name is NOT NULL"), std::string::npos)
        << w->query.sql_text;
    EXPECT_EQ(w->grid().row_count(), 2);

    w->grid().set_current(1, 2);
    // A total works on the current cell, set just before to the name column, and is refused there.
    w->run_command("mentot");
    EXPECT_EQ(host_.messages().back(), "Column is not numeric");
}

TEST_F(data_window_db, export_results_writes_the_visible_columns_in_grid_order) {
    run("drop table if exists t3");
    run("create table t3 (a integer, b varchar(9), c varchar(9))");
    run("insert into t3 values (1, 'two', 'three')");
    data_display_window* w = query("select a, b, c from t3");
    ASSERT_NE(w, nullptr);
    w->grid().set_current(1, 2);
    w->run_command("menhcol0");
    const std::string out = dir_.file("out.csv");
    std::vector<std::string> offered;
    // The answer is set up before the command runs, since the dialog is filled in from inside it.
    // offered receives the columns that the dialog lists.
    answer_export_dialog(
        [&](export_options& o) {
            o.file = out;
            o.delim = ",";
            o.header = true;
        },
        &offered);
    w->run_command("export");
    EXPECT_EQ(offered, (std::vector<std::string>{"a", "c"}));
    const std::string text = read_file_bytes(out);
    // Compares the first line with its line end, so an extra column at its end would show.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "a,c\r\n") << text;
    EXPECT_NE(text.find("1,\"three\""), std::string::npos) << text;
    // The hidden column must be missing from the data as well as from the header.
    EXPECT_EQ(text.find("two"), std::string::npos) << text;
    EXPECT_NE(w->message_text().find("written to " + out), std::string::npos) << w->message_text();
}

// SQLite's driver reads a text only up to its first NUL: the grid's export
// wrote a text holding one cut there. It writes the text whole.
TEST_F(data_window_db, export_results_writes_a_text_holding_a_nul_whole) {
    if (conns[1].dbms_type == "P") GTEST_SKIP() << "PostgreSQL's text holds no NUL";
    run("drop table if exists tn");
    run("create table tn (a integer, t text)");
    run(conns[1].dbms_type == "Y" ? "insert into tn values (1, concat('a', char(0), 'b'))"
                                  : "insert into tn values (1, 'a' || char(0) || 'b')");
    data_display_window* w = query("select a, t from tn");
    ASSERT_NE(w, nullptr);
    const std::string out = dir_.file("nul.csv");
    answer_export_dialog([&](export_options& o) {
        o.file = out;
        o.delim = ",";
        o.header = true;
    });
    w->run_command("export");
    // The NUL is added as a string of one character, because inside a plain literal it would end
    // the text when the literal is turned into a std::string.
    EXPECT_EQ(read_file_bytes(out), "a,t\r\n1,\"a" + std::string(1, '\0') + "b\"\r\n");
}

// After an export of a result of three columns every later query of the
// session showed only three ("Only the first 3 of 8 result columns are
// shown (the most result columns option is 3)"), and every later export
// wrote three. Each result keeps all its columns, whatever ran before.
TEST_F(data_window_db, an_export_leaves_every_later_result_all_its_columns) {
    // The callback below holds out by reference. Giving it a new value later sends the second
    // export to another file without setting up the dialog again.
    std::string out = dir_.file("narrow.csv");
    answer_export_dialog([&](export_options& o) {
        o.file = out;
        o.delim = ",";
        o.header = true;
    });
    data_display_window* narrow = query("select 1 a, 2 b, 3 c");
    ASSERT_NE(narrow, nullptr);
    narrow->run_command("export");
    data_display_window* wide = query("select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h");
    ASSERT_NE(wide, nullptr);
    // The export of three columns ran just before, so a limit left behind by it would show here as
    // a grid of three.
    EXPECT_EQ(wide->grid().col_count(), 8);
    out = dir_.file("wide.csv");
    wide->run_command("export");
    const std::string text = read_file_bytes(out);
    // The second export is checked too, since it could be cut even when the grid is complete.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "a,b,c,d,e,f,g,h\r\n") << text;
}

// F7 on a result the display limit stopped at 50 of 4,000 rows, Max Rows
// 0 "(0 for no limit)": "50 rows of data written", and the file held 50
// rows. The window fetches the rest before it writes its grid.
TEST_F(data_window_db, export_results_writes_every_row_of_a_result_cut_by_the_display_limit) {
    make_rows("orders", 4000);
    // This limits what is shown; the export has its own limit in o.maxrows, set to 0 below for
    // none.
    max_rows = 50;
    get_more_rows = true;  // the shipped default: the result stays open
    data_display_window* w = query("select * from orders order by id");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->grid().row_count(), 50);
    // The statement has to be open still, as the export gets the remaining 3950 rows from it.
    ASSERT_TRUE(w->more_rows);
    const std::string out = dir_.file("orders.csv");
    answer_export_dialog([&](export_options& o) {
        o.file = out;
        o.maxrows = 0;
    });
    w->run_command("export");
    // The whole file is compared, so a row lost or written twice where the 50 shown rows meet the
    // fetched ones would be found.
    std::string expected = "id,name\r\n";
    for (int i = 1; i <= 4000; ++i)
        expected += std::to_string(i) + ",\"name " + std::to_string(i) + "\"\r\n";
    EXPECT_EQ(read_file_bytes(out), expected);
    EXPECT_EQ(w->message_text().rfind("4000 rows written to " + out, 0), 0u) << w->message_text();
    EXPECT_EQ(max_rows, 50) << "the display limit is the user's again";
}

TEST_F(data_window_db, export_to_excel_writes_a_workbook_and_keeps_the_grid_types) {
    run("drop table if exists xl");
    run("create table xl (n integer, m integer)");
    run("insert into xl values (1, 5), (2, null)");
    data_display_window* w = query("select n, m from xl order by n");
    ASSERT_NE(w, nullptr);
    // Noted before the export, because the workbook treats this column as text and the grid must
    // not take that over.
    const auto m_type = w->grid().column(2).type;
    const std::string book = dir_.file("grid.xlsx");
    // With the file already there the command has to ask, and the No below must leave it as it is.
    std::ofstream(book) << "old";
    host_.file_choices.push_back(file_dialog_answer{book, 1});
    host_.answers.push_back(msg_answer::no);
    w->run_command("menexgrid");
    EXPECT_EQ(host_.messages().back(), "File " + book + " already exists - overwrite this?");
    EXPECT_EQ(read_file_bytes(book), "old");

    host_.file_choices.push_back(file_dialog_answer{book, 1});
    host_.answers.push_back(msg_answer::yes);
    w->run_command("menexgrid");
    EXPECT_EQ(w->message_text(), "Grid exported to " + book);
    platform::xlsx_book read;
    std::string err;
    ASSERT_TRUE(platform::read_xlsx(book, read, err)) << err;
    ASSERT_FALSE(read.sheets.empty());
    const platform::xlsx_sheet& s = read.sheets.front();
    // Workbook cells count from 0 and row 0 has the captions, so (1, 0) and (1, 1) are the first
    // data row.
    const platform::xlsx_cell* n = s.find(1, 0);
    const platform::xlsx_cell* m = s.find(1, 1);
    ASSERT_TRUE(n && m);
    EXPECT_EQ(n->type, platform::xlsx_type::number) << "a numeric column stays numeric";
    // One null in m makes the whole column text, so even its 5 is stored as the text "5".
    EXPECT_EQ(m->type, platform::xlsx_type::text) << "a column holding the null text is text";
    EXPECT_EQ(m->text, "5");
    EXPECT_EQ(w->grid().column(2).type, m_type);
}

// Export to Excel wrote its workbook under a hidden name of its own and,
// when that failed, named the hidden file; when putting it in place failed
// it said only "Unable to write <path>". The workbook goes through the one
// way outputs replace files: the old file stays whole, no part file is
// left, and the message names the file and the cause.
TEST_F(data_window_db, export_to_excel_that_cannot_write_names_the_cause_and_keeps_the_old_file) {
    data_display_window* w = query("select 1 a, 'one' b");
    ASSERT_NE(w, nullptr);
    // The two cases fail at different points: with the size limit a file can be started but not
    // finished, in the read-only folder nothing can be created at all.
    struct fault_case {
        const char* what;
        bool read_only;  // the folder mounted read-only, else the file size limit
        std::string cause;
    };
    const fault_case cases[] = {
        {"file size limit", false,
         "the file size limit (ulimit -f) does not let the file grow larger"},
        {"read-only folder", true, "Read-only file system"},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir_.file(c.read_only ? "ro" : "limited");
        std::filesystem::create_directories(folder);
        bool mounted = false;
        if (c.read_only) {
            // Mounting needs rights that the test may not have; then the rest is skipped, after
            // the size limit case has already run.
            if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) {
                GTEST_SKIP() << "no tmpfs: " << std::strerror(errno);
            }
            mounted = true;
        }
        const std::string book = folder + "/grid.xlsx";
        // Written while the folder can still be changed. The remount to read-only has to come
        // after it.
        write_file_bytes(book, "old");
        if (c.read_only) {
            ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
        }
        host_.file_choices.push_back(file_dialog_answer{book, 1});
        host_.answers.push_back(msg_answer::yes);
        {
            // Lives in a block of its own, so the limit is lifted as soon as the command returns
            // and cannot disturb the checks. The optional stays empty in the read-only case.
            std::optional<file_size_limit> limit;
            if (!c.read_only) limit.emplace(2048, true);
            w->run_command("menexgrid");
        }
        const std::string said = "Export file " + book + " cannot be written: " + c.cause;
        EXPECT_EQ(w->message_text().rfind(said, 0), 0u) << w->message_text();
        // The reason appears both in the message line of the window and in the message shown by
        // the host.
        EXPECT_EQ(host_.messages().back(), w->message_text());
        EXPECT_EQ(read_file_bytes(book), "old");
        // Collects whatever lies beside the old workbook; an unfinished part file left behind
        // would be listed here by name.
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename() != "grid.xlsx") left.push_back(e.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{});
        // MNT_DETACH takes the mount out of the folder tree at once even if something still uses
        // it, so the test folder can be removed.
        if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
    }
}

// Export to Excel left its workbook for the next end-of-export message of
// any window: a later Export Results of another window brought that
// workbook to the front, by the name it was written under before it took
// its place. The workbook belongs to the export that wrote it.
TEST_F(data_window_db, an_excel_export_leaves_no_workbook_to_another_window) {
    std::vector<std::string> opened;
    // Takes the place of the opening of documents and notes each path, so nothing is really
    // opened.
    hooks().open_document = [&opened](const std::string& p) {
        opened.push_back(p);
        return true;
    };
    data_display_window* first = query("select 1 a");
    ASSERT_NE(first, nullptr);
    const std::string book = dir_.file("first.xlsx");
    // No overwrite answer is queued because first.xlsx does not exist yet.
    host_.file_choices.push_back(file_dialog_answer{book, 1});
    first->run_command("menexgrid");
    EXPECT_EQ(first->message_text(), "Grid exported to " + book);
    data_display_window* second = query("select 2 b");
    ASSERT_NE(second, nullptr);
    const std::string out = dir_.file("second.csv");
    answer_export_dialog([&](export_options& o) {
        o.file = out;
        // Asks for the message at the end of the export, the point where a workbook left over from
        // the first window would be opened.
        o.prompt = true;
    });
    second->run_command("export");
    // The hook refers to the local list and has to go before that list does.
    hooks().open_document = nullptr;
    EXPECT_EQ(read_file_bytes(out).rfind("b\r\n2", 0), 0u) << read_file_bytes(out);
    EXPECT_EQ(opened, std::vector<std::string>{});
}

TEST_F(data_window_db, relationship_editor_saves_complete_rows_and_keeps_refused_ones) {
    conns[1].udr_file = dir_.file("rel.udr");
    // One stored relationship with its fields separated by ";": the two tables, the join type and,
    // further on, one column from each side.
    test::write_file_bytes(conns[1].udr_file, "orders;customers;Left;old;1;cust_id;id;;n;n;;\r\n");
    user_relationships_window w(nullptr, 1, "orders", false, true);
    platform::grid_model& g = w.sgjoins->model();
    ASSERT_EQ(g.row_count(), 1);
    EXPECT_EQ(std::string(g.cell(1, 3)), "cust_id");
    // Loading the file into the grid does not count as a change.
    EXPECT_FALSE(w.changed());
    // Typing column lists needs both tables.
    const std::int32_t r = g.add_row();
    bool cancel = false;
    // The signal is sent by hand with column 3 of the new row, whose table names are still empty;
    // the handler refuses through the reference.
    emit w.sgjoins->before_edit(r, 3, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(host_.messages().back(), "Select the table names first");
    // A complete row whose column names hold a comma and whose description
    // holds ";", a row with lists of different lengths, an incomplete row.
    const std::vector<std::vector<std::string>> rows = {
        {"lines", "orders", "\"a,b\",c", "x,y", "", "Inner", "", "1", "one;two", "0", ""},
        {"lines", "items", "a,b", "x", "", "Inner", "", "0", "", "0", ""},
        {"only_from", "", "", "", "", "", "", "", "", "", ""}};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The first set of values goes into the row added above, the other two get rows of their
        // own.
        const std::int32_t row = k == 0 ? r : g.add_row();
        // The values count from 0 and the grid columns from 1.
        for (int c = 0; c < 11; ++c) g.set_cell(row, c + 1, rows[k][static_cast<std::size_t>(c)]);
    }
    // The result is false because one row is refused, yet the complete row is written all the
    // same. The refused one lists two columns on one side, a and b, and just x on the other.
    EXPECT_FALSE(w.save());
    EXPECT_NE(host_.messages().back().find("Row 3 (lines to items)"), std::string::npos);
    const std::string file = test::read_file_bytes(conns[1].udr_file);
    EXPECT_EQ(file.find("items"), std::string::npos);
    // ";" separates the fields in the file, so the one inside the description is stored as a
    // comma.
    EXPECT_NE(file.find("one,two"), std::string::npos);
    // Read back: the comma name is one column; the refused row stays unsaved.
    ASSERT_EQ(g.row_count(), 3);
    EXPECT_EQ(std::string(g.cell(2, 3)), "\"a,b\",c");
    // Typed as empty and filled in by the save: the quoted name and c make two columns.
    EXPECT_EQ(std::string(g.cell(2, 5)), "2");
    EXPECT_EQ(std::string(g.cell(3, 2)), "items");
    // The key "*" marks a row that is not in the file, which is also why the editor still counts
    // as changed.
    EXPECT_EQ(std::string(g.row_key(3)), "*");
    EXPECT_TRUE(w.changed());
    std::array<std::string, max_join_cols + 1> cols;
    // Names are stored from index 1 on, which is why the array has one place more than
    // max_join_cols.
    ASSERT_EQ(udr_cols_parse(std::string(g.cell(2, 3)), cols), 2);
    // The quotes are removed and the comma stays part of the name.
    EXPECT_EQ(cols[1], "a,b");
    // Close with changes: No keeps the file as saved.
    host_.answers.push_back(msg_answer::no);
    w.close_editor();
    EXPECT_EQ(test::read_file_bytes(conns[1].udr_file), file);
}

}  // namespace
}  // namespace vyx::test
