// Exact numbers copied between SQLite, PostgreSQL and MariaDB on every
// ordered pair, by LOAD from a table into the table TABCREATE makes, into a
// table the target's client made, and through an exported CSV file into
// either: numbers
// of more digits than a double keeps, with and without a fraction, negative
// ones, tiny ones, NaN, and the largest of each declared type. The source's
// client reads each value before, the target's client after, both compared
// as decimals: each arrives as the same number, or its row is refused,
// counted and written to the error file with the reason in the report.
// Beside them: numbers a CSV file writes with an exponent, values a lenient
// MariaDB session would clip, and dates and truth values moved into
// SQLite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/clipped_values.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

// A source column of one DBMS and its rows (id, value in the source's SQL).
struct exact_source {
    const char* name;
    char dbms;  // 'S', 'P', 'M'
    const char* type;
    std::vector<std::pair<int, const char*>> rows;
};

const exact_source exact_sources[] = {
    {"pg_numeric",
     'P',
     "numeric",
     {{1, "1.0000000000000000000000000000001"},
      {2, "123456789012345678901234567890123456789"},
      {3, "12345678901234567890.123456789012"},
      {4, "-0.000000000000000000000000000000000001"},
      {5, "1e-300"},
      {6, "'NaN'"},
      {7, "-1.5"},
      {8, "9223372036854775807"},
      {9, "0.1"}}},
    {"pg_numeric_40_35",
     'P',
     "numeric(40,35)",
     {{1, "1.00000000000000000000000000000000001"},
      {2, "-99999.99999999999999999999999999999999999"},
      {3, "0.00000000000000000000000000000000001"},
      {4, "0"}}},
    {"mariadb_decimal_65_30",
     'M',
     "decimal(65,30)",
     {{1, "99999999999999999999999999999999999.999999999999999999999999999999"},
      {2, "-1.000000000000000000000000000001"},
      {3, "12345678901234567890.123456789012"},
      {4, "0.000000000000000000000000000001"},
      {5, "-1.5"},
      {6, "0.1"}}},
    {"mariadb_decimal_38_12",
     'M',
     "decimal(38,12)",
     {{1, "99999999999999999999999999.999999999999"},
      {2, "-12345678901234567890.123456789012"},
      {3, "0.000000000001"},
      {4, "1"}}},
    {"sqlite_numeric",
     'S',
     "NUMERIC",
     {{1, "9223372036854775807"},
      {2, "-9223372036854775808"},
      {3, "1.0000000000000002"},
      {4, "1e-300"},
      {5, "-1.5"},
      {6, "0.1"},
      {7, "1.7976931348623157e308"}}},
};

// The target's own column, in a table its client made.
const char* own_type(char dbms) {
    return dbms == 'S' ? "NUMERIC" : dbms == 'P' ? "numeric(38,12)" : "decimal(38,12)";
}

// A number as the digits and exponent of its value, whatever form a client
// writes it in ("1.50", "+1.5", "1.5e0", "0.15E+1"): "15e-1"; "0" for zero;
// NaN as "NaN"; any other text as it stands. A SQLite REAL is read as the
// shortest text that gives the same double, the number its clients show.
std::string decimal_value(std::string text) {
    if (text.rfind("real:", 0) == 0) {
        text = text.substr(5);
        const double d = std::strtod(text.c_str(), nullptr);
        char shortest[40];
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(shortest, sizeof shortest, "%.*g", digits, d);
            if (std::strtod(shortest, nullptr) == d) break;
        }
        text = shortest;
    }
    if (text == "NaN" || text == "nan") return "NaN";
    std::size_t i = 0;
    std::string sign;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? "-" : "";
    std::string digits;
    long long exponent = 0;
    bool point = false, any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
            any = true;
            if (point) --exponent;
        } else {
            break;
        }
    }
    if (!any) return text;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
        exponent += std::atoll(text.c_str() + i + 1);
    else if (i != text.size())
        return text;
    while (!digits.empty() && digits.front() == '0') digits.erase(0, 1);
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty()) return "0";
    return sign + digits + "e" + std::to_string(exponent);
}

// The query that shows table's values as its client holds them: a SQLite
// REAL with every digit of its double, marked (SQLite's own 17 digits are
// not always its double's).
std::string shown_values(char dbms, const std::string& table) {
    const std::string value =
        dbms == 'S'   ? "case typeof(n) when 'real' then 'real:' || printf('%!.20e', n) else n end"
        : dbms == 'P' ? "cast(n as text)"
                      : "cast(n as char)";
    return "select id, coalesce(" + value + ", 'NULL') from " + table + " order by id";
}

// The ways a value leaves its source.
enum exact_path { tabcreate, own_table, csv_file, csv_tabcreate };

struct exact_case {
    int source;  // index in exact_sources
    char target;
    exact_path path;
    friend void PrintTo(const exact_case& c, std::ostream* os) {
        *os << exact_sources[c.source].name << c.target << c.path;
    }
};

class exact_number_test_base : public cross_dbms_acceptance {
  protected:
    std::string conn_of(char dbms) const { return dbms == 'S' ? conn : dbms == 'P' ? pg : my; }
    std::string name_of(char dbms) const {
        return dbms == 'S'   ? name
               : dbms == 'P' ? std::string("PostgreSQL Unicode")
                             : std::string("MariaDB Unicode");
    }

    // The table's values by id, as decimals.
    std::map<int, std::string> values_of(char dbms, const std::string& table) const {
        std::map<int, std::string> out;
        for (const std::string& line :
             lines_of(native_query(conn_of(dbms), shown_values(dbms, table)))) {
            const std::size_t bar = line.find('|');
            out[std::atoi(line.substr(0, bar).c_str())] = decimal_value(line.substr(bar + 1));
        }
        return out;
    }
};

class exact_number_test : public exact_number_test_base,
                          public ::testing::WithParamInterface<exact_case> {};

TEST_P(exact_number_test, each_number_arrives_exactly_or_its_row_is_refused) {
    const exact_source& s = exact_sources[GetParam().source];
    const char target = GetParam().target;
    const exact_path path = GetParam().path;
    const std::string from = conn_of(s.dbms), to = conn_of(target);
    std::string rows;
    for (const auto& [id, value] : s.rows)
        rows += (rows.empty() ? "" : ", ") + ("(" + std::to_string(id) + ", " + value + ")");
    native_query(from, "drop table if exists xn");
    native_query(from, "create table xn (id integer primary key, n " + std::string(s.type) + ")");
    native_query(from, "insert into xn values " + rows);
    const std::map<int, std::string> before = values_of(s.dbms, "xn");
    ASSERT_EQ(before.size(), s.rows.size());

    native_query(to, "drop table if exists xn_to");
    if (path == own_table || path == csv_file)
        native_query(to, "create table xn_to (id integer primary key, n " +
                             std::string(own_type(target)) + ")");
    std::string connects = connect_line();
    for (const char dbms : {'P', 'M'})
        if (s.dbms == dbms || target == dbms)
            connects += "--vyx connect,conn=" + conn_of(dbms) + "\n";
    const std::string files = ",errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n";
    if (path == csv_file || path == csv_tabcreate) {
        ASSERT_EQ(run("--vyx connect,conn=" + from +
                      "\n--vyx export,file={DIR}xn.csv\nselect * from xn order by id;\n"),
                  0)
            << log_text();
        ASSERT_EQ(run(connects + "--vyx load,dbs=" + name_of(target) +
                      ",tab=xn_to,filename={DIR}xn.csv,fileheader=y" +
                      (path == csv_tabcreate ? ",tabcreate=y,tabcols=(id,n)" : "") + files),
                  0)
            << log_text();
    } else {
        ASSERT_EQ(run(connects + "--vyx load,dbs=" + name_of(target) +
                      ",tab=xn_to,source=table,fromtab=xn,fromdbs=" + name_of(s.dbms) +
                      (path == tabcreate ? ",tabcreate=y" : "") + files),
                  0)
            << log_text();
    }
    const std::string said = log_text() + "\n--- err.csv:\n" + bytes("err.csv") +
                             "\n--- rep.csv:\n" + bytes("rep.csv") +
                             (path >= csv_file ? "\n--- xn.csv:\n" + bytes("xn.csv") : "");
    const std::map<int, std::string> after = values_of(target, "xn_to");
    const std::vector<std::string> refused = lines_of(bytes("err.csv"));
    std::size_t missing = 0;
    for (const auto& [id, value] : before) {
        const auto found = after.find(id);
        if (found != after.end()) {
            EXPECT_EQ(found->second, value) << "row " << id << " changed\n" << said;
            continue;
        }
        ++missing;
        bool in_file = false;
        for (const std::string& line : refused)
            in_file = in_file || line.rfind(std::to_string(id) + ",", 0) == 0 ||
                      line.rfind("\"" + std::to_string(id) + "\"", 0) == 0;
        EXPECT_TRUE(in_file) << "row " << id << " is neither loaded nor in the error file\n"
                             << said;
    }
    EXPECT_EQ(refused.size(), missing) << said;
    // The report says why of each refused row.
    std::size_t reasons = 0;
    for (const std::string& line : lines_of(bytes("rep.csv")))
        reasons += line.rfind("Insert error. Row=", 0) == 0;
    EXPECT_EQ(reasons, missing) << said;
    const std::string counts = "Loaded OK=" + std::to_string(before.size() - missing) +
                               ". Dups rejected=0. Other error=" + std::to_string(missing);
    EXPECT_NE(log_text().find(counts), std::string::npos) << counts << "\n" << said;
    // A number every target's column holds always arrives.
    for (const auto& [id, value] : before)
        if (value == "-15e-1" || value == "1e-1" || value == "1e0") {
            EXPECT_TRUE(after.count(id)) << "row " << id << " (" << value << ")\n" << said;
        }
}

std::vector<exact_case> exact_cases() {
    std::vector<exact_case> out;
    for (int s = 0; s < static_cast<int>(std::size(exact_sources)); ++s)
        for (const char t : {'S', 'P', 'M'})
            if (t != exact_sources[s].dbms)
                for (const exact_path p : {tabcreate, own_table, csv_file, csv_tabcreate})
                    out.push_back({s, t, p});
    return out;
}

std::string exact_case_name(const ::testing::TestParamInfo<exact_case>& info) {
    static const char* const paths[] = {"tabcreate", "into_own_table", "csv_then_load",
                                        "csv_then_load_tabcreate"};
    const char t = info.param.target;
    return std::string(exact_sources[info.param.source].name) + "_to_" +
           (t == 'S'   ? "sqlite"
            : t == 'P' ? "pg"
                       : "mariadb") +
           "_" + paths[info.param.path];
}

INSTANTIATE_TEST_SUITE_P(every_pair, exact_number_test, ::testing::ValuesIn(exact_cases()),
                         exact_case_name);

// CSV files whose numbers are written with an exponent, loaded into the
// table TABCREATE makes on each DBMS: the created column holds them (a
// floating-point one, or where a number has more digits than a double
// keeps, a decimal of any precision), and the target's client reads back
// each number the file holds; only a number MariaDB's widest decimal
// would round is refused, counted and in the error file.
struct exponent_file {
    const char* name;
    std::vector<std::pair<int, const char*>> numbers;
    std::vector<int> refused_by_mariadb;
    friend void PrintTo(const exponent_file& f, std::ostream* os) { *os << f.name; }
};

const exponent_file exponent_files[] = {
    {"doubles",
     {{1, "1.0e-300"}, {2, "6.02E23"}, {3, "-2.5e-10"}, {4, "1.5"}, {5, "7"}, {6, "1E+308"}},
     {}},
    {"one_of_more_digits_than_a_double",
     {{1, "1.0e-300"}, {2, "1.2345678901234567890123e5"}, {3, "0.1"}, {4, "-6.02E23"}},
     {1}},
};

class exponent_file_test : public exact_number_test_base,
                           public ::testing::WithParamInterface<exponent_file> {};

TEST_P(exponent_file_test, each_number_arrives_in_the_column_tabcreate_makes) {
    const exponent_file& f = GetParam();
    std::string csv = "id,n\r\n";
    for (const auto& [id, n] : f.numbers) csv += std::to_string(id) + "," + n + "\r\n";
    write_file_bytes(file("exp.csv"), csv);
    for (const char target : {'S', 'P', 'M'}) {
        SCOPED_TRACE(name_of(target));
        native_query(conn_of(target), "drop table if exists xn_to");
        std::string connects = connect_line();
        if (target != 'S') connects += "--vyx connect,conn=" + conn_of(target) + "\n";
        ASSERT_EQ(run(connects + "--vyx load,dbs=" + name_of(target) +
                      ",tab=xn_to,filename={DIR}exp.csv,fileheader=y,tabcreate=y,tabcols=(id,n)"
                      ",errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
                  0)
            << log_text();
        const std::map<int, std::string> after = values_of(target, "xn_to");
        const std::vector<int> none;
        const std::vector<int>& refused = target == 'M' ? f.refused_by_mariadb : none;
        for (const auto& [id, n] : f.numbers) {
            const auto found = after.find(id);
            if (std::find(refused.begin(), refused.end(), id) != refused.end()) {
                EXPECT_EQ(found, after.end()) << n;
                continue;
            }
            ASSERT_NE(found, after.end()) << n << "\n" << log_text() << bytes("rep.csv");
            EXPECT_EQ(found->second, decimal_value(n)) << n;
        }
        EXPECT_EQ(lines_of(bytes("err.csv")).size(), refused.size()) << bytes("err.csv");
        const std::string counts =
            "Loaded OK=" + std::to_string(f.numbers.size() - refused.size()) +
            ". Dups rejected=0. Other error=" + std::to_string(refused.size());
        EXPECT_NE(log_text().find(counts), std::string::npos) << counts << "\n" << log_text();
    }
}

INSTANTIATE_TEST_SUITE_P(files, exponent_file_test, ::testing::ValuesIn(exponent_files),
                         case_name<exponent_file>);

// A script that makes its MariaDB session lenient before a LOAD: the
// server would store an integer out of its column's range and a text
// longer than its column clipped, with only a warning. Such rows are
// refused and counted as in a strict session, the mariadb client finds
// only the rows that fit, and the session keeps the script's mode after.
TEST_F(exact_number_test_base, a_lenient_mariadb_session_stores_no_clipped_value) {
    write_file_bytes(file("clip.csv"),
                     "id,n,t\r\n1,5,abc\r\n2,300,abc\r\n3,7,abcdef\r\n4,-129,x\r\n5,-128,xyz\r\n");
    native_query(my,
                 "drop table if exists xs; create table xs (id int primary key, n tinyint, "
                 "t varchar(3))");
    ASSERT_EQ(run(connect_line() + "--vyx connect,conn=" + my +
                  "\nset session sql_mode='';\n--vyx load,dbs=MariaDB Unicode,tab=xs,"
                  "filename={DIR}clip.csv,fileheader=y,errorfile={DIR}err.csv,"
                  "reportfile={DIR}rep.csv\n--vyx export,file={DIR}mode.csv\n"
                  "select concat('mode=', @@session.sql_mode);\n"),
              0)
        << log_text();
    EXPECT_NE(log_text().find("Loaded OK=2. Dups rejected=0. Other error=3"), std::string::npos)
        << log_text() << bytes("rep.csv");
    EXPECT_EQ(native_query(my, "select id, n, t from xs order by id"), "1|5|abc\n5|-128|xyz\n");
    EXPECT_EQ(lines_of(bytes("err.csv")).size(), 3u) << bytes("err.csv");
    const std::vector<std::string> mode = lines_of(bytes("mode.csv"));
    ASSERT_EQ(mode.size(), 2u) << bytes("mode.csv");
    EXPECT_EQ(mode[1], "\"mode=\"");
}

class lenient_load_test : public exact_number_test_base,
                          public ::testing::WithParamInterface<const char*> {};

// A script that makes its MariaDB session lenient, then loads a file whose
// rows after the first each hold one value its column cannot take, into a
// table that cannot roll back (MyISAM, Aria), committed once at the end:
// the rows went in batches, and there even a strict session took such a
// row clipped where it came after the first of its batch. Each is refused
// with its line in the error file, and the mariadb client finds the rows
// that fit, whole.
TEST_P(lenient_load_test, a_row_that_would_be_clipped_is_an_error) {
    std::string ddl = "drop table if exists xc; create table xc (id int primary key",
                heading = "id";
    for (std::size_t c = 0; c < clipped_values.size(); ++c) {
        ddl += ", c" + std::to_string(c) + " " + clipped_values[c].type;
        heading += ",c" + std::to_string(c);
    }
    ddl += std::string(") engine=") + GetParam();
    native_query(my, ddl);
    std::string csv = heading + "\r\n";
    const auto row = [&](int id, std::size_t bad) {
        std::string line = std::to_string(id);
        for (std::size_t c = 0; c < clipped_values.size(); ++c)
            line +=
                std::string(",") + (c == bad ? clipped_values[c].clipped : clipped_values[c].fits);
        return line + "\r\n";
    };
    csv += row(1, clipped_values.size());
    for (std::size_t c = 0; c < clipped_values.size(); ++c) csv += row(static_cast<int>(c) + 2, c);
    const int last = static_cast<int>(clipped_values.size()) + 2;
    csv += row(last, clipped_values.size());
    write_file_bytes(file("clip.csv"), csv);
    ASSERT_EQ(run(connect_line() + "--vyx connect,conn=" + my +
                  "\nset session sql_mode='';\n--vyx load,dbs=MariaDB Unicode,tab=xc,"
                  "filename={DIR}clip.csv,fileheader=y,errorfile={DIR}err.csv,"
                  "reportfile={DIR}rep.csv,errcont=-1,commitrows=0\n"),
              0)
        << log_text();
    const std::string counts =
        "Loaded OK=2. Dups rejected=0. Other error=" + std::to_string(clipped_values.size());
    EXPECT_NE(log_text().find(counts), std::string::npos) << log_text() << bytes("rep.csv");
    EXPECT_EQ(native_query(my, "select id, c0, c18 from xc order by id"),
              "1|abc|b\n" + std::to_string(last) + "|abc|b\n");
    EXPECT_EQ(lines_of(bytes("err.csv")).size(), clipped_values.size()) << bytes("err.csv");
}

INSTANTIATE_TEST_SUITE_P(engines, lenient_load_test, ::testing::Values("MyISAM", "Aria"),
                         [](const auto& info) { return std::string(info.param); });

// Dates, times and truth values of PostgreSQL and MariaDB copied into
// SQLite, into the table TABCREATE makes and into one sqlite3 made with
// SQLite's date and boolean type names: sqlite3 reads each value as the
// source's client shows it (a truth value as 1 or 0, SQLite's own), dates
// and times as their texts, and no value in another storage class.
struct sqlite_kept {
    const char* name;
    char dbms;
    const char* type;
    const char* value;    // in the source's SQL
    const char* shown;    // the source client's text, as sqlite3 must show it
    const char* sqlite;   // the type of the column sqlite3 made
    const char* storage;  // the storage class SQLite keeps it in
    const char* made;     // the one of TABCREATE's column, where it differs
    friend void PrintTo(const sqlite_kept& c, std::ostream* os) { *os << c.name; }
};

const sqlite_kept sqlite_kept_values[] = {
    {"pg_date", 'P', "date", "'2024-02-29'", "2024-02-29", "DATE", "text", nullptr},
    {"pg_timestamp", 'P', "timestamp(6)", "'2024-02-29 13:45:01.123456'",
     "2024-02-29 13:45:01.123456", "TIMESTAMP", "text", nullptr},
    {"pg_timestamp_datetime", 'P', "timestamp(6)", "'2024-02-29 13:45:01.123456'",
     "2024-02-29 13:45:01.123456", "DATETIME", "text", nullptr},
    {"pg_boolean", 'P', "boolean", "true", "1", "BOOLEAN", "integer", nullptr},
    {"pg_boolean_false", 'P', "boolean", "false", "0", "BOOLEAN", "integer", nullptr},
    // TABCREATE keeps a bit string as the text of its digits.
    {"mariadb_bit", 'M', "bit(1)", "b'1'", "1", "BOOLEAN", "integer", "text"},
    {"mariadb_tinyint_1", 'M', "tinyint(1)", "1", "1", "BOOLEAN", "integer", nullptr},
    {"mariadb_datetime", 'M', "datetime(6)", "'2024-02-29 13:45:01.123456'",
     "2024-02-29 13:45:01.123456", "DATETIME", "text", nullptr},
    {"mariadb_date", 'M', "date", "'2024-02-29'", "2024-02-29", "DATE", "text", nullptr},
};

class sqlite_kept_test : public exact_number_test_base,
                         public ::testing::WithParamInterface<sqlite_kept> {};

TEST_P(sqlite_kept_test, sqlite3_reads_the_value_the_source_client_shows) {
    const sqlite_kept& c = GetParam();
    const std::string from = conn_of(c.dbms);
    native_query(from, "drop table if exists xk");
    native_query(from, "create table xk (id integer primary key, v " + std::string(c.type) + ")");
    native_query(from, "insert into xk values (1, " + std::string(c.value) + ")");
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "TABCREATE" : "sqlite3's table");
        native_query(conn, "drop table if exists xk_to");
        if (!made)
            native_query(conn, "create table xk_to (id integer primary key, v " +
                                   std::string(c.sqlite) + ")");
        ASSERT_EQ(
            run(connect_line() + "--vyx connect,conn=" + from + "\n--vyx load,dbs=" + name_of('S') +
                ",tab=xk_to,source=table,fromtab=xk,fromdbs=" + name_of(c.dbms) +
                (made ? ",tabcreate=y" : "") + "\n"),
            0)
            << log_text();
        EXPECT_EQ(native_query(conn, "select typeof(v) || '|' || v from xk_to"),
                  std::string(made && c.made ? c.made : c.storage) + "|" + c.shown + "\n")
            << log_text();
    }
}

INSTANTIATE_TEST_SUITE_P(types, sqlite_kept_test, ::testing::ValuesIn(sqlite_kept_values),
                         case_name<sqlite_kept>);

// Two copies of a table, one holding an exact number the other holds
// rounded (MariaDB's decimal to its scale, SQLite's NUMERIC as a REAL of
// 15 digits): DATACOMP finds that row different, and the rows of numbers
// both hold alike equal.
struct rounded_copy {
    const char* name;
    char one;
    const char* one_type;
    const char* one_value;
    char two;
    const char* two_type;
    const char* two_value;
    friend void PrintTo(const rounded_copy& c, std::ostream* os) { *os << c.name; }
};

const rounded_copy rounded_copies[] = {
    {"pg_numeric_and_mariadb_decimal", 'P', "numeric", "1.0000000000000000000000000000001", 'M',
     "decimal(65,30)", "1.000000000000000000000000000000"},
    {"pg_numeric_and_sqlite_real", 'P', "numeric", "1.0000000000000000000000000000001", 'S',
     "NUMERIC", "1.0"},
    {"mariadb_decimal_and_sqlite_real", 'M', "decimal(38,12)", "12345678901234567890.123456789012",
     'S', "NUMERIC", "12345678901234567890.123456789012"},
    {"sqlite_real_and_pg_numeric", 'S', "NUMERIC", "1.0000000000000002", 'P', "numeric",
     "1.0000000000000002000000000000001"},
};

class rounded_copy_test : public exact_number_test_base,
                          public ::testing::WithParamInterface<rounded_copy> {};

TEST_P(rounded_copy_test, datacomp_finds_the_rounded_number_different) {
    const rounded_copy& c = GetParam();
    const auto fill = [&](char dbms, const char* type, const char* value) {
        native_query(conn_of(dbms), "drop table if exists xr");
        native_query(conn_of(dbms),
                     "create table xr (id integer primary key, n " + std::string(type) + ")");
        native_query(conn_of(dbms), "insert into xr values (1, " + std::string(value) +
                                        "), (2, 0.1), (3, -1.5), (4, 123456789012345)");
    };
    fill(c.one, c.one_type, c.one_value);
    fill(c.two, c.two_type, c.two_value);
    std::string connects = connect_line();
    for (const char dbms : {'P', 'M'})
        if (c.one == dbms || c.two == dbms)
            connects += "--vyx connect,conn=" + conn_of(dbms) + "\n";
    ASSERT_EQ(run(connects + "--vyx datacomp,dbs1=" + name_of(c.one) +
                  ",tab1=xr,dbs2=" + name_of(c.two) + ",tab2=xr,rptfile={DIR}report.txt\n"),
              0)
        << log_text();
    std::string line = "no result: " + log_text();
    for (const std::string& l : script_log())
        if (l.rfind("Compare completed", 0) == 0) line = l.substr(0, l.find(" Elapsed="));
    EXPECT_EQ(line, "Compare completed. 4 rows compared. 1 difference found. Rows read=(4,4).")
        << bytes("report.txt");
}

INSTANTIATE_TEST_SUITE_P(pairs, rounded_copy_test, ::testing::ValuesIn(rounded_copies),
                         case_name<rounded_copy>);

// A PostgreSQL uuid copied into a text column of the other DBMSs holds the
// text psql shows of it (its server writes the digits in lower case).
TEST_F(exact_number_test_base, a_uuid_arrives_as_postgresql_writes_it) {
    native_query(pg, "drop table if exists xu");
    native_query(pg, "create table xu (id integer primary key, u uuid)");
    native_query(pg,
                 "insert into xu values (1, 'A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11'), (2, NULL)");
    const std::string shown =
        native_query(pg, "select id, coalesce(cast(u as text), 'NULL') from xu order by id");
    for (const char target : {'S', 'M'}) {
        SCOPED_TRACE(target == 'S' ? "into SQLite" : "into MariaDB");
        native_query(conn_of(target), "drop table if exists xu_to");
        ASSERT_EQ(
            run(connect_line() + "--vyx connect,conn=" + pg + "\n" +
                (target == 'M' ? "--vyx connect,conn=" + my + "\n" : std::string()) +
                "--vyx load,dbs=" + name_of(target) +
                ",tab=xu_to,source=table,fromtab=xu,fromdbs=" + name_of('P') + ",tabcreate=y\n"),
            0)
            << log_text();
        EXPECT_EQ(
            native_query(conn_of(target), "select id, coalesce(u, 'NULL') from xu_to order by id"),
            shown)
            << log_text();
    }
}

}  // namespace
}  // namespace vyx::test
