// The SQL window's own result grid under the offscreen platform, on
// SQLite: selecting columns, copying values into the SQL text as literals
// and viewing a cell.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <memory>

#include "core/conn_table.h"
#include "core/options.h"
#include "datawin/data_display_window.h"
#include "datawin/datawin_ui.h"
#include "exec/exec_hooks.h"
#include "platform/grid_widget.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin_fixture.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx::test {
namespace {

class grid_commands : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        sign_on_sqlite();
        run("create table g (n integer, c varchar(10))");
        run("insert into g values (1, NULL), (2, 'abc')");
    }
    void TearDown() override {
        set_msgbox_viewer(nullptr);
        set_form_factory("dbadata", nullptr);
        new_data_window = false;
        link_sql_data = false;
        sqlwin_test::TearDown();
    }
    // A window whose own grid holds n and c of g, caret at the end of text.
    sql_window* filled(const std::string& text) {
        sql_window* w = open("select n, c from g order by n");
        w->run_command();
        EXPECT_EQ(grid(w).size(), 2u);
        w->set_text(text);
        w->sv->set_caret(static_cast<int>(text.size()), 0);
        return w;
    }
};

TEST_F(grid_commands, copy_cell_values_gives_literals_row_by_row) {
    struct caret_case {
        std::string before, after;
    };
    for (const caret_case& k : {caret_case{"select x", "select x 1,NULL,2,'abc'"},
                                caret_case{"select ", "select 1,NULL,2,'abc'"}}) {
        sql_window* w = filled(k.before);
        w->sgsql->model().set_selection({{1, 2, 1, 2}});
        w->grid_values_to_sql();
        EXPECT_EQ(w->sv->text(), k.after);
    }
}

TEST_F(grid_commands, copy_cell_values_without_a_selection_asks_for_one) {
    sql_window* w = filled("select ");
    w->sgsql->model().clear_selection();
    w->grid_values_to_sql();
    EXPECT_EQ(host_.messages().back(), "Select some cells first");
    EXPECT_EQ(w->sv->text(), "select ");
}

TEST_F(grid_commands, select_columns_widens_the_range_to_whole_columns) {
    sql_window* w = filled("");
    platform::grid_model& g = w->sgsql->model();
    g.clear_selection();
    g.set_current(1, 2);
    w->grid_select_columns();
    EXPECT_EQ(g.selection(), (std::vector<platform::grid_range>{{1, 2, 2, 2}}));
    g.set_selection({{2, 2, 1, 2}});
    w->grid_select_columns();
    EXPECT_EQ(g.selection(), (std::vector<platform::grid_range>{{1, 2, 1, 2}}));
}

TEST_F(grid_commands, edit_copy_copies_cells_while_the_grid_has_the_focus) {
    sql_window* w = filled("select 1");
    w->sgsql->model().clear_selection();
    w->sgsql->model().set_current(2, 2);
    emit w->sgsql->got_focus();
    w->menu_item("mencopysel")->trigger();
    EXPECT_EQ(status(w), "One cell copied to the clipboard");
    w->sv->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(w->grid_has_focus);
}

TEST_F(grid_commands, view_shows_the_current_cell) {
    std::string shown;
    set_msgbox_viewer([&](const viewer_request& r) { shown = r.text; });
    sql_window* w = filled("");
    w->sgsql->model().set_current(2, 2);
    w->grid_view_cell();
    EXPECT_EQ(shown, "abc");
}

// A SQL window's query that stops at the row limit leaves its statement
// open in the Data Display window, which offers Get More Rows.
TEST_F(grid_commands, a_query_cut_at_the_row_limit_offers_get_more_rows) {
    make_rows("many", 8);
    const std::int32_t saved_max = max_rows;
    max_rows = 5;
    register_data_windows();
    std::unique_ptr<data_display_window> d(
        qobject_cast<data_display_window*>(get_form_factory("dbadata")()));
    exec_hooks().getform = [&d](bool, const std::string&, const std::string&, const std::string&) {
        return static_cast<data_window*>(d.get());
    };
    sql_window* w = open("select id from many order by id");
    w->run_command();
    exec_hooks().getform = nullptr;
    ASSERT_TRUE(d);
    EXPECT_EQ(d->grid().row_count(), 5);
    EXPECT_TRUE(d->more_rows);
    ASSERT_NE(d->menu_item("mengetmore"), nullptr);
    EXPECT_TRUE(d->menu_item("mengetmore")->isVisible());
    EXPECT_NE(d->status_bar().text().find("Note: your query is still active"), std::string::npos)
        << d->status_bar().text();
    // Totals of a result cut at the limit are those of the rows fetched so far.
    d->menu_item("mentotals")->trigger();
    EXPECT_EQ(d->grid().cell(6, 1), "15");
    EXPECT_EQ(d->status_bar().text(),
              "Totals cover the 5 rows fetched so far; Get More Rows fetches the rest");
    d->show_totals(false, false);
    EXPECT_EQ(d->grid().row_count(), 5);
    max_rows = saved_max;
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    form_unloaded(d.get());
}

TEST_F(grid_commands, copy_to_data_window_moves_the_result_and_respects_the_lock) {
    sql_window* w = filled("");
    register_data_windows();
    link_sql_data = true;
    new_data_window = true;  // the window it fills is locked
    w->grid_copy_to_data_window();
    std::unique_ptr<data_display_window> first(
        qobject_cast<data_display_window*>(w->sql_window_data_display_window()));
    ASSERT_TRUE(first);
    EXPECT_EQ(grid_rows(first->grid()), grid(w));
    EXPECT_EQ(first->data_display_window_dbnum, 1);
    EXPECT_TRUE(first->data_display_window_locked());
    EXPECT_FALSE(w->grid_info.history_key.empty());
    EXPECT_EQ(first->sqlsave_entry, w->grid_info.history_key) << "linked to its history entry";

    // The linked window is locked: another one, which becomes the linked
    // one; the connection closed meanwhile gives connection 0.
    w->grid_info.dbname = "gone";
    w->grid_copy_to_data_window();
    std::unique_ptr<data_display_window> second(
        qobject_cast<data_display_window*>(w->sql_window_data_display_window()));
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->data_display_window_dbnum, 0);
    EXPECT_EQ(second->data_display_window_dbgroup, 0);
    EXPECT_EQ(grid_rows(second->grid()), grid(w));
    for (data_display_window* d : {first.get(), second.get()}) {
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        form_unloaded(d);
    }
}

// The copy works on the connection that gave the rows with that
// connection's profile, also once the SQL window has moved to a database
// of another DBMS: it had taken the profile of the window's new one.
TEST_F(grid_commands, a_copy_after_a_database_switch_keeps_the_rows_connection_and_profile) {
    sql_window* w = filled("");
    register_data_windows();
    link_sql_data = true;
    sign_on_sqlite(2);
    // The second connection stands for a database of another DBMS.
    conns[2].profile_group = conns[1].profile_group + 1;
    w->set_database(conns[2].conn_name);
    ASSERT_EQ(w->sql_window_dbnum, 2);
    w->grid_copy_to_data_window();
    std::unique_ptr<data_display_window> copy(
        qobject_cast<data_display_window*>(w->sql_window_data_display_window()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->data_display_window_dbnum, 1);
    EXPECT_EQ(copy->data_display_window_dbgroup, conns[1].profile_group);
    EXPECT_EQ(grid_rows(copy->grid()), grid(w));
    copy->setAttribute(Qt::WA_DeleteOnClose, false);
    form_unloaded(copy.get());
}

// A copy of the own grid's result in a Data Display window runs its
// statement again on Refresh with the values its markers ran with, without
// asking for them again: also when another SQL window looked up the
// columns of a derived table on another connection while the rows were
// fetched (its lookup once gave the copy its own count of markers, none, so
// Refresh asked again). The copy never had the values: Refresh ran with
// empty ones and showed no rows.
TEST_F(grid_commands, copy_to_data_window_refreshes_with_the_values_it_ran_with) {
    make_rows("big", 300);
    sign_on_sqlite(2);
    run("create table other (k integer)", 2);
    int asked = 0;
    exec_hooks().parms_dialog = [&asked](const parms_request& request) {
        ++asked;
        parms_reply reply{parms_answer::run, request.rows};
        for (parm_row& row : reply.rows) row.value = "0";
        return reply;
    };
    link_sql_data = true;
    for (const bool beside_lookup : {false, true}) {
        SCOPED_TRACE(beside_lookup ? "beside another window's lookup" : "alone");
        asked = 0;
        // The rows go to the window's own grid.
        set_form_factory("dbadata", nullptr);
        sql_window* w = open("select id from big where id > ? order by id");
        sql_window* other = open("", 2);
        options_window_host h;
        h.grid = &w->sgsql->model();
        h.change = [other, beside_lookup] {
            std::string owner, table;
            if (beside_lookup)
                other->get_cols_for_table("(select k from other)", owner, table, false);
        };
        {
            scoped_host installed(h);
            w->run_command();
        }
        ASSERT_EQ(grid(w).size(), 300u) << status(w);
        EXPECT_TRUE(h.changed);
        if (beside_lookup) {
            EXPECT_EQ(other->table_cols.count(), 1);
        }
        register_data_windows();
        w->grid_copy_to_data_window();
        std::unique_ptr<data_display_window> copy(
            qobject_cast<data_display_window*>(w->sql_window_data_display_window()));
        ASSERT_TRUE(copy);
        run("insert into big values (301, 'new')");
        copy->refresh_data(0, false);
        EXPECT_EQ(grid_rows(copy->grid()).size(), 301u);
        EXPECT_EQ(asked, 1) << "asked again on Refresh";
        run("delete from big where id = 301");
        copy->setAttribute(Qt::WA_DeleteOnClose, false);
        form_unloaded(copy.get());
    }
    exec_hooks().parms_dialog = nullptr;
}

}  // namespace
}  // namespace vyx::test
