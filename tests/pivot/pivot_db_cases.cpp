// The generated pivot SQL run on the database gives the numbers of the
// grid pivot over the same rows: sums, counts, maxima, numeric and date
// slots, and pivot values holding quotes, commas and non-Latin letters.
#include <gtest/gtest.h>

#include <map>

#include "../exec/exec_db.h"
#include "core/options.h"
#include "core/startup.h"
#include "pivot/grid_pivot.h"
#include "pivot/pivot_options.h"
#include "pivot/pivot_sql.h"
#include "pivot_grids.h"
#include "window_kit/grid_helpers.h"

namespace vyx::test {
namespace {

class pivot_db : public exec_db {
  protected:
    void SetUp() override {
        exec_db::SetUp();
        null_text = "(null)";
        cache_size = 1000;
        reset_pivot_state();
        pivot_defaults();
        run("drop table if exists sales");
        run("create table sales (region varchar(20), customer varchar(40), month varchar(40), "
            "amount numeric(10,2), qty integer, day date)");
        // Some rows lie exactly on the slot bounds used below: quantities 10 and 20, days
        // 2003-01-31 and 2003-02-28. One month and one day are null.
        const char* rows[] = {
            "'East','HP','Jan',5000.00,1,'2003-01-15'",
            "'East','HP','it''s',100.50,12,'2003-02-01'",
            "'East','HP','say \"hi\"',270.25,25,'2003-02-28'",
            "'West','IBM','Jan',2000.00,5,'2003-03-10'",
            "'West','IBM','a,b',350.00,10,'2003-01-31'",
            "'West','IBM','Ελλάδα',6500.00,20,NULL",
            "'East','Acme','日本',100.00,21,'2003-02-15'",
            "'East','Acme',NULL,600.00,7,'2003-01-01'",
            "'West','HP','Jan',800.00,3,'2003-02-20'",
        };
        for (const char* r : rows) run(std::string("insert into sales values (") + r + ")");
    }

    void load(const std::string& sql, platform::grid_model& grid) {
        last_call = new_sql_call(1, sql, "Y", max_rows, fetch_rows);
        last_call.grid = &grid;
        do_sql(last_call);
        // last_call outlives this function, while the grid belongs to the caller. The pointer is
        // cleared before the assertion, which may return early.
        last_call.grid = nullptr;
        ASSERT_TRUE(last_call.ok) << last_call.msg;
    }

    // Sets the columns and their type but leaves slots, sorting and tabulation as they were, so a
    // test can call it again and keep those.
    void choose(std::initializer_list<const char*> groups, const char* piv, const char* anal,
                const char* type = "C") {
        pivot_opts.group_count = 0;
        // Group columns count from 1; the increment comes first, so entry 0 stays unused.
        for (const char* g : groups) pivot_opts.group_cols[++pivot_opts.group_count] = g;
        pivot_opts.pivot_col = piv;
        pivot_opts.anal_col = anal;
        pivot_opts.pivot_coltype = type;
    }

    // What the pivot SQL reads from.
    std::string table = "sales";

    // The grid pivot and the database's answer to the generated SQL agree
    // cell by cell; the "other" column, when there is one, is all empty.
    void expect_same_numbers() {
        platform::grid_model source, target;
        load("select region, customer, month, amount, qty, day from sales", source);
        text_status status;
        ASSERT_TRUE(pivot(source, target, &status, false).completed) << status.text();
        const std::string sql = gen_pivot_sql(source, table, 1, pivot_opts.pivot_coltype == "N");
        ASSERT_FALSE(sql.empty()) << host_.messages().size();
        platform::grid_model answer;
        load(sql, answer);
        const std::int32_t groups = pivot_opts.group_count;
        // Outside tabulation the grid pivot adds a Total column and a Total row, which the SQL
        // does not produce; both are left out of the comparison.
        const std::int32_t values = target.col_count() - groups - (pivot_opts.tabulation ? 0 : 1);
        const bool other = !pivot_opts.use_slots;
        ASSERT_EQ(answer.col_count(), groups + values + (other ? 1 : 0)) << sql;
        std::map<std::string, std::int32_t> by_group;
        // Rows are matched by their group cells, as in "East|HP|", because the two sides need not
        // list the groups in the same order.
        auto key = [&](const platform::grid_model& g, std::int32_t r) {
            std::string k;
            for (std::int32_t c = 1; c <= groups; ++c) k += std::string(g.cell(r, c)) + "|";
            return k;
        };
        for (std::int32_t r = 1; r <= answer.row_count(); ++r) by_group[key(answer, r)] = r;
        const std::int32_t pivot_rows = target.row_count() - (pivot_opts.tabulation ? 0 : 1);
        EXPECT_EQ(static_cast<std::int32_t>(by_group.size()), pivot_rows) << sql;
        // The grid pivot leaves a cell blank where the SQL may answer 0 or null, so text that is
        // not a number counts as 0 on both sides.
        auto number = [](std::string_view text) { return display_number(text).value_or(0); };
        for (std::int32_t r = 1; r <= pivot_rows; ++r) {
            ASSERT_TRUE(by_group.count(key(target, r))) << key(target, r) << "\n" << sql;
            const std::int32_t a = by_group[key(target, r)];
            for (std::int32_t c = groups + 1; c <= groups + values; ++c)
                EXPECT_DOUBLE_EQ(number(target.cell(r, c)), number(answer.cell(a, c)))
                    << key(target, r) << " " << target.column(c).caption << "\n"
                    << sql;
            if (other) {
                EXPECT_DOUBLE_EQ(number(answer.cell(a, answer.col_count())), 0);
            }
        }
    }
};

TEST_F(pivot_db, sums_over_awkward_values) {
    choose({"region"}, "month", "amount");
    expect_same_numbers();
}

TEST_F(pivot_db, counts_by_two_groups) {
    choose({"region", "customer"}, "month", "");
    pivot_opts.sort_values = false;
    // The amounts are all above zero, so the condition keeps all nine rows. It has to, because the
    // grid side is loaded from the bare table.
    table = pivot_source_table("", "select s.* from sales s where s.amount > 0;");
    expect_same_numbers();
}

TEST_F(pivot_db, tabulation_takes_the_value) {
    choose({"region", "customer"}, "month", "amount");
    // No region, customer and month occur together twice in the rows, so the maximum in a cell is
    // the one value stored there.
    pivot_opts.tabulation = true;
    expect_same_numbers();
}

TEST_F(pivot_db, numeric_and_date_slots) {
    choose({"region"}, "qty", "amount", "N");
    pivot_opts.use_slots = true;
    // Two bounds make three ranges: up to 10, above 10 to 20, and above 20. Quantity 10 belongs to
    // the first and 20 to the second.
    pivot_opts.slots = {"", "10", "20"};
    pivot_opts.slot_count = 2;
    expect_same_numbers();
    // Without the end slot, quantities 21 and 25 fall in no column, and both sides must drop their
    // amounts.
    pivot_opts.inc_end = false;
    expect_same_numbers();

    // use_slots and slot_count carry over from above, which fits because there are again two
    // bounds. The null slot takes the row without a day, and the end slot takes 2003-03-10.
    choose({"customer"}, "day", "qty", "D");
    pivot_opts.slots = {"", "2003-01-31", "2003-02-28"};
    pivot_opts.inc_null = pivot_opts.inc_end = true;
    expect_same_numbers();
}

}  // namespace
}  // namespace vyx::test
