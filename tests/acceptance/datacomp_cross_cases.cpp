// DATACOMP between two DBMSs, every ordered pair of SQLite, PostgreSQL and
// MariaDB: copies of one table made by each database's own client, keys
// that are integers on one side and texts on the other (each database sorts
// them its own way), floats, booleans, dates, timestamps, decimals, texts
// and bytes. An equal copy gives no difference and an empty script; a copy
// that differs is made equal by the script run through the target's own
// client, and no row whose key the source holds is lost on the way.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

// One DBMS of a pair: its connection, the name the program knows it by, the
// table's columns and rows in its own SQL.
struct side_db {
    const char* label;
    std::string conn, name, ddl;
};

// The rows of the table, with the values each client is given them in.
struct row_values {
    const char *key_sqlite, *key_other;
    const char* x;
    bool f;
    const char *d, *ts, *n, *s, *b_hex;
};

const row_values table_rows[] = {
    {"9", "'9'", "-90.0", false, "'2024-02-29'", "'2024-02-29 13:45:00'", "12.5", "'it''s'",
     "00FF41"},
    {"10", "'10'", "0.5", true, "'1999-12-31'", "'2024-02-29 13:45:00.5'", "-0.001",
     "'M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC'", "41"},
    {"100", "'100'", "1.25", false, "'2000-01-01'", "'1999-12-31 23:59:59.123456'", "0", "''", ""},
    {"'Zed'", "'Zed'", "10000000000", true, "NULL", "NULL", "123456789.125", "NULL", "DEADBEEF"},
    {"'apple'", "'apple'", "NULL", false, "'2024-01-01'", "'2024-01-01 00:00:00'", "NULL", "'a;b'",
     "NULL"},
};

std::string blob_literal(char kind, const std::string& hex) {
    if (hex == "NULL") return "NULL";
    return kind == 'P' ? "decode('" + hex + "', 'hex')" : "X'" + hex + "'";
}

std::string row_sql(char kind, const row_values& r) {
    const std::string truth = kind == 'P' ? (r.f ? "true" : "false") : (r.f ? "1" : "0");
    return std::string("(") + (kind == 'S' ? r.key_sqlite : r.key_other) + ", " + r.x + ", " +
           truth + ", " + r.d + ", " + r.ts + ", " + r.n + ", " + r.s + ", " +
           blob_literal(kind, r.b_hex) + ")";
}

class datacomp_cross_test : public cross_dbms_acceptance {
  protected:
    void SetUp() override {
        cross_dbms_acceptance::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        sides = {
            {"sqlite", conn, name,
             "create table xdc (k INTEGER_OR_TEXT primary key, x FLOAT, f BOOLEAN, d DATE, "
             "ts TIMESTAMP, n NUMERIC(12,3), s TEXT, b BLOB)"},
            {"pg", pg, "PostgreSQL Unicode",
             "create table xdc (k text primary key, x double precision, f boolean, d date, "
             "ts timestamp, n numeric(12,3), s text, b bytea)"},
            {"mariadb", my, "MariaDB Unicode",
             "create table xdc (k varchar(20) primary key, x double, f boolean, d date, "
             "ts datetime(6), n decimal(12,3), s varchar(100), b longblob) "
             "default charset=utf8mb4"},
        };
    }

    // The table made anew by the side's own client with every row.
    void make_copy(const side_db& db) {
        const char kind = native_kind(db.conn);
        std::string values;
        for (const row_values& r : table_rows)
            values += (values.empty() ? "" : ", ") + row_sql(kind, r);
        native_query(db.conn, "drop table if exists xdc");
        native_query(db.conn, db.ddl);
        native_query(db.conn, "insert into xdc values " + values);
    }

    // What the side's own client shows of the table, in its key order.
    static std::string shown(const side_db& db) {
        const char kind = native_kind(db.conn);
        const std::string bytes = kind == 'P' ? "upper(encode(b, 'hex'))" : "hex(b)";
        const std::string blob_class = kind == 'S' ? ", typeof(b)" : "";
        return native_query(
            db.conn, "select k, x, f, d, ts, n, s, " + bytes + blob_class + " from xdc order by k");
    }

    // Compares the source's table with the target's, the script making the
    // target like the source, with more options: the result line, the log
    // whole in failures.
    std::string compare(const side_db& source, const side_db& target,
                        const std::string& table = "xdc", const std::string& options = "") {
        const int rc =
            run("--vyx connect,conn=" + source.conn + "\n--vyx connect,conn=" + target.conn +
                "\n--vyx datacomp,dbs1=" + source.name + ",tab1=" + table + ",dbs2=" + target.name +
                ",tab2=" + table + ",genscript=2,genfile={DIR}sync.sql,rptfile={DIR}report.txt" +
                options + "\n");
        EXPECT_EQ(rc, 0) << log_text();
        for (const std::string& l : script_log())
            if (l.rfind("Compare ", 0) == 0) return l.substr(0, l.find(" Elapsed="));
        return "no result: " + log_text();
    }

    // A table of children on the target, one for each row of the parent,
    // deleted with it (ON DELETE CASCADE; sqlite3 runs without foreign
    // keys, so there a trigger cascades).
    static void add_children(const side_db& target, const std::string& parent,
                             const std::string& key_type) {
        const char kind = native_kind(target.conn);
        const std::string child = parent + "c";
        native_query(target.conn, "create table " + child + " (id integer primary key, k " +
                                      key_type + ", foreign key (k) references " + parent +
                                      "(k) on delete cascade)" +
                                      (kind == 'M' ? " default charset=utf8mb4" : ""));
        if (kind == 'S')
            native_query(target.conn, "create trigger " + child + "_cascade after delete on " +
                                          parent + " begin delete from " + child +
                                          " where k = old.k; end");
        native_query(target.conn, "insert into " + child +
                                      " select row_number() over (order by k), k from " + parent);
    }

    static std::string result_line(int rows, int differences) {
        const std::string n = std::to_string(rows);
        return "Compare completed. " + n + " rows compared. " + std::to_string(differences) +
               (differences == 1 ? " difference" : " differences") + " found. Rows read=(" + n +
               "," + n + ").";
    }

    // The target's table of rows parent rows and their children differs
    // from the source's in that many rows; the compare finds them (in two
    // passes: the second reads each differing pair again by its keys), its
    // script deletes no row, and run by the target's client it leaves
    // nothing to find, every child still there.
    void expect_mended_in_place(const side_db& source, const side_db& target,
                                const std::string& parent, int rows, int differences) {
        EXPECT_EQ(compare(source, target, parent,
                          ",twopass=y,twopass_delay=0,gendiff=y,diff_file={DIR}diff.txt"),
                  result_line(rows, differences))
            << bytes("report.txt");
        const std::string sync = bytes("sync.sql");
        EXPECT_EQ(sync.find("delete"), std::string::npos) << sync;
        native_apply(target.conn, file("sync.sql"));
        EXPECT_EQ(compare(source, target, parent), result_line(rows, 0))
            << bytes("report.txt") << sync;
        EXPECT_EQ(native_query(target.conn, "select count(*) from " + parent + "c"),
                  std::to_string(rows) + "\n");
    }

    // A parent table made anew by the side's client, its children first.
    static void make_parent(const side_db& db, const std::string& table, const std::string& columns,
                            const std::string& rows) {
        native_query(db.conn, "drop table if exists " + table + "c");
        native_query(db.conn, "drop table if exists " + table);
        native_query(db.conn, "create table " + table + " (" + columns + ")" +
                                  (native_kind(db.conn) == 'M' ? " default charset=utf8mb4" : ""));
        native_query(db.conn, "insert into " + table + " values " + rows);
    }

    std::vector<side_db> sides;
};

struct pair_case {
    std::size_t source, target;
    friend void PrintTo(const pair_case& c, std::ostream* os) { *os << c.source << c.target; }
};

class datacomp_pair_test : public datacomp_cross_test,
                           public ::testing::WithParamInterface<pair_case> {};

TEST_P(datacomp_pair_test, equal_copies_compare_equal_and_a_difference_is_mended) {
    const side_db& source = sides[GetParam().source];
    const side_db& target = sides[GetParam().target];
    make_copy(source);
    make_copy(target);
    const std::string before = shown(target);

    // Equal copies: no difference, and a script that changes nothing.
    EXPECT_EQ(compare(source, target),
              "Compare completed. 5 rows compared. 0 differences found. Rows read=(5,5).")
        << bytes("report.txt");
    EXPECT_EQ(bytes("sync.sql"), "");
    native_apply(target.conn, file("sync.sql"));
    EXPECT_EQ(shown(target), before);

    // The target loses a row, holds one the source has not, and differs in
    // a float, a boolean, a timestamp and bytes.
    const char kind = native_kind(target.conn);
    const std::string key9 = kind == 'S' ? "9" : "'9'";
    native_query(target.conn, "delete from xdc where k = 'apple'");
    native_query(target.conn, "update xdc set x = -90.5, b = " + blob_literal(kind, "00") +
                                  " where k = " + key9);
    native_query(target.conn, std::string("update xdc set f = ") + (kind == 'P' ? "false" : "0") +
                                  ", ts = '2024-02-29 13:45:00.25' where k = 'Zed'");
    native_query(target.conn, "insert into xdc (k, x, f) values (" +
                                  std::string(kind == 'S' ? "7" : "'7'") + ", 1, " +
                                  (kind == 'P' ? "true" : "1") + ")");
    EXPECT_EQ(compare(source, target),
              "Compare completed. 6 rows compared. 4 differences found. Rows read=(5,5).")
        << bytes("report.txt");
    const std::string sync = bytes("sync.sql");
    // The only delete is of the key the source has not.
    EXPECT_EQ(sync.find("delete"), sync.rfind("delete")) << sync;
    EXPECT_NE(sync.find("7"), std::string::npos) << sync;
    native_apply(target.conn, file("sync.sql"));
    EXPECT_EQ(shown(target), before) << sync;
    EXPECT_EQ(compare(source, target),
              "Compare completed. 5 rows compared. 0 differences found. Rows read=(5,5).")
        << bytes("report.txt");
}

// Texts whose trailing blanks a DBMS may not count. A CHAR(n) is its text
// without the blanks that pad it (PostgreSQL's driver hands the pad over,
// MariaDB's does not; both DBMSs compare CHARs without it), as a key and as
// a value; trailing blanks of a VARCHAR count on PostgreSQL and SQLite and
// not under MariaDB's PAD SPACE collations. Each case is one row of the
// table, the target's copy differing from the source's in one column (or
// in none): the compare judges by the target's own rules, and its script
// makes the next compare find nothing without deleting a row, so that the
// target's child rows (ON DELETE CASCADE) stay.
struct blank_case {
    const char* key;
    const char* column;           // "" where both copies hold the row alike
    const char *source, *target;  // the column's literal in each copy
    const char* seen_by;          // the targets ('S', 'P', 'M') that hold the two different
};

const blank_case blank_cases[] = {
    {"a", "", "", "", ""},
    // An empty CHAR, which PostgreSQL's driver gives as 8 blanks.
    {"b b", "c", "''", "''", ""},
    {"c", "c", "'xy'", "'xy  '", "S"},
    {"d", "v", "'xy'", "'xy '", "SP"},
    {"e", "v", "'xy '", "'xy'", "SP"},
    {"f", "v", "'xy'", "'xz'", "SPM"},
    {"g", "c", "'x y'", "'x z'", "SPM"},
    {"h", "n", "1.50", "1.5", ""},
    {"i", "n", "2", "2.01", "SPM"},
    {"j", "i", "7", "8", "SPM"},
};

// The row of a case in a copy: the case's column holds its literal there.
std::string blank_row(const blank_case& c, bool target) {
    const std::string_view col = c.column;
    auto value = [&](std::string_view name, const char* usual) {
        return col == name ? std::string(target ? c.target : c.source) : std::string(usual);
    };
    return std::string("('") + c.key + "', " + value("c", "'cc'") + ", " + value("v", "'vv'") +
           ", " + value("n", "1") + ", " + value("i", "1") + ")";
}

TEST_P(datacomp_pair_test, trailing_blanks_count_as_the_target_counts_them) {
    const side_db& source = sides[GetParam().source];
    const side_db& target = sides[GetParam().target];
    const char target_kind = native_kind(target.conn);
    std::string rows;
    for (const blank_case& c : blank_cases)
        rows += (rows.empty() ? "" : ", ") + blank_row(c, false);
    for (const side_db* db : {&source, &target})
        make_parent(*db, "xdb",
                    "k char(6) primary key, c char(8), v varchar(10), n numeric(10,2), i integer",
                    rows);
    add_children(target, "xdb", "char(6)");
    const int all = static_cast<int>(std::size(blank_cases));
    EXPECT_EQ(compare(source, target, "xdb"), result_line(all, 0)) << bytes("report.txt");
    EXPECT_EQ(bytes("sync.sql"), "");

    int seen = 0;
    for (const blank_case& c : blank_cases) {
        if (!*c.column) continue;
        native_query(target.conn, std::string("update xdb set ") + c.column + " = " + c.target +
                                      " where k = '" + c.key + "'");
        if (std::string_view(c.seen_by).find(target_kind) != std::string_view::npos) ++seen;
    }
    expect_mended_in_place(source, target, "xdb", all, seen);
}

// Keys of each kind, which the drivers write each their own way (a
// midnight as its date alone or with its time, a fraction with or without
// its trailing zeros, a CHAR with or without its pad, -90 or -90.0): equal
// copies pair every row, a changed value is found again when each side is
// read again by its own key, and an UPDATE mends it, so that the target's
// children stay.
struct key_case {
    const char* name;
    const char *sqlite, *pg, *mariadb;  // the key column's type on each
    const char* keys[3];
};

const key_case key_cases[] = {
    {"char", "char(6)", "char(6)", "char(6)", {"'a'", "'b b'", "'Zed'"}},
    {"varchar", "varchar(10)", "varchar(10)", "varchar(10)", {"'a'", "'B'", "'c d'"}},
    {"integer", "integer", "integer", "integer", {"-5", "9", "10"}},
    {"decimal", "numeric(10,2)", "numeric(10,2)", "decimal(10,2)", {"-1.5", "1.50", "10"}},
    {"double", "FLOAT", "double precision", "double", {"-90", "0.5", "1e10"}},
    // Doubles of 17 significant digits, which SQLite's driver gives with 15.
    {"double_17_digits",
     "FLOAT",
     "double precision",
     "double",
     {"-85.83333333333333", "0.30000000000000004", "1e10"}},
    // Texts each DBMS orders its own way (bytes, a collation, ignoring accents).
    {"non_ascii",
     "varchar(10)",
     "varchar(10)",
     "varchar(10)",
     {"'\xC3\x9Cnal'", "'apple'", "'\xC3\x85sa'"}},
    // Texts that look like a NULL, or like the difference file's own NULL.
    {"null_words", "varchar(10)", "varchar(10)", "varchar(10)", {"'NULL'", "'(null)'", "'<null>'"}},
    {"date", "DATE", "date", "date", {"'1999-12-31'", "'2024-01-01'", "'2024-02-29'"}},
    {"time", "TIME", "time(6)", "time(6)", {"'00:00:00'", "'12:34:56.5'", "'23:59:59.999999'"}},
    {"timestamp",
     "TIMESTAMP",
     "timestamp(6)",
     "datetime(6)",
     {"'2024-01-01 00:00:00'", "'2024-02-29 13:45:00.5'", "'2024-02-29 13:45:00.123456'"}},
};

const char* key_type_on(const key_case& c, char kind) {
    return kind == 'S' ? c.sqlite : kind == 'P' ? c.pg : c.mariadb;
}

TEST_P(datacomp_pair_test, keys_of_every_kind_pair_equal_rows) {
    const side_db& source = sides[GetParam().source];
    const side_db& target = sides[GetParam().target];
    for (const key_case& c : key_cases) {
        SCOPED_TRACE(c.name);
        std::string rows;
        for (int r = 0; r < 3; ++r)
            rows += std::string(r ? ", " : "") + "(" + c.keys[r] + ", " + std::to_string(r) + ")";
        for (const side_db* db : {&source, &target})
            make_parent(*db, "xdk",
                        std::string("k ") + key_type_on(c, native_kind(db->conn)) +
                            " primary key, x integer",
                        rows);
        add_children(target, "xdk", key_type_on(c, native_kind(target.conn)));
        EXPECT_EQ(compare(source, target, "xdk"), result_line(3, 0)) << bytes("report.txt");
        EXPECT_EQ(bytes("sync.sql"), "");

        native_query(target.conn, std::string("update xdk set x = 7 where k = ") + c.keys[1]);
        expect_mended_in_place(source, target, "xdk", 3, 1);

        // Found again from the difference file of an earlier compare, which
        // holds the key as the source's driver wrote it: SQLite holds the
        // text it was given, and its row is found by the instant the key
        // names too.
        native_query(target.conn, std::string("update xdk set x = 8 where k = ") + c.keys[1]);
        EXPECT_EQ(compare(source, target, "xdk", ",gendiff=y,diff_file={DIR}diff.txt"),
                  result_line(3, 1));
        EXPECT_EQ(
            compare(source, target, "xdk", ",diff_file_in={DIR}diff.txt,diff_file={DIR}d2.txt"),
            "Compare completed. 1 row compared. 1 difference found. Rows read=(1,1).")
            << bytes("report.txt");
        const std::string sync = bytes("sync.sql");
        EXPECT_EQ(sync.find("insert"), std::string::npos) << sync;
        native_apply(target.conn, file("sync.sql"));
        EXPECT_EQ(compare(source, target, "xdk"), result_line(3, 0)) << bytes("report.txt") << sync;
    }
}

// A key of two columns, each NULL in some row, where no primary key can
// be: the DBMSs put NULLs first or last, the second pass reads each
// differing row again by "is null" for its NULL parts, and the script, run
// by the target's client, finds the row by them too.
TEST_P(datacomp_pair_test, keys_with_null_parts_pair_and_are_mended) {
    const side_db& source = sides[GetParam().source];
    const side_db& target = sides[GetParam().target];
    const std::string rows =
        "('a', 1, 1), (NULL, 1, 2), ('b', NULL, 3), (NULL, NULL, 4), ('c', 2, 5)";
    for (const side_db* db : {&source, &target})
        make_parent(*db, "xdn", "k varchar(10), j integer, x integer", rows);
    const std::string keys = ",pk1=(k,j),pk2=(k,j)";
    EXPECT_EQ(compare(source, target, "xdn", keys), result_line(5, 0)) << bytes("report.txt");
    native_query(target.conn, "update xdn set x = 9 where k is null or j is null");
    EXPECT_EQ(compare(source, target, "xdn",
                      keys + ",twopass=y,twopass_delay=0,gendiff=y,diff_file={DIR}diff.txt"),
              result_line(5, 3))
        << bytes("report.txt");
    const std::string sync = bytes("sync.sql");
    EXPECT_EQ(sync.find("delete"), std::string::npos) << sync;
    native_apply(target.conn, file("sync.sql"));
    EXPECT_EQ(compare(source, target, "xdn", keys), result_line(5, 0))
        << bytes("report.txt") << sync;
}

// Keys that differ only in case, beyond ASCII too: the compare ignores
// case by default, so each pairs with its partner (MariaDB's collation
// holds them the same key), and the script gives the target the source's
// texts by an UPDATE, in one pass and in two; no row is deleted.
TEST_P(datacomp_pair_test, keys_that_differ_only_in_case_pair_and_are_updated) {
    const side_db& source = sides[GetParam().source];
    const side_db& target = sides[GetParam().target];
    for (const std::string mode : {"", ",twopass=y,gendiff=y,diff_file={DIR}diff.txt"}) {
        SCOPED_TRACE(mode);
        make_parent(source, "xdi", "k varchar(20) primary key, x integer",
                    "('M\xC3\xBCller', 1), ('a', 2), ('Zo\xC3\xAB', 3)");
        make_parent(target, "xdi", "k varchar(20) primary key, x integer",
                    "('M\xC3\x9CLLER', 1), ('A', 2), ('ZO\xC3\x8B', 3)");
        EXPECT_EQ(compare(source, target, "xdi", mode), result_line(3, 0)) << bytes("report.txt");
        const std::string sync = bytes("sync.sql");
        EXPECT_EQ(sync.find("delete"), std::string::npos) << sync;
        native_apply(target.conn, file("sync.sql"));
        EXPECT_EQ(native_query(target.conn, "select k from xdi order by x"),
                  "M\xC3\xBCller\na\nZo\xC3\xAB\n")
            << sync;
    }
    // From the difference file of an earlier compare, which holds the
    // source's keys: the target's row of each is found without regard to
    // case, as the compare paired them, beyond ASCII too (SQLite's lower()
    // and LIKE fold ASCII letters only), and updated.
    make_parent(source, "xdi", "k varchar(20) primary key, x integer",
                "('Bob', 1), ('a', 2), ('\xC3\x84rger', 3), ('\xC3\xB8l_%', 4)");
    make_parent(target, "xdi", "k varchar(20) primary key, x integer",
                "('BOB', 11), ('A', 12), ('\xC3\xA4RGER', 13), ('\xC3\x98L_%', 14)");
    EXPECT_EQ(compare(source, target, "xdi", ",gendiff=y,diff_file={DIR}diff.txt"),
              result_line(4, 4));
    EXPECT_EQ(compare(source, target, "xdi", ",diff_file_in={DIR}diff.txt,diff_file={DIR}d2.txt"),
              result_line(4, 4))
        << bytes("report.txt");
    const std::string sync = bytes("sync.sql");
    EXPECT_EQ(sync.find("insert"), std::string::npos) << sync;
    native_apply(target.conn, file("sync.sql"));
    EXPECT_EQ(native_query(target.conn, "select k, x from xdi order by x"),
              "Bob|1\na|2\n\xC3\x84rger|3\n\xC3\xB8l_%|4\n")
        << sync;
}

const pair_case pair_cases[] = {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};

std::string pair_name(const ::testing::TestParamInfo<pair_case>& info) {
    static const char* const labels[] = {"sqlite", "pg", "mariadb"};
    return std::string(labels[info.param.source]) + "_to_" + labels[info.param.target];
}

INSTANTIATE_TEST_SUITE_P(pairs, datacomp_pair_test, ::testing::ValuesIn(pair_cases), pair_name);

// A floating -0 stays -0 through the script. Of the three DBMSs only
// PostgreSQL holds one (SQLite and MariaDB store every zero as 0): two of
// its databases, psql judging.
TEST_F(datacomp_cross_test, a_negative_zero_reaches_the_target_as_negative_zero) {
    const side_db& source = sides[1];
    side_db target = source;
    target.conn.replace(target.conn.find("Database=vyxtest;"), 17, "Database=vyxtest2;");
    target.name = source.name + " (2)";
    for (const side_db* db : {&source, static_cast<const side_db*>(&target)}) {
        native_query(db->conn, "drop table if exists xdz");
        native_query(db->conn, "create table xdz (k integer primary key, x double precision)");
    }
    native_query(source.conn, "insert into xdz values (1, '-0'), (2, 0), (3, '-0')");
    native_query(target.conn, "insert into xdz values (1, 0), (2, 0)");
    ASSERT_EQ(run("--vyx connect,conn=" + source.conn + "\n--vyx connect,conn=" + target.conn +
                  "\n--vyx datacomp,dbs1=" + source.name + ",tab1=xdz,dbs2=" + target.name +
                  ",tab2=xdz,genscript=2,genfile={DIR}zero.sql,rpt=n\n"),
              0)
        << log_text();
    native_apply(target.conn, file("zero.sql"));
    EXPECT_EQ(native_query(target.conn, "select k, x from xdz order by k"), "1|-0\n2|0\n3|-0\n")
        << bytes("zero.sql");
}

}  // namespace
}  // namespace vyx::test
