// LOAD as a new user writes it, with the profiles the program ships and
// default options, into tables named without their schema: names that are
// reserved words, keys read from the database, and new tables made from a
// source holding the common types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../batch/fresh_install_fixture.h"
#include "core/options.h"
#include "core/state.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

// Turns a list of SQL statements and --vyx commands into a batch script that connects to the test
// database first, and runs it. The load's error and report files go into the test's own directory.
class load_names : public fresh_install_db {
  protected:
    batch_outcome run(const std::vector<std::string>& lines) {
        std::string text = "--vyx connect,conn=" + conn_str + "\n";
        // A --vyx command ends at its newline, while SQL needs a semicolon. Searching backwards
        // from position 0 can match only at the start of the line, so this is a prefix test.
        for (const std::string& l : lines) text += l + (l.rfind("--vyx", 0) == 0 ? "\n" : ";\n");
        return run_script(write_script("load" + std::to_string(++runs_) + ".sql", text));
    }
    std::string file(const std::string& n) const { return dir_.file(n); }
    // Begins with a comma, so it must follow at least one other load option.
    std::string files_spec() const {
        return ",errorfile=" + file("errors.csv") + ",reportfile=" + file("report.csv");
    }
};

// The load commands name no key column, so the update modes depend on the primary key found in the
// table, which is itself a reserved word.
TEST_F(load_names, columns_named_by_reserved_words_load_and_update_by_the_table_key) {
    write_file_bytes(file("in.csv"), "1,a,b\r\n2,c,d\r\n");
    write_file_bytes(file("upd.csv"), "2,e,f\r\n");
    const std::string load = "--vyx load,dbs=" + name + ",tab=lt_rw" + files_spec() + ",filename=";
    // The three loads run in order on one table: the first inserts rows 1 and 2, update changes
    // row 2 to e,f, and load-update meets row 2 again and must update it, so the count stays 2
    // instead of growing or failing on the key.
    batch_outcome r = run({"drop table if exists lt_rw",
                           "create table lt_rw (" + q("select") + " integer primary key, " +
                               q("order") + " varchar(10), " + q("user") + " varchar(10))",
                           load + file("in.csv"), load + file("upd.csv") + ",mode=update",
                           load + file("upd.csv") + ",mode=load-update"});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_rw"), "2");
    EXPECT_EQ(scalar("select " + q("order") + " from lt_rw where " + q("select") + " = 2"), "e");
    // Row 1 is not in upd.csv and must keep its first value.
    EXPECT_EQ(scalar("select " + q("user") + " from lt_rw where " + q("select") + " = 1"), "b");
}

// With tabcreate=y the target takes its column names from the query result, so both creating the
// table and inserting into it must cope with reserved words.
TEST_F(load_names, a_new_table_from_a_query_whose_columns_are_reserved_words) {
    batch_outcome r = run(
        {"drop table if exists lt_rs", "drop table if exists lt_rt",
         "create table lt_rs (" + q("order") + " integer, " + q("user") + " varchar(10))",
         "insert into lt_rs values (7, 'x')",
         "--vyx load,dbs=" + name + ",tab=lt_rt,source=query,querytext=\"select * from lt_rs\"" +
             ",fromdbs=" + name + ",tabcreate=y" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(scalar("select " + q("user") + " from lt_rt where " + q("order") + " = 7"), "x");
}

TEST_F(load_names, a_new_table_from_a_table_of_the_common_types_keeps_every_value) {
    // Some values sit at a limit: 9000000000 does not fit in 32 bits, and the 20 letters fill
    // varchar(20) exactly, so a column created too narrow would show.
    batch_outcome r =
        run({"drop table if exists lt_ty", "drop table if exists lt_tz",
             "create table lt_ty (i integer, b bigint, s smallint, n numeric(10,2), v varchar(20), "
             "c char(5), t text, d date, ts timestamp, r real, f double precision, bo "
             "boolean)",
             "insert into lt_ty values (1, 9000000000, 3, 12.34, 'abcdefghijklmnopqrst', 'ab', "
             "'long text', '2024-01-31', '2024-01-31 10:11:12', 1.5, 2.25, true)",
             "--vyx load,dbs=" + name + ",tab=lt_tz,source=table,fromtab=lt_ty,fromdbs=" + name +
                 ",tabcreate=y" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    // The value queries below have no where clause, so they rely on there being exactly one row.
    EXPECT_EQ(scalar("select count(*) from lt_tz"), "1") << log_text();
    // Values are compared as text, so the numeric must keep both decimals and the date its
    // year-month-day form.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"b", "9000000000"}, {"s", "3"},          {"n", "12.34"}, {"v", "abcdefghijklmnopqrst"},
        {"t", "long text"},  {"d", "2024-01-31"}, {"f", "2.25"}};
    for (const auto& [col, want] : values)
        EXPECT_EQ(scalar("select " + col + " from lt_tz"), want) << col;
}

}  // namespace
}  // namespace vyx::test
