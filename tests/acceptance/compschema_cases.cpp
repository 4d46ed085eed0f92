// COMPSCHEMA of the tables and views of two schemas (PostgreSQL) or two
// databases (SQLite, MariaDB): the report's findings and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "core/text_basics.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

// Runs one compare of tables per case and checks the exit status and the report's table. A case
// gives side 2's tables, extra options and the expected lines. The test empties both sides,
// creates side 1's fixed tables and the case's own through on_side, runs the script, then compares
// the report from its header on.
struct compschema_case {
    std::string name;
    // Tables of side 2 other than side 1's ("{T}" the side's schema, if any).
    std::vector<std::string> side2;
    // Options after the sides and the file.
    std::string options;
    // 0 in these cases even where differences are found; those show only in the report.
    int exit_status;
    // The report's lines from its table header on.
    std::vector<std::string> report;
    pending_mark pending = {};
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const compschema_case& c, std::ostream* os) { *os << c.name; }
};

class compschema_test : public acceptance, public ::testing::WithParamInterface<compschema_case> {
  protected:
    // The statements on one side, "{T}" replaced by its schema and a dot.
    void on_side(int side, const std::vector<std::string>& statements) {
        // Only PostgreSQL has a prefix; elsewhere it is empty, so "{T}" simply vanishes.
        const std::string prefix = db == dbms::pg ? (side == 1 ? "acc_s1." : "acc_s2.") : "";
        // PostgreSQL's two schemas lie in one database, so both sides use conn; otherwise side 2
        // has its own connection.
        raw_connection c(db == dbms::pg || side == 1 ? conn : conn2);
        for (std::string s : statements) {
            // The match is case-sensitive and at the start of the text, so the drop and create
            // schema statements stay as they are.
            if (s.rfind("create table", 0) == 0) s += table_options();
            // Ends because the prefix never contains "{T}" itself.
            for (std::size_t at; (at = s.find("{T}")) != std::string::npos;)
                s.replace(at, 3, prefix);
            c.exec(expand(s));
        }
    }
};

const std::vector<std::string> side1_tables = {
    "create table {T}{Q:order} (id integer primary key, {Q:select} varchar(40), "
    "{Q:User Name} varchar(40))",
    "create table {T}{Q:Price List} (id integer, price decimal(10,2))"};
// Parentheses matter: braces would make a string of two characters. Like side1_tables it must stay
// above compschema_cases, which copies it during initialisation.
const std::string rule(60, '-');

TEST_P(compschema_test, reports_the_differences) {
    const compschema_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    // Must come before on_side and connect_line, so that setup and compare reach the same
    // databases.
    if (db == dbms::mariadb) {
        // Two databases of their own: the shared ones hold other tests' tables.
        conn = replace_all(conn, "Database=vyxtest;", "Database=vyxacc1;");
        conn2 = replace_all(conn2, "Database=vyxtest2;", "Database=vyxacc2;");
    }
    for (int side = 1; side <= 2; ++side) {
        if (db == dbms::pg) {
            const std::string schema = side == 1 ? "acc_s1" : "acc_s2";
            on_side(side,
                    {"drop schema if exists " + schema + " cascade", "create schema " + schema});
        } else {
            on_side(side, {drop("order"), drop("Price List"), drop("user")});
        }
    }
    on_side(1, side1_tables);
    on_side(2, c.side2);
    // On PostgreSQL one connection serves both sides, told apart by schema; the others connect a
    // second time and name it with " (2)".
    const std::string sides = db == dbms::pg
                                  ? "--vyx compschema,dbs1={NAME},schema1=acc_s1,dbs2={NAME},"
                                    "schema2=acc_s2"
                                  : "--vyx connect,conn={CONN2}\n--vyx compschema,dbs1={NAME},"
                                    "dbs2={NAME} (2)";
    const int status =
        run(connect_line() + sides + ",object1=Tables and Views,file={DIR}report.txt" +
            (c.options.empty() ? "" : "," + c.options) + "\n");
    EXPECT_EQ(status, c.exit_status) << log_text();
    std::vector<std::string> report = lines_of(bytes("report.txt"));
    std::vector<std::string> body;
    // Turns true at the header and stays so, which drops whatever the report prints above it.
    bool in = false;
    for (const std::string& l : report) {
        in = in || l.rfind("Table\t", 0) == 0;
        if (in) body.push_back(expand(l));
    }
    std::vector<std::string> expected;
    for (const std::string& l : c.report) expected.push_back(expand(l));
    EXPECT_EQ(body, expected) << bytes("report.txt") << log_text();
}

// Without method=full the column counts stay blank and each match reads "OK (*)". The last case
// creates side 2's tables in reverse, yet expects "order" first; its varchar(50) against
// varchar(40) is "Column 2".
const compschema_case compschema_cases[] = {
    {"same_tables",
     side1_tables,
     "",
     0,
     {"Table\tCols1\tCols2\tDifference", rule, "order\t\t\tOK (*)", "Price List\t\t\tOK (*)", rule,
      "2 tables compared. 0 differences found.", "(*) note: column detail has not been compared",
      rule}},
    {"a_table_missing",
     {side1_tables[0]},
     "",
     0,
     {"Table\tCols1\tCols2\tDifference", rule, "order\t\t\tOK (*)",
      "Price List\t\t\tTable not in Schema2", rule, "2 tables compared. 1 differences found.",
      "(*) note: column detail has not been compared", rule}},
    {"a_column_differs",
     {side1_tables[1],
      "create table {T}{Q:order} (id integer primary key, "
      "{Q:select} varchar(50), {Q:User Name} varchar(40))"},
     "method=full",
     0,
     {"Table\tCols1\tCols2\tDifference", rule, "order\t3\t3\tCols different: Column 2",
      "Price List\t2\t2\tOK", rule, "2 tables compared. 1 differences found.", rule}},
};

INSTANTIATE_TEST_SUITE_P(schemas, compschema_test, ::testing::ValuesIn(compschema_cases),
                         case_name<compschema_case>);

}  // namespace
}  // namespace vyx::test
