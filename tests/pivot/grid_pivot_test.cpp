// The grid pivot engine on small grids: cells, totals and their style,
// value order, counting and tabulation, numbers as the grids show them,
// slots, hidden rows, the preview's limit, Esc, and bad input.
#include <gtest/gtest.h>

#include "core/host.h"
#include "core/startup.h"
#include "core/state.h"
#include "pivot/grid_pivot.h"
#include "pivot/pivot_options.h"
#include "pivot_grids.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

using lines = std::vector<std::string>;

const lines sales = {"HP|Jan|5000",       "HP|Feb|100",        "HP|Mar|270",
                     "IBM|Jan|2000",      "IBM|Feb|350",       "IBM|Mar|6500",
                     "Microsoft|Jan|100", "Microsoft|Feb|600", "Microsoft|Mar|800"};

class grid_pivot_test : public pivot_options_test {
  protected:
    void TearDown() override {
        decimal_comma = false;
        pivot_options_test::TearDown();
    }
    void choose(std::initializer_list<const char*> groups, const std::string& piv,
                const std::string& anal) {
        pivot_opts.group_count = 0;
        for (const char* g : groups) pivot_opts.group_cols[++pivot_opts.group_count] = g;
        pivot_opts.pivot_col = piv;
        pivot_opts.anal_col = anal;
    }
    void slots(const std::string& type, std::initializer_list<const char*> bounds) {
        pivot_opts.pivot_coltype = type;
        pivot_opts.use_slots = true;
        pivot_opts.slots.assign(1, "");
        pivot_opts.slots.insert(pivot_opts.slots.end(), bounds.begin(), bounds.end());
        pivot_opts.slot_count = static_cast<std::int16_t>(bounds.size());
    }
    pivot_outcome run(bool preview = false) { return pivot(source, target, &status, preview); }

    platform::grid_model source, target;
    text_status status;
};

TEST_F(grid_pivot_test, one_group_in_order_of_first_appearance_and_sorted) {
    fill_grid(source, "Customer|Month|Sales", sales);
    choose({"Customer"}, "Month", "Sales");
    pivot_opts.sort_values = false;
    EXPECT_TRUE(run().completed);
    EXPECT_EQ(grid_lines(target),
              (lines{"Customer|Jan|Feb|Mar|Total", "HP|5000|100|270|5370", "IBM|2000|350|6500|8850",
                     "Microsoft|100|600|800|1500", "Total|7100|1050|7570|15720"}));
    EXPECT_EQ(target.row_style(4), "total");
    EXPECT_TRUE(target.style("total")->font.bold.value_or(false));
    EXPECT_TRUE(target.column(1).frozen);
    EXPECT_EQ(target.column(2).key, "2");
    EXPECT_EQ(target.column(1).tag, "1");  // the source column of the group
    EXPECT_EQ(target.column(5).tag, "3");  // the analysis column
    EXPECT_EQ(status.text(), "Pivot display completed");

    pivot_opts.sort_values = true;
    run();
    EXPECT_EQ(grid_lines(target)[0], "Customer|Feb|Jan|Mar|Total");
    EXPECT_EQ(grid_lines(target)[1], "HP|100|5000|270|5370");
}

TEST_F(grid_pivot_test, two_groups_sort_the_source_and_read_shown_numbers) {
    fill_grid(source, "Region|Customer|Month|Sales",
              {"West|IBM|Feb|10", "East|HP|Jan|1,234.50", "East|HP|Feb|5", "East|Acme|Jan|1",
               "West|IBM|Jan|2.25", "East|HP|Jan|100", "East|HP|Jan|x", "East|HP|Feb|(null)"});
    choose({"Region", "Customer"}, "Month", "Sales");
    pivot_outcome out = run();
    EXPECT_EQ(grid_lines(target),
              (lines{"Region|Customer|Feb|Jan|Total", "East|Acme||1|1", "East|HP|5|1334.5|1339.5",
                     "West|IBM|10|2.25|12.25", "Total||15|1337.75|1352.75"}));
    // The text is counted; the NULL adds nothing and is no fault.
    EXPECT_EQ(out.not_numbers, 1);
    EXPECT_EQ(status.text(), "Pivot display completed. 1 value was not a number and added nothing");
    EXPECT_EQ(source.cell(1, 2), "Acme");  // the source keeps the group order

    decimal_comma = true;
    fill_grid(source, "Region|Customer|Month|Sales", {"East|HP|Jan|1.234,50", "East|HP|Jan|0,5"});
    run();
    EXPECT_EQ(grid_lines(target)[1], "East|HP|1235|1235");
}

// A group column shows its numbers at the right as the source grid does;
// a text group stays as its source shows it.
TEST_F(grid_pivot_test, group_columns_keep_the_alignment_of_their_source) {
    fill_grid(source, "Year|Customer|Month|Sales",
              {"2023|HP|Jan|5", "2024|HP|Feb|7", "2024|IBM|Jan|1"});
    source.edit_column(1).style.alignment = platform::align::right;
    choose({"Year", "Customer"}, "Month", "Sales");
    EXPECT_TRUE(run().completed);
    EXPECT_EQ(target.column(1).style.alignment, platform::align::right);
    EXPECT_EQ(target.column(2).style.alignment, source.column(2).style.alignment);
}

TEST_F(grid_pivot_test, counting_and_tabulation) {
    fill_grid(source, "Customer|Month|Sales", sales);
    choose({"Month"}, "Customer", "");
    pivot_opts.sort_values = false;
    run();
    EXPECT_EQ(grid_lines(target)[0], "Month|HP|IBM|Microsoft|Total");
    EXPECT_EQ(grid_lines(target)[1], "Feb|1|1|1|3");
    EXPECT_EQ(grid_lines(target).back(), "Total|3|3|3|9");
    EXPECT_EQ(target.column(2).tag, "0");

    fill_grid(source, "Customer|Month|Sales", {"HP|Jan|5", "HP|Jan|7", "IBM|Feb|abc"});
    choose({"Customer"}, "Month", "Sales");
    pivot_opts.tabulation = true;
    run();
    EXPECT_EQ(grid_lines(target), (lines{"Customer|Jan|Feb", "HP|7|", "IBM||abc"}));
}

struct slot_case {
    const char* type;
    bool inc_end, inc_null;
    const char* value;
    const char* column;  // "" when the row is left out
};

TEST_F(grid_pivot_test, each_value_goes_to_the_first_slot_whose_bound_holds_it) {
    const slot_case cases[] = {
        {"N", false, false, "10", "<=10"},
        {"N", false, false, "10.5", ">10 to 20"},
        {"N", false, false, "25", ""},
        {"N", true, false, "25", ">20"},
        {"N", false, false, "(null)", "<=10"},  // a NULL counts as 0 without the NULL slot
        {"N", true, true, "(null)", "Null"},
        {"N", true, false, "abc", ""},
        {"N", true, false, "-1,000", "<=10"},
        {"D", false, false, "2003-01-31", "<=10"},
        {"D", false, false, "2003-02-01", ">10 to 20"},
        {"D", true, false, "2003-03-01", ">20"},
        {"D", true, true, "NULL", "Null"},
    };
    for (const slot_case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        fill_grid(source, "G|P|A", {std::string("g|") + c.value + "|1"});
        choose({"G"}, "P", "A");
        if (std::string(c.type) == "N")
            slots("N", {"10", "20"});
        else
            slots("D", {"2003-01-31", "2003-02-28"});
        pivot_opts.inc_end = c.inc_end;
        pivot_opts.inc_null = c.inc_null;
        run();
        const lines got = grid_lines(target);
        std::string hit;
        if (got.size() == 3)  // heading, the group's row, Total
            for (std::int32_t col = 2; col < target.col_count(); ++col)
                if (target.cell(2, col) == "1") hit = target.column(col).caption;
        // Date headings: map back to the numeric case's names by position.
        if (std::string(c.type) == "D" && !hit.empty()) {
            const char* names[] = {"<=10", ">10 to 20", ">20", "Null"};
            for (std::int32_t col = 2; col < target.col_count(); ++col)
                if (target.column(col).caption == hit) hit = names[col - 2];
        }
        EXPECT_EQ(hit, c.column);
    }
}

TEST_F(grid_pivot_test, hidden_rows_are_skipped_and_a_group_split_by_them_stays_one_row) {
    fill_grid(source, "G|P|A", {"a|x|1", "a|x|2|~", "a|y|4", "b|x|8|~"});
    choose({"G"}, "P", "A");
    run();
    EXPECT_EQ(grid_lines(target), (lines{"G|x|y|Total", "a|1|4|5", "Total|1|4|5"}));
}

TEST_F(grid_pivot_test, the_preview_reads_the_first_thousand_rows_hidden_ones_too) {
    std::vector<std::string> rows(1500, "g|v|1");
    rows[4] = "g|v|1|~";
    fill_grid(source, "G|P|A", rows);
    choose({"G"}, "P", "A");
    run(true);
    EXPECT_EQ(grid_lines(target).back(), "Total|999|999");
    run(false);
    EXPECT_EQ(grid_lines(target).back(), "Total|1499|1499");
}

TEST_F(grid_pivot_test, esc_stops_the_run_without_totals) {
    // The headings pass over 250 rows lets the windows run twice; then the
    // first hundred rows are read.
    aborting_host stopper(3);
    scoped_host scope(stopper);
    std::vector<std::string> rows;
    for (int i = 0; i < 250; ++i) rows.push_back("g" + std::to_string(i / 50) + "|v|1");
    fill_grid(source, "G|P|A", rows);
    choose({"G"}, "P", "A");
    EXPECT_FALSE(run().completed);
    EXPECT_EQ(status.text(), "Pivot display aborted after 100 rows");
    EXPECT_EQ(grid_lines(target), (lines{"G|v|Total", "g0|50|50", "g1|50|"}));
    EXPECT_EQ(stopper.pumps, 3);
}

// The windows' events, let in while the source is read, may change the
// source window's rows (a refresh, a sort, an edit): the run stops and
// says so, and old and new rows never make one pivot.
TEST_F(grid_pivot_test, a_source_whose_rows_change_stops_the_run) {
    // Pumps 1 and 2 come while the headings are read, 3 and up while the
    // rows are.
    for (const int at : {2, 3}) {
        SCOPED_TRACE(at);
        changing_host changer(at, [this] { source.set_cell(240, 3, "1000"); });
        scoped_host scope(changer);
        std::vector<std::string> rows;
        for (int i = 0; i < 250; ++i) rows.push_back("g" + std::to_string(i / 50) + "|v|1");
        fill_grid(source, "G|P|A", rows);
        choose({"G"}, "P", "A");
        EXPECT_FALSE(run().completed);
        EXPECT_EQ(status.text(), "Pivot display aborted after " +
                                     std::string(at == 2 ? "0" : "100") +
                                     " rows: the rows of the source window changed");
        for (const std::string& line : grid_lines(target))
            EXPECT_EQ(line.find("1000"), std::string::npos) << line;
    }
}

TEST_F(grid_pivot_test, bad_choices_build_nothing) {
    fill_grid(source, "Customer|Month|Sales", sales);
    choose({"Customer"}, "Month", "Amount");
    run();
    EXPECT_EQ(target.col_count(), 0);
    EXPECT_EQ(host_.messages(), lines{"Cannot find column Amount in your grid"});

    cache_size = 2;
    choose({"Customer"}, "Month", "Sales");
    run();
    EXPECT_EQ(target.col_count(), 0);
    ASSERT_EQ(host_.messages().size(), 2u);
    EXPECT_TRUE(host_.messages()[1].starts_with("Pivot column Month takes more than 2 values. "));
}

}  // namespace
}  // namespace vyx::test
