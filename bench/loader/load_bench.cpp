// Signed on as the program does (the shipped profile of the DBMS), loads one
// CSV of (integer key, text, real, date) rows into an empty keyed
// table through load_data twice (mode load, commitrows 10000): as the
// engine call the Data Loader window makes (columns with types and
// lengths), and as a user writes the LOAD directive (the table only, its
// columns from the catalog). In the same run it times the databases' own
// loaders on the same file into the same empty table: the sqlite3 shell's
// .import and psql's \copy ... from ... csv. Prints rows/s, the ratio to the
// peer with its goal and the growth of peak resident memory; then the same
// loads with 1% duplicate keys, repeated in the file or already in the
// table (alone or among 200,000 or 1,000,000 other rows), engine call and directive (checking that
// every row is accounted for, the time per row against the same clean load into the same table with
// its goal, medians of alternated rounds), a file with one 50 MB field (on MariaDB at most half its
// max_allowed_packet) loaded by the directive with its default options (the growth of peak memory
// against that row, with its goal) and, on a thousandth of the rows, with commitrows 1, the default
// (rate for reference); and new rows copied from a table of the same database into another (clean
// and with 1% and 10% of the keys already there), against the database's own insert ... select of
// the rows that are new, the clean copy and the clean file load; and a file of one long line
// (VYX_LOAD_BENCH_LINE_MB, 256 MB unless set; on MariaDB at most half its
// max_allowed_packet), its peak memory against the line.
//
// On MariaDB (VYX_TEST_MARIADB) the peer is the mariadb client's LOAD DATA
// LOCAL INFILE.
//
// Migrations into PostgreSQL (from SQLite, and from MariaDB when it is
// set): the rows copied by LOAD from the other database, in this process
// and by the built program running a script of one LOAD as cron runs it,
// against psql's \copy of their file, our file load and pgloader (when it
// is on the PATH), and long texts copied by LOAD against pgloader.
//
// Usage: loader_load_bench [rows] [sqlite|pg|mariadb]   (PostgreSQL too when
// VYX_TEST_PG is set, MariaDB when VYX_TEST_MARIADB is set; a name: that
// DBMS only). VYX_LOAD_BENCH_ONLY=peer,dups,copy,texts,long,line,commit1,migrate runs only
// those sections besides the clean loads (texts: the long texts copied
// against their file load).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "connect/inifiles.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "loader/load_options.h"
#include "loader/load_run.h"
#include "loader/load_spec.h"
#include "odbc/prepare.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

const char* const table_sql =
    "create table lt_bench (id integer primary key, name varchar(40), amount real, day date)";

// Committed at once: the peer tools work on the same database.
void exec(const std::string& sql, int dbnum = 1) {
    std::string err = vyx::execute_direct(dbnum, sql, false, false, false);
    if (!err.empty()) die(sql + ": " + err);
    SQLEndTran(SQL_HANDLE_DBC, vyx::conns[dbnum].hdbc, SQL_COMMIT);
}

// Seconds of sql on the connection, committed.
double timed_exec(const std::string& sql, int dbnum = 1) {
    auto start = clock_type::now();
    exec(sql, dbnum);
    return seconds(start);
}

// Sections to run (VYX_LOAD_BENCH_ONLY: a comma-separated list of peer,
// dups, copy, long, commit1; unset: all). The clean loads always run: the
// other figures are ratios to them.
bool wanted(const std::string& section) {
    const char* only = std::getenv("VYX_LOAD_BENCH_ONLY");
    if (!only || !*only) return true;
    return ("," + std::string(only) + ",").find("," + section + ",") != std::string::npos;
}

// The first column of the first row of sql, -1 if none.
long scalar_of(const std::string& sql) {
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, vyx::conns[1].hdbc, &st);
    SQLINTEGER n = -1;
    SQLLEN ind = 0;
    if (SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS)) &&
        SQL_SUCCEEDED(SQLFetch(st)))
        SQLGetData(st, 1, SQL_C_SLONG, &n, 0, &ind);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLEndTran(SQL_HANDLE_DBC, vyx::conns[1].hdbc, SQL_COMMIT);
    return n;
}

// Seconds of a raw ODBC loop reading every row of table as text (the floor
// of any copy that reads the rows through the driver); whole: every value
// whole, as UTF-8 text in pieces of 64 kB (the floor of a copy of long
// texts), else its first 255 bytes.
double raw_read_secs(const std::string& table, bool whole = false) {
    auto start = clock_type::now();
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, vyx::conns[1].hdbc, &st);
    const std::string sql = "select * from " + table;
    if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS)))
        die("cannot read " + table);
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st, &cols);
    std::vector<char> buf(whole ? std::size_t{64} << 10 : 256);
    SQLLEN ind = 0;
    while (SQL_SUCCEEDED(SQLFetch(st)))
        for (SQLUSMALLINT c = 1; c <= cols; ++c)
            while (SQLGetData(st, c, SQL_C_CHAR, buf.data(), static_cast<SQLLEN>(buf.size()),
                              &ind) == SQL_SUCCESS_WITH_INFO &&
                   whole) {
            }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLEndTran(SQL_HANDLE_DBC, vyx::conns[1].hdbc, SQL_COMMIT);
    return seconds(start);
}

long scalar_count(const std::string& table = "lt_bench") {
    return scalar_of("select count(*) from " + table);
}

// rows lines "id,name id,amount,yyyy-mm-dd"; every dup_every-th line is
// followed by a repeat of its key (0: none). Returns the lines written.
long write_csv(const std::string& path, long rows, long dup_every) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) die("cannot write " + path);
    long lines = 0;
    for (long k = 1; k <= rows; ++k) {
        const long day = k % 28 + 1;
        std::fprintf(f, "%ld,name %ld,%ld.5,2024-02-%02ld\n", k, k, k % 1000, day);
        ++lines;
        if (dup_every > 0 && k % dup_every == 0) {
            std::fprintf(f, "%ld,again %ld,1.5,2024-03-01\n", k, k);
            ++lines;
        }
    }
    std::fclose(f);
    return lines;
}

long lines_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return 0;
    // Every line ends, the last one too.
    const long breaks = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    return text.back() == '\n' ? breaks : breaks + 1;
}

struct load_figures {
    double secs = 0;
    long peak_kb = 0;  // growth of the peak resident memory during the load
    std::string message;
};

// The engine call passes the columns with their types and lengths, as the
// Data Loader window does; the directive names the table only, as a user
// writes LOAD, and the run reads the columns from the catalog.
// commitrows 0: the directive's default.
// from_db: the connection of from_table (the target's own unless given).
load_figures run_load(const std::string& dir, const std::string& csv, int commitrows,
                      bool directive, const std::string& table = "lt_bench",
                      const std::string& from_table = "", int from_db = 1) {
    const std::string source = from_table.empty() ? ",filename=" + csv
                                                  : ",source=table,fromtab=" + from_table +
                                                        ",fromdbs=" + vyx::conns[from_db].conn_name;
    const std::string spec =
        "--vyx load,dbs=" + vyx::conns[1].conn_name + ",tab=" + table + source +
        (directive ? std::string() : ",tabcols=(id,name,amount,day)") +
        (commitrows > 0 ? ",commitrows=" + std::to_string(commitrows) : std::string()) +
        ",dupfile=" + dir + "/dups.csv" + ",errorfile=" + dir + "/errors.csv,reportfile=" + dir +
        "/report.csv";
    const vyx::load_spec_reading read = vyx::read_load_spec(spec, vyx::load_options{});
    if (!read.message.empty()) die("bad load spec");
    vyx::load_call call;
    if (!directive) {
        call.col_types = {"", "integer", "varchar(40)", "real", "date"};
        call.col_lens = {0, 10, 40, 10, 10};
    }
    const bool peak_mark = reset_peak_rss();
    const long before = rss_kb();
    auto start = clock_type::now();
    load_figures f;
    f.message = vyx::load_data(read.options, call);
    f.secs = seconds(start);
    f.peak_kb = peak_mark ? peak_rss_kb() - before : -1;
    if (call.msg_style == vyx::msg_icon::error || !call.setup_done)
        die("load failed: " + f.message);
    return f;
}

void bench_driver(const char* label, const std::string& cs, const std::string& dir, long rows,
                  const std::function<double(const std::string& csv)>& peer, const char* peer_name,
                  double goal) {
    // Signed on as the program does, with the shipped profile of the DBMS.
    vyx::do_conn_args sign_on;
    sign_on.dbnum = 1;
    sign_on.conn_str = cs;
    sign_on.dsn = "bench";
    if (std::string e = vyx::do_conn(sign_on).message(); !e.empty()) die("cannot sign on: " + e);
    const bool mariadb = std::string(label) == "MariaDB";
    // MariaDB stops a recursive query after max_recursive_iterations (1000
    // by default) rounds: the table of 1,000,000 other rows is made by one.
    if (mariadb) exec("set session max_recursive_iterations = 10000000");
    // MariaDB drops the connection ("Server has gone away") when a
    // statement's packet passes max_allowed_packet (16 MB unless the server
    // sets it): there the long field and the long line are at most half
    // that limit.
    const size_t value_cap =
        mariadb ? static_cast<size_t>(scalar_of("select @@max_allowed_packet")) / 2 : SIZE_MAX;
    const std::string csv = dir + "/plain.csv";
    write_csv(csv, rows, 0);
    std::printf("%s, %ld rows, %.1f MB\n", label, rows,
                static_cast<double>(std::filesystem::file_size(csv)) / 1e6);

    // The peer's load and the clean loads (engine call and directive), by
    // which every ratio below is divided: three rounds in which the sides
    // take turns, each round in the order of the one before reversed, so
    // that a machine growing busier or quieter weighs on every side alike;
    // each side's median counts (a single run on a busy machine took up to
    // half as long again).
    enum side { peer_side, engine_side, directive_side };
    std::vector<double> peer_runs, runs[2];
    load_figures ours[2];
    for (int round = 0; round < 3; ++round) {
        std::vector<side> order = {peer_side, engine_side, directive_side};
        if (round % 2 == 1) std::reverse(order.begin(), order.end());
        for (const side turn : order) {
            if (turn == peer_side && !wanted("peer")) continue;
            exec("drop table if exists lt_bench");
            exec(table_sql);
            if (turn == peer_side) {
                peer_runs.push_back(peer(csv));
                if (peer_runs.back() < 0) die(std::string(peer_name) + " failed");
                continue;
            }
            const bool directive = turn == directive_side;
            load_figures one = run_load(dir, csv, 10000, directive);
            if (scalar_count() != rows) die("rows missing after the load: " + one.message);
            // The first run's peak growth: later runs reuse its memory.
            if (runs[directive].empty()) ours[directive] = one;
            runs[directive].push_back(one.secs);
        }
    }
    // Without the peer's runs there is no ratio to print: none that could
    // read as met.
    const double theirs = peer_runs.empty() ? 0 : median(peer_runs);
    if (peer_runs.empty())
        std::printf("  %s: skipped (not asked for): no ratio\n", peer_name);
    else
        std::printf("  %s: %.2f s, %.0f rows/s (median of %zu)\n", peer_name, theirs, rows / theirs,
                    peer_runs.size());
    double clean[2] = {0, 0};
    for (const bool directive : {false, true}) {
        load_figures& f = ours[directive];
        f.secs = median(runs[directive]);
        clean[directive] = f.secs;
        char ratio[64] = "no ratio";
        if (theirs > 0)
            std::snprintf(ratio, sizeof ratio, "ratio %.2f (goal <= %.0f)", f.secs / theirs, goal);
        std::printf("  %s: %.2f s, %.0f rows/s (median of 3), peak memory +%ld kB; %s\n",
                    directive ? "LOAD directive (columns from the catalog)"
                              : "engine call (columns with lengths)",
                    f.secs, rows / f.secs, f.peak_kb, ratio);
    }

    // 1% duplicate keys, repeated in the file or already in the table (alone;
    // among 200,000 other rows, whose keys the load reads at once; or among
    // 1,000,000, more than it reads at once, so each batch asks the table for
    // its keys): every row still accounted for, at no more than twice the
    // time per row of the same kind of clean load.
    const std::string dup_csv = dir + "/dups_in.csv";
    const long dup_lines = write_csv(dup_csv, rows, 100);
    auto fresh_table = [&](long old, long others) {
        exec("drop table lt_bench");
        exec(table_sql);
        if (old > 0) {
            std::string sql = "insert into lt_bench (id, name) values ";
            for (long k = 1; k <= old; ++k)
                sql += (k > 1 ? ",(" : "(") + std::to_string(k * 100) + ",'old')";
            exec(sql);
        }
        if (others > 0)
            exec(
                "insert into lt_bench (id, name) with recursive g(n) as (select 1 union all "
                "select n + 1 from g where n < " +
                std::to_string(others) + ") select -n, 'other' from g");
    };
    for (const int kind : {0, 1, 2, 3}) {
        if (!wanted("dups")) break;
        const long others = kind == 2 ? 200000 : kind == 3 ? 1000000 : 0;
        const bool in_file = kind == 0;
        const std::string& file = in_file ? dup_csv : csv;
        const long lines = in_file ? dup_lines : rows;
        const long old = in_file ? 0 : rows / 100;
        // Among other rows the clean load to compare with is one into the
        // same table without the old keys: a larger table's index costs
        // every row something, duplicates or not. Three rounds in which
        // that clean load and the load with duplicates take turns, each
        // round in the order of the one before reversed; the medians count
        // (a single load on a busy machine took up to twice as long as the
        // same load just before it). Alone in the table, the clean load is
        // the one into an empty table above.
        for (const bool directive : {false, true}) {
            std::vector<double> base_runs, dup_runs;
            long loaded = 0, dups = 0, errors = 0;
            bool accounted = true;
            for (int round = 0; round < 3; ++round) {
                for (int turn = 0; turn < 2; ++turn) {
                    if ((turn == 0) == (round % 2 == 0)) {
                        if (others == 0) continue;
                        fresh_table(0, others);
                        base_runs.push_back(run_load(dir, csv, 10000, directive).secs);
                        if (scalar_count() != rows + others) die("rows missing after a clean load");
                        continue;
                    }
                    fresh_table(old, others);
                    std::filesystem::remove(dir + "/errors.csv");
                    dup_runs.push_back(run_load(dir, file, 10000, directive).secs);
                    loaded = scalar_count() - old - others;
                    dups = lines_of(dir + "/dups.csv");
                    errors = std::filesystem::exists(dir + "/errors.csv")
                                 ? lines_of(dir + "/errors.csv")
                                 : 0;
                    accounted = accounted && lines == loaded + dups + errors;
                }
            }
            const double base = others > 0 ? median(base_runs) : clean[directive];
            if (others > 0)
                std::printf(
                    "  clean load into a table of %ld other rows, %s: %.2f s, %.0f rows/s "
                    "(median of 3); against the clean load into an empty table: %.2f\n",
                    others, directive ? "LOAD directive" : "engine call", base, rows / base,
                    base / clean[directive]);
            const double secs = median(dup_runs);
            const double per_row = (secs / lines) / (base / rows);
            std::printf(
                "  1%% duplicates %s, %s: %.2f s, %.0f rows/s (median of 3); read %ld = loaded %ld "
                "+ duplicates %ld + errors %ld: %s; time per row against the clean load: ratio "
                "%.2f (goal <= 2)\n",
                in_file     ? "in the file"
                : kind == 1 ? "already in the table"
                : kind == 2 ? "already in a table of 200,000 other rows"
                            : "already in a table of 1,000,000 other rows",
                directive ? "LOAD directive" : "engine call", secs, lines / secs, lines, loaded,
                dups, errors, accounted ? "all accounted for" : "ROWS LOST", per_row);
        }
    }

    // New rows copied from a table of the same database into another, the
    // source read while the target is written (the LOAD directive, commitrows
    // 10000 as the file loads above): clean, and with 1% and 10% of the keys
    // already in the target (each such row a line of the duplicates file).
    // Each in turn with the database's own insert ... select of the rows that
    // are new into the same table (its peer), three rounds, the order
    // reversed each round; the medians against that peer, the clean copy and
    // the clean file load into an empty table.
    if (wanted("copy")) {
        exec("drop table if exists lt_bench");
        exec(table_sql);
        run_load(dir, csv, 10000, true);
        auto fresh_copy = [&](long every) {
            exec("drop table if exists lt_copy");
            exec(
                "create table lt_copy (id integer primary key, name varchar(40), amount real, "
                "day date)");
            if (every > 0)
                exec("insert into lt_copy (id, name) select id, 'old' from lt_bench where id % " +
                     std::to_string(every) + " = 0");
        };
        double clean_copy = 0;
        for (const long every : {0L, 100L, 10L}) {
            const long old = every > 0 ? rows / every : 0;
            const std::string new_rows =
                every > 0 ? " where id % " + std::to_string(every) + " <> 0" : std::string();
            std::vector<double> own, ours;
            long loaded = 0, dups = 0;
            bool accounted = true;
            for (int round = 0; round < 3; ++round) {
                for (int turn = 0; turn < 2; ++turn) {
                    fresh_copy(every);
                    if ((turn == 0) == (round % 2 == 0)) {
                        own.push_back(
                            timed_exec("insert into lt_copy select * from lt_bench" + new_rows));
                        if (scalar_count("lt_copy") != rows) die("rows missing after a copy");
                        continue;
                    }
                    std::filesystem::remove(dir + "/dups.csv");
                    ours.push_back(run_load(dir, "", 10000, true, "lt_copy", "lt_bench").secs);
                    loaded = scalar_count("lt_copy") - old;
                    dups = std::filesystem::exists(dir + "/dups.csv") ? lines_of(dir + "/dups.csv")
                                                                      : 0;
                    accounted = accounted && loaded + dups == rows && dups == old;
                }
            }
            const double secs = median(ours), peer = median(own);
            if (every == 0) clean_copy = secs;
            std::printf(
                "  copy from a table of the same database%s: %.2f s, %.0f rows/s (median of 3); "
                "loaded %ld + duplicates %ld = %s; insert ... select of the new rows in turn with "
                "it: %.2f s, ratio %.2f (goal <= 2); against the clean copy: ratio %.2f; against "
                "the clean file load: ratio %.2f\n",
                every == 100  ? ", 1% of keys already there"
                : every == 10 ? ", 10% of keys already there"
                              : "",
                secs, rows / secs, loaded, dups, accounted ? "all accounted for" : "ROWS LOST",
                peer, secs / peer, secs / clean_copy, secs / clean[1]);
            if (every > 0) continue;
            std::vector<double> raw;
            for (int round = 0; round < 3; ++round) raw.push_back(raw_read_secs("lt_bench"));
            std::printf(
                "  the rows read alone by a raw ODBC loop: %.2f s, ratio %.2f to insert ... "
                "select\n",
                median(raw), median(raw) / peer);
        }
        // The same rows with the names in the DBMS's long text type (text,
        // MariaDB's longtext), in the source and the target.
        const std::string text_sql = std::string("(id integer primary key, name ") +
                                     (mariadb ? "longtext" : "text") + ", amount real, day date)";
        exec("drop table if exists lt_text");
        exec("create table lt_text " + text_sql);
        exec("insert into lt_text select id, name, amount, day from lt_bench");
        std::vector<double> runs;
        long loaded = 0;
        for (int run = 0; run < 3; ++run) {
            exec("drop table if exists lt_copy");
            exec("create table lt_copy " + text_sql);
            load_figures f = run_load(dir, "", 10000, true, "lt_copy", "lt_text");
            runs.push_back(f.secs);
            loaded = scalar_count("lt_copy");
        }
        const double secs = median(runs);
        std::printf(
            "  copy from a table of the same database, names in a long text column: %.2f s, %.0f "
            "rows/s; loaded %ld = %s; against the clean file load: ratio %.2f\n",
            secs, rows / secs, loaded, loaded == rows ? "all accounted for" : "ROWS LOST",
            secs / clean[1]);
        exec("drop table lt_text");
        exec("drop table lt_copy");
    }

    // Long texts (VYX_LOAD_BENCH_TEXT_MB megabytes, 64 unless set, of texts of
    // 4 kB and of 1 MB, with a few characters of two and three bytes) in the
    // DBMS's long text type: loaded from a CSV file into a table, and copied
    // from that table into another of the same database, in turn; the
    // copy's rate against the file's, each the median of 3, and the texts
    // read alone by a raw ODBC loop, which the file load does not do.
    if (wanted("texts")) {
        const char* mb_env = std::getenv("VYX_LOAD_BENCH_TEXT_MB");
        const size_t mb = mb_env && *mb_env ? std::strtoul(mb_env, nullptr, 10) : 64;
        const std::string text_type = mariadb ? "longtext" : "text";
        for (const size_t text_bytes : {size_t{4} << 10, size_t{1} << 20}) {
            const long count = std::max(1L, static_cast<long>((mb << 20) / text_bytes));
            const std::string texts_csv = dir + "/texts.csv";
            {
                std::FILE* f = std::fopen(texts_csv.c_str(), "wb");
                if (!f) die("cannot write " + texts_csv);
                std::string text;
                while (text.size() < text_bytes)
                    text += "long text \xC3\xA9t\xC3\xA9 \xE2\x82\xAC ";
                text.resize(text_bytes - 8);
                for (long k = 1; k <= count; ++k)
                    std::fprintf(f, "%ld,\"%s %07ld\"\n", k, text.c_str(), k);
                std::fclose(f);
            }
            const double total_mb =
                static_cast<double>(std::filesystem::file_size(texts_csv)) / 1e6;
            auto fresh = [&](const char* table) {
                exec(std::string("drop table if exists ") + table);
                exec(std::string("create table ") + table + " (id integer primary key, body " +
                     text_type + ")");
            };
            std::vector<double> file_runs, copy_runs, raw_runs;
            for (int round = 0; round < 3; ++round) {
                fresh("lt_texts");
                file_runs.push_back(run_load(dir, texts_csv, 10000, true, "lt_texts").secs);
                if (scalar_count("lt_texts") != count) die("rows missing after the texts' load");
                fresh("lt_texts_copy");
                copy_runs.push_back(
                    run_load(dir, "", 10000, true, "lt_texts_copy", "lt_texts").secs);
                if (scalar_count("lt_texts_copy") != count)
                    die("rows missing after the texts' copy");
                raw_runs.push_back(raw_read_secs("lt_texts", true));
            }
            const double file_secs = median(file_runs), copy_secs = median(copy_runs),
                         raw_secs = median(raw_runs);
            // The copy reads the texts from the server where the file load
            // reads a file: the raw read is what the copy costs beyond it
            // at the least.
            std::printf(
                "  %ld texts of %zu kB (%.1f MB): file load %.2f s, %.1f MB/s; copy from the "
                "table %.2f s, %.1f MB/s; copy against the file load: ratio %.2f (goal <= 1); "
                "the texts read alone by a raw ODBC loop: %.2f s; the copy less that read "
                "against the file load: ratio %.2f\n",
                count, text_bytes >> 10, total_mb, file_secs, total_mb / file_secs, copy_secs,
                total_mb / copy_secs, copy_secs / file_secs, raw_secs,
                (copy_secs - raw_secs) / file_secs);
            exec("drop table lt_texts");
            exec("drop table lt_texts_copy");
            std::filesystem::remove(texts_csv);
        }
    }

    // One 50 MB field among short rows, loaded as a user writes LOAD with
    // the default options: the growth of peak memory against the longest
    // row.
    if (wanted("long")) {
        const std::string long_csv = dir + "/long.csv";
        size_t field = size_t{50} << 20;
        field = std::min(field, value_cap);
        {
            std::FILE* f = std::fopen(long_csv.c_str(), "wb");
            if (!f) die("cannot write " + long_csv);
            std::fputs("1,short\n2,", f);
            const std::string piece(1 << 20, 'x');
            for (size_t k = 0; k < field / piece.size(); ++k)
                std::fwrite(piece.data(), 1, piece.size(), f);
            std::fputs("\n3,short\n", f);
            std::fclose(f);
        }
        exec("drop table if exists lt_long");
        // A MariaDB text holds 64 kB; longtext holds the field.
        exec(std::string("create table lt_long (id integer primary key, body ") +
             (mariadb ? "longtext)" : "text)"));
        load_figures big = run_load(dir, long_csv, 0, true, "lt_long");
        if (big.message.find("Loaded OK=3.") == std::string::npos)
            die("long field: " + big.message);
        const double row_mb = static_cast<double>(field + 2) / (1 << 20);
        std::printf(
            "  one %.0f MB field (LOAD directive, default options): %.2f s, peak memory +%ld kB = "
            "%.1f MB; peak growth against the longest row: ratio %.2f (goal <= 6)\n",
            static_cast<double>(field) / (1 << 20), big.secs, big.peak_kb, big.peak_kb / 1024.0,
            big.peak_kb / 1024.0 / row_mb);
        exec("drop table lt_long");
        std::filesystem::remove(long_csv);
    }

    // A file of one line, one value of VYX_LOAD_BENCH_LINE_MB megabytes
    // (256 unless set), loaded by the directive with its default options
    // into a one-column text table: the growth of peak memory against the
    // line; a value past the target's limit is refused with its line in the
    // error file.
    if (wanted("line")) {
        const char* mb_env = std::getenv("VYX_LOAD_BENCH_LINE_MB");
        const size_t mb =
            std::min(mb_env && *mb_env ? std::strtoul(mb_env, nullptr, 10) : 256, value_cap >> 20);
        const std::string line_csv = dir + "/line.csv";
        {
            std::FILE* f = std::fopen(line_csv.c_str(), "wb");
            if (!f) die("cannot write " + line_csv);
            const std::string piece(1 << 20, 'y');
            for (size_t k = 0; k < mb; ++k) std::fwrite(piece.data(), 1, piece.size(), f);
            std::fputs("\n", f);
            std::fclose(f);
        }
        exec("drop table if exists lt_line");
        // A MariaDB text holds 64 kB (the row was refused and measured
        // nothing); longtext holds the line.
        exec(std::string("create table lt_line (body ") + (mariadb ? "longtext)" : "text)"));
        std::filesystem::remove(dir + "/errors.csv");
        load_figures one = run_load(dir, line_csv, 0, true, "lt_line");
        const bool loaded = one.message.find("Loaded OK=1.") != std::string::npos;
        const long err_lines =
            std::filesystem::exists(dir + "/errors.csv") ? lines_of(dir + "/errors.csv") : 0;
        if (loaded)
            std::printf(
                "  one line of %zu MB (LOAD directive, default options): %.2f s, loaded, peak "
                "memory +%ld kB = %.1f MB; peak growth against the line: ratio %.2f (goal <= 3)\n",
                mb, one.secs, one.peak_kb, one.peak_kb / 1024.0,
                one.peak_kb / 1024.0 / static_cast<double>(mb));
        else
            std::printf(
                "  one line of %zu MB (LOAD directive, default options): NOT loaded (refused, %ld "
                "error-file line(s)): no figure\n",
                mb, err_lines);
        exec("drop table lt_line");
        std::filesystem::remove(line_csv);
    }

    // commitrows 1 (a commit, and on SQLite a sync of the file, per row) on
    // a thousandth of the rows.
    if (!wanted("commit1")) {
        exec("drop table lt_bench");
        vyx::close_connection(1);
        return;
    }
    const long few = std::max(rows / 1000, 100L);
    const std::string few_csv = dir + "/few.csv";
    write_csv(few_csv, few, 0);
    exec("drop table lt_bench");
    exec(table_sql);
    load_figures each = run_load(dir, few_csv, 1, false);
    std::printf("  commitrows 1: %ld rows, %.2f s, %.0f rows/s\n", few, each.secs, few / each.secs);
    exec("drop table lt_bench");
    vyx::close_connection(1);
}

void sign_on_as(int dbnum, const std::string& cs) {
    vyx::do_conn_args sign_on;
    sign_on.dbnum = dbnum;
    sign_on.conn_str = cs;
    sign_on.dsn = "bench" + std::to_string(dbnum);
    if (std::string e = vyx::do_conn(sign_on).message(); !e.empty()) die("cannot sign on: " + e);
}

// A table of the rows write_csv writes, copied from another DBMS (source_cs)
// into PostgreSQL (pg_cs) by the LOAD directive, in turn with the file load of
// the same rows and psql's \copy of them: the copy's time against each.
// pgloader's source address for an ODBC connection string of SQLite
// (sqlite_path) or MariaDB.
std::string pgloader_source(const std::string& source_cs, bool mariadb) {
    if (!mariadb) return "sqlite://" + attribute(source_cs, "Database");
    return "mysql://" + attribute(source_cs, "Uid") + ":" + attribute(source_cs, "Pwd") + "@" +
           attribute(source_cs, "Server") + ":" + attribute(source_cs, "Port") + "/" +
           attribute(source_cs, "Database");
}

// The time pgloader takes to copy the rows of table from the source into the
// PostgreSQL table of the same name, which it empties first and whose
// columns it keeps (data only); -1 when it failed. Its command file, which
// holds the passwords, is readable by its owner alone and removed after.
double time_pgloader(const std::string& source_cs, bool mariadb, const std::string& pg_cs,
                     const std::string& table, const std::string& dir) {
    const std::string file = dir + "/migrate.load";
    {
        std::ofstream out(file);
        out << "LOAD DATABASE\n  FROM " << pgloader_source(source_cs, mariadb)
            << "\n  INTO pgsql://" << attribute(pg_cs, "Uid") << ":" << attribute(pg_cs, "Pwd")
            << "@" << attribute(pg_cs, "Server") << ":" << attribute(pg_cs, "Port") << "/"
            << attribute(pg_cs, "Database")
            << "\n  WITH data only, truncate\n  INCLUDING ONLY TABLE NAMES "
            << (mariadb ? "MATCHING '" : "LIKE '") << table << "'\n";
        if (mariadb)
            out << "  ALTER SCHEMA '" << attribute(source_cs, "Database")
                << "' RENAME TO 'public'\n";
        out << ";\n";
    }
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const double secs = time_tool({"pgloader", "--quiet", file}, {});
    std::filesystem::remove(file);
    return secs;
}

bool pgloader_found() {
    return time_tool({"pgloader", "--version"}, {}) >= 0;
}

// The end of a migration's line: pgloader's time (a median; below 0 when
// its runs failed) against ours.
void print_pgloader(bool found, double peer, double ours) {
    if (!found)
        std::printf("; pgloader: not found\n");
    else if (peer < 0)
        std::printf("; pgloader failed\n");
    else
        std::printf("; pgloader %.2f s (ratio %.2f, goal <= 1)\n", peer, ours / peer);
}

// Medians of alternated rounds: each round runs every side once, in turn
// order reversed every other round; -1 for a side one of whose runs gave -1.
std::vector<double> alternate_sides(int sides, const std::function<double(int side)>& run) {
    std::vector<std::vector<double>> runs(static_cast<size_t>(sides));
    for (int round = 0; round < 3; ++round)
        for (int turn = 0; turn < sides; ++turn) {
            const int side = round % 2 == 0 ? turn : sides - 1 - turn;
            runs[static_cast<size_t>(side)].push_back(run(side));
        }
    std::vector<double> medians;
    for (const auto& r : runs)
        medians.push_back(
            std::any_of(r.begin(), r.end(), [](double x) { return x < 0; }) ? -1.0 : median(r));
    return medians;
}

void bench_migration(const char* label, const std::string& source_cs, const std::string& pg_cs,
                     const std::string& dir, long rows) {
    sign_on_as(1, pg_cs);
    sign_on_as(2, source_cs);
    const bool mariadb = std::string(label) == "MariaDB";
    const bool pgloader = pgloader_found();
    exec("drop table if exists lt_bench", 2);
    exec(table_sql, 2);
    if (mariadb) exec("set session max_recursive_iterations = 10000000", 2);
    const std::string n = std::to_string(rows);
    exec(
        "insert into lt_bench with recursive g(n) as (select 1 union all select n + 1 from g "
        "where n < " +
            n + ") select n, " +
            (mariadb ? std::string("concat('name ', n), (n % 1000) + 0.5, date_add('2024-02-01', "
                                   "interval (n % 28) day)")
                     : std::string("'name ' || n, (n % 1000) + 0.5, date('2024-02-01', '+' || "
                                   "(n % 28) || ' days')")) +
            " from g",
        2);
    const std::string csv = dir + "/plain.csv";
    write_csv(csv, rows, 0);
    // The copy as cron runs it: a script of one LOAD, run by the built
    // program in batch mode with settings of its own.
    const std::string script = dir + "/migrate.sql";
    {
        std::ofstream out(script);
        out << "--vyx connect,conn=" << pg_cs << ",dbs=Target\n--vyx connect,conn=" << source_cs
            << ",dbs=Source\n--vyx load,dbs=Target,tab=lt_bench,source=table,fromtab=lt_bench,"
               "fromdbs=Source,commitrows=10000,dupfile="
            << dir << "/dups.csv,errorfile=" << dir << "/errors.csv,reportfile=" << dir
            << "/report.csv\n";
    }
    std::filesystem::permissions(
        script, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::map<std::string, std::string> program_env = {
        {"HOME", dir + "/home"},
        {"VYX_CONFIG_HOME", dir + "/config"},
        {"VYX_MACHINE_CONFIG", dir + "/machine/settings.ini"},
        {"XDG_DATA_HOME", dir + "/data"}};
    // Sides: psql \copy of the file, our file load, our copy, the copy by
    // the program, pgloader.
    const std::vector<double> m = alternate_sides(pgloader ? 5 : 4, [&](int side) {
        exec("drop table if exists lt_bench");
        exec(table_sql);
        double secs = -1;
        if (side == 0) {
            secs =
                time_tool({"psql", "-h", attribute(pg_cs, "Server"), "-p", attribute(pg_cs, "Port"),
                           "-U", attribute(pg_cs, "Uid"), "-d", attribute(pg_cs, "Database"), "-q",
                           "-c", "\\copy lt_bench from '" + csv + "' csv"},
                          {{"PGPASSWORD", attribute(pg_cs, "Pwd")}});
        } else if (side == 1) {
            secs = run_load(dir, csv, 10000, true).secs;
        } else if (side == 2) {
            secs = run_load(dir, "", 10000, true, "lt_bench", "lt_bench", 2).secs;
        } else if (side == 3) {
            secs = time_tool({VYX_PROGRAM, script, dir + "/migrate.log"}, program_env);
        } else {
            // pgloader's failure is its own: the figure says so.
            secs = time_pgloader(source_cs, mariadb, pg_cs, "lt_bench", dir);
            return secs < 0 || scalar_count() != rows ? -1.0 : secs;
        }
        if (secs < 0) die("a migration's peer failed");
        if (scalar_count() != rows) die("rows missing after a load into PostgreSQL");
        return secs;
    });
    std::filesystem::remove(script);
    const double peer = m[0], file = m[1], copy = m[2], program = m[3];
    std::printf(
        "%s to PostgreSQL, %ld rows: copy by LOAD %.2f s, %.0f rows/s; the file load %.2f s "
        "(copy against it: ratio %.2f, goal <= 1); psql \\copy %.2f s (ratio %.2f)",
        label, rows, copy, rows / copy, file, copy / file, peer, copy / peer);
    print_pgloader(pgloader, pgloader ? m[4] : 0, copy);
    std::printf(
        "%s to PostgreSQL, %ld rows, the program in batch mode (a script of one LOAD, "
        "start and sign-on included): %.2f s",
        label, rows, program);
    print_pgloader(pgloader, pgloader ? m[4] : 0, program);
    exec("drop table lt_bench");
    exec("drop table lt_bench", 2);

    // Long texts (VYX_LOAD_BENCH_TEXT_MB megabytes, 64 unless set, of texts
    // of about 100 kB with characters of two and three bytes) copied into
    // PostgreSQL by LOAD and by pgloader, in turn.
    const char* mb_env = std::getenv("VYX_LOAD_BENCH_TEXT_MB");
    const long mb = mb_env && *mb_env ? std::atol(mb_env) : 64;
    const long repeats = 5400;  // of a piece of 19 bytes
    const long count = std::max(1L, (mb << 20) / (repeats * 19));
    const std::string piece = "long text \xC3\xA9t\xC3\xA9 \xE2\x82\xAC ";
    const std::string text_table = "create table lt_mtexts (id integer primary key, body text)";
    exec("drop table if exists lt_mtexts", 2);
    exec(mariadb ? "create table lt_mtexts (id integer primary key, body longtext)" : text_table,
         2);
    exec(
        "insert into lt_mtexts with recursive g(n) as (select 1 union all select n + 1 from g "
        "where n < " +
            std::to_string(count) + ") select n, " +
            (mariadb ? "concat(n, ' ', repeat('" + piece + "', " + std::to_string(repeats) + "))"
                     : "n || ' ' || replace(hex(zeroblob(" + std::to_string(repeats) +
                           ")), '00', '" + piece + "')") +
            " from g",
        2);
    const double text_mb = static_cast<double>(count) * repeats * 19 / 1e6;
    const std::vector<double> t = alternate_sides(pgloader ? 2 : 1, [&](int side) {
        exec("drop table if exists lt_mtexts");
        exec(text_table);
        if (side == 1) {
            const double secs = time_pgloader(source_cs, mariadb, pg_cs, "lt_mtexts", dir);
            return secs < 0 || scalar_count("lt_mtexts") != count ? -1.0 : secs;
        }
        const double secs = run_load(dir, "", 1000, true, "lt_mtexts", "lt_mtexts", 2).secs;
        if (scalar_count("lt_mtexts") != count) die("texts missing after a load into PostgreSQL");
        return secs;
    });
    std::printf("%s to PostgreSQL, %ld texts (%.1f MB): copy by LOAD %.2f s, %.1f MB/s", label,
                count, text_mb, t[0], text_mb / t[0]);
    print_pgloader(pgloader, pgloader ? t[1] : 0, t[0]);
    exec("drop table lt_mtexts");
    exec("drop table lt_mtexts", 2);
    vyx::close_connection(2);
    vyx::close_connection(1);
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vyx-load-bench-" +
                            std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // Settings of its own, at their defaults, with the table of DBMS names
    // the program sets at start: the sign-on finds each connection's DBMS
    // type and profile there. Without it every DBMS was taken for SQLite
    // unless the user's own settings held the table, and PostgreSQL and
    // MariaDB loaded through SQLite's statements.
    setenv("VYX_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("VYX_MACHINE_CONFIG", (dir + "/machine/settings.ini").c_str(), 1);
    vyx::set_default_inifiles(false);
    init_engine();
    vyx::batch_mode = true;
    vyx::load_defaults();
    const std::string db = dir + "/bench.db";
    const std::string only = argc > 2 ? argv[2] : "";
    auto wanted_dbms = [&only](const char* name) { return only.empty() || only == name; };
    if (wanted_dbms("sqlite"))
        bench_driver(
            "SQLite", "Driver=SQLite3;Database=" + db + ";StepAPI=1", dir, rows,
            [&](const std::string& csv) {
                return time_tool({"sqlite3", db, ".mode csv", ".import " + csv + " lt_bench"}, {});
            },
            "sqlite3 .import", 2);
    else
        std::printf("SQLite: skipped (not asked for)\n");
    const char* pg = std::getenv("VYX_TEST_PG");
    if (pg && *pg && wanted_dbms("pg")) {
        const std::string cs = pg;
        bench_driver(
            "PostgreSQL", cs, dir, rows,
            [&](const std::string& csv) {
                return time_tool(
                    {"psql", "-h", attribute(cs, "Server"), "-p", attribute(cs, "Port"), "-U",
                     attribute(cs, "Uid"), "-d", attribute(cs, "Database"), "-q", "-c",
                     "\\copy lt_bench from '" + csv + "' csv"},
                    {{"PGPASSWORD", attribute(cs, "Pwd")}});
            },
            "psql \\copy", 3);
    } else if (wanted_dbms("pg")) {
        std::printf("PostgreSQL: skipped (VYX_TEST_PG is not set)\n");
    } else {
        std::printf("PostgreSQL: skipped (not asked for)\n");
    }
    const char* maria = std::getenv("VYX_TEST_MARIADB");
    if (maria && *maria && wanted_dbms("mariadb")) {
        const std::string cs = maria;
        bench_driver(
            "MariaDB", cs, dir, rows,
            [&](const std::string& csv) {
                std::map<std::string, std::string> env;
                std::vector<std::string> args = mariadb_client(cs, env);
                args.insert(args.end(), {"--local-infile=1", "-e",
                                         "load data local infile '" + csv +
                                             "' into table lt_bench fields terminated by ','"});
                return time_tool(args, env);
            },
            "mariadb LOAD DATA LOCAL INFILE", 2);
    } else if (wanted_dbms("mariadb")) {
        std::printf("MariaDB: skipped (VYX_TEST_MARIADB is not set)\n");
    } else {
        std::printf("MariaDB: skipped (not asked for)\n");
    }
    // Migrations into PostgreSQL from the other DBMSs asked for.
    if (pg && *pg && wanted("migrate")) {
        if (wanted_dbms("sqlite"))
            bench_migration("SQLite", "Driver=SQLite3;Database=" + dir + "/source.db;StepAPI=1", pg,
                            dir, rows);
        if (maria && *maria && wanted_dbms("mariadb"))
            bench_migration("MariaDB", maria, pg, dir, rows);
    }
    std::filesystem::remove_all(dir);
    vyx::free_henv();
    return 0;
}
