// The schema compare end to end: COMPSCHEMA in batch scripts (report file,
// log, exit code) and the compare into a grid, on each driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compare/schema_compare.h"
#include "compare_fixture.h"
#include "connect/profile_tables.h"
#include "core/options.h"
#include "platform/grid_model.h"

namespace vyx::test {

namespace {

class compschema : public compare_fixture {};

const std::vector<std::string> full_by_name_body = {
    "Table\tCols1\tCols2\tDifference",
    rule,
    "aa\t1\t1\tOK",
    "extra_col\t2\t3\tCols not in Table1: w",
    "MixedCase\t1\t1\tOK",
    "only_a\t1\t\tTable not in Schema2",
    "only_b\t\t1\tTable not in Schema1",
    "other_len\t2\t2\tCols different: v",
    "other_null\t1\t1\tCols different: id",
    "other_type\t2\t2\tCols different: id",
    "same\t2\t2\tOK",
    rule,
    "9 tables compared. 6 differences found.",
    rule,
};

// The shipped profile's tables entry lists the tables of each schema; the
// catalog option (the second case) gives the same report.
TEST_F(compschema, full_compare_by_name_through_the_profile_and_the_catalog) {
    for (const char* catalog : {"N", "Y"}) {
        // MariaDB's catalog is read per database, which this list does not
        // name yet: with the option it lists the tables of every database.
        if (db.mariadb && *catalog == 'Y') continue;
        SCOPED_TRACE(catalog);
        catalog_via_odbc = catalog;
        ASSERT_EQ(run_keys("object1=Tables and Views,method=full,colmethod=name,filemode=replace"),
                  0)
            << join_lines(script_lines());
        std::vector<std::string> expected = {
            rule,
            "Comparing: Tables and Views in " + schema_part(1) + "database " + db.dbs1,
            "To: Tables and Views in " + schema_part(2) + "database " + db.dbs2,
            "Compare columns details: Yes",
            "Compare columns by: Column name",
            "Run at *",
            rule};
        expected.insert(expected.end(), full_by_name_body.begin(), full_by_name_body.end());
        expect_log(report_lines(), expected);
    }
    catalog_via_odbc = "N";
}

TEST_F(compschema, report_choices_and_name_filters) {
    struct {
        std::string keys;
        std::vector<std::string> rows;
        std::string summary;
    } cases[] = {
        {"method=full,report=diff",
         {"extra_col\t2\t3\tCols not in Table1: w", "only_a\t1\t\tTable not in Schema2",
          "only_b\t\t1\tTable not in Schema1", "other_len\t2\t2\tCols different: Column 2",
          "other_null\t1\t1\tCols different: Column 1",
          "other_type\t2\t2\tCols different: Column 1"},
         "9 tables compared. 6 differences found."},
        {"method=full,colmethod=name,filter=.OTH",
         {"other_len\t2\t2\tCols different: v", "other_null\t1\t1\tCols different: id",
          "other_type\t2\t2\tCols different: id"},
         "3 tables compared. 3 differences found."},
        {"method=full,filter=nly",
         {"only_a\t1\t\tTable not in Schema2", "only_b\t\t1\tTable not in Schema1"},
         "2 tables compared. 2 differences found."},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run_keys("object1=Tables and Views,filemode=replace," + c.keys), 0) << c.keys;
        std::vector<std::string> expected = {"Table\tCols1\tCols2\tDifference", rule};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        expected.insert(expected.end(), {rule, c.summary, rule});
        SCOPED_TRACE(c.keys);
        expect_log(report_body(), expected);
    }
}

TEST_F(compschema, fast_compare_appends_or_replaces) {
    const std::string line = compschema_line("object1=Tables and Views");
    // An explorer entry's list gives no column counts: every common table
    // is "OK (*)".
    ASSERT_EQ(run_lines({line + ",filemode=replace", line}), 0) << join_lines(script_lines());
    std::vector<std::string> lines = report_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Compare columns details: No"), 2);
    std::vector<std::string> body = report_body();
    ASSERT_GE(body.size(), 14u);
    EXPECT_EQ(body[2], "aa\t\t\tOK (*)");
    EXPECT_EQ(body[3], "extra_col\t\t\tOK (*)");
    EXPECT_EQ(body[5], "only_a\t\t\tTable not in Schema2");
    EXPECT_EQ(body[12], "9 tables compared. 2 differences found.");
    EXPECT_EQ(body[13], "(*) note: column detail has not been compared");

    ASSERT_EQ(run_lines({line + ",filemode=REPLACE"}), 0);
    lines = report_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Compare columns details: No"), 1);
}

TEST_F(compschema, bad_input_fails_the_directive_and_claims_nothing) {
    std::filesystem::create_directories(dir_.file("folder"));
    struct {
        std::string line;
        std::string error;
    } cases[] = {
        {compschema_line("object1=Packages"),
         "Object type Packages is not listed in the profile of database " + db.dbs1},
        {"--vyx compschema,dbs1=" + db.dbs1 + ",dbs2=Nowhere,schema1=x,schema2=y,file=" + report,
         "Dbs Nowhere not found"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run_lines({c.line}), 8) << c.line;
        EXPECT_EQ(finished_line(), "Finished: ***ERROR: " + c.error) << join_lines(script_lines());
    }
    std::string to_folder = compschema_line("");
    to_folder.replace(to_folder.find(report), report.size(), dir_.file("folder"));
    EXPECT_EQ(run_lines({to_folder}), 8);
    EXPECT_EQ(finished_line(), "Finished: ***ERROR: Unable to create file " + dir_.file("folder"));
    EXPECT_FALSE(std::filesystem::exists(report));
}

// A schema that does not exist is an error on either side, never a compare
// of nothing; an empty schema that exists is one side without tables.
TEST_F(compschema, pg_unknown_or_empty_schema) {
    if (!db.pg) GTEST_SKIP() << "PostgreSQL only: schemas";
    ASSERT_EQ(run_lines({"drop schema if exists cs_empty cascade;", "create schema cs_empty;",
                         "commit;"}),
              0);
    const std::string start = "--vyx compschema,dbs1=" + db.dbs1 + ",dbs2=" + db.dbs2;
    const std::string rest = ",object1=Tables and Views,filemode=replace,file=" + report;
    struct {
        std::string schemas;
        int exit_status;
        std::string finished;
    } cases[] = {
        {",schema1=cs_a,schema2=nosuch", 8,
         "***ERROR: Schema nosuch not found in database PostgreSQL Unicode"},
        {",schema1=nosuch,schema2=cs_b", 8,
         "***ERROR: Schema nosuch not found in database PostgreSQL Unicode"},
        {",schema1=cs_a,schema2=cs_empty", 0, "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schemas);
        EXPECT_EQ(run_lines({start + c.schemas + rest}), c.exit_status)
            << join_lines(script_lines());
        expect_log({finished_line()}, {"Finished: " + c.finished});
    }
    const std::vector<std::string> body = report_body();
    ASSERT_GE(body.size(), 3u);
    EXPECT_EQ(body[body.size() - 3], "8 tables compared. 8 differences found.");
}

// A side whose file is no SQLite database (another file written over it)
// fails the compare with the file named, on either road, and no table of
// the other side is reported missing from it; an empty file is a database
// without tables, missing every table of the other side.
TEST_F(compschema, sqlite_side_that_is_no_database_fails_the_compare) {
    if (db.pg || db.mariadb) GTEST_SKIP() << "SQLite only: a database file";
    const std::string side2 = dir_.file("b.db");  // the second side's file
    std::string noise(2048, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 97 + 13) % 253);
    const std::string not_database =
        "The file " + side2 + " is not a SQLite database (file is not a database)";
    const std::string list_error =
        "Finished: ***ERROR: Error getting table-list for schema  for database " + db.dbs2 + ": ";
    struct {
        const char* name;
        std::string bytes;
        const char* catalog;
        int exit_status;
        std::string finished;  // "*": any
    } cases[] = {
        {"noise", noise, "Y", 8, list_error + not_database},
        {"text", "id,name\n1,Smith\n", "Y", 8, list_error + not_database},
        {"noise", noise, "N", 8, list_error + " HY000(26)[SQLite]file is not a database (26)"},
        {"empty", "", "Y", 0, "Finished: Command processed OK"},
        {"empty", "", "N", 0, "Finished: Command processed OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with catalog option " + c.catalog);
        write_file_bytes(side2, c.bytes);
        catalog_via_odbc = c.catalog;
        EXPECT_EQ(run_keys("object1=Tables and Views,filemode=replace"), c.exit_status)
            << join_lines(script_lines());
        EXPECT_EQ(finished_line(), c.finished) << join_lines(script_lines());
        const std::vector<std::string> body = report_body();
        const auto missing = std::count_if(body.begin(), body.end(), [](const std::string& l) {
            return l.find("Table not in Schema2") != std::string::npos;
        });
        // The eight tables of side 1, each missing from an empty side 2.
        EXPECT_EQ(missing, c.exit_status == 0 ? 8 : 0) << join_lines(body);
        EXPECT_EQ(read_file_bytes(side2), c.bytes);
    }
    catalog_via_odbc = "N";
}

// No shipped profile has a tablist entry (names with column counts): these
// tests add two to the shipped PostgreSQL profile, one whose query fails.
class compschema_tablist : public compare_fixture {
  protected:
    compschema_tablist() {
        profile_addition =
            "tablist;Tables with counts;select c.relname, (select count(*) from pg_attribute a "
            "where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped) from pg_class c "
            "join pg_namespace n on n.oid = c.relnamespace where n.nspname = ? and c.relkind in "
            "('r', 'v')\n"
            "tablist;Broken;select no_such_column from pg_class where relname = ?\n";
    }
};

TEST_F(compschema_tablist, pg_counts_and_a_failing_list_query) {
    if (!db.pg) GTEST_SKIP() << "PostgreSQL only: a profile with tablist entries";
    // The tablist entry (the first entry, taken when no object is named)
    // gives column counts to the fast method.
    ASSERT_EQ(run_keys("filemode=replace"), 0) << join_lines(script_lines());
    EXPECT_EQ(report_lines()[1],
              "Comparing: Tables with counts in Schema cs_a in database PostgreSQL Unicode");
    std::vector<std::string> body = report_body();
    ASSERT_GE(body.size(), 4u);
    EXPECT_EQ(body[2], "aa\t1\t1\tOK (*)");
    EXPECT_EQ(body[3], "extra_col\t2\t3\tDifferent number of columns");

    EXPECT_EQ(run_keys("object1=Broken,filemode=replace"), 8);
    EXPECT_EQ(finished_line().rfind("Finished: ***ERROR: Error getting table-list for schema cs_a "
                                    "for database PostgreSQL Unicode: ",
                                    0),
              0u)
        << finished_line();
    // The report says what went wrong and reports no table as missing.
    const std::string text = read_file_bytes(report);
    EXPECT_EQ(text.find("not in Schema"), std::string::npos) << text;
    EXPECT_NE(text.find("0 tables compared. 0 differences found."), std::string::npos) << text;
}

// The compare into a grid, as the Compare Tables in Schema window runs it.
class schema_grid : public compare_fixture {
  protected:
    void SetUp() override {
        compare_fixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sign_on();
        q.side1 = {dbnum1, "Tables and Views", db.schema1};
        q.side2 = {dbnum2, "Tables and Views", db.schema2};
        q.to_file = false;
        q.grid = &grid;
        grid.set_col_count(5);
    }

    // Runs the compare with Abort pressed at the given turn of the event
    // loop and checks what every aborted compare says; the rows shown.
    std::int32_t run_aborted_at(int pump) {
        host.rows_before_abort = pump;
        scoped_host h(host);
        q.ui.stat = &status;
        tablist_outcome out = do_tablist_comp(q);
        EXPECT_TRUE(out.aborted);
        EXPECT_EQ(out.error, "The schema compare was aborted");
        const std::int32_t rows = grid.row_count();
        EXPECT_EQ(status.value, "Compare aborted. " + std::to_string(rows) +
                                    " tables compared. 0 differences found.");
        EXPECT_FALSE(abort_flag);
        return rows;
    }

    tablist_request q;
    platform::grid_model grid;
    aborting_host host;
    status_line status;
};

TEST_F(schema_grid, rows_with_red_and_green_cells) {
    scoped_host h(host);
    q.full_compare = true;
    q.by_colno = false;
    q.ui.stat = &status;
    tablist_outcome out = do_tablist_comp(q);
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(status.value, "9 tables compared. 6 differences found.");
    ASSERT_EQ(grid.row_count(), 9);
    EXPECT_EQ(grid.cell(4, 1), "only_a");
    EXPECT_EQ(grid.cell(4, 3), "");
    EXPECT_EQ(grid.cell_style(4, 1), "CompDiff");
    EXPECT_EQ(grid.cell(2, 5), "Cols not in Table1: w");
    EXPECT_EQ(grid.cell_style(2, 5), "CompDiff");
    EXPECT_EQ(grid.cell_style(2, 2), "CompDiff");  // the counts differ
    EXPECT_EQ(grid.cell(9, 5), "OK");
    EXPECT_EQ(grid.cell_style(9, 5), "CompMatch");
    EXPECT_EQ(grid.cell_style(9, 2), "");
}

TEST_F(schema_grid, abort_stops_the_compare_and_says_so) {
    // Reading a list lets events run too: the abort comes while a list is
    // read (its query is cancelled, and that is no error) or within the
    // first rows.
    EXPECT_LT(run_aborted_at(3), 9);
}

// A list query slow enough to be running when Abort is pressed: no shipped
// profile has one, so this adds it to the shipped PostgreSQL profile.
class schema_grid_slow_list : public schema_grid {
  protected:
    schema_grid_slow_list() {
        profile_addition =
            "tablist;Slow tables;select c.relname, 1 from pg_class c join pg_namespace n "
            "on n.oid = c.relnamespace where n.nspname = ? and c.relkind = 'r' "
            "and (select pg_sleep(2)) is not null\n";
    }
    void SetUp() override {
        // Profiles stay loaded once read: an earlier test's shipped one
        // would be taken again.
        for (int g = 1; g <= max_profile_groups; ++g) reset_group(g);
        schema_grid::SetUp();
    }
};

TEST_F(schema_grid_slow_list, abort_while_a_list_is_read_is_no_error) {
    if (!db.pg) GTEST_SKIP() << "PostgreSQL only: a profile with a slow list query";
    q.side1.object = "Slow tables";
    EXPECT_EQ(run_aborted_at(1), 0);
}

}  // namespace
}  // namespace vyx::test
