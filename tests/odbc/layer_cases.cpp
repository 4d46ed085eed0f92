// Statement-layer behaviour against a real driver; compiled once per driver.
#include <gtest/gtest.h>

#include <sqlext.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "driver_layer.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/long_data.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/transactions.h"
#include "odbc/wait.h"

namespace vyx::test {
namespace {

// UTF-8 text that mixes sequences of one, two and three bytes, so byte counts, character counts
// and column positions all differ. It takes 20 bytes here and 12 units in UTF-16; a test below
// relies on the 12.
const std::string non_latin = "\xCE\xA9mega \xD0\x96\xD1\x83\xD0\xBA \xE6\x97\xA5\xE6\x9C\xAC";
const std::string arabic = "\xD8\xAD\xD8\xAF\xD8\xA7\xD8\xAF";

// Sets abort_flag (as Esc would) once the windows have run for a while.
class aborting_host : public test_host {
  public:
    explicit aborting_host(double after_secs) : after_(after_secs) {}
    void pump_events() override {
        test_host::pump_events();
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() >
            after_)
            abort_flag = true;
    }

  private:
    // The clock starts when the host is constructed, not when a statement starts, so a test
    // creates the host right before the statement it wants aborted. Once the time is up, every
    // further pump raises the flag again for as long as the host is in use.
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double after_;
};

double since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Bound results: prepared, described and bound; the caller fetches.
struct open_result {
    stmt_ptr st;
    int cols = 0;
    std::string err;
};

// Runs prepare, describe and bind in that order, each only when the step before gave no error, so
// err holds the text of the first failure and cols stays 0 when describing was not reached. With
// lobs true, long columns are bound to go to files.
open_result open_query(const std::string& sql, int dbnum = 1, std::int32_t max_len = 200,
                       bool lobs = false) {
    open_result r;
    std::string text = sql;
    // The tenth argument, true here and false in run_prepared, makes prepare_sql execute the
    // statement as well: no execute_prepared follows before the rows are fetched. An error or a
    // cancel at execution therefore already shows up in this call.
    r.err = prepare_sql(dbnum, 0, r.st, text, 0, false, nullptr, false, false, true, false);
    if (r.err.empty()) r.err = describe_result(dbnum, *r.st, r.cols);
    bool files = false;
    if (r.err.empty())
        r.err = bind_columns(dbnum, 0, *r.st, r.cols, "test", max_len, lobs, files, false, false,
                             user_fetch_options());
    return r;
}

TEST_F(driver_layer, types_round_trip_through_parameters_and_results) {
    // Both character modes have to give the same texts. The table is made anew in each round, so
    // the single row read back is the one this round wrote.
    for (bool wide : {false, true}) {
        unicode_on = wide;
        fresh_table("rt",
                    "i integer, n numeric(10,2), r real, v varchar(40), d date, "
                    "ts timestamp, x varchar(10)");
        stmt_ptr st;
        // The last value is the plain text "(null)", not a null: run_prepared clears is_null for
        // each value, so these six characters have to be stored and come back as text.
        ASSERT_EQ(run_prepared("insert into rt values (?, ?, ?, ?, ?, ?, ?)",
                               {"42", "12.50", "1.5", non_latin, "2009-03-01",
                                "2009-03-01 10:11:12.123456", "(null)"},
                               st),
                  "");
        finish_statement(1, st, "test", false);
        rows_t rows = query("select i, n, r, v, d, ts, x from rt");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], "42");
        // PostgreSQL pads to the declared scale of 2, while SQLite ignores the scale and stores
        // the number 12.5.
        EXPECT_EQ(rows[0][1], pg ? "12.50" : "12.5");
        EXPECT_EQ(rows[0][2], "1.5");
        EXPECT_EQ(rows[0][3], non_latin) << "unicode_on=" << wide;
        EXPECT_EQ(rows[0][4], "2009-03-01");
        // The first 26 characters are the 19 up to the seconds, the point and six decimals.
        // Anything a driver writes after the microseconds is ignored.
        EXPECT_EQ(rows[0][5].substr(0, 26), "2009-03-01 10:11:12.123456");
        EXPECT_EQ(rows[0][6], "(null)");
    }
}

// SQLite's driver garbled some non-Latin text inside SQL given to the wide
// calls (an Arabic literal ended early).
TEST_F(driver_layer, non_latin_literals_in_sql_text_arrive_whole) {
    fresh_table("lit", "v varchar(40)");
    exec("insert into lit values ('" + arabic + " " + non_latin + "')");
    EXPECT_EQ(query("select v from lit")[0][0], arabic + " " + non_latin);
    // The x directly after the Arabic text shows that the literal was read to its closing quote: a
    // literal that ended early would lose it.
    EXPECT_EQ(query("select '" + arabic + "x' from lit")[0][0], arabic + "x");
}

TEST_F(driver_layer, binary_values_follow_the_display_option) {
    fresh_table("bin", "b " + blob_type);
    exec(pg ? "insert into bin values ('\\x0102ff'::bytea)" : "insert into bin values (X'0102FF')");
    // Settings 1 and 2 both show these bytes as hex digits, and 0 hands over the raw bytes. The
    // option is changed between queries on the same stored row, so the difference comes from the
    // fetch alone.
    bin_display = 1;
    EXPECT_EQ(query("select b from bin")[0][0], "0102FF");
    bin_display = 2;
    EXPECT_EQ(query("select b from bin")[0][0], "0102FF");
    bin_display = 0;
    // None of the three bytes is zero, so the string built from this literal holds all of them; a
    // zero byte would need an explicit length.
    EXPECT_EQ(query("select b from bin")[0][0], std::string("\x01\x02\xFF"));
}

TEST_F(driver_layer, parameter_value_sent_from_a_file_in_chunks) {
    fresh_table("docs", "id integer, body " + text_type);
    std::string text;
    // Each line carries its own byte offset, so a lost, repeated or swapped chunk changes the
    // text. The multi-byte characters fall at shifting offsets, which lets chunk boundaries land
    // inside them.
    while (text.size() < 250000)
        text += "line " + std::to_string(text.size()) + " " + non_latin + "\n";
    // The same text as a UTF-16 file with its mark and as a UTF-8 file.
    std::string utf16 = "\xFF\xFE";
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        // The lead byte tells the length of the sequence: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, otherwise four.
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Strips the length bits from the lead byte. For CE A9, n is 2 and the mask 0xFF >> 3 =
        // 0x1F leaves 0x0E; the next byte adds its low six bits 0x29, so (0x0E << 6) | 0x29 =
        // 0x3A9.
        if (n > 1) cp = c & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        // Low byte first, to match the FF FE mark at the start. One unit per character is enough
        // because the text has no code point above FFFF; adding one would call for a surrogate
        // pair here.
        utf16 += static_cast<char>(cp & 0xFF);
        utf16 += static_cast<char>(cp >> 8);
    }
    write_file_bytes(dir_.file("body16.txt"), utf16);
    write_file_bytes(dir_.file("body8.txt"), text);
    // An empty file has to be stored as an empty string, which the last row of the result checks.
    write_file_bytes(dir_.file("empty.txt"), "");
    for (bool wide : {false, true}) {
        unicode_on = wide;
        exec("delete from docs");
        int id = 0;
        for (const char* file : {"body16.txt", "body8.txt", "empty.txt"}) {
            stmt_ptr st;
            ASSERT_EQ(run_prepared("insert into docs values (?, ?)",
                                   {std::to_string(++id), file_value_marker + dir_.file(file)}, st),
                      "")
                << file;
            finish_statement(1, st, "test", false);
        }
        fetch_options whole = user_fetch_options();
        whole.whole_values = true;
        fetch_rows = 1000000;
        rows_t rows = query("select body from docs order by id", 1, whole);
        ASSERT_EQ(rows.size(), 3u);
        // Compared inside EXPECT_TRUE so that a mismatch prints two sizes instead of a quarter of
        // a megabyte of text twice.
        EXPECT_TRUE(rows[0][0] == text) << "unicode_on=" << wide << " got " << rows[0][0].size()
                                        << " of " << text.size() << " bytes";
        EXPECT_TRUE(rows[1][0] == text) << rows[1][0].size();
        EXPECT_EQ(rows[2][0], "");
    }
    stmt_ptr st;
    std::string err = run_prepared("insert into docs values (?, ?)",
                                   {"9", file_value_marker + dir_.file("missing.txt")}, st);
    // The failure names the full path, and comes back as the error text of run_prepared, so a
    // missing file stops the insert instead of storing an empty value.
    EXPECT_EQ(err.rfind("Cannot open file " + dir_.file("missing.txt"), 0), 0u) << err;
    finish_statement(1, st, "test", false);
}

TEST_F(driver_layer, long_text_goes_to_a_file_marked_utf16) {
    fresh_table("lobs", "id integer, body " + text_type);
    // Far longer than the 200 given to open_query as the maximum length, so the value cannot be
    // delivered whole within the ordinary column limit.
    std::string big(30000, 'x');
    big += non_latin;
    stmt_ptr st;
    ASSERT_EQ(run_prepared("insert into lobs values (?, ?)", {"1", big}, st), "");
    finish_statement(1, st, "test", false);
    exec("insert into lobs values (2, null)");
    lob_mode = 1;
    lob_files_text = true;
    // Fixes the sequence number that goes into the folder and file name, so the whole path can be
    // compared below.
    lob_file_seq = 4;
    open_result r = open_query("select body from lobs order by id", 1, 200, true);
    ASSERT_EQ(r.err, "");
    EXPECT_EQ(r.st->cols[1].cls, "FF");
    std::string err;
    ASSERT_EQ(fetch_next_row(1, *r.st, r.cols, err, nullptr, user_fetch_options()), fetch_row)
        << err;
    const std::string cell = r.st->result.value(1);
    ASSERT_EQ(cell.rfind(file_value_marker, 0), 0u) << cell;
    std::string path = cell.substr(file_value_marker.size());
    EXPECT_EQ(path, lob_owner_dir(4) + "/vyx040011");
    std::string bytes = read_file_bytes(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // That makes 60026 bytes: the two-byte mark and 30012 units of two bytes each. In UTF-8 the
    // same text would take 30020 bytes, so the size also tells the encodings apart.
    EXPECT_EQ(bytes.size(), 2u + 2 * (30000 + 12));  // non_latin is 12 UTF-16 units
    ASSERT_EQ(fetch_next_row(1, *r.st, r.cols, err, nullptr, user_fetch_options()), fetch_row)
        << err;
    // A null in a long column gives the null text itself, with no file marker in front, so a
    // reader of the cell does not look for a file.
    EXPECT_EQ(r.st->result.value(1), null_text);
    EXPECT_EQ(fetch_next_row(1, *r.st, r.cols, err, nullptr, user_fetch_options()), fetch_end);
    finish_statement(1, r.st, "test", false);
}

// A short write to a long-value file used to leave the value counted as fetched.
TEST_F(driver_layer, short_write_to_a_long_value_file_fails_the_row) {
    fresh_table("lobs", "id integer, body " + text_type);
    stmt_ptr st;
    ASSERT_EQ(run_prepared("insert into lobs values (?, ?)", {"1", std::string(40000, 'y')}, st),
              "");
    finish_statement(1, st, "test", false);
    lob_mode = 1;
    lob_files_text = true;
    open_result r = open_query("select body from lobs", 1, 200, true);
    ASSERT_EQ(r.err, "");
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error that the fetch can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered; with the hard limit untouched, the old value can be put back
    // without special rights. 10000 bytes is well below the 40000 characters of the value, so the
    // write breaks off partway.
    small.rlim_cur = 10000;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string err;
    int status = fetch_next_row(1, *r.st, r.cols, err, nullptr, user_fetch_options());
    // Restored before the checks because the limit holds for the whole process, including a log
    // file the test run may be writing.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(status, fetch_failed);
    EXPECT_NE(err.find("Error writing to file "), std::string::npos) << err;
    finish_statement(1, r.st, "test", false);
}

TEST_F(driver_layer, bad_sql_names_the_call_and_state_and_leaves_no_handle) {
    // Handles are compared with the count at the start, not with zero, since the count covers the
    // whole process.
    int before = statement::open_handles();
    stmt_ptr st;
    diag_answer answer;
    std::string err = run_prepared("selec 1 from nowhere", {}, st, 1, &answer);
    EXPECT_NE(err, "");
    // A driver may reject the syntax when it prepares or only when it executes, so either call may
    // be named.
    EXPECT_TRUE(answer.error.rfind("Error during SQLPrepare\r\n", 0) == 0 ||
                answer.error.rfind("Error during SQLExecute\r\n", 0) == 0)
        << answer.error;
    // 42601 is PostgreSQL's own state for a syntax error; SQLite's driver gives the general state
    // HY000.
    EXPECT_NE(err.find(pg ? "42601" : "HY000"), std::string::npos) << err;
    // A failed call leaves query_running set. Only finish_statement clears it together with
    // stmt_active, so it has to be called after an error too; otherwise the connection still
    // counts as busy.
    EXPECT_TRUE(query_running);
    finish_statement(1, st, "test", false);
    EXPECT_FALSE(query_running);
    EXPECT_FALSE(conns[1].stmt_active);
    EXPECT_EQ(statement::open_handles(), before);
}

// A series of statements on one kept handle (a paste's UPDATEs, a script's
// queries) each read with their own row limit, as each does on a handle of
// its own (psqlODBC streaming with UseDeclareFetch reads past the limit
// either way): the handle keeps the limit the statement before it set,
// and goes on from one statement to the next.
TEST_F(driver_layer, a_kept_handle_reads_each_statement_by_its_own_row_limit) {
    const int before = statement::open_handles();
    statement_spare spare;
    // Counts rows with bare SQLFetch calls and no bound columns, so only the limit given to
    // prepare_sql is at work and nothing from fetch_next_row. With kept null the statement gets a
    // handle of its own.
    const auto rows_read = [](std::int32_t limit, statement_spare* kept) {
        stmt_ptr st;
        std::string sql =
            "select 1 union all select 2 union all select 3 union all select 4 union all "
            "select 5";
        EXPECT_EQ(
            prepare_sql(1, 0, st, sql, limit, false, nullptr, false, false, true, false, kept), "");
        int rows = 0;
        while (st && SQL_SUCCEEDED(SQLFetch(st->handle()))) ++rows;
        finish_statement(1, st, "test", false);
        return rows;
    };
    // The order matters: 2 twice repeats a limit, 0 would expose a 2 left behind on the handle,
    // and 3 sets a limit again after none. Each count is compared with a fresh handle's count, not
    // with the limit itself.
    for (std::int32_t limit : {2, 2, 0, 3}) {
        SCOPED_TRACE(limit);
        const int own = rows_read(limit, nullptr);
        EXPECT_EQ(rows_read(limit, &spare), own);
        // The handle waits in the spare for the next statement.
        EXPECT_EQ(statement::open_handles(), before + 1);
    }
    // The spare owns the kept handle between statements, so the count falls back to its start only
    // after this release.
    spare.release();
    EXPECT_EQ(statement::open_handles(), before);
}

// A failing execute used to count as success when the driver said "00000"
// or "01004"; only "no data" means no rows.
TEST_F(driver_layer, no_rows_is_success_and_every_error_fails) {
    fresh_table("k", "id integer primary key");
    exec("insert into k values (1)");
    stmt_ptr st;
    EXPECT_EQ(run_prepared("update k set id = 5 where id = ?", {"99"}, st), "");
    finish_statement(1, st, "test", false);
    EXPECT_EQ(execute_direct(1, "delete from k where id = 99", false, false, false), "");
    diag_answer answer;
    // Id 1 is already there, so the primary key refuses the row. Preparing succeeds, which is why
    // the answer has to name SQLExecute.
    EXPECT_NE(run_prepared("insert into k values (?)", {"1"}, st, 1, &answer), "");
    EXPECT_EQ(answer.error.rfind("Error during SQLExecute", 0), 0u) << answer.error;
    finish_statement(1, st, "test", false);
    // Set by hand to stand for a statement in progress. The delete of all rows is then refused
    // before it reaches the database, and the final count of 1 proves it.
    query_running = true;
    EXPECT_EQ(execute_direct(1, "delete from k", false, true, false), query_in_process);
    query_running = false;
    EXPECT_EQ(query("select count(*) from k")[0][0], "1");
}

// Buffers used to be shared by every statement, so preparing another
// statement rebuilt the buffers a kept statement was bound to.
TEST_F(driver_layer, statements_keep_their_own_buffers) {
    fresh_table("keep", "id integer, name varchar(20)");
    stmt_ptr loader;
    ASSERT_EQ(run_prepared("insert into keep values (?, ?)", {"1", "first"}, loader), "");
    // 41 entries less the first leave 40 values, one for each marker; run_prepared adds the unused
    // slot 0 itself.
    std::vector<std::string> sel(41, "7");
    std::string many = "select ?";
    for (int i = 2; i <= 40; ++i) many += ", ?";
    stmt_ptr other;
    ASSERT_EQ(run_prepared(many, std::vector<std::string>(sel.begin() + 1, sel.end()), other), "");
    std::int32_t rows = 0;
    bool file_failed = false;
    // The loader runs again after a statement with 40 markers was prepared, so its two buffers
    // must still be its own. Here the caller supplies the empty slot 0. The new name has 14
    // characters against 5 in "first", so the buffer has to fit the new text as well.
    ASSERT_EQ(set_parameter_texts(1, 2, *loader, {"", "2", "second, longer"}), "");
    ASSERT_EQ(execute_prepared(1, *loader, rows, nullptr, nullptr, false, true, file_failed), "");
    finish_statement(1, other, "test", false);
    finish_statement(1, loader, "test", false);
    rows_t got = query("select id, name from keep order by id");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1][1], "second, longer");

    // Adds ids 1 to 3 with no name. The condition "name is null" then picks just these three and
    // leaves out the two named rows, which have ids 1 and 2 as well.
    insert_series("keep", 3);
    open_result a = open_query("select id from keep where name is null order by id");
    open_result b = open_query("select id * 10 from keep where name is null order by id", 2);
    if (!b.err.empty()) {
        // A second statement on a connection that runs one at a time: use a
        // second connection.
        open(connection, 2);
        b = open_query("select id * 10 from keep where name is null order by id", 2);
    }
    ASSERT_EQ(a.err, "");
    ASSERT_EQ(b.err, "");
    std::string err;
    // Each statement keeps its own description and current row: fetching
    // from one leaves the other's row as it was.
    for (int i = 1; i <= 3; ++i) {
        // The fetches alternate, and both values are checked only after both calls: in the second
        // round a has to show 2 while b shows 20, which fails if the two share a row buffer.
        ASSERT_EQ(fetch_next_row(1, *a.st, a.cols, err, nullptr, user_fetch_options()), fetch_row);
        ASSERT_EQ(fetch_next_row(2, *b.st, b.cols, err, nullptr, user_fetch_options()), fetch_row);
        EXPECT_EQ(a.st->result.value(1), std::to_string(i));
        EXPECT_EQ(b.st->result.value(1), std::to_string(i * 10));
    }
    EXPECT_EQ(a.st->result.name(1), "id");
    finish_statement(1, a.st, "test", false);
    finish_statement(2, b.st, "test", false);
}

// A value longer than its buffer used to be cut to the buffer silently; the
// description CHAR(100) made that common.
TEST_F(driver_layer, long_parameter_values_are_never_cut) {
    fresh_table("cut", "id integer, v varchar(5), t " + text_type);
    // Keeps the parameter types from being taken from the driver's description, so the marker
    // falls back to CHAR(100), as checked below, and the 150 characters are already longer than
    // the described type.
    conns[1].describe_param_ok = false;
    std::string long_value(150, 'z');
    stmt_ptr st;
    ASSERT_EQ(run_prepared("insert into cut (id, t) values (?, ?)", {"1", long_value}, st), "");
    EXPECT_EQ(st->markers.at(2).type_text, "CHAR(100)");
    std::int32_t rows = 0;
    bool file_failed = false;
    // Longer than the described 100 and also than the 150 the statement was first bound with, so a
    // buffer sized for the first value cannot be reused as it is.
    std::string longer(300, 'w');
    ASSERT_EQ(set_parameter_texts(1, 2, *st, {"", "2", longer}), "");
    ASSERT_EQ(execute_prepared(1, *st, rows, nullptr, nullptr, false, true, file_failed), "");
    finish_statement(1, st, "test", false);
    rows_t got = query("select t from cut order by id", 1);
    ASSERT_EQ(got.size(), 2u);
    // The length is counted by the database, so a limit on the reading side can neither cause nor
    // hide a cut made while storing.
    EXPECT_EQ(query("select length(t) from cut order by id")[0][0], "150");
    EXPECT_EQ(query("select length(t) from cut order by id")[1][0], "300");

    conns[1].describe_param_ok = true;
    std::string twelve = "abcdefghijkl";
    std::string err = run_prepared("insert into cut (id, v) values (?, ?)", {"3", twelve}, st);
    finish_statement(1, st, "test", false);
    // PostgreSQL enforces varchar(5) and refuses the 12 characters with state 22001. SQLite does
    // not enforce the declared length and keeps all 12.
    if (pg) {
        EXPECT_NE(err.find("22001"), std::string::npos) << err;  // value too long: said, not cut
    } else {
        EXPECT_EQ(err, "");
        EXPECT_EQ(query("select v from cut where id = 3")[0][0], twelve);
    }
}

TEST_F(driver_layer, a_statement_is_freed_once_and_its_cancel_target_detached) {
    int before = statement::open_handles();
    stmt_ptr st;
    std::string sql = "select 1";
    ASSERT_EQ(prepare_sql(1, 0, st, sql, 0, false, nullptr, false, false, true, false), "");
    // The shared pointer keeps the cancel target alive after its statement is gone, so another
    // thread may still call cancel on it.
    std::shared_ptr<cancel_target> target = st->target();
    // As if a worker were inside execute: every cancel reaches SQLCancel.
    target->set_cancellable(true);
    std::atomic<bool> stop{false};
    // Cancels without pause while the main thread frees the statement, so that a cancel and the
    // release of the handle overlap. The target has to keep the two apart, or SQLCancel would be
    // given a freed handle.
    std::thread canceller([&] {
        while (!stop) target->cancel();
    });
    finish_statement(1, st, "test", false);
    stop = true;
    canceller.join();
    EXPECT_FALSE(target->attached());
    // A detached target answers with an invalid handle and makes no call on the statement that has
    // gone.
    EXPECT_EQ(target->cancel(), SQL_INVALID_HANDLE);
    // Finishing a second time has to do nothing: freeing the handle again would take the count
    // below its starting value.
    finish_statement(1, st, "test", false);
    EXPECT_EQ(statement::open_handles(), before);
}

TEST_F(driver_layer, abort_during_a_long_fetch_stops_within_100_rows) {
    fresh_table("many", "id integer");
    insert_series("many", 1000);
    open_result r = open_query("select id from many order by id");
    ASSERT_EQ(r.err, "");
    std::string err;
    int status = fetch_row;
    int fetched = 0;
    // The flag goes up after the 50th row, and the message below names the same 50, so no further
    // row was taken before the abort was noticed.
    while ((status = fetch_next_row(1, *r.st, r.cols, err, nullptr, user_fetch_options())) ==
           fetch_row)
        if (++fetched == 50) abort_flag = true;  // Esc, as the fetch loop lets windows run
    EXPECT_EQ(status, fetch_aborted);
    EXPECT_EQ(err, "Query aborted after fetching 50 rows");
    // The fetch clears the flag once it has acted on it; left set, it would abort the next
    // statement as well.
    EXPECT_FALSE(abort_flag);
    finish_statement(1, r.st, "test", false);
}

TEST_F(driver_layer, abort_cancels_a_long_statement_with_the_cancel_text) {
    int before = statement::open_handles();
    aborting_host aborting(0.5);
    scoped_host use(aborting);
    auto start = std::chrono::steady_clock::now();
    stmt_ptr st;
    std::string sql = slow_query;
    // The abort lands in one of two places. PostgreSQL is still working inside this call, which
    // then returns the cancel text. SQLite returns at once with no error, and the abort reaches it
    // during the first fetch.
    std::string err = prepare_sql(1, 0, st, sql, 0, false, nullptr, false, false, true, false);
    int status = fetch_row;
    if (err.empty()) {
        // SQLite does the work at the first fetch.
        int cols = 0;
        bool files = false;
        ASSERT_EQ(describe_result(1, *st, cols), "");
        ASSERT_EQ(bind_columns(1, 0, *st, cols, "test", 200, false, files, false, false,
                               user_fetch_options()),
                  "");
        status = fetch_next_row(1, *st, cols, err, nullptr, user_fetch_options());
        EXPECT_EQ(status, fetch_aborted);
        // This text differs from the one for an abort between rows: here a call that was still
        // running had to be cancelled, and no row had arrived yet.
        EXPECT_EQ(err, "Query cancelled while fetching data");
    } else {
        EXPECT_EQ(err, execution_cancelled);
    }
    // The abort comes after half a second and the query would run for many, so ending within three
    // seconds shows that the cancel reached the driver.
    EXPECT_LT(since(start), 3.0);
    // A statement freed by its cancelled prepare left its cancel in the
    // answer; one still open holds it.
    if (st) {
        EXPECT_TRUE(st->cancelled);
    }
    finish_statement(1, st, "test", false);
    EXPECT_EQ(statement::open_handles(), before);
}

// While a statement waits, the windows run, and a command there may run a
// statement of its own on another connection (as the explorer does while
// a query runs). An abort that cancels that inner statement is its own:
// the outer statement runs on to its end and gives its row.
class nested_command_host : public test_host {
  public:
    explicit nested_command_host(std::function<void()> command) : command_(std::move(command)) {}
    // Gets called from within itself: the first pump runs the command, whose own statement waits
    // and pumps this same host. The nested calls take the in_command_ branch and only watch the
    // time, while later pumps of the outer statement find ran_ set and do nothing more.
    void pump_events() override {
        test_host::pump_events();
        if (in_command_) {
            // Esc, pressed while the inner statement runs.
            if (since(command_start_) > 0.2) abort_flag = true;
            return;
        }
        if (ran_) return;
        // Both flags are set before the command runs. Otherwise the pumps made by the inner
        // statement would start the command again, without end.
        ran_ = in_command_ = true;
        command_start_ = std::chrono::steady_clock::now();
        command_();
        in_command_ = false;
    }

  private:
    std::function<void()> command_;
    bool ran_ = false, in_command_ = false;
    std::chrono::steady_clock::time_point command_start_;
};

TEST_F(driver_layer, an_abort_of_a_nested_statement_reaches_only_that_statement) {
    // The inner statement needs its own connection, since connection 1 is busy with the outer one.
    open(connection, 2);
    std::string inner_err;
    // Starts as fetch_row so that an inner statement that never got as far as a fetch is not taken
    // for an aborted one.
    int inner_status = fetch_row;
    bool inner_ran = false;
    nested_command_host nested([&] {
        open_result inner = open_query(slow_query, 2);
        inner_err = inner.err;
        if (inner.err.empty())
            inner_status =
                fetch_next_row(2, *inner.st, inner.cols, inner_err, nullptr, user_fetch_options());
        inner_ran = true;
        finish_statement(2, inner.st, "test", false);
        // The command has taken the abort the user gave it.
        abort_flag = false;
    });
    scoped_host use(nested);
    // About a second of work: at execute on PostgreSQL, at the first fetch
    // on SQLite.
    const std::string outer_sql =
        pg ? "select 7 from (select pg_sleep(1.5)) s"
           : "with recursive c(x) as (select 1 union all select x + 1 from c where x < 3000000) "
             "select 7 + 0 * count(*) from c";
    // The SQLite text has to count three million rows before 7 + 0 * count(*) can give its single
    // row, so the outer statement is at work long enough for the windows to run. The factor 0
    // keeps the result at 7.
    open_result outer = open_query(outer_sql);
    ASSERT_EQ(outer.err, "");
    std::string err;
    EXPECT_EQ(fetch_next_row(1, *outer.st, outer.cols, err, nullptr, user_fetch_options()),
              fetch_row)
        << err;
    EXPECT_EQ(outer.st->result.value(1), "7");
    finish_statement(1, outer.st, "test", false);
    // The inner statement was cancelled, as the user asked.
    EXPECT_TRUE(inner_ran);
    // On PostgreSQL the inner statement is cancelled while open_query runs and leaves its error
    // text; on SQLite the fetch reports the abort. Either one counts.
    EXPECT_TRUE(inner_status == fetch_aborted || inner_err == execution_cancelled) << inner_err;
}

TEST_F(driver_layer, transactions_commit_roll_back_and_count) {
    fresh_table("tx", "id integer");
    ASSERT_EQ(set_tran_mode(1, "ON", false), "");
    EXPECT_TRUE(conns[1].txn_mode);
    exec("insert into tx values (1)");
    // The counters are set by hand so that the message has known numbers: one statement and one
    // row give "1 database update (involving 1 row)". The commit has to set them back to 0, or the
    // next message would count this work again.
    conns[1].txn_stmts = conns[1].txn_rows = 1;
    ASSERT_EQ(do_commit(1, false, true), "");
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(), "1 database update (involving 1 row) Committed");
    EXPECT_EQ(conns[1].txn_stmts, 0);
    exec("insert into tx values (2)");
    conns[1].txn_stmts = 1;
    conns[1].txn_rows = 1;
    ASSERT_EQ(do_rollback(1, false, true), "");
    EXPECT_EQ(host_.messages().back(), "1 database update (involving 1 row) Rolled Back");
    EXPECT_EQ(conns[1].txn_rows, 0);
    ASSERT_EQ(set_tran_mode(1, "OFF", false), "");
    EXPECT_FALSE(conns[1].txn_mode);
    // Row 1 was committed and row 2 rolled back, so one row is left.
    EXPECT_EQ(query("select count(*) from tx")[0][0], "1");

    // The mode word is matched by case: "on" gives an error and leaves transaction mode off.
    EXPECT_NE(set_tran_mode(1, "on", false), "");
    EXPECT_FALSE(conns[1].txn_mode);
    // Whether level 2 is accepted depends on the read committed bit in the mask kept for the
    // connection, so the expected answer is worked out from that same mask.
    EXPECT_EQ(db_isolation(1, 2), (conns[1].txn_isolation_opts & SQL_TXN_READ_COMMITTED)
                                      ? ""
                                      : isolation_not_supported);
    // With only the serializable bit left in the mask, level 1 has to be refused, whatever the
    // driver itself could do.
    conns[1].txn_isolation_opts = SQL_TXN_SERIALIZABLE;
    EXPECT_EQ(db_isolation(1, 1), isolation_not_supported);
}

// An audit folder that cannot be made switches auditing off with one
// message, not one per line of the entry.
TEST_F(driver_layer, an_unwritable_audit_folder_is_reported_once) {
    temp_dir dir;
    // A plain file stands where the parent folder would have to be, so creating the folder fails
    // even for a user whom file permissions would not stop.
    write_file_bytes(dir.file("plain"), "a file, not a folder");
    audit_dir = dir.file("plain/audit");
    audit_filename = "audit.txt";
    audit_date = zero_date();
    audit_on = true;
    const std::size_t before = host_.messages().size();
    // The audit failure does not fail the command itself: transaction mode is switched on and the
    // call returns no error.
    EXPECT_EQ(set_tran_mode(1, "ON", true), "");
    EXPECT_FALSE(audit_on);
    std::vector<std::string> shown = host_.messages();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error writing to audit file; audit mode will be switched off\r\n", 0),
              0u)
        << shown[0];
    EXPECT_EQ(set_tran_mode(1, "OFF", false), "");
}

// The seconds Safe Update Mode's question stands open are the user's, not
// the statement's run time.
TEST_F(driver_layer, safe_update_question_time_is_no_run_time) {
    fresh_table("safe_t", "id integer, v integer");
    insert_series("safe_t", 5);
    // The update below matches ids 2 to 5, four rows against a limit of 2, so the question is sure
    // to be asked.
    safe_rows = 2;
    struct slow_answer : test_host {
        msg_answer show_msgbox(const msg_request& request) override {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            return test_host::show_msgbox(request);
        }
    } slow;
    slow.answers.push_back(msg_answer::yes);
    scoped_host use(slow);
    stmt_ptr st;
    std::string sql = "update safe_t set v = 1 where id >= 2";
    std::string err = prepare_sql(1, 0, st, sql, 0, false, nullptr, false, false, false, false);
    std::int32_t rows = 0;
    bool file_failed = false;
    const safe_update_rule safe_rule = user_safe_update_rule();
    if (err.empty())
        err = execute_prepared(1, *st, rows, nullptr, &safe_rule, false, false, file_failed);
    ASSERT_NE(st, nullptr);
    // Read before finish_statement, which gives up the statement and its timing with it.
    const double executed = st->timing.fetch_secs;
    finish_statement(1, st, "test", false);
    EXPECT_EQ(err, "");
    ASSERT_EQ(slow.messages().size(), 1u);
    // The bound lies between the update's own short run time and the 0.6 seconds of waiting, so
    // counting the wait would fail the check.
    EXPECT_LT(executed, 0.3) << "the question stood open 0.6 secs";
}

TEST_F(driver_layer, safe_update_mode_commits_small_changes_and_asks_above) {
    fresh_table("safe", "id integer, v integer");
    insert_series("safe", 5);
    safe_rows = 2;
    // Prepares without executing, then executes under the user's safe update rule. It returns the
    // error text, which also carries the notice of a rollback.
    auto update = [&](const std::string& where, const std::string& set = "v = 1") {
        stmt_ptr st;
        std::string sql = "update safe set " + set + " where " + where;
        std::string err = prepare_sql(1, 0, st, sql, 0, false, nullptr, false, false, false, false);
        std::int32_t rows = 0;
        bool file_failed = false;
        const safe_update_rule safe_rule = user_safe_update_rule();
        if (err.empty())
            err = execute_prepared(1, *st, rows, nullptr, &safe_rule, false, false, file_failed);
        finish_statement(1, st, "test", false);
        return err;
    };
    auto changed = [&] { return query("select count(*) from safe where v = 1")[0][0]; };

    // Two rows with a limit of 2: the limit itself still passes without a question, and the change
    // is committed.
    EXPECT_EQ(update("id <= 2"), "");
    EXPECT_TRUE(host_.messages().empty());
    EXPECT_EQ(changed(), "2");
    // The check of the row count must not leave the connection in transaction mode.
    EXPECT_FALSE(conns[1].txn_mode);

    // Ids 3 to 5 are three rows, one above the limit. The answer no undoes an update that has
    // already run, which is why the text says the rows had been updated.
    host_.answers.push_back(msg_answer::no);
    EXPECT_EQ(update("id >= 3"), "Statement rolled back. 3 rows had been updated");
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(
        host_.messages()[0].rfind("You have affected 3 rows. Do you want this to proceed?", 0), 0u);
    EXPECT_EQ(changed(), "2");

    // The batch host is given no answer, and the change is rolled back just as if the user had
    // said no.
    batch_host batch;
    {
        scoped_host use(batch);
        EXPECT_EQ(update("id >= 3"), "Statement rolled back. 3 rows had been updated");
    }
    EXPECT_EQ(changed(), "2");

    host_.answers.push_back(msg_answer::yes);
    EXPECT_EQ(update("id >= 3"), "");
    EXPECT_EQ(changed(), "5");

    // In transaction mode the change joins the user's transaction.
    ASSERT_EQ(set_tran_mode(1, "ON", false), "");
    // All five rows change, but nothing is committed: the message points to the rollback command
    // instead, and the rollback below brings back all five values of 1.
    EXPECT_EQ(update("v = 1", "v = 2"), "");
    EXPECT_NE(host_.messages().back().find("Use Transaction>Rollback Trans"), std::string::npos);
    ASSERT_EQ(do_rollback(1, false, false), "");
    ASSERT_EQ(set_tran_mode(1, "OFF", false), "");
    EXPECT_EQ(changed(), "5");
}

// Long-value fetching on DB2 used to commit every 1000 data calls, also
// inside the user's own transaction.
TEST_F(driver_layer, long_value_fetching_never_commits_the_users_transaction) {
    fresh_table("d2", "id integer, body " + text_type);
    exec("insert into d2 values (1, 'abc')");
    // Makes the layer treat this connection as DB2, although the driver behind it is another one.
    // It is cleared again before the final query.
    conns[1].dbms_type = "D";
    ASSERT_EQ(set_tran_mode(1, "ON", false), "");
    exec("insert into d2 values (2, 'pending')");
    lob_mode = 1;
    lob_files_text = true;
    open_result r = open_query("select body from d2 where id = 1", 1, 200, true);
    ASSERT_EQ(r.err, "");
    // Puts the count one short of 1000, so the single data call for the short value reaches the
    // point where a commit used to fall. Without this the test would need a thousand long values.
    r.st->counts.getdata_calls = 999;
    std::string err;
    ASSERT_EQ(fetch_next_row(1, *r.st, r.cols, err, nullptr, user_fetch_options()), fetch_row)
        << err;
    EXPECT_EQ(r.st->counts.getdata_calls % 1000, 0);
    finish_statement(1, r.st, "test", false);
    ASSERT_EQ(do_rollback(1, false, false), "");
    ASSERT_EQ(set_tran_mode(1, "OFF", false), "");
    conns[1].dbms_type.clear();
    // The row "pending" was inserted before the fetch and rolled back after it. A commit during
    // the fetch would have kept it, and the count would be 2.
    EXPECT_EQ(query("select count(*) from d2")[0][0], "1");
}

// Columns past the most result columns used to be dropped without a word.
TEST_F(driver_layer, a_result_cut_to_the_column_limit_says_so) {
    // In this setup the value also caps the result columns: the query has 101, and 100 are kept.
    cache_size = 100;
    std::string sql = "select 1";
    for (int i = 2; i <= 101; ++i) sql += ", " + std::to_string(i);
    open_result r = open_query(sql);
    ASSERT_EQ(r.err, "");
    EXPECT_EQ(r.cols, 100);
    bool said = false;
    for (const auto& rec : host_.transcript)
        said |= rec.kind == "status" &&
                rec.text.find("Only the first 100 of 101 result columns") != std::string::npos;
    EXPECT_TRUE(said);
    std::string err;
    ASSERT_EQ(fetch_next_row(1, *r.st, r.cols, err, nullptr, user_fetch_options()), fetch_row);
    // Column 100 holds "100", so the columns kept are the first ones, in their order, and only the
    // last was dropped.
    EXPECT_EQ(r.st->result.value(100), "100");
    finish_statement(1, r.st, "test", false);
}

TEST_F(driver_layer, null_values_show_the_null_text) {
    fresh_table("nulls", "i integer, v varchar(10), d date");
    exec("insert into nulls values (null, null, null)");
    null_text = "NULL";
    EXPECT_EQ(query("select i, v, d from nulls")[0],
              (std::vector<std::string>{"NULL", "NULL", "NULL"}));
    // The same row is read again with the values fetched by data calls instead of bound buffers,
    // since a null has to be recognised on both ways.
    getdata_all = true;
    EXPECT_EQ(query("select i, v, d from nulls")[0],
              (std::vector<std::string>{"NULL", "NULL", "NULL"}));
}

// NUMERIC and DECIMAL values are the database's own digits, never a
// double's: PostgreSQL's numeric(38,20) and unconstrained numeric, and
// SQLite's NUMERIC columns (which its driver describes as DOUBLE, though
// they hold 64-bit integers).
TEST_F(driver_layer, numeric_values_keep_the_databases_digits) {
    fresh_table("dec", "id integer, n38 numeric(38,20), n numeric, n10 numeric(10,2), r real");
    // 40 digits before the point and 10 after it; a double holds about 17 significant digits, so a
    // detour through one would show.
    std::string huge = "1234567890123456789012345678901234567890.0123456789";
    if (pg) {
        exec("insert into dec values (1, 0.7, 123456789012345678.12, 12.5, 0.5)");
        exec("insert into dec values (2, -1.25, " + huge + ", -0.01, 0.5)");
    } else {
        exec("insert into dec values (1, 0.7, 123456789012345678, 12.5, 0.5)");
        // 9007199254740993 is 2^53 + 1, the smallest positive whole number a double cannot hold:
        // read through a double it would end in 992.
        exec("insert into dec values (2, -1.25, -9007199254740993, -0.01, 0.5)");
    }
    // PostgreSQL pads to the declared scale, 20 decimals for n38 and 2 for n10, while the
    // unconstrained numeric keeps the digits it was given. The fifth column is computed: for id 2,
    // 2 * 7 % 1000 = 14, and 14 / 10.0 gives 1.4 with sixteen decimals. SQLite stores no scale.
    rows_t want =
        pg ? rows_t{{"0.70000000000000000000", "123456789012345678.12", "12.50", "0.5",
                     "0.70000000000000000000"},
                    {"-1.25000000000000000000", huge, "-0.01", "0.5", "1.4000000000000000"}}
           : rows_t{{"0.7", "123456789012345678", "12.5", "0.5"},
                    {"-1.25", "-9007199254740993", "-0.01", "0.5"}};
    // On PostgreSQL an expression's numeric too.
    std::string sql = std::string("select n38, n, n10, r") +
                      (pg ? ", (id * 7 % 1000) / 10.0" : "") + " from dec order by id";
    for (bool wide : {false, true})
        for (bool unbound : {false, true}) {
            unicode_on = wide;
            getdata_all = unbound;
            EXPECT_EQ(query(sql), want) << "unicode_on=" << wide << " getdata_all=" << unbound;
        }
    // Values loaded back through parameters keep their digits too.
    stmt_ptr st;
    // SQLite gets a whole number because it holds 64-bit integers exactly, while a fraction this
    // long would become a double.
    std::string big = pg ? "123456789012345678.12" : "123456789012345678";
    ASSERT_EQ(run_prepared("insert into dec (id, n38, n) values (3, ?, ?)",
                           {"0.12345678901234567891", big}, st),
              "");
    finish_statement(1, st, "test", false);
    // PostgreSQL keeps all 20 decimals of the value. SQLite stores it as a double and shows 15
    // significant digits, which rounds ...345678 to ...346.
    EXPECT_EQ(query("select n38, n from dec where id = 3"),
              (rows_t{{pg ? "0.12345678901234567891" : "0.123456789012346", big}}));
}

}  // namespace
}  // namespace vyx::test
