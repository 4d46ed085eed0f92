// The schema compare end to end: COMPSCHEMA in batch scripts (report file,
// log, exit code) and the compare into a grid, on each driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../batch/batch_fixture.h"
#include "compare/schema_compare.h"
#include "compare_db.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "odbc/odbc_state.h"
#include "platform/grid_model.h"

namespace vyx::test {

std::vector<std::string> compare_tables_ddl(const std::string& p, int side) {
    if (side == 1)
        return {"create table " + p + "aa (id integer)",
                "create table " + p + "extra_col (id integer, v varchar(10))",
                "create table " + p + "\"MixedCase\" (id integer)",
                "create table " + p + "only_a (id integer)",
                "create table " + p + "other_len (id integer, v varchar(10))",
                "create table " + p + "other_null (id integer not null)",
                "create table " + p + "other_type (id integer, v varchar(10))",
                "create table " + p + "same (id integer not null, name varchar(20))"};
    return {"create table " + p + "extra_col (id integer, v varchar(10), w integer)",
            "create table " + p + "\"MixedCase\" (id integer)",
            "create table " + p + "only_b (id integer)",
            "create table " + p + "other_len (id integer, v varchar(30))",
            "create table " + p + "other_null (id integer)",
            "create table " + p + "other_type (id bigint, v varchar(10))",
            "create table " + p + "same (id integer not null, name varchar(20))",
            // A view: catalog lists give it after every table.
            "create view " + p + "aa as select id from " + p + "only_b"};
}

namespace {

const std::string rule(60, '-');

// "a\r\nb\r\n" -> {"a", "b"}
std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class compschema : public batch_test {
  protected:
    void SetUp() override {
        batch_test::SetUp();
        db = compare_driver(dir_.path());
        if (!db.available) {
            if (std::getenv("VYX_PG_REQUIRED") && *std::getenv("VYX_PG_REQUIRED"))
                FAIL() << "VYX_TEST_PG is not set but the test command requires a server";
            GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
        }
        ini_dir = dir_.file("cfg");
        const char* root = std::getenv("VYX_FIXTURES");
        write_file_bytes(ini_dir + "/postgresql.cfg",
                         read_file_bytes(std::string(root ? root : "") + "/compare/postgresql.cfg"));
        report = dir_.file("report.txt");
        // Both sides created once; later scripts only connect.
        ASSERT_EQ(run_script(write_script("setup.sql", connect_lines(true))).exit_status, 0)
            << join(script_lines());
    }

    static std::string join(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        return all;
    }

    std::string connect_lines(bool ddl) const {
        std::string s = "--vyx connect,conn=" + db.conn_strs[0] + "\n";
        if (ddl && db.pg)
            s += "drop schema if exists cs_a cascade;\ndrop schema if exists cs_b cascade;\n"
                 "create schema cs_a;\ncreate schema cs_b;\n";
        for (int side = 1; side <= 2; ++side) {
            if (side == 2 && !db.pg) s += "--vyx connect,conn=" + db.conn_strs[1] + "\n";
            if (!ddl) continue;
            const std::string schema = side == 1 ? db.schema1 : db.schema2;
            for (const std::string& stmt : compare_tables_ddl(schema.empty() ? "" : schema + ".", side))
                s += stmt + ";\n";
        }
        return s;
    }

    // The COMPSCHEMA line for the two sides, with more keys after it.
    std::string compschema_line(const std::string& keys) const {
        std::string line = "--vyx compschema,dbs1=" + db.dbs1 + ",dbs2=" + db.dbs2;
        if (db.pg) line += ",schema1=" + db.schema1 + ",schema2=" + db.schema2;
        return line + ",file=" + report + (keys.empty() ? "" : "," + keys);
    }

    // Runs the compschema lines on fresh connections; the exit status.
    int run_lines(const std::vector<std::string>& lines) {
        std::string s = connect_lines(false);
        for (const std::string& l : lines) s += l + "\n";
        const std::string n = std::to_string(++runs_);
        return run_script(write_script("compare" + n + ".sql", s), dir_.file("compare" + n + ".log"))
            .exit_status;
    }
    int run_keys(const std::string& keys) { return run_lines({compschema_line(keys)}); }

    std::vector<std::string> report_lines() const { return crlf_lines(read_file_bytes(report)); }

    // The report's lines from the column heading on.
    std::vector<std::string> report_body() const {
        std::vector<std::string> lines = report_lines();
        auto at = std::find(lines.begin(), lines.end(), "Table\tCols1\tCols2\tDifference");
        return at == lines.end() ? lines : std::vector<std::string>(at, lines.end());
    }

    std::string schema_part(int side) const {
        return db.pg ? "Schema " + std::string(side == 1 ? db.schema1 : db.schema2) + " in " : "";
    }

    // The last "Finished: " line of the log.
    std::string finished_line() const {
        std::string last;
        for (const std::string& l : script_lines())
            if (l.rfind("Finished: ", 0) == 0) last = l;
        return last;
    }

    compare_driver_info db;
    std::string report;

  private:
    int runs_ = 0;
};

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

TEST_F(compschema, full_compare_by_name_through_the_catalog) {
    catalog_via_odbc = "Y";
    ASSERT_EQ(run_keys("object1=Tables and Views,method=full,colmethod=name,filemode=replace"),
              0)
        << join(script_lines());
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

TEST_F(compschema, report_choices_and_name_filters) {
    catalog_via_odbc = "Y";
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
    catalog_via_odbc = "Y";
    const std::string line = compschema_line("object1=Tables and Views");
    // The catalog gives no column counts: every common table is "OK (*)".
    ASSERT_EQ(run_lines({line + ",filemode=replace", line}), 0) << join(script_lines());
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
    catalog_via_odbc = "Y";
    std::filesystem::create_directories(dir_.file("folder"));
    struct {
        std::string line;
        std::string error;
    } cases[] = {
        {compschema_line("object1=Indexes"),
         "Object type Indexes is not listed in the profile of database " + db.dbs1},
        {"--vyx compschema,dbs1=" + db.dbs1 + ",dbs2=Nowhere,schema1=x,schema2=y,file=" + report,
         "Dbs Nowhere not found"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run_lines({c.line}), 8) << c.line;
        EXPECT_EQ(finished_line(), "Finished: ***ERROR: " + c.error) << join(script_lines());
    }
    std::string to_folder = compschema_line("") ;
    to_folder.replace(to_folder.find(report), report.size(), dir_.file("folder"));
    EXPECT_EQ(run_lines({to_folder}), 8);
    EXPECT_EQ(finished_line(), "Finished: ***ERROR: Unable to create file " + dir_.file("folder"));
    EXPECT_FALSE(std::filesystem::exists(report));
}

TEST_F(compschema, pg_unknown_schema_and_failing_list_query) {
    if (!db.pg) GTEST_SKIP() << "PostgreSQL only: schemas and a profile";
    EXPECT_EQ(run_lines({"--vyx compschema,dbs1=" + db.dbs1 + ",dbs2=" + db.dbs2 +
                           ",schema1=cs_a,schema2=nosuch,object1=Tables,file=" + report}),
              8);
    EXPECT_EQ(finished_line(),
              "Finished: ***ERROR: Schema nosuch not found in database PostgreSQL Unicode");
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

TEST_F(compschema, pg_profile_list_query_gives_the_catalog_report) {
    if (!db.pg) GTEST_SKIP() << "PostgreSQL only: a profile with list queries";
    ASSERT_EQ(run_keys("object1=tables,method=full,colmethod=name,filemode=replace"), 0)
        << join(script_lines());
    EXPECT_EQ(report_lines()[1], "Comparing: Tables in Schema cs_a in database PostgreSQL Unicode");
    expect_log(report_body(), full_by_name_body);

    // The tablist entry (the first entry, taken when no object is named)
    // gives column counts to the fast method.
    ASSERT_EQ(run_keys("filemode=replace"), 0) << join(script_lines());
    EXPECT_EQ(report_lines()[1],
              "Comparing: Tables with counts in Schema cs_a in database PostgreSQL Unicode");
    std::vector<std::string> body = report_body();
    ASSERT_GE(body.size(), 4u);
    EXPECT_EQ(body[2], "aa\t1\t1\tOK (*)");
    EXPECT_EQ(body[3], "extra_col\t2\t3\tDifferent number of columns");
}

// The compare into a grid, as the Compare Tables in Schema window runs it.
class schema_grid : public compschema {
  protected:
    void SetUp() override {
        compschema::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        batch_mode = false;
        catalog_via_odbc = "Y";
        alloc_henv();
        alloc_fetch_buffers();
        for (int side = 0; side < (db.pg ? 1 : 2); ++side) {
            do_conn_args a;
            a.dbnum = side + 1;
            a.conn_str = db.conn_strs[static_cast<std::size_t>(side)];
            a.dsn = db.dbs1;  // the second SQLite file becomes "SQLite3 (2)"
            ASSERT_EQ(do_conn(a), "");
        }
        q.side1 = {1, "Tables and Views", db.schema1};
        q.side2 = {db.pg ? 1 : 2, "Tables and Views", db.schema2};
        q.to_file = false;
        q.grid = &grid;
        grid.set_col_count(5);
    }
    void TearDown() override {
        for (int d = 1; d <= 2; ++d)
            if (conns[d].hdbc) close_connection(d);
        compschema::TearDown();
    }

    // A host that presses Abort after the given number of grid rows.
    struct aborting_host : test_host {
        int rows_before_abort = 1000;
        void pump_events() override {
            if (++pumps >= rows_before_abort) abort_flag = true;
        }
    };

    struct status_line : status_text {
        std::string value;
        void set_text(const std::string& t) override { value = t; }
        std::string text() const override { return value; }
    };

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
    host.rows_before_abort = 3;
    scoped_host h(host);
    q.ui.stat = &status;
    tablist_outcome out = do_tablist_comp(q);
    EXPECT_TRUE(out.aborted);
    EXPECT_EQ(out.error, "The schema compare was aborted");
    EXPECT_EQ(last_sql_error, "The schema compare was aborted");
    EXPECT_EQ(grid.row_count(), 3);
    EXPECT_EQ(status.value, "Compare aborted. 3 tables compared. 0 differences found.");
    EXPECT_FALSE(abort_flag);
}

}  // namespace
}  // namespace vyx::test
