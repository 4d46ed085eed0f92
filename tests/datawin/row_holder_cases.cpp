// Windows that keep a row of a Data Display grid for a later command, after
// the grid's rows moved: each command aims at the row the user chose (or
// says it is gone), never at the row now at that number. What the database
// holds afterwards is read back by its own client.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <ostream>
#include <string>
#include <vector>

#include "catalog/keys_odbc.h"
#include "core/option_groups.h"
#include "datawin/apply_changes.h"
#include "datawin/data_display_window.h"
#include "datawin/format_data.h"
#include "datawin/row_details_window.h"
#include "datawin/totals.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "support/native_client.h"
#include "window_fixture.h"

namespace vyx::test {
namespace {

using platform::grid_model;

// How the grid's rows move after the user chose row 2 (id 2).
enum class renumbering { sort_descending, delete_row_above, refresh_after_insert_above };

struct holder_case {
    const char* name;
    renumbering how;
    // What Reload current shows afterwards: the chosen row's id, or "" when
    // it says the row is gone.
    const char* shown_id;
};

const holder_case holder_cases[] = {
    {"sort_descending", renumbering::sort_descending, "2"},
    {"delete_row_above", renumbering::delete_row_above, "2"},
    {"refresh_after_insert_above", renumbering::refresh_after_insert_above, ""},
};

void PrintTo(const holder_case& c, std::ostream* os) {
    *os << c.name;
}

// A table held of five rows (id 1 to 5, names n1 to n5).
class held_rows : public data_window_db {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        run("drop table if exists held");
        run("create table held(id integer primary key, name varchar(10))");
        for (int i = 1; i <= 5; ++i)
            run("insert into held values (" + std::to_string(i) + ", 'n" + std::to_string(i) +
                "')");
        clear_primary_key_cache();
        confirm_delete = confirm_update = confirm_insert = false;
    }
    // The rows as the database's own client reads them: "id|name" lines.
    std::string names() {
        return native_query(native_connection(), "select id, name from held order by id");
    }
};

class row_holders : public held_rows, public testing::WithParamInterface<holder_case> {
  protected:
    void renumber(data_display_window& w, renumbering how) {
        grid_model& g = w.grid();
        switch (how) {
            case renumbering::sort_descending:
                g.sort_by_column(1, platform::sort_order::descending);
                break;
            case renumbering::delete_row_above:
                w.run_command("edit");
                ASSERT_TRUE(w.upd_mode()) << testing::PrintToString(host_.messages());
                g.clear_selection();
                g.set_current(1, 1);
                w.run_command("menerdel");
                w.run_command("edit");
                ASSERT_FALSE(w.upd_mode());
                break;
            case renumbering::refresh_after_insert_above:
                native_query(native_connection(), "insert into held values (0, 'n0')");
                w.run_command("menref0");
                break;
        }
    }
    // Row Details opened by command on the second row (id 2) of a new Data
    // Display window on held; null when it did not open.
    row_details_window* open_on_second_row(const char* command, data_display_window*& w) {
        w = query("select id, name from held order by id");
        if (!w) return nullptr;
        w->grid().set_current(2, 1);
        EXPECT_TRUE(w->run_command(command));
        return row_details_window::find(*w);
    }
};

// Row Details in update mode on a row; the Data Display grid's rows move;
// Reload current and Update change the chosen row and no other.
TEST_P(row_holders, row_details_reload_and_update_aim_at_the_chosen_row) {
    const holder_case& c = GetParam();
    data_display_window* w = nullptr;
    row_details_window* r = open_on_second_row("rowupd", w);
    ASSERT_TRUE(r);
    const auto value = [r](const char* caption) {
        return from_q(r->grid()->item(r->row_of(caption), 4)->text());
    };
    ASSERT_EQ(value("id"), "2");
    renumber(*w, c.how);
    if (HasFatalFailure()) return;
    const std::string before = names();
    r->menreload();
    if (*c.shown_id) {
        EXPECT_EQ(value("id"), c.shown_id);
        EXPECT_EQ(w->grid().cell(r->data_row(), 1), c.shown_id);
    } else {
        EXPECT_EQ(r->data_row(), 0);
        ASSERT_FALSE(host_.messages().empty());
        EXPECT_EQ(host_.messages().back(),
                  "The row shown is no longer in the Data Display window: choose a row there and "
                  "open Row Details again");
    }
    r->grid()->item(r->row_of("name"), 4)->setText(to_q("chosen"));
    r->comupd();
    std::string expected = "\n" + before;
    const std::size_t at = expected.find("\n2|n2\n");
    ASSERT_NE(at, std::string::npos) << before;
    expected.replace(at, 6, "\n2|chosen\n");
    expected.erase(0, 1);
    EXPECT_EQ(names(), expected) << r->status_text();
    r->close();
}

// The renumberings that keep the chosen row.
class kept_row_holders : public row_holders {};

// Next starts from where the chosen row stands now.
TEST_P(kept_row_holders, row_details_next_moves_on_from_the_chosen_row) {
    const holder_case& c = GetParam();
    data_display_window* w = nullptr;
    row_details_window* r = open_on_second_row("rowdisp", w);
    ASSERT_TRUE(r);
    renumber(*w, c.how);
    if (HasFatalFailure()) return;
    const grid_model& g = w->grid();
    std::int32_t at = 0;
    for (std::int32_t row = 1; row <= g.row_count(); ++row)
        if (g.cell(row, 1) == "2") at = row;
    ASSERT_GT(at, 0);
    r->comnext();
    ASSERT_LE(at + 1, g.row_count());
    EXPECT_EQ(from_q(r->grid()->item(r->row_of("id"), 4)->text()), std::string(g.cell(at + 1, 1)));
    r->close();
}

std::string case_name(const testing::TestParamInfo<holder_case>& info) {
    return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(cases, row_holders, testing::ValuesIn(holder_cases), case_name);
INSTANTIATE_TEST_SUITE_P(cases, kept_row_holders, testing::ValuesIn(holder_cases, holder_cases + 2),
                         case_name);

// The related rows follow the row the current cell is on: after a sort the
// row at the same number is another row, and its related rows show.
TEST_F(data_window_db, the_related_rows_are_of_the_row_now_current_after_a_sort) {
    for (const char* t : {"purchases", "buyers"}) run(std::string("drop table if exists ") + t);
    run("create table buyers (id integer primary key, name varchar(20))");
    run("create table purchases (id integer primary key, cust_id integer, amount integer)");
    run("insert into buyers values (1, 'Ann'), (2, 'Bob')");
    run("insert into purchases values (10, 1, 5), (11, 1, 6), (12, 2, 7)");
    write_relationship("buyers", "id", "purchases", "cust_id", "ordered");
    data_display_window* w =
        query(pg ? "select * from public.buyers order by id" : "select * from buyers order by id");
    ASSERT_NE(w, nullptr);
    grid_model& g = w->grid();
    g.set_current(1, 1);
    w->run_command("menlinkb");
    ASSERT_TRUE(w->rel_shown);
    const auto related_ids = [&] {
        std::string ids;
        const grid_model& rel = w->related_grid()->model();
        for (std::int32_t r = 1; r <= rel.row_count(); ++r)
            ids += std::string(rel.cell(r, 1)) + " ";
        return ids;
    };
    QComboBox* combo = w->related_combo();
    ASSERT_GE(combo->findText("purchases", Qt::MatchContains), 0);
    const int purchases = combo->findText("purchases", Qt::MatchContains);
    combo->setCurrentIndex(purchases);
    w->show_related_table(combo->itemData(purchases).toInt());
    ASSERT_EQ(related_ids(), "10 11 ");
    const auto click_row = [&](std::int32_t row) {
        const std::int32_t last = g.current_row();
        g.set_current(row, 1);
        emit w->grid_view()->row_col_change(last, 1);
        QApplication::processEvents();
    };
    click_row(2);
    EXPECT_EQ(related_ids(), "12 ");
    click_row(1);
    ASSERT_EQ(related_ids(), "10 11 ");
    g.sort_by_column(1, platform::sort_order::descending);
    ASSERT_EQ(g.cell(1, 2), "Bob");
    click_row(1);
    EXPECT_EQ(related_ids(), "12 ");
}

// A command that leaves out a change it ran ahead: the change after it is
// taken, never run a second time, and the end of the command says what the
// database holds that the grid does not show.
TEST_F(held_rows, a_change_run_ahead_and_left_out_is_told) {
    const auto request = [](std::size_t k) {
        change_request r;
        r.dbnum = 1;
        r.sql = "insert into held values (" + std::to_string(11 + k) + ", 'x')";
        r.updtype = "insert";
        return r;
    };
    {
        changes_ahead ahead(3, request);
        for (std::size_t k : {0u, 2u}) {
            change_request r = request(k);
            r.ahead = ahead.before(k);
            EXPECT_TRUE(apply_changes(r));
            if (k == 0) {
                EXPECT_EQ(r.ahead->waiting(), 2u) << "the rest ran ahead";
            }
        }
        EXPECT_TRUE(host_.messages().empty()) << testing::PrintToString(host_.messages());
    }
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages().back(),
              "Changes made ahead that the command did not go on to: 1. The database holds them "
              "but the grid does not show them: refresh the data to see the rows as they are.");
    EXPECT_EQ(native_query(native_connection(), "select id from held where id > 10 order by id"),
              "11\n12\n13\n");
}

// The totals row goes where Format Data's sort puts it; switching the
// totals off removes it there, and on again puts one totals row at the bottom.
TEST_F(held_rows, the_totals_row_is_known_wherever_a_sort_puts_it) {
    data_display_window* w = query("select id, name from held order by id");
    ASSERT_NE(w, nullptr);
    grid_model& g = w->grid();
    QAction* totals = w->menu_item("mentotals");
    totals->trigger();
    ASSERT_EQ(g.row_count(), 6);
    grid_model dlg;
    setup_format_grid(dlg);
    load_format_rows(dlg, g);
    dlg.set_cell(2, fmt_col::sort, sort_order_text(platform::sort_order::ascending));
    apply_format_rows(dlg, g);
    ASSERT_NE(g.row_key(g.row_count()), totals_key) << "the sort took the totals row along";
    totals->trigger();
    EXPECT_EQ(g.row_count(), 5);
    EXPECT_EQ(g.find_row(totals_key), 0);
    totals->trigger();
    EXPECT_EQ(g.row_count(), 6);
    EXPECT_EQ(g.row_key(6), totals_key);
    EXPECT_EQ(g.cell(6, 1), "15");
}

}  // namespace
}  // namespace vyx::test
