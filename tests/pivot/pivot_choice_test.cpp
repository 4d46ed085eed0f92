// What the Specify Pivot Columns dialog checks before it stores a choice,
// its spec files, and the pivot SQL as text.
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/startup.h"
#include "pivot/pivot_choice.h"
#include "pivot/pivot_options.h"
#include "pivot/pivot_sql.h"
#include "pivot_grids.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

using lines = std::vector<std::string>;

// Holds a one-row grid whose columns cover the types the checks tell apart: text, number and date.
// A choice goes through store(), which writes it to the shared pivot_opts once it is accepted.
class pivot_choice_test : public pivot_options_test {
  protected:
    void SetUp() override {
        pivot_options_test::SetUp();
        fill_grid(data, "Customer|Month|Sales|Day", {"HP|Jan|5|2003-01-02"});
    }
    // Columns 3 (Sales) numeric, 4 (Day) a timestamp, the rest text.
    bool store(const pivot_choice& c) {
        // The type comes from a callback given the column number, counted from 1, so no query
        // result is needed. The numbers follow the heading in SetUp and must change with it.
        return set_pivot_options(c, data, [](std::int32_t col) {
            return col == 3 ? std::string("N") : col == 4 ? std::string("S") : std::string("C");
        });
    }
    // Passes the checks as it stands, so a test that changes one thing knows what caused the
    // refusal.
    static pivot_choice valid() {
        pivot_choice c;
        c.groups = {"Customer"};
        c.pivot = "Month";
        c.anal = "Sales";
        return c;
    }
    platform::grid_model data;
};

TEST_F(pivot_choice_test, each_check_gives_its_message) {
    struct check {
        const char* message;
        void (*change)(pivot_choice&);
    };
    const check checks[] = {
        {"You can not specify more than 10 Group columns",
         [](pivot_choice& c) { c.groups = lines(11, "Customer"); }},
        {"You must specify at least one Group column", [](pivot_choice& c) { c.groups.clear(); }},
        {"Select a Pivot column", [](pivot_choice& c) { c.pivot.clear(); }},
        {"Pivot column cannot be the same as a Group column",
         [](pivot_choice& c) { c.pivot = "Customer"; }},
        {"Cannot find column Gone in your grid", [](pivot_choice& c) { c.pivot = "Gone"; }},
        {"Select an Analysis column", [](pivot_choice& c) { c.anal.clear(); }},
        {"Analysis column cannot be the same as a Group column",
         [](pivot_choice& c) { c.anal = "Customer"; }},
        {"Analysis column cannot be the same as Pivot column",
         [](pivot_choice& c) { c.pivot = c.anal = "Sales"; }},
        {"Error - slot value ten is not numeric",
         [](pivot_choice& c) {
             // Sales is typed N, so the bounds are read as numbers: 5 passes and ten is named.
             // Sales is still the analysis column too, which slots allow, so that check does not
             // get in first.
             c.pivot = "Sales";
             c.use_slots = true;
             c.typed_slots = lines{"5", "ten"};
         }},
        {"Error - slot value 2003-02-30 is not a valid date",
         [](pivot_choice& c) {
             // Day is typed S, so the bound is read as a date. 2003-02-30 has the right shape, but
             // February has no such day.
             c.pivot = "Day";
             c.use_slots = true;
             c.typed_slots = lines{"2003-02-30"};
         }},
        {"You must define some slots",
         [](pivot_choice& c) {
             c.pivot = "Sales";
             c.use_slots = true;
             c.typed_slots = lines{};
         }},
    };
    for (const check& k : checks) {
        // Emptied on each pass, or messages() would still hold those of earlier rows and the
        // one-line comparison would fail.
        host_.transcript.clear();
        pivot_choice c = valid();
        k.change(c);
        EXPECT_FALSE(store(c)) << k.message;
        EXPECT_EQ(host_.messages(), lines{k.message});
    }
    EXPECT_TRUE(store(valid()));
    EXPECT_FALSE(pivot_opts.accepted);  // only the dialog's OK sets it
    pivot_choice ten = valid();
    // Ten is the highest number of groups taken, against the eleven refused above. Repeating a
    // caption is accepted as well.
    ten.groups = lines(10, "Customer");
    ten.pivot = "Day";
    EXPECT_TRUE(store(ten));
}

TEST_F(pivot_choice_test, typed_bounds_are_sorted_and_dates_rewritten) {
    pivot_choice c = valid();
    c.pivot = "Sales";
    c.anal = "Sales";  // with slots a column may be both
    c.use_slots = true;
    // By value the order is -5, 20, 1,000; by text 1,000 would come before 20. The comma is read
    // as a thousands mark for sorting, yet the bound is stored as typed.
    c.typed_slots = lines{"20", "1,000", "-5"};
    ASSERT_TRUE(store(c));
    EXPECT_EQ(pivot_opts.pivot_coltype, "N");
    // Bounds start at index 1, so the comparison skips the filler in entry 0.
    EXPECT_EQ(lines(pivot_opts.slots.begin() + 1, pivot_opts.slots.end()),
              (lines{"-5", "20", "1,000"}));
    c.pivot = "Day";
    // The day-first 31/1/2003 is rewritten as 2003-01-31 and then sorts ahead of the March date.
    c.typed_slots = lines{"2003-03-01", "31/1/2003"};
    ASSERT_TRUE(store(c));
    EXPECT_EQ(pivot_opts.pivot_coltype, "D");
    EXPECT_EQ(lines(pivot_opts.slots.begin() + 1, pivot_opts.slots.end()),
              (lines{"2003-01-31", "2003-03-01"}));
}

TEST_F(pivot_choice_test, spec_files_round_trip_and_refuse_other_files) {
    pivot_choice c = valid();
    c.groups = {"Customer", "Day"};
    c.pivot = "Sales";
    c.anal.clear();
    c.no_anal = true;
    // Sorting and the end slot are on by default, so switching them off shows whether the spec
    // carries them.
    c.sort_values = false;
    c.use_slots = true;
    c.inc_null = true;
    c.inc_end = false;
    c.typed_slots = lines{"10", "20"};
    ASSERT_TRUE(store(c));
    const std::string spec = build_pivot_spec();
    const std::string path = dir_.file("pivot_spec.txt");
    EXPECT_EQ(save_pivot_spec_file(path), "");
    EXPECT_EQ(read_file_bytes(path), spec);
    // Without the reset the old options would still be in place, and the comparison would pass
    // even if loading did nothing.
    reset_pivot_state();
    EXPECT_EQ(load_pivot_spec_file(path), "");
    EXPECT_EQ(build_pivot_spec(), spec);

    write_file_bytes(path, spec + "\r\n");
    reset_pivot_state();
    EXPECT_EQ(load_pivot_spec_file(path), "");
    EXPECT_EQ(build_pivot_spec(), spec);

    write_file_bytes(path, "--vyx export,file=x\r\n");
    // An empty result means success; other results are the message to show. A missing file gets
    // the same one as a file of another kind.
    EXPECT_EQ(load_pivot_spec_file(path), "Not an VYX pivot spec");
    EXPECT_EQ(load_pivot_spec_file(dir_.file("missing.txt")), "Not an VYX pivot spec");
    write_file_bytes(path, "--vyx pivot,pivot=Month,colour=red\r\n");
    EXPECT_EQ(load_pivot_spec_file(path), "Unknown parameter: colour");
    // Items take effect as they are read, so pivot=Month stays in force although the load ends
    // with an error at colour.
    EXPECT_EQ(pivot_opts.pivot_col, "Month");
}

TEST_F(pivot_choice_test, sql_aliases_and_values_are_quoted_soundly) {
    fill_grid(data, "Customer|Code|Sales",
              {"a|1.5|1", "a|say \"hi\"|1", "a|it's|1", "a|1e3|1", "a|1,000|1", "a|(null)|1"});
    pivot_opts.group_count = 1;
    pivot_opts.group_cols[1] = "Customer";
    pivot_opts.pivot_col = "Code";
    pivot_opts.anal_col = "Sales";
    pivot_opts.sort_values = false;
    // The last argument says the pivot column is numeric: values that read as numbers go in bare,
    // the others as quoted text. The comma makes 1,000 text, while 1e3 is a number.
    const std::string sql = gen_pivot_sql(data, "sales", 0, true);
    EXPECT_NE(sql.find("sum(\"say \"\"hi\"\"\") as \"say \"\"hi\"\"\""), std::string::npos) << sql;
    EXPECT_NE(sql.find("when Code=1.5 then"), std::string::npos);
    EXPECT_NE(sql.find("when Code='say \"hi\"' then"), std::string::npos);
    EXPECT_NE(sql.find("when Code='it''s' then Sales else 0 end as \"it's\""), std::string::npos);
    EXPECT_NE(sql.find("when Code=1e3 then"), std::string::npos);
    EXPECT_NE(sql.find("when Code='1,000' then"), std::string::npos);
    EXPECT_NE(sql.find("when Code is null  then Sales else 0 end as \"NULL\""), std::string::npos);
    // The null value is missing from this list on purpose: one null in a "not in" list keeps the
    // condition from ever being true.
    EXPECT_NE(sql.find("not in (1.5,'say \"hi\"','it''s',1e3,'1,000') then"), std::string::npos);
}

TEST_F(pivot_choice_test, a_query_of_several_tables_is_read_as_a_derived_table) {
    EXPECT_EQ(pivot_source_table("sales", "select * from sales"), "sales");
    // The closing semicolon and line end are cut off, since a semicolon inside the parentheses
    // would end the statement there.
    EXPECT_EQ(pivot_source_table("", "select a.x from a join b on a.id = b.id ;\r\n"),
              "(select a.x from a join b on a.id = b.id) Q");
    EXPECT_EQ(pivot_source_table("", ""), "");
}

TEST_F(pivot_choice_test, the_access_form_of_the_sql) {
    fill_grid(data, "Customer|Month|Sales", {"HP|Jan|1", "HP|Feb.|2"});
    pivot_opts.group_count = 1;
    pivot_opts.group_cols[1] = "Customer";
    pivot_opts.pivot_col = "Month";
    pivot_opts.anal_col = "Sales";
    pivot_opts.tabulation = true;
    // conns is shared by the whole program, so the entry is put back as soon as the SQL is made.
    conns[1].dbms_type = "A";
    const std::string sql = gen_pivot_sql(data, "sales", 1, false);
    conns[1] = conn_info{};
    // Tabulation takes max, and rows that do not match give null, not 0. HP's two rows become
    // (null, 1, null) and (2, null, null), and max skips the nulls to leave 2, 1, null. The point
    // in Feb. turns into a space in the alias but stays in the literal.
    EXPECT_EQ(sql,
              "--Note: this SQL may not work against all databases\r\n"
              "select Customer, \r\n"
              "max(col1) as \"Feb \", \r\n"
              "max(col2) as \"Jan\", \r\n"
              "max(col3) as other\r\n"
              "from (\r\n"
              "select Customer, \r\n"
              "iif(Month='Feb.',Sales,null) as col1, \r\n"
              "iif(Month='Jan',Sales,null) as col2, \r\n"
              "iif(Month not in ('Feb.','Jan'),Sales,null) as col3\r\n"
              "from sales) A \r\n"
              "group by Customer\r\n"
              "order by Customer");
}

}  // namespace
}  // namespace vyx::test
