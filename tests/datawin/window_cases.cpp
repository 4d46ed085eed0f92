// The Data Display window against a real database: results, Get More
// Rows, Close Query and the lock, Refresh keeping the view, saved results,
// group calculations and totals, layouts, related rows and long values.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/general.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/result_grids.h"
#include "core/state.h"
#include "datawin/data_find_dialog.h"
#include "datawin/datawin_state.h"
#include "datawin/format_data.h"
#include "datawin/format_data_dialog.h"
#include "datawin/group_calcs.h"
#include "datawin/group_calculations_dialog.h"
#include "datawin/preview_sql_window.h"
#include "datawin/row_stmts.h"
#include "datawin/totals.h"
#include "exec/exec_hooks.h"
#include "exec/history_file.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/transactions.h"
#include "platform/grid_model.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "support/event_loop.h"
#include "support/native_client.h"
#include "support/run_keys_case.h"
#include "support/test_env.h"
#include "window_fixture.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"

namespace vyx::test {
namespace {

namespace fs = std::filesystem;
using namespace platform;

std::vector<std::string> column_texts(const grid_model& g, std::int32_t col) {
    std::vector<std::string> out;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (!g.is_group_row(r)) out.emplace_back(g.cell(r, col));
    return out;
}

TEST_F(data_window_db, a_result_fills_the_window_with_its_status_and_caption) {
    make_rows("orders", 5);
    data_display_window* w = query("select id, name from orders order by id");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(form_name(w), "dbadata");
    EXPECT_EQ(w->grid().row_count(), 5);
    EXPECT_EQ(w->grid().cell(5, 2), "name 5");
    EXPECT_EQ(w->status_panel(3), "5 rows");
    EXPECT_EQ(w->status_panel(4), "2 cols");
    EXPECT_EQ(w->status_panel(1), "select id, name from orders order by id");
    EXPECT_EQ(w->status_panel(7), w->data_display_window_dbname);
    EXPECT_NE(w->windowTitle().toStdString().find("Results - "), std::string::npos);
    EXPECT_EQ(w->query.layout_table, "orders");
    EXPECT_TRUE(w->command_state().refresh);
    EXPECT_FALSE(w->command_state().more_shown);
    EXPECT_FALSE(w->data_display_window_locked());
    EXPECT_EQ(open_statements(), 0);

    // An idle window is reused for the next result.
    data_display_window* again = query("select name from orders where id < 3");
    EXPECT_EQ(again, w);
    EXPECT_EQ(w->grid().row_count(), 2);
    EXPECT_EQ(w->status_panel(4), "1 col");
}

TEST_F(data_window_db, get_more_rows_continues_and_close_query_frees_the_statement) {
    make_rows("orders", 250);
    max_rows = 100;
    get_more_rows = true;
    get_more_append = true;
    data_display_window* w = query("select id from orders order by id");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->more_rows);
    EXPECT_TRUE(w->data_display_window_locked());
    EXPECT_EQ(open_statements(), 1);
    EXPECT_NE(w->message_text().find(". Note: your query is still active. You can close it with "
                                     "ctrl-Z."),
              std::string::npos)
        << w->message_text();
    EXPECT_TRUE(w->command_state().more_shown);
    EXPECT_FALSE(w->command_state().edit_mode);
    EXPECT_FALSE(w->command_state().lock);

    // A locked window is not reused: the next result gets a window of its own.
    data_display_window* other = query("select 1 as x");
    EXPECT_NE(other, w);

    w->get_more_rows();
    EXPECT_EQ(w->grid().row_count(), 200);
    EXPECT_EQ(w->grid().cell(200, 1), "200");
    EXPECT_TRUE(w->more_rows);
    w->get_more_rows();
    EXPECT_EQ(w->grid().row_count(), 250);
    EXPECT_FALSE(w->more_rows);
    EXPECT_EQ(open_statements(), 0);

    data_display_window* third = query("select id from orders order by id");
    ASSERT_TRUE(third->more_rows);
    EXPECT_EQ(open_statements(), 1);
    third->run_command("closequery");
    EXPECT_FALSE(third->more_rows);
    EXPECT_EQ(third->message_text(), "Query has been closed");
    EXPECT_EQ(open_statements(), 0);
    EXPECT_TRUE(third->command_state().lock);
}

// The rows Get More Rows appends are read through the window's own
// statement, whatever another window ran meanwhile: they used to be
// converted by the columns of the statement described last (with fewer of
// them the appended rows lost their later values; with more, the fetch read
// past the window's columns). The database's own client judges the rows.
TEST_F(data_window_db, get_more_rows_reads_its_own_columns_after_another_window_ran_a_query) {
    make_rows("orders", 30);
    const std::string conn_str = pg      ? pg_connection_string()
                                 : maria ? mariadb_connection_string()
                                         : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    const std::string columns = "id, name, id * 3 as tripled";
    const std::string expected =
        native_query(conn_str, "select " + columns + " from orders where id <= 20 order by id");
    const char* others[] = {
        "select 'x' as only_one",
        "select 2.5 as a, 'b' as b, 7 as c, 'd' as d, 'e' as e, 'f' as f",
    };
    max_rows = 10;
    get_more_rows = true;
    get_more_append = true;
    for (const char* other_sql : others) {
        data_display_window* w = query("select " + columns + " from orders order by id");
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->more_rows);
        data_display_window* other = query(other_sql);
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other, w);
        w->get_more_rows();
        std::string shown;
        for (const std::vector<std::string>& row : grid_rows(w->grid())) {
            ASSERT_EQ(row.size(), 3u) << other_sql;
            shown += row[0] + "|" + row[1] + "|" + row[2] + "\n";
        }
        EXPECT_EQ(shown, expected) << other_sql;
        // The window still describes its own columns.
        ASSERT_GE(w->col_info.size(), 4u) << other_sql;
        EXPECT_EQ(w->col_info[3].name, "tripled") << other_sql;
        w->unload();
        other->unload();
    }
    EXPECT_EQ(open_statements(), 0);
}

// The seconds a status text shows ("... (1.52 secs)").
double shown_secs(const std::string& text) {
    const std::size_t at = text.find(" (");
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 2);
}

// Get More Rows counts the rows and the time of its own statement while
// another window runs a query as the fetch lets the windows run: the
// window's status, its count of rows and the statement it keeps open used
// to take the count of the other window's statement, which its prepare
// started afresh and its fetch counted on, and the status the seconds the
// other statement took to execute. The database's own client judges the
// rows.
TEST_F(data_window_db, get_more_rows_counts_its_own_rows_and_time_while_another_window_runs) {
    pumping_host pumping;
    scoped_host installed(pumping);
    make_rows("orders", 30);
    const std::string conn_str = pg      ? pg_connection_string()
                                 : maria ? mariadb_connection_string()
                                         : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    // A statement that takes a second and a half to execute (SQLite's
    // driver does a query's work at its first fetch, which the other
    // window's own fetch counts).
    const std::string slow = pg      ? "select pg_sleep(1.5) as slept"
                             : maria ? "select sleep(1.5) as slept"
                                     : "with recursive c(x) as (select 1 union all select x + 1 "
                                       "from c where x < 1000000) select count(*) from c";
    struct other_case {
        std::string sql;
        int rows;
        bool append;
        bool slow;
    };
    const other_case others[] = {
        {"select id from orders where id <= 3", 3, true, false},
        {"select name, id from orders where id > 25", 5, true, false},
        {"select id from orders where id <= 3", 3, false, false},
        {slow, 1, true, true},
    };
    max_rows = 10;
    get_more_rows = true;
    for (const other_case& o : others) {
        SCOPED_TRACE(o.sql + (o.append ? " (append)" : " (replace)"));
        get_more_append = o.append;
        data_display_window* w = query("select id, name from orders order by id");
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->more_rows);
        data_display_window* other = nullptr;
        QTimer::singleShot(0, [&] { other = query(o.sql); });
        w->get_more_rows();
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other, w);
        EXPECT_EQ(other->status_panel(3), plural_text("row", o.rows));
        const std::string where = o.append ? "id <= 20" : "id between 11 and 20";
        std::string shown;
        for (const std::vector<std::string>& row : grid_rows(w->grid()))
            shown += row[0] + "|" + row[1] + "\n";
        EXPECT_EQ(shown, native_query(conn_str, "select id, name from orders where " + where +
                                                    " order by id"));
        EXPECT_EQ(w->message_text().rfind("Rows 11 to 20 retrieved", 0), 0u) << w->message_text();
        EXPECT_EQ(w->fetched_rows, 20);
        if (o.slow) {
            EXPECT_LT(shown_secs(w->message_text()), shown_secs(other->message_text()))
                << w->message_text() << " against " << other->message_text();
        }
        EXPECT_TRUE(w->more_rows);
        // The next Get More Rows goes on from the window's own count.
        w->get_more_rows();
        EXPECT_EQ(w->message_text().rfind("Rows 21 to 30 retrieved", 0), 0u) << w->message_text();
        EXPECT_EQ(w->fetched_rows, 30);
        w->unload();
        other->unload();
        settle_events();
    }
    EXPECT_EQ(open_statements(), 0);
}

// A result cut at the row limit that cannot stay open says where the fetch
// stopped and where the limit is raised.
TEST_F(data_window_db, a_cut_result_that_cannot_go_on_says_the_limit_was_reached) {
    make_rows("orders", 30);
    max_rows = 20;
    last = new_sql_call(1, "select id from orders", "S", max_rows, fetch_rows);
    last.show_progress = true;
    do_sql(last);
    auto* w = dynamic_cast<data_display_window*>(last.window);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->more_rows);
    EXPECT_EQ(w->grid().row_count(), 20);
    const std::string text = w->message_text();
    EXPECT_EQ(text.rfind("First 20 rows displayed", 0), 0u) << text;
    EXPECT_NE(text.find(". Fetching stopped at the row limit after 20 rows. To display more rows, "
                        "use Options > Display Limits."),
              std::string::npos)
        << text;
}

// Regression: a window unlocked while its statement was open could be
// reused, and the reuse left the handle behind.
TEST_F(data_window_db, unlocking_closes_the_open_statement) {
    make_rows("orders", 150);
    max_rows = 100;
    get_more_rows = true;
    data_display_window* w = query("select id from orders");
    ASSERT_TRUE(w->more_rows);
    ASSERT_EQ(open_statements(), 1);
    w->run_command("menlock");
    EXPECT_FALSE(w->data_display_window_locked());
    EXPECT_FALSE(w->more_rows);
    EXPECT_EQ(open_statements(), 0);
    EXPECT_EQ(w->message_text(), "Form is no longer locked");
    w->run_command("menlock");
    EXPECT_EQ(w->message_text(), "Window is locked");
    w->run_command("menlock");

    max_rows = no_row_limit;
    EXPECT_EQ(query("select id from orders"), w);
    EXPECT_EQ(open_statements(), 0);

    // Closing a window with an open statement frees it too.
    max_rows = 100;
    data_display_window* open = query("select id from orders");
    ASSERT_EQ(open_statements(), 1);
    open->unload();
    EXPECT_EQ(open_statements(), 0);
}

// Refresh runs the window's statement again with the values it ran with,
// whatever another statement bound meanwhile (a NULL there once made the
// window's value NULL).
TEST_F(data_window_db, refresh_runs_with_its_own_values_beside_another_statement) {
    make_rows("orders", 3);
    std::string answer = "2";
    exec_hooks().parms_dialog = [&answer](const parms_request& asked) {
        parms_reply reply{parms_answer::run, asked.rows};
        for (parm_row& row : reply.rows) row.value = answer;
        return reply;
    };
    const std::string by_id = "select name from orders where id = ?";
    data_display_window* w = query(by_id);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(grid_rows(w->grid()), (std::vector<std::vector<std::string>>{{"name 2"}}));
    answer = "NULL";
    EXPECT_TRUE(select_rows(by_id).empty()) << last_call.msg;
    answer = "3";
    w->refresh_data(0, false);
    EXPECT_EQ(grid_rows(w->grid()), (std::vector<std::vector<std::string>>{{"name 2"}}));
    exec_hooks().parms_dialog = nullptr;
}

TEST_F(data_window_db, refresh_keeps_sort_grouping_filter_and_position) {
    make_rows("orders", 300);
    data_display_window* w = query("select id, name, id % 3 as grp from orders");
    ASSERT_NE(w, nullptr);
    grid_model& g = w->grid();
    g.edit_column(1).sort = sort_type::numeric;
    g.sort_by_column(1, sort_order::descending);
    g.add_group("3");
    g.edit_column(0).hidden = true;
    data_find_text = "name 29";
    data_find_text2.clear();
    find_style = 1;
    w->findit2(1);
    ASSERT_TRUE(w->has_filter());
    run("insert into orders values (301, 'name 2999')");

    w->refresh_data(0, false);
    EXPECT_EQ(w->grid().data_row_count(), 301);
    EXPECT_EQ(g.groups().size(), 1u);
    EXPECT_EQ(g.column(1).order, sort_order::descending);
    EXPECT_TRUE(g.column(0).hidden);
    EXPECT_TRUE(has_row_filter(g));
    std::vector<std::string> shown;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (!g.is_group_row(r) && !g.row_hidden(r)) shown.emplace_back(g.cell(r, 2));
    EXPECT_EQ(shown.size(), 12u);  // name 29, name 290 .. 299, name 2999

    // Full Refresh gives the rows as the run leaves them.
    w->refresh_data(1, false);
    EXPECT_TRUE(g.groups().empty());
    EXPECT_FALSE(has_row_filter(g));

    // Not while new rows wait to be applied.
    w->new_rows_pending = true;
    w->refresh_data(0, false);
    EXPECT_EQ(host_.messages().back(),
              "Cannot Refresh data while you have new rows pending. Apply or Remove these (see "
              "Edit Data)");
    w->new_rows_pending = false;
}

TEST_F(data_window_db, a_type_aware_heading_sort_says_sorting_and_gives_the_message_back) {
    make_rows("orders", 30);
    data_display_window* w = query("select id, name from orders");
    ASSERT_NE(w, nullptr);
    // What the message line says while the rows are sorted: this slot runs
    // after the window's own.
    std::string during;
    QObject::connect(w->grid_view(), &grid_widget::before_sort, w,
                     [&](std::int32_t) { during = w->message_text(); });
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed);
        typed_sort = typed;
        w->status_bar().set_text("before the sort");
        during.clear();
        emit w->grid_view()->table()->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(during, typed ? "Sorting....." : "before the sort");
        EXPECT_EQ(w->message_text(), "before the sort");
    }
    typed_sort = false;
}

TEST_F(data_window_db, the_help_menu_lists_whats_new_after_quick_start) {
    data_display_window* w = query("select 1 as one");
    ASSERT_NE(w, nullptr);
    auto* help = w->findChild<QMenu*>("menhelpt");
    ASSERT_NE(help, nullptr);
    std::vector<std::string> texts;
    for (QAction* a : help->actions()) texts.push_back(from_q(a->text()));
    const auto quick = std::find(texts.begin(), texts.end(), "Quick Start");
    ASSERT_NE(quick, texts.end());
    ASSERT_NE(quick + 1, texts.end());
    EXPECT_EQ(quick[1], "What's New");
    // It opens the help's page of what is new.
    QAction* whats_new = w->menu_item("menwn");
    ASSERT_NE(whats_new, nullptr);
    const std::string saved = help_file;
    help_file = dir_.file("index.html");
    const std::string page = help_topic_page(23);
    test::write_file_bytes(help_file, "<html></html>");
    test::write_file_bytes(dir_.file(page.substr(0, page.find('#'))), "<html></html>");
    QTextBrowser opened;
    QDesktopServices::setUrlHandler("file", &opened, "setSource");
    whats_new->trigger();
    QDesktopServices::unsetUrlHandler("file");
    help_file = saved;
    EXPECT_EQ(from_q(opened.source().fileName()), page.substr(0, page.find('#')));
}

TEST_F(data_window_db, saved_results_read_back_without_a_connection) {
    make_rows("orders", 4);
    run("update orders set name = 'tab\there' where id = 2");
    data_display_window* w = query("select id,\r\n  name\r\nfrom orders order by id");
    ASSERT_NE(w, nullptr);
    const std::string grd = dir_.file("june.grd");
    host_.file_choices.push_back(file_dialog_answer{grd, 2});
    w->run_command("mensave");
    ASSERT_TRUE(fs::exists(grd));
    EXPECT_TRUE(fs::exists(dir_.file("june_layout.txt")));
    EXPECT_EQ(host_.messages().back(), "Query Results written to " + grd);
    const std::string name = w->data_display_window_dbname;
    ASSERT_EQ(close_connection(1), "");

    open_saved_results(grd);
    QWidget* newest = nullptr;
    for (QWidget* f : loaded_forms())
        if (form_name(f) == "dbadata") newest = f;
    auto* back = dynamic_cast<data_display_window*>(newest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->grid().row_count(), 4);
    EXPECT_EQ(back->grid().cell(2, 2), "tab\there");
    EXPECT_EQ(back->grid().column(2).caption, "name");
    EXPECT_EQ(back->data_display_window_dbnum, 0);
    EXPECT_EQ(back->query.sql_text, "select id,\r\n  name\r\nfrom orders order by id");
    EXPECT_TRUE(back->is_retrieved);
    EXPECT_EQ(host_.messages().back(), "Cannot connect to database " + name +
                                           ". Some functions of the results-display may not be "
                                           "available");
    back->refresh_data(0, false);
    EXPECT_EQ(host_.messages().back(),
              "Function not available as you are not connected to database " + name);
    back->run_command("mencols");
    EXPECT_EQ(host_.messages().back(), "Column Info not available for a Retrieved Query");

    // The connection of that name is back: the next activation finds it.
    sign_on_db();
    back->Form_Activate();
    EXPECT_EQ(back->data_display_window_dbnum, 1);
    EXPECT_TRUE(back->data_display_window_dbsactive);
    EXPECT_TRUE(back->check_dbs_active());
}

TEST_F(data_window_db, group_calculations_and_totals) {
    for (const char* t : {"sales"}) run(std::string("drop table if exists ") + t);
    run("create table sales (region varchar(10), amount integer)");
    run("insert into sales values ('north', 10), ('south', 5), ('north', 20)");
    data_display_window* w = query("select region, amount from sales");
    ASSERT_NE(w, nullptr);
    grid_model& g = w->grid();
    w->run_command("mencalc");
    EXPECT_EQ(host_.messages().back(),
              "This function can only be used when the data has been grouped");
    g.edit_column(2).type = value_type::decimal;
    g.add_group("1");
    w->show_expand_buttons();
    EXPECT_TRUE(w->menu_item("menexp0")->isEnabled());

    group_calculations_dialog dlg(g);
    grid_model& ticks = dlg.ticks();
    ASSERT_EQ(ticks.row_count(), 2);
    EXPECT_TRUE(ticks.cell_read_only(1, 2)) << "region is not numeric: no Sum";
    ticks.set_cell(2, 2, "1");  // Sum of amount
    dlg.sample_text(2, 2);
    ticks.set_cell(1, 6, "1");  // Count of region
    dlg.sample_text(1, 6);
    EXPECT_EQ(dlg.footer_box()->text().toStdString(),
              "'Count of region is ' & GroupCalc(1)  & ' Sum of amount is ' & GroupCalc(2) ");
    dlg.header_box()->setText("GroupCalc(3)");
    EXPECT_FALSE(dlg.comok());
    EXPECT_EQ(host_.messages().back(), "Formula contains an invalid GroupCalc");
    dlg.header_box()->setText("GroupCalc(2");
    EXPECT_FALSE(dlg.comok());
    EXPECT_EQ(host_.messages().back().rfind("Error applying totals: ", 0), 0u);
    dlg.header_box()->clear();
    EXPECT_TRUE(dlg.comok());
    bool seen = false;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (g.group_row_text(r) == "Count of region is 2 Sum of amount is 30") seen = true;
    EXPECT_TRUE(seen);

    g.clear_groups();
    w->show_totals(true, true);
    EXPECT_TRUE(has_totals_row(g));
    EXPECT_EQ(g.cell(g.row_count(), 2), "35");
    EXPECT_TRUE(w->menu_item("mentotals")->isChecked());
    EXPECT_FALSE(g.appearance().heading_sort);
    w->show_totals(false, false);
    EXPECT_FALSE(has_totals_row(g));
    EXPECT_FALSE(w->removing_totals_row);
    EXPECT_EQ(g.row_count(), 3);
}

// View > Totals switches the totals row on and off again: the menu's own
// toggle of the check mark comes before the command reads it.
TEST_F(data_window_db, view_totals_switches_the_totals_row_on_and_off) {
    make_rows("orders", 3);
    data_display_window* w = query("select id from orders");
    ASSERT_NE(w, nullptr);
    QAction* totals = w->menu_item("mentotals");
    for (const bool on : {true, false, true, false}) {
        totals->trigger();
        EXPECT_EQ(has_totals_row(w->grid()), on);
        EXPECT_EQ(totals->isChecked(), on);
        EXPECT_EQ(w->grid().row_count(), on ? 4 : 3);
    }
}

TEST_F(data_window_db, layouts_saved_and_applied_again) {
    make_rows("orders", 10);
    data_display_window* w = query("select id, name from orders");
    ASSERT_NE(w, nullptr);
    grid_model& g = w->grid();
    g.edit_column(1).position = 2;
    g.edit_column(2).position = 1;
    g.edit_column(2).width = 4321;
    g.edit_column(1).style.format = "##0.00";
    g.add_group("2");
    g.sort_by_column(1, sort_order::descending);
    const std::string path = dir_.file("layout_orders.txt");
    ASSERT_TRUE(w->save_layout(path));

    last = new_sql_call(1, "select id, name from orders", "S", max_rows, fetch_rows);
    last.layout_file = path;
    w->run_command("menlock");  // the next result gets a new window
    do_sql(last);
    auto* w2 = dynamic_cast<data_display_window*>(last.window);
    ASSERT_NE(w2, nullptr);
    ASSERT_NE(w2, w);
    const grid_model& h = w2->grid();
    EXPECT_EQ(h.column(2).position, 1);
    EXPECT_EQ(h.column(2).width, 4321);
    EXPECT_EQ(h.column(1).style.format, "##0.00");
    EXPECT_EQ(h.column(1).order, sort_order::descending);
    ASSERT_EQ(h.groups().size(), 1u);
    EXPECT_TRUE(w2->layout_applied);
    EXPECT_TRUE(w2->menu_item("menlaya")->isEnabled());

    // Format Data: OK applies the dialog's rows to the grid.
    format_data_dialog fmt(*w2);
    grid_model& rows = fmt.rows();
    ASSERT_EQ(rows.row_count(), 2);
    rows.set_cell(2, fmt_col::format, "Checkbox");
    fmt.comok();
    EXPECT_EQ(w2->grid().column(1).kind, cell_kind::check_box);
}

TEST_F(data_window_db, find_dialog_and_cell_search) {
    make_rows("orders", 30);
    data_display_window* w = query("select id, name from orders order by id");
    ASSERT_NE(w, nullptr);
    {
        data_find_dialog dlg;
        dlg.style_button(1)->click();  // a new style is saved at once
        EXPECT_EQ(dlg.text_label()->text().toStdString(), "Find rows that contain");
        dlg.style_button(0)->click();
        dlg.text_box(1)->setText("  NAME 2 ");
        dlg.comok();
        EXPECT_EQ(dlg.result(), 1);
    }
    EXPECT_EQ(data_find_text, "NAME 2");
    w->find_after_dialog(1);
    EXPECT_EQ(w->message_text(), "String 'NAME 2' found at row 2 column 2 (byte 1)");
    w->run_command("findnext");
    EXPECT_EQ(w->message_text(), "String 'NAME 2' found at row 20 column 2 (byte 1)");

    find_style = 1;
    w->find_after_dialog(1);
    EXPECT_TRUE(w->menu_item("menshowall")->isEnabled());
    w->run_command("unfind");
    EXPECT_FALSE(has_row_filter(w->grid()));
    EXPECT_FALSE(w->menu_item("menshowall")->isEnabled());
}

TEST_F(data_window_db, related_rows_through_a_foreign_key_and_a_user_relationship) {
    for (const char* t : {"orders", "invoices", "customers"})
        run(std::string("drop table if exists ") + t + (pg ? " cascade" : ""));
    run("create table customers (id integer primary key, name varchar(20))");
    run("create table orders (id integer primary key, cust_id integer references customers(id), "
        "amount integer)");
    run("create table invoices (id integer, customer integer, total integer)");
    run("insert into customers values (1, 'Ann'), (2, 'Bob')");
    run("insert into orders values (10, 1, 5), (11, 1, 6), (12, 2, 7)");
    run("insert into invoices values (100, 2, 70), (101, 1, 80)");
    write_relationship("customers", "id", "invoices", "customer", "billed");

    data_display_window* w = query(pg ? "select * from public.customers order by id"
                                      : "select * from customers order by id");
    ASSERT_NE(w, nullptr);
    w->grid().set_current(1, 1);
    w->run_command("menlinkb");
    ASSERT_TRUE(w->rel_shown);
    QComboBox* combo = w->related_combo();
    int orders = -1, invoices = -1;
    for (int i = 0; i < combo->count(); ++i) {
        std::string t = combo->itemText(i).toStdString();
        if (t.find("orders") != std::string::npos) orders = i;
        if (t.find("invoices") != std::string::npos) invoices = i;
    }
    ASSERT_GE(orders, 0) << "the declared foreign key";
    ASSERT_GE(invoices, 0) << "the relationship file";
    combo->setCurrentIndex(orders);
    w->show_related_table(combo->itemData(orders).toInt());
    const grid_model& rel = w->related_grid()->model();
    EXPECT_EQ(column_texts(rel, 1), (std::vector<std::string>{"10", "11"}));
    EXPECT_TRUE(w->data_display_window_locked()) << "a lookup locks the window";

    // Recorded in the SQL history only while its option ("Link Table") says
    // so: a lookup was never recorded.
    hist_from_link = true;
    combo->setCurrentIndex(invoices);
    w->show_related_table(combo->itemData(invoices).toInt());
    hist_from_link = false;
    EXPECT_EQ(column_texts(rel, 1), (std::vector<std::string>{"101"}));
    EXPECT_EQ(w->related_label()->text().toStdString(), "billed");
    grid_model history;
    history_read_grid(hist_file, history);
    ASSERT_EQ(history.row_count(), 1) << "the lookup of invoices alone";
    EXPECT_NE(std::string(history.cell(1, 3)).find("invoices"), std::string::npos);
    EXPECT_EQ(history.cell(1, 13), "Link Table");

    // Copy to another window: the related rows in a window of their own.
    const std::size_t before = loaded_forms().size();
    w->copy_related_button()->click();
    ASSERT_EQ(loaded_forms().size(), before + 1);
    auto* copy = dynamic_cast<data_display_window*>(loaded_forms().back());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(column_texts(copy->grid(), 1), (std::vector<std::string>{"101"}));
    EXPECT_EQ(copy->data_display_window_dbnum, 1);

    w->run_command("menlinkb");
    EXPECT_FALSE(w->rel_shown);
}

// Regression: a result's long-value files lived in a folder shared by
// every 99th result and were removed by name pattern.
TEST_F(data_window_db, each_window_keeps_its_long_value_files) {
    lob_mode = 1;
    lob_files_text = true;
    lob_temp_dir = dir_.file("lobs");
    run("drop table if exists docs");
    run("create table docs (id integer, body text)");
    run("insert into docs values (1, 'first body'), (2, 'second body')");
    data_display_window* a = query("select id, body from docs order by id");
    ASSERT_NE(a, nullptr);
    std::string a_cell(a->grid().cell(1, 2));
    ASSERT_EQ(a_cell.rfind(file_value_marker, 0), 0u) << a_cell;
    const std::string a_file = a_cell.substr(file_value_marker.size());
    EXPECT_EQ(a_file.find("/vyxr"), lob_temp_dir.size()) << a_file;
    EXPECT_TRUE(a->data_display_window_haslobfiles);
    a->run_command("menlock");

    data_display_window* b = query("select id, body from docs order by id");
    ASSERT_NE(b, a);
    const std::string b_file = std::string(b->grid().cell(1, 2)).substr(file_value_marker.size());
    ASSERT_NE(a_file, b_file);
    ASSERT_TRUE(fs::exists(a_file));
    a->unload();
    QApplication::processEvents();
    EXPECT_FALSE(fs::exists(a_file));
    EXPECT_TRUE(fs::exists(b_file)) << "closing one window leaves the other's files";

    // A new result in the same window lets the old files go.
    std::string b_folder = fs::path(b_file).parent_path().string();
    query("select id from docs");
    EXPECT_FALSE(fs::exists(b_folder));
}

}  // namespace
}  // namespace vyx::test

namespace vyx::test {
namespace {

// A grouped result with group calculations and the totals row, as a user
// sees it (VYX_SCREENSHOT names a PNG file to keep a picture of it).
TEST_F(data_window_db, grouped_result_with_calculations_and_totals) {
    run("drop table if exists sales");
    run("create table sales (region varchar(10), city varchar(20), amount numeric(10,2))");
    run("insert into sales values ('North', 'Oslo', 120.50), ('North', 'Bergen', 80.25), "
        "('South', 'Rome', 310.00), ('South', 'Bari', 45.75), ('East', 'Riga', 99.90), "
        "('North', 'Tromso', 15.00)");
    data_display_window* w = query("select region, city, amount from sales order by region, city");
    ASSERT_NE(w, nullptr);
    mdi_->resize(1000, 640);
    grid_model& g = w->grid();
    g.edit_column(3).type = value_type::decimal;
    g.edit_column(3).style.format = "#,##0.00";
    g.edit_appearance().group_box_visible = true;
    g.add_group("1");
    calc_plan plan;
    plan.calcs = {{calc_type::count, "2"}, {calc_type::sum, "3"}};
    plan.header = "GroupColCaption & ': ' & GroupingValue & ': Count of city is ' & GroupCalc(1) ";
    plan.footer = "'Sum of amount is ' & GroupCalc(2) ";
    apply_calc_plan(g, plan);
    w->show_expand_buttons();
    w->show_totals(true, true);
    w->set_info();
    EXPECT_EQ(g.cell(g.row_count(), 3), "671.4");
    EXPECT_EQ(g.group_row_text(1), "region: East: Count of city is 1");
    if (const char* png = std::getenv("VYX_SCREENSHOT")) {
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        mdi_->grab().save(png);
    }
}

}  // namespace
}  // namespace vyx::test

namespace vyx::test {
namespace {

// Numbers show as the table declares them: the declared scale (SQLite
// stores 8900 and 31190.3 for a NUMERIC(10,2)), and an unconstrained
// numeric with every digit the database holds. MariaDB has no unconstrained
// numeric (a bare NUMERIC is NUMERIC(10,0)): there the ratio is declared
// with room for every digit and shows at its scale.
TEST_F(data_window_db, numeric_columns_show_their_declared_scale_and_every_digit) {
    run("drop table if exists amounts");
    run(std::string("create table amounts (id integer, credit numeric(10,2), ratio ") +
        (maria ? "numeric(20,9)" : "numeric") + ")");
    run("insert into amounts values (1, 8919.13, 0.123456789)");
    run("insert into amounts values (2, 8900, 0.7)");
    run("insert into amounts values (3, 31190.3, -12.5)");
    data_display_window* w = query("select id, credit, ratio from amounts order by id");
    ASSERT_NE(w, nullptr);
    const grid_model& g = w->grid();
    ASSERT_EQ(g.row_count(), 3);
    const std::vector<std::string> ratios =
        maria ? std::vector<std::string>{"0.123456789", "0.700000000", "-12.500000000"}
              : std::vector<std::string>{"0.123456789", "0.7", "-12.5"};
    EXPECT_EQ(grid_rows(g), (std::vector<std::vector<std::string>>{{"1", "8919.13", ratios[0]},
                                                                   {"2", "8900.00", ratios[1]},
                                                                   {"3", "31190.30", ratios[2]}}));
}

// SQLite's integer, real and date columns are read as the text the
// database keeps; each still shows as its type shows it: integers whole
// (past 32 bits too), reals with up to 15 significant digits, a numeric at
// its declared scale, dates in the display format, a negative zero as 0, and
// a value that is no such number or date as stored.
TEST_F(data_window_db, sqlite_numbers_and_dates_show_as_their_types_show_them) {
    if (kind() != dbms::sqlite) GTEST_SKIP() << "SQLite's text storage of typed columns";
    run("drop table if exists typed");
    run("create table typed (id integer, i integer, s smallint, b bigint, r real, d double, "
        "n numeric(10,2), dt date)");
    struct shown_case {
        const char* values;
        std::vector<std::string> texts;  // i, s, b, r, d, n, dt
    };
    const std::vector<shown_case> cases = {
        {"3000000000, -32768, 9223372036854775807, 2.0, 1e20, 8900, '2024-02-29'",
         {"3000000000", "-32768", "9223372036854775807", "2", "1E+20", "8900.00", "2024-02-29"}},
        {"-7, 0, -9223372036854775808, 0.00001, 123456.789, -12.5, '2024-01-05 10:00:00'",
         {"-7", "0", "-9223372036854775808", "1E-05", "123456.789", "-12.50", "2024-01-05"}},
        {"0, 1, 0, -0.0, 0.1 + 0.2, 0, '1999-12-31'",
         {"0", "1", "0", "0", "0.3", "0.00", "1999-12-31"}},
        {"12, 2, 5, 1.5e-7, -2.5e300, 31190.3, 'soon'",
         {"12", "2", "5", "1.5E-07", "-2.5E+300", "31190.30", "soon"}},
        {"null, null, null, null, null, null, null",
         {null_text, null_text, null_text, null_text, null_text, null_text, null_text}},
    };
    for (size_t k = 0; k < cases.size(); ++k)
        run("insert into typed values (" + std::to_string(k + 1) + ", " + cases[k].values + ")");
    data_display_window* w = query("select i, s, b, r, d, n, dt from typed order by id");
    ASSERT_NE(w, nullptr);
    const auto rows = grid_rows(w->grid());
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(rows[k], cases[k].texts) << cases[k].values;
}

TEST_F(data_window_db, search_table_conditions_rerun_the_statement) {
    make_rows("orders", 20);
    data_display_window* w = query("select id, name from orders where id < 10");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->grid().row_count(), 9);
    w->search_table_window_showdata("id < 3", false);
    EXPECT_EQ(w->grid().row_count(), 2);
    EXPECT_EQ(w->grid().col_count(), 2);
    EXPECT_NE(w->query.sql_text.find("where id < 3"), std::string::npos) << w->query.sql_text;
    const std::string sql = w->query.sql_text;
    w->search_table_window_showdata(" id < 3 ", false);  // the same condition: nothing runs
    EXPECT_EQ(w->query.sql_text, sql);
    w->search_table_window_showdata("", false);  // no condition at all
    EXPECT_EQ(w->grid().row_count(), 20) << w->query.sql_text;
    EXPECT_EQ(w->grid().col_count(), 2) << "every column of the select list stays";
}

TEST_F(data_window_db, closing_asks_about_pending_rows_and_waits_for_the_row_editor) {
    make_rows("orders", 3);
    data_display_window* w = query("select id from orders");
    ASSERT_NE(w, nullptr);
    w->new_rows_pending = true;
    host_.answers.push_back(msg_answer::cancel);
    w->unload();
    EXPECT_TRUE(is_loaded(w));
    EXPECT_EQ(host_.messages().back(),
              "You have new rows pending. Do you want to save these changes?");
    w->new_rows_pending = false;
    w->set_row_window_open(true);
    w->unload();
    EXPECT_TRUE(is_loaded(w));
    EXPECT_EQ(host_.messages().back(),
              "Cannot close the window as the row-detail window is still open");
    w->set_row_window_open(false);
    w->fetching_data = true;
    w->unload();
    EXPECT_EQ(host_.messages().back(), "Cannot close the window while still fetching data");
    w->fetching_data = false;
    w->unload();
    EXPECT_FALSE(is_loaded(w));
}

// While the Preview SQL window runs its statement, Esc, Close and File >
// Close click Abort and the close box asks the run to stop: the window
// stays. Each had closed it under the run. With no run Close closes it.
TEST_F(data_window_db, preview_sql_stops_its_run_on_esc_or_the_close_box_and_stays) {
    row_statement st;
    st.sql = "update orders set name = 'changed' where id = 2";
    preview_sql_window dlg(1, "orders", st, [] {});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QPushButton *abort = nullptr, *close = nullptr;
    for (auto* b : dlg.findChildren<QPushButton*>()) {
        if (b->text() == "Abort") abort = b;
        if (b->text() == "Close") close = b;
    }
    ASSERT_TRUE(abort && close);
    expect_esc_and_the_close_box_stop_the_run(&dlg, abort, dlg.text_box(),
                                              {click_on(close), choose_item(&dlg, "&Close")});
}

TEST_F(data_window_db, preview_sql_runs_the_generated_statement) {
    make_rows("orders", 3);
    row_statement st;
    st.sql = "update orders\r\nset name = 'changed'\r\nwhere id = 2";
    bool told = false;
    preview_sql_window dlg(1, "", st, [&told] { told = true; });
    EXPECT_EQ(host_.messages().back(),
              "Note: unable to determine the name of the table you are changing. Add this "
              "manually to your SQL.");
    EXPECT_EQ(dlg.text_box()->toPlainText().toStdString(),
              "update orders\nset name = 'changed'\nwhere id = 2");
    dlg.menrun();
    EXPECT_TRUE(told);
    EXPECT_EQ(select_rows("select name from orders where id = 2"),
              (std::vector<std::vector<std::string>>{{"changed"}}));
    dlg.text_box()->setPlainText("nonsense");
    dlg.mereset();
    EXPECT_EQ(dlg.text_box()->toPlainText().toStdString(),
              "update orders\nset name = 'changed'\nwhere id = 2");
}

// Preview SQL's status tells how its own statement went: another window's
// statement that runs while the transaction note is open (a Row Details
// window's update, which succeeds or fails) does not take its place.
TEST_F(data_window_db, preview_sql_status_is_its_own_statements_outcome) {
    make_rows("orders", 3);
    class other_window_host : public test_host {
      public:
        std::function<void()> meanwhile;
        msg_answer show_msgbox(const msg_request& request) override {
            if (meanwhile) std::exchange(meanwhile, nullptr)();
            return test_host::show_msgbox(request);
        }
    };
    const char* const others[] = {"update orders set name = 'other' where id <> 2",
                                  "update no_such_table set name = 'other'"};
    const bool saved_prompt = tran_prompt;
    tran_prompt = true;
    for (const char* other : others) {
        ASSERT_EQ(set_tran_mode(1, "ON", false), "");
        row_statement mine;
        mine.sql = "update orders\r\nset name = 'changed'\r\nwhere id = 2";
        preview_sql_window dlg(1, "", mine, [] {});
        other_window_host h;
        bool ran = false;
        h.meanwhile = [&] {
            row_statement st;
            st.sql = other;
            (void)run_row_statement(1, st, row_mode::update, nullptr, {});
            ran = true;
        };
        {
            scoped_host installed(h);
            dlg.menrun();
        }
        EXPECT_TRUE(ran) << other;
        EXPECT_EQ(dlg.status_text(), "SQL executed OK. Number of rows affected=1") << other;
        EXPECT_EQ(do_rollback(1, false, false), "");
        EXPECT_EQ(set_tran_mode(1, "OFF", false), "");
    }
    tran_prompt = saved_prompt;
}

}  // namespace
}  // namespace vyx::test

namespace vyx::test {
namespace {

// Regression: more than 20 ticked calculations overflowed the list.
TEST_F(data_window_db, group_calculations_dialog_refuses_a_twenty_first_tick) {
    grid_model g;
    for (int c = 1; c <= 5; ++c) {
        g.add_column(std::to_string(c), "N" + std::to_string(c));
        g.edit_column(c).type = value_type::decimal;
    }
    g.set_cell(g.add_row(), 1, "1");
    g.add_group("1");
    group_calculations_dialog dlg(g);
    grid_model& ticks = dlg.ticks();
    for (std::int32_t row = 1; row <= 5; ++row)
        for (std::int32_t col = 2; col <= 6; ++col) {
            ticks.set_cell(row, col, "1");
            dlg.sample_text(row, col);
        }
    EXPECT_EQ(dlg.plan().calcs.size(), 20u);
    EXPECT_EQ(ticks.cell(5, 6), "0") << "the last tick is taken back";
    EXPECT_EQ(host_.messages().back(), "No more than 20 group calculations can be chosen");
    EXPECT_TRUE(dlg.comok());
    EXPECT_EQ(g.groups()[0].calcs.size(), 20u);
}

TEST_F(data_window_db, closing_during_refresh_cancels_it_and_the_window_goes_afterwards) {
    pumping_host pumping;
    scoped_host installed(pumping);
    data_display_window* w = query("select 1 as n");
    ASSERT_NE(w, nullptr);
    w->query.sql_text = pg      ? "select pg_sleep(20)"
                        : maria ? "select sleep(20)"
                                : "with recursive r(n) as (select 1 union all select n+1 from r "
                                  "where n < 30000000) select count(*) from r";
    QPointer<data_display_window> alive(w);
    QTimer::singleShot(500, w, [w] { form_frame(w)->close(); });
    w->refresh_data(0, false);
    ASSERT_TRUE(alive) << "the window outlives the wait loop inside its Refresh";
    EXPECT_FALSE(query_running);
    settle_events();
    EXPECT_FALSE(alive) << "the window goes once the Refresh has returned";
    abort_flag = false;
}

}  // namespace
}  // namespace vyx::test
