/*
 * Checks how the pivot options are written as a one-line spec and read back, and how slot bounds
 * or cell values become column headings. The options live in the shared pivot_opts: a test fills
 * them through the fixture's helpers or by loading a spec, then looks at both the returned text
 * and the options left behind. Setup applies the defaults first, so a test states just what
 * differs from them. Headings are drawn from a small in-memory row source, and the last test runs
 * the start-up code itself.
 */
#include <gtest/gtest.h>

#include "app/wiring.h"
#include "core/host.h"
#include "core/startup.h"
#include "core/state.h"
#include "pivot/pivot_options.h"
#include "pivot/pivot_values.h"
#include "shell/main_load.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class pivot : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        pivot_defaults();
    }
    void set_groups(std::initializer_list<const char*> names) {
        pivot_opts.group_count = 0;
        for (const char* n : names) pivot_opts.group_cols[++pivot_opts.group_count] = n;
    }
    void set_slots(std::initializer_list<const char*> bounds) {
        // Entry 0 is a filler so that bounds count from 1; slot_count leaves it out.
        pivot_opts.slots.assign(1, "");
        pivot_opts.slots.insert(pivot_opts.slots.end(), bounds.begin(), bounds.end());
        pivot_opts.slot_count = static_cast<std::int16_t>(bounds.size());
        pivot_opts.use_slots = true;
    }
    test_host host_;
    scoped_host scope_{host_};
};

TEST_F(pivot, the_spec_of_a_simple_pivot) {
    set_groups({"Customer"});
    pivot_opts.pivot_col = "Month";
    pivot_opts.anal_col = "Sales";
    EXPECT_EQ(build_pivot_spec(),
              "--vyx pivot,group=(Customer),pivot=Month,anal=Sales,sort=Y,pivot_coltype=C");
}

TEST_F(pivot, reading_items) {
    pivot_opts.pivot_col = "Kept";
    set_slots({"1", "2"});
    // Blanks around an item are dropped and quotes keep a comma inside it, so the group list has
    // three names. An empty noanal counts as yes, and N and n both mean no. Keys are
    // case-sensitive: Sort is unknown, and its n does not touch sort_values.
    EXPECT_EQ(pivot_load_options("--vyx pivot,group=(a, \"b,c\" ,d),anal=\"x,y\",sort=yes,"
                                 "noanal=,incnull=N,incend=n,Sort=n"),
              "Unknown parameter: Sort");
    EXPECT_EQ(pivot_opts.group_count, 3);
    EXPECT_EQ(pivot_opts.group_cols[2], "b,c");
    EXPECT_EQ(pivot_opts.group_cols[3], "d");
    EXPECT_EQ(pivot_opts.anal_col, "x,y");
    EXPECT_TRUE(pivot_opts.sort_values && pivot_opts.no_anal);
    EXPECT_FALSE(pivot_opts.inc_null || pivot_opts.inc_end);
    // No pivot key keeps the pivot column; no slots key turns slots off but keeps them.
    EXPECT_EQ(pivot_opts.pivot_col, "Kept");
    EXPECT_FALSE(pivot_opts.use_slots);
    EXPECT_EQ(pivot_opts.slot_count, 2);

    // Twelve names are given; the first ten are kept and the rest dropped.
    pivot_load_options("--vyx pivot,group=(1,2,3,4,5,6,7,8,9,10,11,12)");
    EXPECT_EQ(pivot_opts.group_count, 10);
    EXPECT_EQ(pivot_opts.group_cols[10], "10");
    // Empty parentheses mean no groups, and the comma after 10 adds no third bound.
    pivot_load_options("--vyx pivot,group=(),sort=N,slots=(5, 10,)");
    EXPECT_EQ(pivot_opts.group_count, 0);
    EXPECT_FALSE(pivot_opts.sort_values);
    EXPECT_TRUE(pivot_opts.use_slots);
    EXPECT_EQ(pivot_opts.slot_count, 2);
    EXPECT_EQ(pivot_opts.slots[2], "10");
}

TEST_F(pivot, a_text_that_is_not_a_spec_changes_nothing) {
    // Opposite to both the default and the sort=Y in the second text, so a partial read would
    // show. The opening words must match in case and be complete.
    pivot_opts.sort_values = false;
    for (const char* s : {"", "--VYX PIVOT,sort=Y", "--vyx pivo"})
        EXPECT_EQ(pivot_load_options(s), "Not an VYX pivot spec") << s;
    EXPECT_FALSE(pivot_opts.sort_values);
}

void expect_round_trip() {
    std::string spec = build_pivot_spec();
    ASSERT_EQ(pivot_load_options(spec), "") << spec;
    EXPECT_EQ(build_pivot_spec(), spec);
}

TEST_F(pivot, specs_round_trip) {
    // Captions with commas, apostrophes and parentheses read back whole.
    set_groups({"Region, Area", "Customer's name", "SUM(x)"});
    pivot_opts.pivot_col = "Month (1)";
    pivot_opts.anal_col = "";
    pivot_opts.no_anal = true;
    pivot_opts.pivot_coltype = "N";
    set_slots({"10", "1,000"});
    pivot_opts.inc_null = true;
    pivot_opts.inc_end = false;
    expect_round_trip();
    EXPECT_EQ(pivot_opts.group_cols[2], "Customer's name");
    EXPECT_EQ(pivot_opts.pivot_col, "Month (1)");
    EXPECT_EQ(pivot_opts.slots[2], "1,000");
    EXPECT_FALSE(pivot_opts.inc_end);
    EXPECT_TRUE(build_pivot_spec().ends_with(",incnull=y,incend=n"));

    // Without slots no slot key is written; read back, the end slot is on.
    pivot_opts.use_slots = false;
    std::string spec = build_pivot_spec();
    EXPECT_EQ(spec.find("slots"), std::string::npos);
    EXPECT_EQ(spec.find("incend"), std::string::npos);
    // inc_end was false before this call, so a spec without the incend key switches it on and does
    // not merely leave it alone.
    pivot_load_options(spec);
    EXPECT_TRUE(pivot_opts.inc_end);
}

// Feeds get_pivot_values from plain vectors. Rows count from 0 here, the column number is ignored,
// and hidden and tags must be as long as cells, since they are indexed by the same row.
class grid_rows : public pivot_rows {
  public:
    std::vector<std::string> cells;
    std::vector<bool> hidden;
    std::vector<std::int32_t> tags;
    std::int32_t row_count() const override { return static_cast<std::int32_t>(cells.size()); }
    bool row_hidden(std::int32_t r) const override { return hidden[static_cast<size_t>(r)]; }
    std::string cell_text(std::int32_t r, std::int16_t) const override {
        return cells[static_cast<size_t>(r)];
    }
    void set_row_tag(std::int32_t r, std::int32_t tag) override {
        tags[static_cast<size_t>(r)] = tag;
    }
};

TEST_F(pivot, headings_of_slots) {
    grid_rows none;
    std::vector<std::string> h;
    pivot_opts.pivot_coltype = "D";
    // Slot headings come from the bounds alone, so no rows are needed. A date range starts the day
    // after the previous bound, 2003-02-01 after 2003-01-31, while a number has no next value and
    // is written ">10 to 20". The end and null slots add one heading each.
    set_slots({"2003-01-31", "2003-02-28"});
    pivot_opts.inc_null = true;
    EXPECT_EQ(get_pivot_values(none, 0, 0, h, false), 0);
    EXPECT_EQ(h, (std::vector<std::string>{"<=2003-01-31", "2003-02-01 to 2003-02-28",
                                           ">2003-02-28", "Null"}));
    pivot_opts.pivot_coltype = "N";
    set_slots({"10", "20"});
    pivot_opts.inc_null = pivot_opts.inc_end = false;
    get_pivot_values(none, 0, 0, h, false);
    EXPECT_EQ(h, (std::vector<std::string>{"<=10", ">10 to 20"}));
}

TEST_F(pivot, headings_of_values) {
    grid_rows rows;
    rows.cells = {"b", "a", "hidden", "b", "c", "d"};
    rows.hidden = {false, false, true, false, false, false};
    rows.tags.assign(6, 0);
    std::vector<std::string> h;
    cache_size = 3;
    // Values are numbered by first appearance and each row is tagged with its number: b is 1, a is
    // 2, c is 3. The hidden row keeps tag 0. So does d, a fourth value over the limit of 3, which
    // the last argument lets pass silently.
    EXPECT_EQ(get_pivot_values(rows, 4, 0, h, true), 0);
    EXPECT_EQ(h, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(rows.tags, (std::vector<std::int32_t>{1, 2, 0, 1, 3, 0}));
    EXPECT_TRUE(host_.messages().empty());

    pivot_opts.pivot_col = "Code";
    // With that argument false, the same excess gives -1 and a message instead of a shortened
    // list.
    EXPECT_EQ(get_pivot_values(rows, 0, 0, h, false), -1);
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0],
              "Pivot column Code takes more than 3 values. \r\nUse a different Pivot column or "
              "increase maximum columns with Options > Technical Parameters > Maximum Query "
              "Columns");
}

TEST_F(pivot, start_up_clears_the_options_and_applies_the_defaults) {
    // Both values differ from the defaults, so the test can see start-up replace them.
    pivot_opts.pivot_col = "old";
    pivot_opts.sort_values = false;
    install_engine_services();
    main_load_settings({});
    EXPECT_TRUE(pivot_opts.pivot_col.empty());
    EXPECT_TRUE(pivot_opts.sort_values && pivot_opts.inc_end);
    EXPECT_EQ(pivot_opts.pivot_coltype, "C");
    EXPECT_EQ(pivot_spec_file, query_dir + "/pivot_spec.txt");
}

}  // namespace
}  // namespace vyx
