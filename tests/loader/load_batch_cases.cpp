// LOAD run by batch scripts against each driver: the table, the duplicate,
// error and report files and the log, and after every scenario the
// identity: rows read = rows in the table + duplicates + rows in the error
// file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "../batch/batch_fixture.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "loader/load_run.h"
#include "loader/load_source.h"
#include "platform/xlsx_book.h"
#include "platform/xlsx_write.h"
#include "support/native_client.h"
#include "support/odbc_raw.h"
#include "support/run_program.h"
#include "support/scoped_change.h"
#include "support/workbook_parts.h"

namespace vyx::test {
namespace {

// The lines of a file the load wrote, each without its CR LF.
std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find("\r\n", pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// Lines of a duplicate or error file (each ended by CR LF),
// counted as CSV records: a line break inside double quotes stays inside.
int records(const std::string& text) {
    if (text.empty()) return 0;
    int n = 1;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted && text[i] == '\r' && i + 2 < text.size() && text[i + 1] == '\n') ++n;
    }
    return n;
}

class load_test : public batch_db {
  protected:
    void SetUp() override {
        batch_db::SetUp();
        if (!IsSkipped()) kind = native_kind(conn_str);
    }
    // 'S' SQLite, 'P' PostgreSQL, 'M' MariaDB.
    char kind = 'S';
    // Runs a script of the connection, the statements and the load line.
    batch_outcome run(const std::vector<std::string>& lines) {
        std::string text = "--vyx connect,conn=" + conn_str + "\n";
        for (const std::string& l : lines) text += l + (l.rfind("--vyx", 0) == 0 ? "\n" : ";\n");
        return run_script(write_script("load" + std::to_string(++runs_) + ".sql", text));
    }
    int runs_ = 0;
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string files_spec() const {
        return ",dupfile=" + file("dups.csv") + ",errorfile=" + file("errors.csv") +
               ",reportfile=" + file("report.csv");
    }
    std::string scalar(const std::string& sql) { return raw_connection(conn_str).scalar(sql); }
    int dups() { return records(read_or_empty(file("dups.csv"))); }
    int errors() { return records(read_or_empty(file("errors.csv"))); }
    std::string read_or_empty(const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return "";
        std::fclose(f);
        const std::string bytes = read_file_bytes(path);
        if (bytes.compare(0, 2, "\xFF\xFE") == 0)
            return utf16le_to_utf8(bytes.data() + 2, bytes.size() - 2);
        return bytes;
    }
    // The last run's end line, from "Load completed." up to its elapsed
    // time ("" when the run did not complete).
    std::string completed_line() const {
        const std::string log = log_text();
        const size_t at = log.find("Load completed.");
        return at == std::string::npos ? "" : log.substr(at, log.find(". Elapsed", at) - at);
    }
    // The rows the report names as failed, in its order ("Row=8 Row=16 ").
    std::string failed_rows() {
        std::string failed;
        const std::string report = read_or_empty(file("report.csv"));
        for (size_t e = 0; (e = report.find("error. Row=", e)) != std::string::npos; ++e)
            failed += report.substr(e + 7, report.find(' ', e + 7) - e - 7) + " ";
        return failed;
    }
    // Copies table from into to, which ends at its dupstop-th duplicate
    // and rolls back what went in: every row in the duplicate or the
    // error file.
    batch_outcome copy_to_stop_at_dup(const std::string& from, const std::string& to, int dupstop) {
        return run({"--vyx load,dbs=" + name + ",tab=" + to + ",source=table,fromdbs=" + name +
                    ",fromtab=" + from + ",commitrows=100,dupcont=false,dupstopafter=" +
                    std::to_string(dupstop) + ",dupcommit=false" + files_spec()});
    }
    // Every data row is in the table, a duplicate or an error.
    void expect_identity(int data_rows, const std::string& table) {
        const int in_table = static_cast<int>(val_int(scalar("select count(*) from " + table)));
        EXPECT_EQ(data_rows, in_table + dups() + errors())
            << "table " << in_table << " dups " << dups() << " errors " << errors();
    }
};

TEST_F(load_test, csv_with_quotes_line_breaks_and_blanks_loads_every_row) {
    write_file_bytes(file("in.csv"),
                     "id,name,price,day\r\n"
                     "1,\"pear, ripe\",1.25,2024-01-31\r\n"
                     "2,\"say \"\"hi\"\"\",2.50,2024-02-01\n"
                     "3,\"two\nlines\",,2024-02-02\r\n"
                     "4,\xD0\x9C\xD0\xB8\xD1\x80,3,2024-02-03\n"
                     "5,,4.75,");
    batch_outcome r =
        run({"drop table if exists lt_a",
             "create table lt_a (id integer primary key, name varchar(20), price "
             "decimal(10,2), day date)",
             "--vyx load,dbs=" + name + ",tab=lt_a,source=file,filename=" + file("in.csv") +
                 ",fileheader=y,delim=comma,commitrows=0" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_a"), "5");
    EXPECT_EQ(scalar("select name from lt_a where id=1"), "pear, ripe");
    EXPECT_EQ(scalar("select name from lt_a where id=2"), "say \"hi\"");
    EXPECT_EQ(scalar("select name from lt_a where id=3"), "two\nlines");
    EXPECT_EQ(scalar("select name from lt_a where id=4"), "\xD0\x9C\xD0\xB8\xD1\x80");
    EXPECT_EQ(scalar("select count(*) from lt_a where name is null and id=5"), "1");
    EXPECT_EQ(scalar("select count(*) from lt_a where price is null"), "1");
    // The heading line names the columns: it is no row read.
    EXPECT_NE(log_text().find("Load completed. Rows read=5. Loaded OK=5. Dups rejected=0. Other "
                              "error=0. Elapsed="),
              std::string::npos)
        << log_text();
    expect_identity(5, "lt_a");
}

// Texts of very different lengths, long and short in turn, in one batch and
// row by row: each arrives whole, and no short one keeps a tail of the
// longer one before it.
TEST_F(load_test, long_and_short_texts_in_turn_arrive_as_they_were) {
    const std::vector<size_t> lengths = {5, 20000, 3, 100000, 0, 7, 9000, 1};
    std::string csv;
    for (size_t k = 0; k < lengths.size(); ++k)
        csv += std::to_string(k + 1) + "," + std::string(lengths[k], static_cast<char>('a' + k)) +
               "\n";
    write_file_bytes(file("in.csv"), csv);
    // MariaDB's TEXT holds 65,535 bytes.
    const std::string text_type = kind == 'M' ? "longtext" : "text";
    for (const int rows : {0, 1}) {
        load_batch_rows = rows;
        batch_outcome r =
            run({"drop table if exists lt_len",
                 "create table lt_len (id integer primary key, body " + text_type + ")",
                 "--vyx load,dbs=" + name + ",tab=lt_len,filename=" + file("in.csv") +
                     ",commitrows=100" + files_spec()});
        load_batch_rows = 0;
        EXPECT_EQ(r.exit_status, 0) << log_text();
        for (size_t k = 0; k < lengths.size(); ++k) {
            const std::string id = std::to_string(k + 1);
            if (lengths[k] == 0) continue;  // an empty field: NULL or empty by the driver
            EXPECT_EQ(scalar("select length(body) from lt_len where id=" + id),
                      std::to_string(lengths[k]))
                << "row " << id << ", batch rows " << rows;
        }
        // Every text is one letter repeated: no tail of an earlier value.
        EXPECT_EQ(scalar("select count(*) from lt_len where length(replace(body, substr(body, 1, "
                         "1), '')) <> 0"),
                  "0");
    }
}

// One source value taken by two columns, as it stands and through a spec:
// each column gets the whole value, multibyte text included, however the
// row goes (in a batch or alone).
TEST_F(load_test, one_source_value_feeds_two_columns) {
    const std::string mir = "\xD0\x9C\xD0\xB8\xD1\x80";
    write_file_bytes(file("in.csv"), "1," + mir + "\n2,plain\n");
    for (const std::string& cols : {std::string("<1>^<2>^<2>"), std::string("<1>^<2>^<2:ucase>")})
        for (const int commitrows : {1, 100}) {
            batch_outcome r =
                run({"drop table if exists lt_two",
                     "create table lt_two (id integer primary key, a varchar(20), b varchar(20))",
                     "--vyx load,dbs=" + name + ",tab=lt_two,tabcols=(id,a,b),loadcols=(" + cols +
                         "),filename=" + file("in.csv") +
                         ",commitrows=" + std::to_string(commitrows) + files_spec()});
            EXPECT_EQ(r.exit_status, 0) << log_text();
            const bool upper = cols.find("ucase") != std::string::npos;
            EXPECT_EQ(scalar("select a from lt_two where id=1"), mir) << cols;
            EXPECT_EQ(scalar("select a from lt_two where id=2"), "plain") << cols;
            EXPECT_EQ(scalar("select b from lt_two where id=2"), upper ? "PLAIN" : "plain") << cols;
            if (!upper) {
                EXPECT_EQ(scalar("select b from lt_two where id=1"), mir) << cols;
            }
        }
}

// Keys 1..n with names, every 7th key repeated once more (a duplicate), and
// a row with a text too long for its column (an error).
std::string keyed_csv(int n) {
    std::string text;
    for (int k = 1; k <= n; ++k) {
        text += std::to_string(k) + ",n" + std::to_string(k) + "\r\n";
        if (k % 7 == 0) text += std::to_string(k) + ",again\r\n";
    }
    text += std::to_string(n + 1) + ",this text is far too long for its column\r\n";
    return text;
}

// A two-column key, rows already in the table and keys the file repeats,
// in batches of 20 and one row at a time: the same rows in the table and
// the same lines in the duplicate file, in the file's order. (PostgreSQL
// names the key a failed batch met, and the batch goes on from there.) The
// table is small (its keys are read once) or holds 140,000 other rows, over
// the lowered limit of keys read at once (each batch asks for its keys).
// The other rows come from two recursions of 400 rounds joined: MariaDB
// stops a recursion after 1,000 rounds (max_recursive_iterations).
TEST_F(load_test, duplicates_of_a_two_column_key_in_batches_and_alone) {
    std::string csv;
    for (int k = 1; k <= 60; ++k) {
        csv += std::to_string(k % 7) + ",k" + std::to_string(k) + ",v" + std::to_string(k) + "\n";
        if (k % 9 == 0) csv += std::to_string(k % 7) + ",k" + std::to_string(k) + ",again\n";
    }
    write_file_bytes(file("in.csv"), csv);
    const size_t keys_most = load_table_keys_most;
    load_table_keys_most = 100000;
    for (const int others : {0, 140000}) {
        SCOPED_TRACE(std::to_string(others) + " other rows");
        std::vector<std::string> outcome[2];
        for (int pass = 0; pass < 2; ++pass) {
            load_batch_rows = pass == 0 ? 20 : 1;
            batch_outcome r = run(
                {"drop table if exists lt_k2",
                 "create table lt_k2 (a integer not null, b varchar(10) not null, c varchar(10), "
                 "primary key (a, b))",
                 "insert into lt_k2 values (3, 'k10', 'old')",
                 "insert into lt_k2 values (5, 'k40', 'old')",
                 "insert into lt_k2 with recursive g(n) as (select 0 union all select n + 1 from g "
                 "where n < 399) select -(x.n * 400 + y.n + 1), 'o', 'other' from g x cross join "
                 "g y where x.n * 400 + y.n < " +
                     std::to_string(others),
                 "--vyx load,dbs=" + name + ",tab=lt_k2,filename=" + file("in.csv") +
                     ",commitrows=100" + files_spec()});
            EXPECT_EQ(r.exit_status, 0) << log_text();
            EXPECT_EQ(scalar("select count(*) from lt_k2 where a < 0"), std::to_string(others));
            outcome[pass] = {read_or_empty(file("dups.csv")),
                             scalar("select count(*) from lt_k2 where a >= 0"),
                             scalar("select count(*) from lt_k2 where c = 'again' or c = 'old'")};
            expect_identity(66 + 2, "lt_k2 where a >= 0");
        }
        load_batch_rows = 0;
        EXPECT_EQ(outcome[0], outcome[1]);
        EXPECT_EQ(outcome[0][1], "60");
        EXPECT_EQ(outcome[0][2], "2");
        EXPECT_EQ(records(outcome[0][0]), 8);
    }
    load_table_keys_most = keys_most;
}

TEST_F(load_test, batches_on_and_off_give_the_same_counts_files_and_table) {
    write_file_bytes(file("in.csv"), keyed_csv(40));
    std::vector<std::string> outcome[2];
    for (int pass = 0; pass < 2; ++pass) {
        // Batches of 4 rows, then one row at a time.
        load_batch_rows = pass == 0 ? 4 : 1;
        batch_outcome r =
            run({"drop table if exists lt_b",
                 "create table lt_b (id integer primary key, name varchar(10) not null check "
                 "(length(name) <= 10))",
                 "--vyx load,dbs=" + name + ",tab=lt_b,filename=" + file("in.csv") +
                     ",commitrows=12" + files_spec()});
        EXPECT_EQ(r.exit_status, 0) << log_text();
        ASSERT_NE(completed_line(), "") << log_text();
        // The report names the row of every failure, in the file's order.
        outcome[pass] = {completed_line(),
                         read_or_empty(file("dups.csv")),
                         read_or_empty(file("errors.csv")),
                         scalar("select count(*) from lt_b"),
                         scalar("select sum(id) from lt_b"),
                         failed_rows()};
        expect_identity(46, "lt_b");
    }
    load_batch_rows = 0;
    EXPECT_EQ(outcome[0], outcome[1]);
    EXPECT_EQ(outcome[0][0],
              "Load completed. Rows read=46. Loaded OK=40. Dups rejected=5. Other "
              "error=1");
    EXPECT_EQ(outcome[0][2], "41,this text is far too long for its column\r\n");
    EXPECT_EQ(outcome[0][5], "Row=8 Row=16 Row=24 Row=32 Row=40 Row=46 ");
}

// A table of 101 columns, whose batches hold more rows than one multi-row
// INSERT takes markers for (MariaDB's arrays take them in one command): a
// file and a table of the same database copied in batches and one row at a
// time give the same counts, files and table, read back by the database's
// own client, with keys already in the table, a text too long for its
// column and, in the file, a text of 65,000 bytes (more than the arrays of
// a whole batch hold at its length) and a name whose bytes are no UTF-8.
TEST_F(load_test, wide_batches_and_single_rows_give_the_same_rows_and_files) {
    std::string others;
    for (int c = 1; c <= 98; ++c) others += ", c" + std::to_string(c) + " integer";
    const std::string cols =
        "id integer primary key, name varchar(10) not null check (length(name) <= 10), note text" +
        others;
    auto csv = [](bool odd) {
        std::string text;
        for (int k = 1; k <= 1200; ++k) {
            text += std::to_string(k) + "," +
                    (k == 700           ? std::string("far too long a name")
                     : k == 1150 && odd ? std::string("caf\xE9")
                                        : "n" + std::to_string(k)) +
                    "," + std::string(k == 900 && odd ? 65000 : 1, 'x');
            for (int c = 1; c <= 98; ++c) text += "," + std::to_string((k + c) % 10);
            text += "\r\n";
        }
        return text;
    };
    write_file_bytes(file("plain.csv"), csv(false));
    write_file_bytes(file("odd.csv"), csv(true));
    batch_outcome made = run(
        {"drop table if exists lt_ws",
         "create table lt_ws (id integer primary key, name varchar(30), note text" + others + ")",
         "--vyx load,dbs=" + name + ",tab=lt_ws,filename=" + file("plain.csv") + files_spec()});
    ASSERT_EQ(made.exit_status, 0) << log_text();
    ASSERT_EQ(scalar("select count(*) from lt_ws"), "1200");
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"file", "filename=" + file("odd.csv")},
        {"table", "source=table,fromdbs=" + name + ",fromtab=lt_ws"}};
    for (const auto& [label, source] : sources) {
        SCOPED_TRACE(label);
        std::vector<std::string> outcome[2];
        for (int pass = 0; pass < 2; ++pass) {
            load_batch_rows = pass == 0 ? 0 : 1;
            batch_outcome r =
                run({"drop table if exists lt_wt", "create table lt_wt (" + cols + ")",
                     "insert into lt_wt (id, name) values (100, 'old')",
                     "insert into lt_wt (id, name) values (450, 'old')",
                     "insert into lt_wt (id, name) values (451, 'old')",
                     "insert into lt_wt (id, name) values (1111, 'old')",
                     "--vyx load,dbs=" + name + ",tab=lt_wt," + source + ",commitrows=1100" +
                         files_spec()});
            EXPECT_EQ(r.exit_status, 0) << log_text();
            ASSERT_NE(completed_line(), "") << log_text();
            outcome[pass] = {completed_line(), read_or_empty(file("dups.csv")),
                             read_or_empty(file("errors.csv")), failed_rows(),
                             native_query(conn_str,
                                          "select id, name, length(note), c1, c49, c98 from lt_wt "
                                          "order by id")};
            expect_identity(1200, "lt_wt where name is null or name <> 'old'");
        }
        load_batch_rows = 0;
        EXPECT_EQ(outcome[0], outcome[1]);
        // The keys already there and the long text fail; so does the name
        // that is no UTF-8 where the database refuses it.
        const bool odd_refused = outcome[0][3].find("Row=1150 ") != std::string::npos;
        EXPECT_EQ(outcome[0][3], std::string("Row=100 Row=450 Row=451 Row=700 Row=1111 ") +
                                     (odd_refused ? "Row=1150 " : ""));
        EXPECT_EQ(outcome[0][0],
                  "Load completed. Rows read=1200. Loaded OK=" +
                      std::to_string(odd_refused ? 1194 : 1195) +
                      ". Dups rejected=4. Other error=" + std::to_string(odd_refused ? 2 : 1));
        EXPECT_NE(outcome[0][2].find("far too long a name"), std::string::npos) << outcome[0][2];
        EXPECT_NE(outcome[0][4].find("\n900|n900|" + std::string(label == "file" ? "65000" : "1") +
                                     "|1|9|8\n901|n901|1|2|0|9\n"),
                  std::string::npos)
            << outcome[0][4].substr(0, 200);
    }
}

// Keys already in the table at every place a batch can meet them (its first
// row, its last, several, every tenth, every row), with texts too long for
// their column beside them, as many refused rows as stop the run, and keys
// the source itself repeats, at once or after its last key: a copy
// from a table of the same database in batches gives what one row at a time
// gives (the end line, the duplicate and error files, the report's lines of
// refused rows in the file's order, the table read back by the database's
// own client), a commit after every row, every 100 rows, and once. On
// MariaDB the session's own max_error_count (which the run raises for the
// statements that name each duplicate) is what it was after the load.
TEST_F(load_test, keys_already_there_in_batches_give_what_single_rows_give) {
    constexpr int rows = 300;
    auto every = [](int step, int first = 0) {
        std::vector<int> keys;
        for (int k = first > 0 ? first : step; k <= rows; k += step) keys.push_back(k);
        return keys;
    };
    struct keys_case {
        const char* label;
        std::vector<int> there;     // keys in the table before the copy
        std::vector<int> too_long;  // rows whose name the table's column cannot take
        // MariaDB: a trigger before each insert writes the row's key to
        // another table (a row refused takes its trigger's row with it).
        bool trigger = false;
        std::vector<int> repeated{};      // rows whose key the source gives again at once
        std::vector<int> again_at_end{};  // keys the source gives again after its last row
    };
    const std::vector<keys_case> cases = {
        {"a batch's first row", {1, 101, 201}, {}},
        {"a batch's last row", {100, 200, 300}, {}},
        {"several in one batch", {5, 17, 18, 19, 150, 299}, {}},
        {"every tenth row", every(10), {}},
        {"every row", every(1), {}},
        {"beside texts too long", every(10), {15, 20, 25, 150}},
        {"among enough refused rows to stop the run", every(7), every(12, 5)},
        {"with a trigger before each insert", every(10), {15}, true},
        {"repeated in the source", {}, {}, false, every(10)},
        {"repeated in the source and already there", every(25), {35}, false, every(10, 5)},
        {"given again after the source's last key", {}, {}, false, {}, {5, 150, 299, 7}},
        {"given again at the end and already there", every(25), {}, false, {}, {5, 25, 290, 50}},
    };
    // The log's end line without its elapsed time.
    auto end_line = [&] {
        const std::string log = log_text();
        size_t at = log.find("Load completed.");
        if (at == std::string::npos) at = log.find("Load terminated");
        if (at == std::string::npos) return std::string();
        return log.substr(at, std::min(log.find(". Elapsed", at), log.find('\n', at)) - at);
    };
    // The report's lines of refused rows and of a stop, in its order.
    auto refused_lines = [&] {
        std::string lines;
        for (const std::string& l : crlf_lines(read_or_empty(file("report.csv"))))
            if (l.find("error. Row=") != std::string::npos || l.rfind("Load terminated", 0) == 0)
                lines += l + "\n";
        return lines;
    };
    for (const keys_case& c : cases) {
        if (c.trigger && kind != 'M') continue;
        // The source table, made afresh by a load of its rows in key order.
        std::string csv;
        for (int k = 1; k <= rows; ++k) {
            csv += std::to_string(k) +
                   (std::find(c.too_long.begin(), c.too_long.end(), k) != c.too_long.end()
                        ? ",a name too long " + std::to_string(k)
                        : ",n" + std::to_string(k)) +
                   "\r\n";
            if (std::find(c.repeated.begin(), c.repeated.end(), k) != c.repeated.end())
                csv += std::to_string(k) + ",again\r\n";
        }
        for (const int k : c.again_at_end) csv += std::to_string(k) + ",at end\r\n";
        write_file_bytes(file("src.csv"), csv);
        ASSERT_EQ(
            run({"drop table if exists lt_rs", "create table lt_rs (id integer, name varchar(30))",
                 "--vyx load,dbs=" + name + ",tab=lt_rs,filename=" + file("src.csv") +
                     files_spec()})
                .exit_status,
            0)
            << log_text();
        for (const int commitrows : {1, 100, 100000}) {
            SCOPED_TRACE(std::string(c.label) + ", commitrows " + std::to_string(commitrows));
            std::vector<std::string> setup = {
                "drop table if exists lt_rk",
                "create table lt_rk (id integer primary key, name varchar(10))"};
            for (const int k : c.there)
                setup.push_back("insert into lt_rk (id, name) values (" + std::to_string(k) +
                                ", 'old')");
            std::string audit = "select 0";
            if (c.trigger) {
                setup.insert(
                    setup.end(),
                    {"drop table if exists lt_rk_audit", "create table lt_rk_audit (id integer)",
                     "create trigger lt_rk_before before insert on lt_rk for each row "
                     "insert into lt_rk_audit (id) values (new.id)"});
                audit = "select count(*), sum(id) from lt_rk_audit";
            }
            if (kind == 'M') setup.push_back("set session max_error_count = 70");
            setup.push_back("--vyx load,dbs=" + name + ",tab=lt_rk,source=table,fromdbs=" + name +
                            ",fromtab=lt_rs,commitrows=" + std::to_string(commitrows) +
                            files_spec());
            if (kind == 'M')
                setup.insert(setup.end(),
                             {"drop table if exists lt_rk_session",
                              "create table lt_rk_session as select @@session.max_error_count n"});
            std::vector<std::string> outcome[2];
            for (int pass = 0; pass < 2; ++pass) {
                load_batch_rows = pass == 0 ? 0 : 1;
                for (const char* f : {"dups.csv", "errors.csv", "report.csv"})
                    std::filesystem::remove(file(f));
                run(setup);
                outcome[pass] = {end_line(),
                                 read_or_empty(file("dups.csv")),
                                 read_or_empty(file("errors.csv")),
                                 refused_lines(),
                                 native_query(conn_str, "select id, name from lt_rk order by id"),
                                 native_query(conn_str, audit)};
                if (outcome[pass][0].rfind("Load completed.", 0) == 0)
                    expect_identity(
                        rows + static_cast<int>(c.repeated.size() + c.again_at_end.size()),
                        "lt_rk where name <> 'old'");
                if (kind == 'M') {
                    EXPECT_EQ(native_query(conn_str, "select n from lt_rk_session"), "70\n");
                }
            }
            load_batch_rows = 0;
            ASSERT_NE(outcome[1][0], "") << log_text();
            EXPECT_EQ(outcome[0], outcome[1]);
        }
    }
}

TEST_F(load_test, modes_update_keys_and_rows_not_found) {
    write_file_bytes(file("in.csv"), "1,one\r\n2,two\r\n9,nine\r\n");
    const std::string base =
        "--vyx load,dbs=" + name + ",tab=lt_c,filename=" + file("in.csv") + files_spec();
    const std::vector<std::string> setup = {
        "drop table if exists lt_c", "create table lt_c (id integer primary key, name varchar(10))",
        "insert into lt_c values (1, 'old')", "insert into lt_c values (2, 'old')"};
    // Update: the key that matches no row is counted and written, not lost.
    std::vector<std::string> lines = setup;
    lines.push_back(base + ",mode=update");
    batch_outcome r = run(lines);
    EXPECT_NE(log_text().find("Load completed. Rows read=3. Updated OK=2. Rows not found=1. Other "
                              "error=0"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(read_or_empty(file("errors.csv")), "9,nine\r\n");
    EXPECT_EQ(scalar("select name from lt_c where id=2"), "two");
    expect_identity(3, "lt_c where id <> 9 or name <> 'old'");
    // Load-update: the duplicates become updates.
    lines = setup;
    lines.push_back(base + ",mode=load-update,commitrows=0");
    r = run(lines);
    EXPECT_NE(log_text().find("Loaded OK=1. Updated OK=2. Other error=0"), std::string::npos)
        << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_c"), "3");
    // A key that is not a target column, and a table without a key.
    lines = {"drop table if exists lt_d", "create table lt_d (id integer, name varchar(10))",
             "--vyx load,dbs=" + name + ",tab=lt_d,filename=" + file("in.csv") +
                 ",mode=update,pk=(nosuch)",
             "--vyx load,dbs=" + name + ",tab=lt_d,filename=" + file("in.csv") + ",mode=update"};
    r = run(lines);
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_NE(log_text().find("Cannot find PK column nosuch in column list for table lt_d"),
              std::string::npos)
        << log_text();
    EXPECT_NE(log_text().find("For Update mode, you need to specify a Key for your table (lt_d)"),
              std::string::npos)
        << log_text();
}

TEST_F(load_test, stop_rules_roll_back_and_still_account_for_every_row) {
    write_file_bytes(file("in.csv"), keyed_csv(20));
    batch_outcome r =
        run({"drop table if exists lt_e",
             "create table lt_e (id integer primary key, name varchar(10))",
             "--vyx load,dbs=" + name + ",tab=lt_e,filename=" + file("in.csv") +
                 ",commitrows=4,dupcont=false,dupstopafter=2,dupcommit=false" + files_spec()});
    EXPECT_EQ(r.exit_status, 8);
    // The second duplicate is line 16 ("14,again"); the three rows loaded
    // since the commit at line 12 are rolled back and written as errors.
    EXPECT_NE(log_text().find("Load terminated at row 16 due to duplicate-row error. Rollback "
                              "issued. Loaded OK=11. Dups rejected=2. Other error=3"),
              std::string::npos)
        << log_text();
    expect_identity(16, "lt_e");
    const std::string report = read_or_empty(file("report.csv"));
    EXPECT_NE(report.find("Transaction started\r\n"), std::string::npos);
    EXPECT_NE(report.find("Row=4  Commit issued.\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Transaction terminated\r\n"), std::string::npos);
}

TEST_F(load_test, bad_input_is_refused_before_any_row) {
    write_file_bytes(file("in.csv"), "1,one\r\n");
    const std::string base = "--vyx load,dbs=" + name + ",tab=lt_f,filename=" + file("in.csv");
    batch_outcome r = run(
        {"drop table if exists lt_f",
         "create table lt_f (id integer primary key, name varchar(10))", base + ",colour=red",
         base + ",dupcont=n", "--vyx load,dbs=" + name + ",tab=lt_f,filename=" + file("none.csv"),
         base + ",tabcols=(id,nosuch)",
         "--vyx load,dbs=" + name + ",tab=lt_f,source=table,fromdbs=" + name + ",fromtab=LT_F"});
    EXPECT_EQ(r.exit_status, 8);
    const std::string log = log_text();
    for (const char* want :
         {"Unknown parameter: colour", "Invalid value for load parameter: dupcont=n",
          "does not exist", "Source and target tables are the same"})
        EXPECT_NE(log.find(want), std::string::npos) << want << "\n" << log;
    EXPECT_EQ(scalar("select count(*) from lt_f"), "0");
}

TEST_F(load_test, new_table_from_a_file_scan_and_from_another_connection) {
    write_file_bytes(file("in.csv"), "k,t,d\r\n1,abc,2024-01-31\r\n22,abcdef,2024-02-01\r\n");
    batch_outcome r =
        run({"drop table if exists lt_g", "drop table if exists lt_h",
             "--vyx load,dbs=" + name + ",tab=lt_g,filename=" + file("in.csv") +
                 ",fileheader=y,tabcreate=y,tabdrop=y,tabcols=(k,t,d)" + files_spec(),
             "--vyx load,dbs=" + name +
                 ",tab=lt_h,source=query,querytext=\"select k, t from lt_g where k > 1\",fromdbs=" +
                 name + ",tabcreate=y" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(scalar("select t from lt_g where k = 22"), "abcdef");
    EXPECT_EQ(scalar("select count(*) from lt_h"), "1") << log_text();
}

TEST_F(load_test, literal_script_reproduces_the_loaded_rows) {
    write_file_bytes(file("in.csv"), "1,it's,2024-01-31\r\n2,now(),2024-02-01\r\n3,7; drop,\r\n");
    batch_outcome r = run({"drop table if exists lt_i", "drop table if exists lt_j",
                           "create table lt_i (id integer, name varchar(10), day date)",
                           "--vyx load,dbs=" + name + ",tab=lt_i,filename=" + file("in.csv") +
                               ",imode=y,script=y" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    const std::string script = read_or_empty(def_dir + "/loadscript.sql");
    EXPECT_NE(script.find("'it''s'"), std::string::npos) << script;
    EXPECT_NE(script.find("'now()'"), std::string::npos) << script;
    // The script into an empty copy of the table gives the same rows.
    r = run({"create table lt_j (id integer, name varchar(10), day date)",
             replace_all(replace_all(script, "lt_i", "lt_j"), "\r\n", "\n")});
    EXPECT_EQ(scalar("select count(*) from lt_j"), "3");
    EXPECT_EQ(scalar("select name from lt_j where id=1"), "it's");
    EXPECT_EQ(scalar("select name from lt_j where id=2"), "now()");
}

TEST_F(load_test, table_source_row_window_null_keys_and_a_key_that_is_not_unique) {
    std::vector<std::string> lines = {"drop table if exists lt_s", "drop table if exists lt_t",
                                      "create table lt_s (id integer, name varchar(10))",
                                      "create table lt_t (id integer, name varchar(10))"};
    for (int k = 1; k <= 30; ++k)
        lines.push_back("insert into lt_s values (" + std::to_string(k) + ", 'n" +
                        std::to_string(k) + "')");
    // startrow 11 and numrows 10 process rows 11 to 20 of the source.
    lines.push_back("--vyx load,dbs=" + name + ",tab=lt_t,source=table,fromdbs=" + name +
                    ",fromtab=lt_s,startrow=11,numrows=10" + files_spec());
    batch_outcome r = run(lines);
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_t"), "10");
    EXPECT_EQ(scalar("select min(id) from lt_t"), "11");
    // A NULL key matches no row; a key matching two rows is rolled back,
    // with commitrows 1 too, and stops the load.
    write_file_bytes(file("upd.csv"), ",was null\r\n7,twice\r\n");
    r = run({"delete from lt_t", "insert into lt_t values (null, 'x')",
             "insert into lt_t values (7, 'a')", "insert into lt_t values (7, 'b')",
             "--vyx load,dbs=" + name + ",tab=lt_t,filename=" + file("upd.csv") +
                 ",mode=update,pk=(id),umode=y" + files_spec()});
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_NE(log_text().find("Load terminated at row 2 due to severe error."), std::string::npos)
        << log_text();
    EXPECT_EQ(scalar("select name from lt_t where id is null"), "x");
    EXPECT_EQ(scalar("select count(*) from lt_t where name = 'twice'"), "0");
    EXPECT_EQ(read_or_empty(file("errors.csv")), ",was null\r\n7,twice\r\n");
}

// The duplicate and error files hold a table's rows as CSV lines of the
// values as read: a NULL as nothing, each other value in double quotes with
// its double quotes doubled, delimiters and line breaks kept inside, a
// value the target takes in another form (SQLite's REAL keeps "inf" as an
// infinity) as read; also the rows a stop rolls back after they went in.
TEST_F(load_test, table_rows_in_the_duplicate_and_error_files_are_their_values_as_read) {
    raw_connection db(conn_str);
    db.exec("drop table if exists lt_cs");
    db.exec("drop table if exists lt_ct");
    db.exec(
        "create table lt_cs (id integer primary key, name varchar(20), amount varchar(10), "
        "day date)");
    db.exec(
        "create table lt_ct (id integer primary key, name varchar(20) check (length(name) <= "
        "10), amount real, day date)");
    // MariaDB refuses "inf" as a REAL: there the row has a number.
    const std::string inf = kind == 'M' ? "1.5" : "inf";
    const std::vector<std::string> rows = {
        "0, '', '3', '2024-01-30'",
        "1, 'a,b', '2.5', '2024-01-31'",
        "2, 'say \"hi\"', null, null",
        "3, 'old key', '" + inf + "', '2024-02-01'",
        "4, null, '-7', '2024-02-02'",
        "5, 'far too long', '1', '2024-02-03'",
        "6, 'two\nlines', '0.25', '2024-02-04'",
        "7, 'again', '8', '2024-02-05'",
    };
    for (const std::string& row : rows) db.exec("insert into lt_cs values (" + row + ")");
    db.exec("insert into lt_ct (id, name) values (3, 'there')");
    db.exec("insert into lt_ct (id, name) values (7, 'there')");
    batch_outcome r = copy_to_stop_at_dup("lt_cs", "lt_ct", 2);
    EXPECT_EQ(r.exit_status, 8) << log_text();
    EXPECT_EQ(read_or_empty(file("dups.csv")), "\"3\",\"old key\",\"" + inf +
                                                   "\",\"2024-02-01\"\r\n"
                                                   "\"7\",\"again\",\"8\",\"2024-02-05\"\r\n");
    EXPECT_EQ(read_or_empty(file("errors.csv")),
              "\"5\",\"far too long\",\"1\",\"2024-02-03\"\r\n"
              "\"0\",\"\",\"3\",\"2024-01-30\"\r\n"
              "\"1\",\"a,b\",\"2.5\",\"2024-01-31\"\r\n"
              "\"2\",\"say \"\"hi\"\"\",,\r\n"
              "\"4\",,\"-7\",\"2024-02-02\"\r\n"
              "\"6\",\"two\nlines\",\"0.25\",\"2024-02-04\"\r\n");
    EXPECT_EQ(native_query(conn_str, "select count(*) from lt_ct"), "2\n");
}

// A table's bytes are their hexadecimal digits in those lines, a NULL
// among them nothing: in the duplicate's line and in those of the rows a
// stop rolls back. PostgreSQL's bytea, whose length its driver does not
// give, comes through a file of the fetch: its bytes are the file's bytes
// as they stand, a byte of 0x80 or more never read as a character.
TEST_F(load_test, table_bytes_in_the_duplicate_and_error_files_are_their_hex_digits) {
    raw_connection db(conn_str);
    db.exec("drop table if exists lt_bs");
    db.exec("drop table if exists lt_bt");
    const std::string bytes_type = kind == 'M' ? "varbinary(10)" : kind == 'P' ? "bytea" : "blob";
    auto bytes = [this](const std::string& hex) {
        return kind == 'P' ? "'\\x" + hex + "'::bytea" : "X'" + hex + "'";
    };
    for (const char* t : {"lt_bs", "lt_bt"})
        db.exec(std::string("create table ") + t + " (id integer primary key, data " + bytes_type +
                ", name varchar(10))");
    db.exec("insert into lt_bs values (1, " + bytes("00FF222C") + ", 'a\"b')");
    db.exec("insert into lt_bs values (2, null, 'x')");
    db.exec("insert into lt_bs values (3, " + bytes("0A0D") + ", 'again')");
    db.exec("insert into lt_bt (id, name) values (3, 'there')");
    batch_outcome r = copy_to_stop_at_dup("lt_bs", "lt_bt", 1);
    EXPECT_EQ(r.exit_status, 8) << log_text();
    EXPECT_EQ(read_or_empty(file("dups.csv")), "\"3\",\"0A0D\",\"again\"\r\n");
    EXPECT_EQ(read_or_empty(file("errors.csv")),
              "\"1\",\"00FF222C\",\"a\"\"b\"\r\n"
              "\"2\",,\"x\"\r\n");
    EXPECT_EQ(native_query(conn_str, "select count(*) from lt_bt"), "1\n");
}

// A table's bytes copied into a text column go as their hexadecimal
// digits, those of a PostgreSQL bytea (read through a file of the fetch)
// too. SQLite keeps the bytes themselves in a column of any type.
TEST_F(load_test, table_bytes_copied_into_a_text_column_are_their_hex_digits) {
    if (kind == 'S') GTEST_SKIP() << "SQLite keeps the bytes themselves";
    raw_connection db(conn_str);
    db.exec("drop table if exists lt_bh");
    db.exec("drop table if exists lt_th");
    db.exec(std::string("create table lt_bh (id integer primary key, data ") +
            (kind == 'P' ? "bytea)" : "varbinary(10))"));
    db.exec("create table lt_th (id integer primary key, data varchar(20))");
    db.exec(kind == 'P' ? "insert into lt_bh values (1, '\\x00ff222c'::bytea)"
                        : "insert into lt_bh values (1, X'00FF222C')");
    batch_outcome r = run({"--vyx load,dbs=" + name + ",tab=lt_th,source=table,fromdbs=" + name +
                           ",fromtab=lt_bh" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(native_query(conn_str, "select data from lt_th"), "00FF222C\n");
}

// Update by literal statements and by the bound statement change the same
// rows: a NULL key matches no row in either.
TEST_F(load_test, both_update_modes_find_no_row_for_a_null_key) {
    write_file_bytes(file("upd.csv"), ",was null\r\n7,seven\r\n");
    for (const char* umode : {"y", "n"}) {
        SCOPED_TRACE(std::string("umode=") + umode);
        std::remove(file("errors.csv").c_str());
        batch_outcome r =
            run({"drop table if exists lt_k", "create table lt_k (id integer, name varchar(10))",
                 "insert into lt_k values (null, 'x')", "insert into lt_k values (7, 'a')",
                 "--vyx load,dbs=" + name + ",tab=lt_k,filename=" + file("upd.csv") +
                     ",mode=update,pk=(id),umode=" + umode + files_spec()});
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_NE(log_text().find("Rows read=2. Updated OK=1. Rows not found=1."),
                  std::string::npos)
            << log_text();
        EXPECT_EQ(native_query(conn_str, "select name from lt_k where id = 7"), "seven\n");
        EXPECT_EQ(native_query(conn_str, "select name from lt_k where id is null"), "x\n");
        EXPECT_EQ(read_or_empty(file("errors.csv")), ",was null\r\n");
    }
}

// A long value the table source keeps in a file is no literal in the
// statements of imode and umode: it is a marker, and the script gets the
// "--vyx parms" line that gives it.
TEST_F(load_test, literal_statements_send_a_value_held_in_a_file_as_a_marker) {
    // Values past 100,000 bytes are kept in files.
    const scoped_change<std::size_t> most(load_text_in_memory_most, 100000);
    const std::string text_type = kind == 'M' ? "mediumtext" : "text";
    const std::string big(300000, 'x');
    raw_connection(conn_str).exec("drop table if exists lt_big");
    raw_connection(conn_str).exec("create table lt_big (id integer, body " + text_type + ")");
    raw_connection(conn_str).exec("insert into lt_big values (1, '" + big + "')");
    raw_connection(conn_str).exec("insert into lt_big values (2, 'short')");
    struct literal_case {
        const char* name;
        std::vector<std::string> setup;
        std::string options;
        std::string statement;
    };
    const std::vector<literal_case> cases = {
        {"insert", {}, ",imode=y", "insert into lt_to (id,body) values(1, ?)"},
        {"update",
         {"insert into lt_to values (1, 'old')", "insert into lt_to values (2, 'old')"},
         ",mode=update,pk=(id),umode=y",
         "update lt_to set body=? where id=1"},
    };
    for (const literal_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = {
            "drop table if exists lt_to",
            "create table lt_to (id integer, body " + text_type + ")"};
        lines.insert(lines.end(), c.setup.begin(), c.setup.end());
        lines.push_back("--vyx load,dbs=" + name + ",tab=lt_to,source=table,fromdbs=" + name +
                        ",fromtab=lt_big,script=y" + c.options + files_spec());
        batch_outcome r = run(lines);
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_EQ(native_query(conn_str, "select id, length(body) from lt_to order by id"),
                  "1|300000\n2|5\n");
        const std::vector<std::string> script =
            crlf_lines(read_or_empty(def_dir + "/loadscript.sql"));
        ASSERT_GE(script.size(), 2u);
        EXPECT_EQ(script[0].rfind("--vyx parms,parmno=1,value=<vyxfile>", 0), 0u) << script[0];
        EXPECT_EQ(script[1], c.statement + ";");
    }
}

// A line with fewer fields than the table's columns gives its first
// missing column the empty value a line ending with the delimiter gives
// (NULL: nullifblank is on by default), in UTF-8 and UTF-16 files alike.
TEST_F(load_test, a_short_line_ends_as_a_line_ending_with_the_delimiter) {
    const std::string lines = "1,a\r\n2,a,\r\n3,a,b\r\n4\r\n";
    const std::string rows = "1|a|<N>|\n2|a|<N>|\n3|a|b|<N>\n4|<N>||\n";
    for (const std::string& bytes : {lines, "\xFF\xFE" + utf8_to_utf16le(lines)}) {
        SCOPED_TRACE(bytes.size());
        write_file_bytes(file("in.csv"), bytes);
        batch_outcome r = run(
            {"drop table if exists lt_sl",
             "create table lt_sl (id integer, b varchar(5), c varchar(5), d varchar(5))",
             "--vyx load,dbs=" + name + ",tab=lt_sl,filename=" + file("in.csv") + files_spec()});
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_EQ(native_query(conn_str,
                               "select id, coalesce(b, '<N>'), coalesce(c, '<N>'), "
                               "coalesce(d, '<N>') from lt_sl order by id"),
                  rows);
    }
}

// The reader's error names the table, without the driver's bracketed tags.
TEST_F(load_test, a_table_source_that_cannot_be_read_is_told_without_tags) {
    batch_outcome r = run({"drop table if exists lt_nt", "create table lt_nt (id integer)",
                           "--vyx load,dbs=" + name + ",tab=lt_nt,source=table,fromdbs=" + name +
                               ",fromtab=no_such_source" + files_spec()});
    EXPECT_EQ(r.exit_status, 8);
    const std::string log = log_text();
    const std::size_t at = log.find("Error reading table no_such_source ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_EQ(line.find('['), std::string::npos) << line;
}

TEST_F(load_test, sheet_and_cell_area_of_a_workbook) {
    platform::xlsx_book book;
    book.sheets.resize(1);
    platform::xlsx_sheet& s = book.sheets[0];
    s.name = "Data";
    s.at(0, 0).type = platform::xlsx_type::text;
    s.at(0, 0).text = "id";
    s.at(0, 1).type = platform::xlsx_type::text;
    s.at(0, 1).text = "name";
    for (int k = 1; k <= 4; ++k) {
        s.at(k, 0).type = platform::xlsx_type::number;
        s.at(k, 0).number = k;
        s.at(k, 1).type = platform::xlsx_type::text;
        s.at(k, 1).text = "say \"" + std::to_string(k) + "\"";
    }
    ASSERT_EQ(platform::write_xlsx(book, file("in.xlsx")), "");
    const std::string base = "--vyx load,dbs=" + name +
                             ",tab=lt_x,source=excel,filename=" + file("in.xlsx") +
                             ",sheet=data,fileheader=y";
    batch_outcome r =
        run({"drop table if exists lt_x",
             "create table lt_x (id integer primary key, name varchar(10))", base + files_spec(),
             // Rows 3 to 4 only: both are duplicates now.
             base + ",xl_srow=3,xl_erow=4,xl_scol=1,xl_ecol=2,fileheader=n" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_x"), "4");
    EXPECT_EQ(scalar("select name from lt_x where id = 3"), "say \"3\"");
    // The duplicate lines are valid CSV: embedded quotes doubled.
    EXPECT_EQ(read_or_empty(file("dups.csv")),
              "\"2\",\"say \"\"2\"\"\"\r\n\"3\",\"say \"\"3\"\"\"\r\n");
    const std::string xls = file("old.xls");
    write_file_bytes(xls, "not a workbook");
    r = run({"--vyx load,dbs=" + name + ",tab=lt_x,source=excel,filename=" + xls + ",sheet=a"});
    EXPECT_NE(log_text().find("(.xls) are not read"), std::string::npos) << log_text();
    // Without source=excel the workbook's bytes were loaded as lines of text.
    r = run({"--vyx load,dbs=" + name + ",tab=lt_x,filename=" + file("in.xlsx") + files_spec()});
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_NE(log_text().find("File " + file("in.xlsx") +
                              " is a workbook, not a text file: load it with source=excel and "
                              "the sheet to read (sheet=)"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_x"), "4");
}

// A duplicate file that cannot be written (its folder is missing) is
// refused before the first row, whatever errcommit says: nothing is loaded
// and no row is lost.
TEST_F(load_test, a_duplicate_file_that_cannot_be_written_stops_the_load_before_its_first_row) {
    write_file_bytes(file("in.csv"), keyed_csv(9));
    for (const char* commit : {"false", "true"}) {
        batch_outcome r = run(
            {"drop table if exists lt_m", "create table lt_m (id integer primary key, name text)",
             "--vyx load,dbs=" + name + ",tab=lt_m,filename=" + file("in.csv") +
                 ",commitrows=0,errcommit=" + commit + ",dupfile=/no/such/folder/d.csv,errorfile=" +
                 file("errors.csv") + ",reportfile=" + file("report.csv")});
        EXPECT_EQ(r.exit_status, 8) << log_text();
        EXPECT_EQ(scalar("select count(*) from lt_m"), "0") << log_text();
        EXPECT_NE(log_text().find("/no/such/folder"), std::string::npos) << log_text();
        EXPECT_EQ(errors(), 0);
    }
}

// A value that merely begins with the file marker is data, in literal
// statements and in bound ones alike.
TEST_F(load_test, a_file_marker_in_the_data_is_only_text) {
    write_file_bytes(file("secret.txt"), "secret");
    write_file_bytes(file("in.csv"), "1,<vyxfile>" + file("secret.txt") + "\r\n");
    for (const char* imode : {"y", "n"}) {
        batch_outcome r =
            run({"drop table if exists lt_n", "create table lt_n (id integer, name varchar(200))",
                 "--vyx load,dbs=" + name + ",tab=lt_n,filename=" + file("in.csv") +
                     ",imode=" + imode + files_spec()});
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_EQ(scalar("select name from lt_n"), "<vyxfile>" + file("secret.txt")) << imode;
    }
}

TEST_F(load_test, delimiters_by_word_and_emptying_the_table_first) {
    write_file_bytes(file("tab.txt"), "1\ta,b\r\n2\tc;d\r\n");
    write_file_bytes(file("semi.txt"), "3;x\r\n");
    batch_outcome r = run({"drop table if exists lt_w",
                           "create table lt_w (id integer primary key, name varchar(10))",
                           "insert into lt_w values (9, 'old')",
                           "--vyx load,dbs=" + name + ",tab=lt_w,filename=" + file("tab.txt") +
                               ",delim=tab,del=y" + files_spec(),
                           "--vyx load,dbs=" + name + ",tab=lt_w,filename=" + file("semi.txt") +
                               ",delim=semi" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_w"), "3");
    EXPECT_EQ(scalar("select name from lt_w where id = 1"), "a,b");
    EXPECT_EQ(scalar("select name from lt_w where id = 3"), "x");
}

// With the debug trace on a load writes its steps in order: the spec, the
// key look-up, the Unicode read, the prepared statements, the first errors
// with their values, the commits, the timing and the end; never the
// connection's password. With the trace off it writes nothing.
TEST_F(load_test, debug_trace_follows_the_run_and_holds_no_secret) {
    // SQLite takes a password and ignores it; a server's connection string
    // holds the password of its login.
    if (kind == 'S') conn_str += ";PWD=hunter2";
    std::string password = conn_str.substr(to_lower(conn_str).rfind("pwd=") + 4);
    password = password.substr(0, password.find(';'));
    const std::string too_long =
        "this text is far too long for its column and much longer than fifty";
    write_file_bytes(file("in.csv"),
                     "\xFF\xFE" + utf8_to_utf16le("id,name\r\n1,one\r\n2,two\r\n2,again\r\n3," +
                                                  too_long + "\r\n"));
    const std::string table =
        "create table lt_t (id integer primary key, name varchar(10) not "
        "null check (length(name) <= 10))";
    batch_outcome r = run({"--vyx options,debug=yes", "drop table if exists lt_t", table,
                           "drop table if exists lt_t2",
                           "create table lt_t2 (id integer primary key, name varchar(10))",
                           "--vyx load,dbs=" + name + ",tab=lt_t,filename=" + file("in.csv") +
                               ",fileheader=y,mode=load-update,commitrows=2" + files_spec(),
                           "--vyx load,dbs=" + name + ",tab=lt_t2,source=table,fromdbs=" + name +
                               ",fromtab=lt_t,commitrows=0" + files_spec(),
                           "--vyx options,debug=no"});
    debug_on = false;
    EXPECT_EQ(scalar("select name from lt_t where id = 2"), "again") << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_t2"), "2") << log_text();
    const std::string trace = read_file_bytes(debug_file);
    EXPECT_EQ(trace.find(password), std::string::npos) << trace;
    EXPECT_EQ(trace.find(conn_str), std::string::npos) << trace;
    const std::string n = "[0-9.E+-]+";
    const std::vector<std::string> steps = {
        ";load_data;---------->;--vyx load,dbs=" + name + ",tab=lt_t,",
        ";pk_load_data;",
        ";Note: doing Unicode read;",
        ";Load_Update;---------->;dbnum=[0-9]+;sql=update ",
        ";Load_Insert;---------->;dbnum=[0-9]+;sql=insert into ",
        ";load_data;Row=3  Commit issued.;",
        ";load_data;Error inserting data. Data is: 1,val=3,type=[^,;]*,len=[0-9]+;2,val=" +
            too_long.substr(0, 50) + ",type=[^,;]*,len=10;",
        ";load_data;Row=5  Commit issued.;",
        ";load_data;Commit issued at end of processing;",
        ";Loading timing=Total=" + n + " Read=" + n + " Format=" + n +
            " Load=[0-9]+\\.[0-9]{2} Update=[0-9]+\\.[0-9]{2};",
        ";load_end;---------->;",
        ";load_data;---------->;--vyx load,dbs=" + name + ",tab=lt_t2,",
        ";Load_read;---------->;dbnum=[0-9]+;sql=select \\* from lt_t;",
        ";Load_Insert;---------->;dbnum=[0-9]+;sql=insert into ",
        ";load_end;---------->;",
    };
    size_t at = 0;
    for (const std::string& step : steps) {
        std::smatch m;
        const std::string rest = trace.substr(at);
        ASSERT_TRUE(std::regex_search(rest, m, std::regex(step))) << step << "\n" << rest;
        at += static_cast<size_t>(m.position(0) + m.length(0));
    }

    // The trace off: nothing is written.
    std::remove(debug_file.c_str());
    r = run({"--vyx load,dbs=" + name + ",tab=lt_t2,source=table,fromdbs=" + name +
             ",fromtab=lt_t,del=y" + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_FALSE(std::filesystem::exists(debug_file));
}

// A load asks the catalog for the target's columns at most once (the
// trace shows each question): for the table's columns, and for columns
// named by tabcols only on SQLite, where their declared types decide what
// they keep. The rows still go where their columns say.
TEST_F(load_test, target_columns_are_read_from_the_catalog_once) {
    write_file_bytes(file("cols.csv"), "1,one\r\n2,two\r\n");
    const std::vector<std::pair<std::string, long>> cases = {
        {"", 1}, {",tabcols=(id,name)", kind == 'S' ? 1 : 0}};
    for (const auto& [cols, questions] : cases) {
        SCOPED_TRACE(cols);
        std::remove(debug_file.c_str());
        const batch_outcome r =
            run({"--vyx options,debug=yes", "drop table if exists lt_c",
                 "create table lt_c (id integer primary key, name varchar(10))",
                 "--vyx load,dbs=" + name + ",tab=lt_c,filename=" + file("cols.csv") + cols +
                     files_spec(),
                 "--vyx options,debug=no"});
        debug_on = false;
        EXPECT_EQ(r.exit_status, 0) << log_text();
        EXPECT_EQ(scalar("select name from lt_c where id = 2"), "two");
        const std::string trace = read_file_bytes(debug_file);
        const std::regex question(";get_colinfo;---------->;[^\\n]*;load_data");
        EXPECT_EQ(std::distance(std::sregex_iterator(trace.begin(), trace.end(), question),
                                std::sregex_iterator()),
                  questions)
            << trace;
    }
}

// Every line of a delimited file ends up as a row read: loaded or in the
// error file. A string delimiter that does not open a value is text; one
// that is never closed keeps its opening line to itself and reading goes
// on from the next line.
TEST_F(load_test, no_line_of_a_file_disappears_whatever_its_quotes) {
    struct file_case {
        const char* what;
        std::string text;
        bool header;
        std::string counts;                                     // after "Rows read="
        std::vector<std::pair<const char*, const char*>> rows;  // id, name
        std::string error_file;
        std::string report_has;
    };
    std::vector<file_case> cases = {
        {"quote inside values",
         "1,ab\"cd\n2,\"x\"y\n3,\"z\"\"\n4,e",
         false,
         "4. Loaded OK=3. Dups rejected=0. Other error=1.",
         {{"1", "ab\"cd"}, {"2", "xy"}, {"4", "e"}},
         "3,\"z\"\"",
         "Line 3: the string delimiter \" opened on this line is not closed before the end of "
         "the file"},
        {"unclosed quote in the middle",
         "1,a\r\n2,\"b\r\n3,c\r\n4,d\r\n",
         false,
         "4. Loaded OK=3. Dups rejected=0. Other error=1.",
         {{"1", "a"}, {"3", "c"}, {"4", "d"}},
         "2,\"b",
         "Line 2:"},
        {"quote in the header line",
         "id,\"name\n1,a\n2,b\n",
         true,
         "2. Loaded OK=2. Dups rejected=0. Other error=0.",
         {{"1", "a"}, {"2", "b"}},
         "",
         "Row=1 skipped. Line 1:"},
        {"closed value over two lines, then an unclosed one",
         "1,\"two\nlines\"\n2,\"open\n3,c",
         false,
         "3. Loaded OK=2. Dups rejected=0. Other error=1.",
         {{"1", "two\nlines"}, {"3", "c"}},
         "2,\"open",
         "Line 3:"},
    };
    // A NUL byte in a value: PostgreSQL's text holds no NUL, and its row goes
    // to the error file with the server's reason (SQLite stores every byte,
    // which the acceptance tests read back with sqlite3).
    if (pg)
        cases.push_back({"NUL byte in a value",
                         std::string("1,a\0b\n2,c\n", 10),
                         false,
                         "2. Loaded OK=1. Dups rejected=0. Other error=1.",
                         {{"2", "c"}},
                         std::string("1,a\0b", 5),
                         "invalid byte sequence for encoding \"UTF8\": 0x00"});
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(file("errors.csv").c_str());
        write_file_bytes(file("in.csv"), c.text);
        batch_outcome r =
            run({"drop table if exists lt_q", "create table lt_q (id integer, name varchar(20))",
                 "--vyx load,dbs=" + name + ",tab=lt_q,filename=" + file("in.csv") +
                     (c.header ? ",fileheader=y" : "") + files_spec()});
        EXPECT_NE(log_text().find("Load completed. Rows read=" + c.counts), std::string::npos)
            << log_text();
        EXPECT_EQ(scalar("select count(*) from lt_q"), std::to_string(c.rows.size()));
        for (const auto& [id, value] : c.rows)
            EXPECT_EQ(scalar(std::string("select name from lt_q where id = ") + id), value) << id;
        // Every line of the error file ends, the last one too.
        EXPECT_EQ(read_or_empty(file("errors.csv")),
                  c.error_file.empty() ? "" : c.error_file + "\r\n");
        EXPECT_NE(read_or_empty(file("report.csv")).find(c.report_has), std::string::npos)
            << read_or_empty(file("report.csv"));
        (void)r;
    }
}

// A line with as many fields as a row can hold ends the run with an error
// that names the line, rather than loading its first values.
TEST_F(load_test, a_line_with_too_many_fields_ends_the_run) {
    std::string wide = "2";
    for (int i = 0; i < 600; ++i) wide += ",x";
    write_file_bytes(file("in.csv"), "1,a\n" + wide + "\n3,c\n");
    batch_outcome r =
        run({"drop table if exists lt_r", "create table lt_r (id integer, name varchar(20))",
             "--vyx load,dbs=" + name + ",tab=lt_r,filename=" + file("in.csv") + files_spec()});
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_NE(log_text().find("Line 2 of file " + file("in.csv") + " has 601 fields"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_r where id > 1"), "0");
}

// A folder named as the file is called one; a UTF-16 file whose last byte
// is half a character says so in the report and loads its whole lines.
TEST_F(load_test, a_folder_as_the_file_and_a_utf16_file_with_an_odd_end) {
    batch_outcome r =
        run({"drop table if exists lt_u", "create table lt_u (id integer, name varchar(20))",
             "--vyx load,dbs=" + name + ",tab=lt_u,filename=" + dir_.path() + files_spec()});
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_NE(log_text().find("File " + dir_.path() + " is a folder, not a file"),
              std::string::npos)
        << log_text();
    write_file_bytes(file("in.csv"), "\xFF\xFE" + utf8_to_utf16le("1,a\r\n2,b") + "x");
    r = run({"--vyx load,dbs=" + name + ",tab=lt_u,filename=" + file("in.csv") + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_u"), "2");
    EXPECT_NE(read_or_empty(file("report.csv"))
                  .find("ends with a single byte that is not a whole UTF-16 character"),
              std::string::npos)
        << read_or_empty(file("report.csv"));
}

// A workbook of one sheet "Data" whose sheet part holds the given XML.
// Hostile workbooks end the LOAD with an error that says what is wrong:
// cell references past XFD or row 1048576 (also in a hyperlink), absurd
// nesting, and a sheet part that says it inflates past the limit.
TEST_F(load_test, hostile_workbooks_end_the_load_with_a_message) {
    const std::string one_cell = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
    std::string deep;
    for (int i = 0; i < 1000000; ++i) deep += "<a>";
    struct book_case {
        std::string xml;
        std::string message;
    };
    const std::vector<book_case> cases = {
        {"<worksheet><sheetData>" + one_cell +
             R"(</sheetData><hyperlinks><hyperlink ref="GKGWBYLWRXTLPP1" location="Data!A1"/>)"
             "</hyperlinks></worksheet>",
         "names a cell that is not valid: \"GKGWBYLWRXTLPP1\""},
        {R"(<worksheet><sheetData><row r="1"><c r="ABCDEFGHIJKLMNOPQRST1"><v>1</v></c></row>)"
         "</sheetData></worksheet>",
         "names a cell that is not valid: \"ABCDEFGHIJKLMNOPQRST1\""},
        {"<worksheet><sheetData>" + one_cell +
             R"(</sheetData><hyperlinks><hyperlink ref="A1:XFE2" location="Data!A1"/>)"
             "</hyperlinks></worksheet>",
         "names a cell that is not valid: \"A1:XFE2\""},
        {"<worksheet><sheetData>" + deep, "elements nested deeper than 256 levels at line 1"},
    };
    int n = 0;
    for (const book_case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string path = file("hostile" + std::to_string(++n) + ".xlsx");
        test::write_workbook_parts(path, c.xml);
        batch_outcome r =
            run({"drop table if exists lt_h", "create table lt_h (id integer, name varchar(20))",
                 "--vyx load,dbs=" + name + ",tab=lt_h,source=excel,filename=" + path +
                     ",sheet=Data" + files_spec()});
        EXPECT_EQ(r.exit_status, 8) << log_text();
        EXPECT_NE(log_text().find(c.message), std::string::npos) << log_text();
    }
    const std::string claimed =
        std::string(std::getenv("VYX_FIXTURES")) + "/fuzz/xlsx/claimed_sheet_2gb.xlsx";
    batch_outcome r = run({"--vyx load,dbs=" + name + ",tab=lt_h,source=excel,filename=" + claimed +
                           ",sheet=Data" + files_spec()});
    EXPECT_EQ(r.exit_status, 8) << log_text();
    EXPECT_NE(log_text().find("Unable to read xl/worksheets/sheet1.xml from the workbook: it is "
                              "larger than 1024 MB"),
              std::string::npos)
        << log_text();
}

// With the Unicode option on (the default) the duplicate and error files
// were UTF-16LE with a mark: grep called them binary files. They are UTF-8.
TEST_F(load_test, the_error_and_duplicate_files_are_read_by_grep) {
    ASSERT_TRUE(unicode_on) << "the default options";
    write_file_bytes(file("in.csv"),
                     "1,Zoë\r\n2,Ünal\r\n2,Ünal again\r\n3,"
                     "Łukasz has a name far too long for its column\r\n");
    // MariaDB's length() counts bytes ("Ünal again" has 11), char_length()
    // characters.
    const std::string chars = kind == 'M' ? "char_length" : "length";
    batch_outcome r =
        run({"drop table if exists lt_g",
             "create table lt_g (id integer primary key, name varchar(10) not null check (" +
                 chars + "(name) <= 10))",
             "--vyx load,dbs=" + name + ",tab=lt_g,filename=" + file("in.csv") + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    for (const auto& [path, pattern] :
         {std::pair{file("errors.csv"), "^3,Łukasz has"}, std::pair{file("dups.csv"), "^2,Ünal"}}) {
        SCOPED_TRACE(path);
        const std::string bytes = read_file_bytes(path);
        EXPECT_EQ(bytes.find('\0'), std::string::npos);
        EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
        // grep -q: 0 when a line matches; 1 for none; a binary file matches
        // nothing with -I.
        EXPECT_EQ(run_program("/usr/bin/grep", {"-q", "-I", pattern, path}, {}), 0) << bytes;
    }
    expect_identity(4, "lt_g");
}

// Outputs that are not a plain file of the load's own: errorfile= naming the
// SQLite database deleted the database ("Load completed ... Other error=3"),
// a device or a fifo became a regular file, and a link was replaced by a
// file. The database is refused, naming both; a device or a fifo with a
// reader is written in place; a link leads to the file it points to.
TEST_F(load_test, outputs_that_are_no_plain_file_are_written_in_place_or_refused) {
    namespace fs = std::filesystem;
    write_file_bytes(file("in.csv"), "1,again\n2,\n3,new\n");
    const std::string db = str_between(conn_str, "Database=", ";");
    auto load = [&](const std::string& files) {
        return run({"drop table if exists lt_out",
                    "create table lt_out (id integer primary key, name varchar(10) not null)",
                    "insert into lt_out values (1, 'kept')",
                    "--vyx load,dbs=" + name + ",tab=lt_out,filename=" + file("in.csv") + files});
    };
    // Only SQLite's database is a file.
    if (kind == 'S') {
        for (const char* key : {"errorfile", "reportfile", "dupfile"}) {
            SCOPED_TRACE(key);
            const std::string role = std::string(key) == "errorfile"    ? "Error file "
                                     : std::string(key) == "reportfile" ? "Report file "
                                                                        : "Duplicate file ";
            EXPECT_EQ(load("," + std::string(key) + "=" + db).exit_status, 8);
            EXPECT_NE(log_text().find("***ERROR: " + role + db +
                                      " names the same file as the database of connection " + name +
                                      " " + db),
                      std::string::npos)
                << log_text();
            EXPECT_EQ(scalar("select group_concat(name) from lt_out"), "kept");
        }
    }
    // A fifo with a reader takes the rejected rows as they come.
    ASSERT_EQ(::mkfifo(file("rejects.fifo").c_str(), 0600), 0);
    {
        const int reader = ::open(file("rejects.fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        EXPECT_EQ(load(",errorfile=" + file("rejects.fifo") + ",dupfile=" + file("rejects.fifo"))
                      .exit_status,
                  0)
            << log_text();
        char buf[256];
        const ssize_t got = ::read(reader, buf, sizeof buf);
        ::close(reader);
        EXPECT_EQ(std::string(buf, got > 0 ? static_cast<size_t>(got) : 0), "1,again\r\n2,\r\n");
        EXPECT_TRUE(fs::is_fifo(file("rejects.fifo")));
    }
    // Without one the load would wait for ever: refused before any row.
    EXPECT_EQ(load(",errorfile=" + file("rejects.fifo")).exit_status, 8);
    EXPECT_NE(log_text().find("***ERROR: Error file " + file("rejects.fifo") +
                              " cannot be written: no program reads it"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_out"), "1");
    // A link, also one to a file not yet made, stays a link.
    write_file_bytes(file("old_errors.csv"), "old\r\n");
    fs::create_symlink(file("old_errors.csv"), file("errors.link"));
    fs::create_symlink("new_dups.csv", file("dups.link"));
    EXPECT_EQ(
        load(",errorfile=" + file("errors.link") + ",dupfile=" + file("dups.link")).exit_status, 0)
        << log_text();
    EXPECT_TRUE(fs::is_symlink(file("errors.link")));
    EXPECT_TRUE(fs::is_symlink(file("dups.link")));
    EXPECT_EQ(read_file_bytes(file("old_errors.csv")), "2,\r\n");
    EXPECT_EQ(read_file_bytes(file("new_dups.csv")), "1,again\r\n");
    // A character device (a null device of the test's own, as /dev/null is
    // one) is written, never replaced.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(file("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
        EXPECT_EQ(load(",errorfile=" + file("null") + ",dupfile=" + file("null") +
                       ",reportfile=" + file("null"))
                      .exit_status,
                  0)
            << log_text();
        struct stat st {};
        ASSERT_EQ(::stat(file("null").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device became a file";
    }
}

// A NOT NULL column given NULL by the default nullifblank: the run ended
// with counts only and no reason anywhere but a report file nobody asked
// for. The log says, for each row, what the server said. MariaDB gives
// the SQLSTATE of a duplicate key to a NULL in a NOT NULL column and to a
// broken CHECK too: those rows were counted and written as duplicates.
TEST_F(load_test, the_log_gives_the_servers_reason_for_each_refused_row) {
    write_file_bytes(file("in.csv"), "1,a\n2,\n3,\n100,z\n");
    run({"drop table if exists lt_nn",
         "create table lt_nn (id integer primary key check (id < 100), name varchar(10) not "
         "null)",
         "--vyx load,dbs=" + name + ",tab=lt_nn,filename=" + file("in.csv") +
             ",dupfile=" + file("dups.csv") + ",errorfile=" + file("errors.csv")});
    const std::string log = log_text();
    EXPECT_NE(log.find("Rows read=4. Loaded OK=1. Dups rejected=0. Other error=3."),
              std::string::npos)
        << log;
    for (const char* row : {"Row=2", "Row=3"}) {
        const std::size_t at = log.find(std::string("Insert error. ") + row + "  error. ");
        ASSERT_NE(at, std::string::npos) << log;
        const std::string reason = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(to_lower(reason).find("null"), std::string::npos) << reason;
    }
    EXPECT_EQ(read_file_bytes(file("errors.csv")), "2,\r\n3,\r\n100,z\r\n");
    EXPECT_EQ(dups(), 0);
}

// Fields beyond the table's columns were dropped without a word.
TEST_F(load_test, fields_beyond_the_columns_are_counted_in_the_end_message) {
    write_file_bytes(file("in.csv"), "1,a,extra\n2,b\n3,c,more,still\n");
    batch_outcome r =
        run({"drop table if exists lt_x", "create table lt_x (id integer, name varchar(10))",
             "--vyx load,dbs=" + name + ",tab=lt_x,filename=" + file("in.csv") + files_spec()});
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_NE(log_text().find("Note: 2 rows had more fields than the 2 the table's columns take: "
                              "the fields after field 2 were not loaded"),
              std::string::npos)
        << log_text();
    EXPECT_EQ(scalar("select count(*) from lt_x"), "3");
}

// Abort, or TERM and HUP (which ask the run to stop again and again until
// it ends), landing among the rows: rows the load had just inserted came
// back as duplicates of themselves, and a loaded row went to the error
// file. Wherever the stop lands, every row read is in the table or in the
// error file, and none in both.
struct stop_after_pumps : test_host {
    int from = 0;
    void pump_events() override {
        if (++pumps >= from) abort_flag = true;
    }
};

TEST_F(load_test, a_stopped_load_sends_no_row_twice_and_accounts_for_every_row) {
    std::string csv;
    for (int k = 1; k <= 30000; ++k) csv += std::to_string(k) + ",n" + std::to_string(k) + "\n";
    write_file_bytes(file("in.csv"), csv);
    for (const int from : {1, 4, 16}) {
        SCOPED_TRACE(from);
        raw_connection(conn_str).exec("drop table if exists lt_stop");
        raw_connection(conn_str).exec(
            "create table lt_stop (id integer primary key, name varchar(10))");
        stop_after_pumps host;
        host.from = from;
        {
            scoped_host in(host);
            run({"--vyx load,dbs=" + name + ",tab=lt_stop,filename=" + file("in.csv") +
                 ",commitrows=500" + files_spec()});
        }
        const std::string log = log_text();
        const std::size_t at = log.find("Rows read=");
        const int read = at == std::string::npos ? 0 : std::atoi(log.c_str() + at + 10);
        EXPECT_EQ(dups(), 0) << log;
        expect_identity(read, "lt_stop");
        std::string keys;
        for (const std::string& line : crlf_lines(read_or_empty(file("errors.csv"))))
            keys += (keys.empty() ? "" : ",") + line.substr(0, line.find(','));
        if (!keys.empty()) {
            EXPECT_EQ(scalar("select count(*) from lt_stop where id in (" + keys + ")"), "0");
        }
    }
}

// The keys of the rows of a duplicate or error file written from a table
// (each value in double quotes), in its order.
std::vector<int> keys_in(const std::string& text) {
    std::vector<int> keys;
    for (const std::string& line : crlf_lines(text))
        if (line.size() > 1) keys.push_back(std::atoi(line.c_str() + 1));
    return keys;
}

// A copy maps the rows of the next batch while the server takes one: the
// rows it refuses there come in the error file and the report after the
// rows the server refused in the batch before, as they are read.
TEST_F(load_test, a_copy_gives_each_row_its_outcome_in_the_order_of_its_rows) {
    if (kind == 'S') GTEST_SKIP() << "SQLite keeps the decimals a column is given";
    const std::vector<int> too_long = {50, 250}, too_exact = {120, 130, 260};
    auto in = [](const std::vector<int>& keys, int k) {
        return std::find(keys.begin(), keys.end(), k) != keys.end();
    };
    std::string csv, expected;
    for (int k = 1; k <= 300; ++k) {
        const std::string name =
            in(too_long, k) ? "a name too long " + std::to_string(k) : "n" + std::to_string(k);
        const std::string amount = in(too_exact, k) ? "1.234" : "1.5";
        csv += std::to_string(k) + "," + name + "," + amount + "\r\n";
        if (in(too_long, k) || in(too_exact, k))
            expected += "\"" + std::to_string(k) + "\",\"" + name + "\",\"" + amount + "\"\r\n";
    }
    write_file_bytes(file("src.csv"), csv);
    ASSERT_EQ(run({"drop table if exists lt_po",
                   "create table lt_po (id integer, name varchar(30), amount varchar(10))",
                   "--vyx load,dbs=" + name + ",tab=lt_po,filename=" + file("src.csv")})
                  .exit_status,
              0)
        << log_text();
    for (const char* f : {"dups.csv", "errors.csv", "report.csv"}) std::filesystem::remove(file(f));
    run({"drop table if exists lt_pt",
         "create table lt_pt (id integer primary key, name varchar(10), amount decimal(5,2))",
         "--vyx load,dbs=" + name + ",tab=lt_pt,source=table,fromdbs=" + name +
             ",fromtab=lt_po,commitrows=100" + files_spec()});
    EXPECT_EQ(completed_line(),
              "Load completed. Rows read=300. Loaded OK=295. Dups rejected=0. "
              "Other error=5")
        << log_text();
    EXPECT_EQ(read_or_empty(file("errors.csv")), expected);
    EXPECT_EQ(failed_rows(), "Row=50 Row=120 Row=130 Row=250 Row=260 ");
    EXPECT_EQ(native_query(conn_str, "select count(*), sum(id) from lt_pt"),
              "295|" + std::to_string(300 * 301 / 2 - 50 - 250 - 120 - 130 - 260) + "\n");
}

// A copy stopped by its errors while the rows of the next batch are read
// ahead: none of those is sent or counted, and the table holds what the
// end line says.
TEST_F(load_test, a_copy_stopped_by_its_errors_sends_none_of_the_rows_read_ahead) {
    constexpr int rows = 3000;
    std::string csv;
    for (int k = 1; k <= rows; ++k)
        csv += std::to_string(k) + "," +
               (k == 1500 || k == 1600 || k == 1700 ? "a name too long" : "n" + std::to_string(k)) +
               "\r\n";
    write_file_bytes(file("src.csv"), csv);
    ASSERT_EQ(
        run({"drop table if exists lt_so", "create table lt_so (id integer, name varchar(30))",
             "--vyx load,dbs=" + name + ",tab=lt_so,filename=" + file("src.csv")})
            .exit_status,
        0)
        << log_text();
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "errcommit" : "rolled back");
        for (const char* f : {"dups.csv", "errors.csv", "report.csv"})
            std::filesystem::remove(file(f));
        const batch_outcome r =
            run({"drop table if exists lt_st",
                 "create table lt_st (id integer primary key, name varchar(10) check (length(name) "
                 "<= 10))",
                 "--vyx load,dbs=" + name + ",tab=lt_st,source=table,fromdbs=" + name +
                     ",fromtab=lt_so,commitrows=1000,errstopafter=3,errcommit=" +
                     (commit ? "true" : "false") + files_spec()});
        EXPECT_EQ(r.exit_status, 8);
        const std::string log = log_text();
        const std::size_t at = log.find("Load terminated at row 1700 due to error. ");
        ASSERT_NE(at, std::string::npos) << log;
        const std::size_t ok = log.find("Loaded OK=", at);
        ASSERT_NE(ok, std::string::npos) << log;
        const int loaded = std::atoi(log.c_str() + ok + 10);
        EXPECT_EQ(loaded, commit ? 1697 : 1000) << log;
        EXPECT_EQ(native_query(conn_str, "select count(*), max(id) from lt_st"),
                  std::to_string(loaded) + "|" + (commit ? "1699" : "1000") + "\n");
        expect_identity(1700, "lt_st");
        // No row after the one that stopped the run is in the error file.
        const std::vector<int> keys = keys_in(read_or_empty(file("errors.csv")));
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(*std::max_element(keys.begin(), keys.end()), 1700);
    }
}

// A load in literal statements (imode) stopped while the server works on a
// row that follows a duplicate key: the statement the stop cancelled was
// judged by the duplicate's state and went to the duplicate file as one
// more. Only keys the table held already are duplicates.
TEST_F(load_test, a_stopped_literal_load_counts_only_keys_already_there_as_duplicates) {
    if (kind != 'P') GTEST_SKIP() << "a row that the server holds up (a trigger that sleeps)";
    std::string csv;
    for (int k = 1; k <= 12; ++k) csv += std::to_string(k) + ",n" + std::to_string(k) + "\n";
    write_file_bytes(file("in.csv"), csv);
    for (const int from : {20, 40}) {
        SCOPED_TRACE(from);
        raw_connection c(conn_str);
        c.exec("drop table if exists lt_stop");
        c.exec("create table lt_stop (id integer primary key, name varchar(10))");
        c.exec("insert into lt_stop select k, 'old' from generate_series(2, 12, 2) k");
        c.exec(
            "create or replace function lt_stop_slow() returns trigger as $$ begin "
            "if new.id % 2 = 1 and new.id > 1 then perform pg_sleep(0.5); end if; "
            "return new; end $$ language plpgsql");
        c.exec(
            "create trigger lt_stop_slow before insert on lt_stop for each row execute "
            "function lt_stop_slow()");
        stop_after_pumps host;
        host.from = from;
        {
            scoped_host in(host);
            run({"--vyx load,dbs=" + name + ",tab=lt_stop,filename=" + file("in.csv") + ",imode=y" +
                 files_spec()});
        }
        for (const std::string& line : crlf_lines(read_or_empty(file("dups.csv"))))
            EXPECT_EQ(val_int(line) % 2, 0) << line << "\n" << log_text();
    }
}

// A key that repeats one loaded before is a duplicate, whatever its text:
// keys that read as the drivers' words for a lost connection, quoted by the
// server's duplicate-key message, leave the batch around them to go in and
// each repeat to the duplicate file. (They were taken for a lost
// connection: the run ended there, nothing loaded, every row of the batch
// in the error file.)
TEST_F(batch_db, keys_that_read_as_a_lost_connection_are_duplicates) {
    const std::vector<std::string> words = {"lost connection to server", "server has gone away"};
    std::string csv, dups;
    for (int k = 1; k <= 20; ++k) {
        const bool repeat = k == 10 || k == 15;
        const std::string key = repeat || k == 5 || k == 12 ? words[k == 5 || k == 10 ? 0 : 1]
                                                            : "k" + std::to_string(k);
        csv += key + "," + std::to_string(k) + "\n";
        if (repeat) dups += key + "," + std::to_string(k) + "\r\n";
    }
    write_file_bytes(dir_.file("in.csv"), csv);
    native_query(conn_str, "drop table if exists lt_words");
    native_query(conn_str, "create table lt_words (k varchar(40) primary key, n integer)");
    const std::string script = write_script(
        "words.sql", "--vyx connect,conn=" + conn_str + "\n--vyx load,dbs=" + name +
                         ",tab=lt_words,commitrows=100,dupfile=" + dir_.file("dups.csv") +
                         ",errorfile=" + dir_.file("errors.csv") + ",reportfile=" +
                         dir_.file("report.csv") + ",filename=" + dir_.file("in.csv") + "\n");
    const batch_outcome r = run_script(script);
    EXPECT_EQ(r.exit_status, 0) << log_text();
    EXPECT_NE(log_text().find("Loaded OK=18. Dups rejected=2. Other error=0."), std::string::npos)
        << log_text();
    EXPECT_EQ(read_file_bytes(dir_.file("dups.csv")), dups);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("errors.csv")));
    EXPECT_EQ(native_query(conn_str, "select count(*), sum(n) from lt_words"), "18|185\n");
}

}  // namespace
}  // namespace vyx::test
