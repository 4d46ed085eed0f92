#include "compare/data_compare.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include <sqlext.h>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/primary_key.h"
#include "catalog/sysq_run.h"
#include "compare/datacomp_options.h"
#include "compare/datacomp_outputs.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/output_guard.h"
#include "core/phase_timer.h"
#include "core/read_ahead_queue.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "exec/do_sql.h"
#include "exec/parm_lists.h"
#include "exec/server_dates.h"
#include "loader/load_text.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/result_buffers.h"
#include "odbc/session_zone.h"
#include "odbc/statement.h"
#include "odbc/type_codes.h"
#include "odbc/wait.h"
#include "output/export_done.h"
#include "output/spec_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sql_types.h"
#include "sqltext/sqlite_reals.h"
#include "sqltext/type_list.h"

namespace vyx {

namespace {

using clock_type = std::chrono::steady_clock;
const std::string rule(60, '-');
// The difference file's status of a pair that a case-blind compare holds
// equal while its texts differ in case: the second pass scripts it.
const std::string case_only_status = "Rows differ only in case";

// "1 row", "2 rows": a count with its noun.
std::string counted(std::int64_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// The phases of a run the debug trace's timing line reports.
struct run_timing {
    double init = 0, fetch[2] = {0, 0}, copy[2] = {0, 0}, compare = 0, report = 0, script = 0,
           grid = 0, events = 0;
};

// What a side reads ahead: a few chunks are enough to keep the worker ahead
// of the compare, and the memory the rows waiting hold stays small whatever
// the rows.
constexpr read_ahead_limits ahead_limits{256, std::size_t{1} << 20, 4, std::size_t{4} << 20};

// One side's open SELECT: its own statement and buffers; the current row is
// copied out of the shared row buffer right after each fetch.
//
// Read ahead (a side whose connection is not the other side's): the first
// row is read on the caller's thread, as without it (the first fetch may do
// the query's work, and it waits with the windows alive); the rows after it
// are read on a worker thread of the reader's own, in chunks, while the
// compare pairs the rows read before, so that the two sides' fetches and
// the compare overlap. The rows are handed out in their order, each as the
// fetch would have given it, and so are the end and a failure. An abort is
// the compare's to see: it stops asking, and closing the reader waits for
// the worker's current fetch to end. The long-value files of rows never
// handed out go when the reader closes.
class side_reader {
  public:
    side_reader() = default;
    ~side_reader() {
        close("do_tablist_comp");
        drop_files();
    }
    side_reader(const side_reader&) = delete;
    side_reader& operator=(const side_reader&) = delete;

    // Runs sql with the parameter values given (one per "?"); "" or the error.
    // table: sql reads that SQLite table as its caller built it (null for
    // any other query).
    std::string open(int dbnum, const std::string& sql, std::int32_t row_limit, bool blobs,
                     const dc_run& run, const std::vector<dc_value>& parms,
                     const sqlite_table_read* table = nullptr, bool ahead = false) {
        close("do_tablist_comp");
        ahead_ = ahead;
        keep_files_ = run.keep_files;
        call_ = new_sql_call(dbnum, sql, "P", row_limit, 10000);
        // Every statement of the run binds and fetches by the options it
        // began with.
        call_.fetch = run.user.fetch;
        call_.internal = true;
        call_.allow_nested = true;
        call_.no_marker_subst = true;
        call_.status = run.status;
        call_.abort = run.abort;
        call_.keep_abort = true;
        call_.lob_files = blobs;
        call_.all_long_to_files = blobs;
        // A value is compared whole and written whole into the resync
        // script: cut to the first 10,000 bytes, a blob differing after
        // them compared equal and the script wrote its first bytes only.
        call_.whole_values = true;
        // Every column is compared, however many a result window shows.
        call_.every_column = true;
        call_.dates_as_server_text = true;
        call_.sqlite_table = table;
        // MariaDB's TIMESTAMPs as instants: read at UTC, and the resync
        // script sets that zone first (utc_script_heading).
        call_.timestamps_at_utc = true;
        values_ = statement_parm_values{};
        if (!parms.empty()) {
            for (std::size_t i = 0; i < parms.size(); ++i)
                values_.set(static_cast<int>(i) + 1,
                            parms[i].null ? std::string() : parms[i].text(), parms[i].null);
            call_.parms_given = true;
        }
        call_.parm_values = &values_;
        ui_ = wait_ui{run.status != nullptr, [a = run.abort] {
                          if (a) a(true);
                      }};
        opts_ = call_.fetch;
        // Values are compared and written into the resync script as the
        // database holds them: trailing blanks removed by the display option
        // made a text of one blank the empty text in the script.
        opts_.rtrim = false;
        // Values are compared and written into the resync script as the
        // database has them: dates and numbers in their SQL form, binary
        // values as their bytes' hexadecimal digits.
        opts_.sql_form = true;
        opts_.binary_hex = true;
        opts_.whole_values = true;
        // Numbers are compared as the drivers give them, not read back from
        // their texts.
        opts_.numbers = &numbers_;
        // Most values compare equal by their numbers: a number bound as one
        // comes without its text, made when the value is shown or written.
        opts_.number_texts_later = true;
        do_sql(call_);
        if (!call_.ok) {
            std::string err = call_.msg.empty() ? call_.diag.error : call_.msg;
            close("do_tablist_comp");
            return err.empty() ? "the statement gave no result" : err;
        }
        if (!call_.stmt) return "the statement gave no result";
        const result_buffers& described = call_.stmt->result;
        cols_ = described.col_count;
        types_.assign(static_cast<std::size_t>(cols_) + 1, 0);
        padded_.assign(static_cast<std::size_t>(cols_) + 1, 0);
        classed_.assign(static_cast<std::size_t>(cols_) + 1, 0);
        forms_.assign(static_cast<std::size_t>(cols_) + 1, later_text::bound);
        for (int i = 1; i <= cols_; ++i) {
            const auto k = static_cast<std::size_t>(i);
            types_[k] = described.cols[k].sql_type;
            // A binary column whose values come with their storage class:
            // SQLite's declared BLOB, which holds texts and numbers too.
            classed_[k] = is_binary_type(types_[k]) && call_.stmt->values_marked(k) ? 1 : 0;
            padded_[k] = text_rule_of(dbnum, types_[k]).padded ? 1 : 0;
            forms_[k] = later_text_of(*call_.stmt, i);
        }
        return "";
    }

    // fetch_row (row filled), fetch_end, or a failure with err set.
    int next(dc_row& row, std::string& err) {
        if (!hold_files_) drop_files();
        if (!ahead_) return read_row(row, err, files_, &ui_, fetch_time, copy_time);
        return next_ahead(row, err);
    }

    void close(const std::string& label) {
        stop_reading_ahead();
        if (call_.stmt) finish_statement(call_.dbnum, call_.stmt, label, true);
    }
    // Long values fetched to files stay until the reader goes, also those
    // of earlier rows: for rows the compare holds in memory.
    void hold_files() { hold_files_ = true; }
    int cols() const { return cols_; }
    // Where the fetch calls' and the row copies' seconds are added; none
    // while the debug trace is off.
    double* fetch_time = nullptr;
    double* copy_time = nullptr;
    // The ODBC type of result column i.
    int sql_type(int i) const { return types_[static_cast<std::size_t>(i)]; }
    bool values_classed(int i) const { return classed_[static_cast<std::size_t>(i)] != 0; }

  private:
    // One row read ahead, with the long-value files its values are kept in
    // (those the reader removes), or the end or a failure.
    struct ahead_row {
        int status = fetch_end;
        std::string err;
        dc_row row;
        std::vector<std::string> files;
    };

    // Fetches the next row into row; the files of its long values are added
    // to files. ui: the status line's, none on the worker.
    int read_row(dc_row& row, std::string& err, std::vector<std::string>& files, const wait_ui* ui,
                 double* fetch_secs, double* copy_secs) {
        if (!call_.stmt) return fetch_end;
        int st = fetch_end;
        {
            phase_timer t(fetch_secs);
            st = fetch_next_row(call_.dbnum, *call_.stmt, cols_, err, ui, opts_);
        }
        if (st == fetch_end) return fetch_end;
        if (st != fetch_row) {
            if (err.empty())
                err = st == fetch_error_row ? call_.stmt->result.value(1) : call_.stmt->diag.error;
            if (err.empty()) err = "the fetch failed";
            return st == fetch_error_row ? fetch_failed : st;
        }
        phase_timer t(copy_secs);
        result_buffers& fetched = call_.stmt->result;
        row.resize(static_cast<std::size_t>(cols_) + 1);
        for (int i = 1; i <= cols_; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const value_kind kind = fetched.kind(i);
            dc_value& v = row[k];
            v.null = kind == value_kind::null;
            v.file = kind == value_kind::file;
            v.bytes = kind == value_kind::bytes;
            v.number =
                k < numbers_.size() && kind == value_kind::text ? numbers_[k] : native_value{};
            v.take_fetched(fetched.row[k],
                           opts_.number_texts_later && v.number.what != native_value::kind::none &&
                               fetched.row[k].empty(),
                           forms_[k]);
            if (v.null) v.text_to_change().clear();
            // A CHAR's value is its text without the pad, whether or not
            // its driver hands the pad over: so it is matched, compared and
            // written into the script.
            if (padded_[k] && !v.null && !v.file)
                v.text_to_change().resize(without_trailing_blanks(v.text()).size());
            if (v.file) {
                std::string& path = v.text_to_change();
                if (path.rfind(file_value_marker, 0) == 0) path.erase(0, file_value_marker.size());
                if (!keep_files_) files.push_back(path);
            }
        }
        return fetch_row;
    }

    // The next row read ahead: the first read here, the rest by the worker.
    int next_ahead(dc_row& row, std::string& err) {
        if (!started_) {
            started_ = true;
            const int st = read_row(row, err, files_, &ui_, fetch_time, copy_time);
            if (st != fetch_row) {
                last_status_ = st;
                last_err_ = err;
                return st;
            }
            handed_ = 1;
            opts_.read_ahead = true;
            queue_.start(
                [this](ahead_row& r, std::size_t& bytes) {
                    r.err.clear();
                    try {
                        r.status = read_row(r.row, r.err, r.files, nullptr,
                                            fetch_time ? &ahead_fetch_secs_ : nullptr,
                                            copy_time ? &ahead_copy_secs_ : nullptr);
                    } catch (const std::exception& e) {
                        r.status = fetch_failed;
                        r.err = e.what();
                    }
                    if (r.status != fetch_row) return false;
                    for (std::size_t k = 1; k < r.row.size(); ++k) bytes += r.row[k].held_bytes();
                    return true;
                },
                ahead_limits);
            return st;
        }
        ahead_row* r = last_status_ == fetch_row ? queue_.next() : nullptr;
        if (!r) {
            // Asked again after the end or a failure.
            err = last_err_;
            return last_status_;
        }
        // The row handed out before goes back into the chunk, to be read
        // into again with its strings' room.
        row.swap(r->row);
        files_.insert(files_.end(), r->files.begin(), r->files.end());
        r->files.clear();
        err = r->err;
        if (r->status == fetch_row) {
            show_rows_fetched(&ui_, ++handed_);
        } else {
            last_status_ = r->status;
            last_err_ = r->err;
        }
        return r->status;
    }

    // Ends the reading ahead: the worker stops after its current fetch, the
    // rows it read and never handed out go, with their files.
    void stop_reading_ahead() {
        queue_.stop([](ahead_row& r) { remove_files(r.files); });
        if (fetch_time) *fetch_time += ahead_fetch_secs_;
        if (copy_time) *copy_time += ahead_copy_secs_;
        ahead_fetch_secs_ = ahead_copy_secs_ = 0;
        started_ = false;
        opts_.read_ahead = false;
        handed_ = 0;
        last_status_ = fetch_row;
        last_err_.clear();
    }

    static void remove_files(std::vector<std::string>& files) {
        for (const std::string& f : files) std::remove(f.c_str());
        files.clear();
    }
    void drop_files() { remove_files(files_); }

    // The values of the statement's markers, the reader's own.
    statement_parm_values values_;
    sql_call call_;
    wait_ui ui_;
    fetch_options opts_;
    std::vector<native_value> numbers_;  // the current row's, beside its texts
    int cols_ = 0;
    std::vector<int> types_;
    std::vector<char> padded_;       // per column: a CHAR, its pad dropped
    std::vector<char> classed_;      // per column: dc_column::values_classed
    std::vector<later_text> forms_;  // per column: how a number's text left for later is made
    bool keep_files_ = false;
    bool hold_files_ = false;
    std::vector<std::string> files_;
    // Reading ahead: asked for at open; the rows the worker reads; the
    // caller's thread alone: the first row read, the rows handed out, the
    // end or failure handed out (fetch_row until then).
    bool ahead_ = false;
    read_ahead_queue<ahead_row> queue_;
    bool started_ = false;
    std::int64_t handed_ = 0;
    int last_status_ = fetch_row;
    std::string last_err_;
    // The worker's fetch and copy seconds, added to fetch_time and
    // copy_time when it has stopped.
    double ahead_fetch_secs_ = 0, ahead_copy_secs_ = 0;
};

struct side_state {
    int index = 0;  // 0 or 1
    datacomp_side* opt = nullptr;
    std::string desc;
    dc_side_info info;
    std::vector<std::string> key_items;  // as listed
    std::vector<char> key_class;
    int positions = 0;  // compared-column positions of this side's list
    std::string select;
    // The SELECT that reads one row again by its key: this text, then the
    // condition on the key, made for each row's values (reselect_sql).
    std::string reselect_head;
    // Per key: its column as SQL text and its parameter marker.
    std::vector<key_term> key_terms;
    // select as the parts of the SQLite table it reads (table_sql empty when
    // the side is no such table).
    sqlite_table_read table_read;
    side_reader reader;
    dc_row row;
    bool ended = false;
    std::vector<dc_value> prev_key;  // the key of the row fetched last
    std::int32_t rows = 0;
    // The side's rows read whole and sorted by the compare itself, since
    // its database delivered them in another key order; taken in turn.
    bool sorted = false;
    std::vector<dc_row> held;
    std::size_t next_held = 0;
};

// A side that reads a SQLite table whole ("Select * from" it, then rest):
// its query as the table's parts, with what the table's catalog says each
// column may hold. Empty for any other side.
sqlite_table_read sqlite_side_read(int dbnum, const std::string& typed, const std::string& selsql,
                                   const std::string& qualname, const dc_side_info& info,
                                   const std::string& rest) {
    sqlite_table_read r;
    if (dbms_of(dbnum) != "?" || selsql != "Select * from " + qualname) return r;
    const std::vector<typed_name_part> parts = split_typed_name(dbnum, typed);
    if (parts.size() > 2) return r;
    r.catalog = read_sqlite_column_classes(dbnum, parts.size() == 2 ? parts[0].text : "",
                                           parts.back().text);
    if (r.catalog.empty()) return r;
    for (std::size_t c = 1; c < info.cols.size(); ++c) r.columns.push_back(info.cols[c].name);
    r.table_sql = qualname;
    r.rest = rest;
    return r;
}

struct stop_run {
    std::string message;
};

// A side whose rows do not come in the compare's key order: the merge
// starts again with that side's rows sorted by the compare.
struct key_disorder {
    int side = 0;
    std::string message;
};

std::string now_text() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// SQLite's driver steps through a result row by row (StepAPI) only outside
// a transaction; in manual-commit mode every statement opens one, and the
// driver then reads a whole SELECT into memory before its first row. While
// the compare reads its sides, a SQLite connection in manual-commit mode
// with no uncommitted changes runs in autocommit mode (which ends the
// driver's read transaction), and goes back to manual-commit mode after.
// A connection with uncommitted changes keeps its transaction, so the
// compare sees those changes.
class sqlite_streaming {
  public:
    sqlite_streaming() = default;
    sqlite_streaming(const sqlite_streaming&) = delete;
    sqlite_streaming& operator=(const sqlite_streaming&) = delete;
    ~sqlite_streaming() { end(); }

    void begin(int dbnum) {
        if (!valid_dbnum(dbnum) ||
            std::find(switched_.begin(), switched_.end(), dbnum) != switched_.end())
            return;
        const conn_info& c = conns[dbnum];
        if (!c.hdbc || !c.txn_mode || c.txn_stmts > 0 || c.txn_rows > 0 || !driver_is_sqlite(dbnum))
            return;
        if (SQL_SUCCEEDED(set_autocommit(c.hdbc, SQL_AUTOCOMMIT_ON))) switched_.push_back(dbnum);
    }
    void end() {
        for (int dbnum : switched_)
            if (conns[dbnum].hdbc &&
                !SQL_SUCCEEDED(set_autocommit(conns[dbnum].hdbc, SQL_AUTOCOMMIT_OFF)))
                report_error("compare_data", "The connection " + conns[dbnum].conn_name +
                                                 " could not go back to transaction mode");
        switched_.clear();
    }

  private:
    static SQLRETURN set_autocommit(SQLHDBC dbc, SQLULEN value) {
        return SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value),
                                 SQL_IS_UINTEGER);
    }
    std::vector<int> switched_;
};

class compare_engine {
  public:
    compare_engine(const datacomp_options& options, const dc_run& run) : run_(run), o_(options) {}
    dc_outcome go();

  private:
    void status(const std::string& text) {
        if (run_.status) run_.status->set_text(text);
    }
    [[noreturn]] void fail(const std::string& msg) { throw stop_run{msg}; }
    double elapsed() const {
        const double s = std::chrono::duration<double>(clock_type::now() - start_).count();
        return s <= 0 ? 0.1 : s;
    }
    std::string secs_text() const {
        float s = static_cast<float>(elapsed());
        return format_secs(s);
    }
    std::string rate_text(std::int32_t n) const {
        return std::to_string(static_cast<long long>(n / elapsed()));
    }
    // A line of the report; a failure ends the run.
    void write_report(const std::string& text) {
        if (keep_report(text)) return;
        const std::string err = std::move(report_lost_);
        report_lost_.clear();
        fail("The compare report could not be written: " + err);
    }
    // The same where the run ends anyway (its last lines): a failure is
    // kept in report_lost_ and said with the outcome. False on failure.
    bool keep_report(const std::string& text) {
        if (!report_.is_open() || report_failed_) return true;
        phase_timer t(timed(timing_.report));
        const std::string err = report_.write(text);
        if (err.empty()) return true;
        report_failed_ = true;
        report_lost_ = err;
        report_error("write_report", err);
        return false;
    }
    void refuse_options();
    std::string file_clash() const;
    void describe_sides();
    void lookup_key(side_state& s);
    void write_head();
    void read_columns(side_state& s);
    void open_outputs();
    void open_scripts();
    void open_side(side_state& s);
    // The class each key is ordered and matched by on both sides, once both
    // SELECTs are open.
    void set_key_order();
    // Reads the side's rows whole and sorts them by the compare's key order.
    void read_sorted(side_state& s);
    // Starts the merge again, from empty outputs, with the side that came
    // out of order read whole and sorted; fails when that cannot be exact.
    void restart_merge(const key_disorder& d);
    bool fetch(side_state& s);
    std::vector<dc_value> key_of(const side_state& s, const dc_row& row) const;
    int compare_key_rows(const dc_row& r1, const dc_row& r2) const;
    // -1, 0 or 1: two keys (the values of the key columns, in key order)
    // by the compare's key order.
    int compare_key_lists(const dc_row& r1, const std::vector<int>& keys1, const dc_row& r2,
                          const std::vector<int>& keys2) const;
    void note_types(side_state& s);
    // The pair's statement into the script files, updating the columns
    // flagged; fails the run when a file cannot be written.
    void write_script(const dc_row_result& r, const dc_row& r1, const dc_row& r2,
                      const std::vector<char>& columns);
    std::string handle_step(bool has1, bool has2, const std::vector<dc_value>& key,
                            std::int32_t id1, std::int32_t id2, bool second_pass);
    // A line of the difference file; fails the run when it cannot be
    // written. The first pass of a two-pass compare keeps side 2's key.
    void write_diff(const std::string& line, bool has2, bool second_pass);
    void merge();
    // The side's SELECT of the row with these key values, and the values
    // its markers take. own_form: the values are as the side's own driver
    // wrote them. Otherwise a key part is also found as the compare matches
    // it where the DBMS's "=" is stricter, and loose gets the class it is
    // checked by: a date or time of SQLite, which holds the text it was
    // given, by the instant it names ('S': another DBMS's driver writes
    // 2024-01-01 00:00:00.5 as 2024-01-01 00:00:00.500000); a text of
    // SQLite or PostgreSQL in a case-blind compare without regard to case
    // ('C': the pair of a and A wrote the other side's key).
    std::string reselect_sql(const side_state& s, const std::vector<dc_value>& key, bool own_form,
                             std::vector<dc_value>& parms, std::vector<char>& loose) const;
    // Whether the key of the side's row is the key given, each loose key
    // part compared as the compare matches keys.
    bool is_row_of_key(const side_state& s, const std::vector<dc_value>& key,
                       const std::vector<char>& loose) const;
    void wait_before_second_pass();
    void second_pass(const std::string& input, std::int32_t expected);
    bool let_events_run(std::int32_t n);
    std::string summary() const;

    const dc_run& run_;
    // The run's own copy: a table side without a key gets its primary key.
    datacomp_options o_;
    std::array<side_state, 2> side_;
    sqlite_streaming streaming_;
    dc_row_rules rules_;
    std::vector<dc_position> positions_;
    // Per key: the class both sides' values are ordered and matched by.
    std::vector<char> key_order_;
    // Per key: whether trailing blanks count for nothing in its matching
    // and order (the target's key column's rule).
    std::vector<char> key_blanks_ignored_;
    // Said in the result and the report when a side was sorted by the
    // compare.
    std::string order_note_;
    std::vector<char> differs_;
    dc_script script_;
    dc_output report_, diff_;
    bool report_failed_ = false;
    std::string report_lost_;  // why the report's last lines were not written
    bool merge_started_ = false, aborted_ = false, limit_reached_ = false;
    std::int32_t compared_ = 0, diffs_ = 0;
    // Pairs of the first pass of a two-pass compare that only the script
    // takes for different (case_only_status).
    std::int32_t case_only_ = 0;
    // Side 2's own key of each pair of the first pass's difference file,
    // line by line (empty where side 2 had no row): its driver may write
    // the key in another form than side 1's, which the file holds.
    std::vector<std::vector<dc_value>> first_pass_keys2_;
    run_timing timing_;
    bool timing_on_ = false;
    double* timed(double& total) { return timing_on_ ? &total : nullptr; }
    clock_type::time_point start_ = clock_type::now(), last_pump_ = clock_type::now();
};

void compare_engine::refuse_options() {
    const bool query1 = !o_.side[0].is_table, query2 = !o_.side[1].is_table;
    if (o_.twopass && (query1 || query2))
        fail("Two-pass mode cannot be specified if you are comparing queries");
    if (o_.twopass && !o_.gendiff) fail("Two-pass mode needs the difference file: turn on gendiff");
    if (!o_.diff_file_in.empty() && (query1 || query2))
        fail(
            "A compare from a difference file needs two tables: a query side cannot be "
            "read again by key");
    if (o_.genscript < 0 || o_.genscript > 2)
        fail("genscript must be 0 (no script), 1 or 2, not " + std::to_string(o_.genscript));
    if (o_.genscript != 0 && !o_.side[static_cast<std::size_t>(o_.genscript - 1)].is_table)
        fail("A synchronisation script cannot change a query: side " +
             std::to_string(o_.genscript) + " must be a table");
    if (o_.rpt && o_.rptfile.empty()) fail("Report file not specified");
    if (!o_.diff_file_in.empty() && o_.diff_file.empty()) fail("Difference file not specified");
    if (std::string why = file_clash(); !why.empty()) fail(why);
}

// The files the compare writes must not name each other, the difference
// file it reads (the new difference file may replace it: that file is read
// whole first), the running script or the batch log.
std::string compare_engine::file_clash() const {
    std::vector<run_file> outputs;
    if (o_.rpt) outputs.push_back({"report file", o_.rptfile});
    if (o_.gendiff || o_.twopass || !o_.diff_file_in.empty())
        outputs.push_back({"difference file", o_.diff_file});
    static const char* const script_roles[] = {"script file", "script file for updates",
                                               "script file for inserts",
                                               "script file for deletes"};
    for (std::size_t f = 0; o_.genscript != 0 && f < o_.genfile.size(); ++f)
        if (f == 0 || o_.sep_files) outputs.push_back({script_roles[f], o_.genfile[f]});
    std::vector<run_file> read = batch_job_files();
    if (!o_.diff_file_in.empty() && !same_file(o_.diff_file_in, o_.diff_file))
        read.insert(read.begin(), {"difference file read", o_.diff_file_in});
    return output_clash(outputs, read);
}

void compare_engine::describe_sides() {
    for (side_state& s : side_) {
        const datacomp_side& d = *s.opt;
        const std::string conn = conns[s.info.dbnum].conn_name;
        s.desc = d.is_table ? d.tab + " in database " + conn
                            : "\"" + flatten_text(d.query, 200) + "\" against " + conn;
        // The resync script names the table as typed, quoted where it
        // needs it.
        s.info.table_sql =
            d.is_table ? quote_typed_table(run_.user.catalog.names, s.info.dbnum, d.tab) : "";
    }
}

void compare_engine::lookup_key(side_state& s) {
    datacomp_side& d = *s.opt;
    if (!d.is_table || !trim_blanks(d.pk).empty()) return;
    std::string owner, name, catalog, full = d.tab;
    const primary_key key =
        get_primary_key(s.info.dbnum, owner, name, catalog,
                        sysq_ui{run_.status, nullptr, run_.user.catalog}, true, full);
    write_debug("comp_data", owner, name, catalog);
    std::string list;
    for (const std::string& col : key.cols)
        list = append_sep(list, quote_name(run_.user.catalog.names, s.info.dbnum, col, false, true),
                          ",");
    d.pk = list;
}

void compare_engine::write_head() {
    if (!report_.is_open()) return;
    std::vector<std::string> l{rule};
    for (const side_state& s : side_) {
        const datacomp_side& d = *s.opt;
        l.push_back((s.index == 0 ? "Comparing: " : "To: ") + s.desc);
        l.push_back("Primary Key: " + d.pk);
        if (d.is_table) l.push_back("Filter Rows: " + d.filter);
        l.push_back("Columns: " + (d.cols.empty() ? std::string("all") : d.cols));
        if (d.cols.find('*') != std::string::npos)
            l.push_back("(note: columns prefixed with * are not compared)");
    }
    if (o_.case_sensitive) {
        l.push_back("Texts are compared with regard to case");
    } else {
        l.push_back(std::string("Texts are compared without regard to case") +
                    (o_.genscript != 0
                         ? "; the script also makes texts that differ only in case the same"
                         : ""));
    }
    if (o_.genscript != 0) {
        l.push_back("Generating script file to make table " + std::to_string(o_.genscript) +
                    " the same as table " + std::to_string(3 - o_.genscript));
        l.push_back("Script file is: " + o_.genfile[script_all]);
        if (o_.sep_files) {
            l.push_back("Script file for updates is: " + o_.genfile[script_updates]);
            l.push_back("Script file for inserts is: " + o_.genfile[script_inserts]);
            l.push_back("Script file for deletes is: " + o_.genfile[script_deletes]);
        }
        if (o_.append) l.push_back("Note: SQL will be appended to script file");
    }
    if (o_.twopass) {
        l.push_back("Two-Pass compare has been selected");
        l.push_back("Two-Pass delay period is " + std::to_string(o_.twopass_delay) + " secs");
    }
    if (o_.gendiff) l.push_back("Difference file: " + o_.diff_file);
    if (!o_.diff_file_in.empty()) l.push_back("Difference file in: " + o_.diff_file_in);
    if (o_.ignore_tstamp_scale) l.push_back("Differences in timestamp scale will be ignored");
    l.push_back("Run at " + now_text());
    l.push_back(rule);
    std::string block;
    for (std::size_t i = 0; i < l.size(); ++i) block += (i ? crlf : "") + l[i];
    write_report(block);
}

void compare_engine::read_columns(side_state& s) {
    const datacomp_side& d = *s.opt;
    const int dbnum = s.info.dbnum;
    status("Getting column list for " + s.desc);
    std::string catalog;
    const std::string tname =
        d.is_table ? quote_typed_table(run_.user.catalog.names, dbnum, d.tab) : "(" + d.query + ")";
    const table_columns columns =
        get_colinfo(dbnum, tname, "", "", catalog, "", "",
                    sysq_ui{run_.status, nullptr, run_.user.catalog}, true, true, false, "", true);
    // A table the database could not be asked about (locked, busy) is not
    // a missing one: the driver's words say why.
    if (columns.empty() && !columns.error.empty() && !colinfo_table_missing(columns.error))
        fail("Cannot read the columns of table " + s.desc + ": " +
             flatten_text(columns.error, 500));
    if (columns.empty()) fail("Cannot find table " + s.desc);
    s.info.cols.assign(1, dc_column{});
    for (int c = 1; c <= columns.count(); ++c) {
        const col_info& ci = columns.cols[static_cast<std::size_t>(c)];
        dc_column col;
        col.name = ci.col_name;
        col.type = ci.col_type;
        col.type_class =
            get_type_class(col_type_rev(conns[dbnum].profile_group, ci.col_type, false));
        col.sql_name = quote_name(run_.user.catalog.names, dbnum, ci.col_name);
        s.info.cols.push_back(std::move(col));
    }
    const std::string& selsql = columns.selsql;
    auto find_col = [&](const std::string& item) {
        const std::string name = unquote_ident(dbnum, item);
        for (std::size_t c = 1; c < s.info.cols.size(); ++c)
            if (iequals(s.info.cols[c].name, name)) return static_cast<int>(c);
        return 0;
    };
    s.key_items = spec_text::name_items(d.pk);
    if (s.key_items.empty()) fail("Primary key columns not specified for table " + s.desc);
    if (s.index == 1 && s.key_items.size() != side_[0].key_items.size())
        fail("The tables have a different number of primary key columns specified");
    // Each key column by the name the table gives it, quoted for the
    // connection: a name given in quotes or holding a reserved word is one
    // column in the statements too.
    std::vector<std::string> key_names;
    s.key_terms.clear();
    for (const std::string& item : s.key_items) {
        const int c = find_col(item);
        if (c == 0) fail("Cannot find PK column " + item + " in table " + s.desc);
        s.info.keys.push_back(c);
        const dc_column& col = s.info.cols[static_cast<std::size_t>(c)];
        key_names.push_back(col.sql_name);
        // An Oracle DATE key takes the caller's TO_DATE choice.
        s.key_terms.push_back(
            {col.sql_name, false, load_param_marker(dbnum, col.type, run_.key_todate)});
    }
    std::string order;
    for (std::size_t k = 0; k < key_names.size(); ++k) {
        const dc_column& c = s.info.cols[static_cast<std::size_t>(s.info.keys[k])];
        const char cls = get_type_class(col_type_rev(conns[dbnum].profile_group, c.type, false));
        order =
            append_sep(order,
                       !d.orderby.empty() && cls == 'C' ? replace_all(d.orderby, ":", key_names[k])
                                                        : key_names[k],
                       ",");
    }
    std::vector<int> map;
    if (!trim_blanks(d.cols).empty()) {
        for (const std::string& item : spec_text::name_items(d.cols)) {
            if (!item.empty() && item[0] == '*') {
                map.push_back(0);
                continue;
            }
            const int c = find_col(item);
            if (c == 0) fail("Cannot find column " + item + " in table " + s.desc);
            map.push_back(c);
        }
    } else {
        for (std::size_t c = 1; c < s.info.cols.size(); ++c) map.push_back(static_cast<int>(c));
    }
    s.positions = static_cast<int>(map.size());
    if (positions_.size() < map.size()) positions_.resize(map.size());
    for (std::size_t p = 0; p < map.size(); ++p)
        (s.index == 0 ? positions_[p].col1 : positions_[p].col2) = map[p];
    if (d.is_table) {
        const std::string where = trim_blanks(d.filter).empty() ? "" : " where " + d.filter;
        s.select = selsql + where + " order by " + order;
        s.table_read = sqlite_side_read(dbnum, d.tab, selsql, columns.qualname, s.info,
                                        where + " order by " + order);
        // The filter in parentheses: its own "or" must not swallow the key.
        s.reselect_head =
            selsql + " where " + (where.empty() ? "" : "(" + trim_blanks(d.filter) + ") and ");
    } else {
        s.select = d.query;
    }
}

void compare_engine::open_outputs() {
    if (o_.gendiff) {
        const std::string err = diff_.open("difference file", o_.diff_file, false, true);
        if (!err.empty()) fail(err);
    }
    open_scripts();
}

void compare_engine::open_scripts() {
    if (o_.genscript == 0) return;
    script_.genscript = o_.genscript;
    script_.sep_files = o_.sep_files;
    script_.delim = run_.user.stmt_delim;
    const std::string heading =
        utc_script_heading(dbms_of(side_[static_cast<std::size_t>(o_.genscript - 1)].info.dbnum),
                           dbms_of(side_[static_cast<std::size_t>(2 - o_.genscript)].info.dbnum));
    for (int f = 0; f < 4; ++f) {
        if (f > 0 && !o_.sep_files) break;
        const std::string& name = o_.genfile[static_cast<std::size_t>(f)];
        if (name.empty()) fail("Script file not specified");
        const std::string err = script_.files[static_cast<std::size_t>(f)].open(
            "script file", name, o_.append, run_.user.unicode);
        if (!err.empty()) fail(err);
        if (!heading.empty())
            script_.files[static_cast<std::size_t>(f)].set_heading(heading + script_.delim);
    }
}

void compare_engine::open_side(side_state& s) {
    status("Getting data for " + s.desc);
    s.reader.fetch_time = timed(timing_.fetch[s.index]);
    s.reader.copy_time = timed(timing_.copy[s.index]);
    // Each side reads ahead on a worker of its own where the sides are two
    // connections (one connection runs one statement at a time), and where
    // long values are not compared: each of those is a file written, and
    // the files of the rows read ahead of a compare that stops early would
    // be written for nothing.
    const bool ahead = side_[0].info.dbnum != side_[1].info.dbnum && !o_.blobs;
    const std::string err =
        s.reader.open(s.info.dbnum, s.select, o_.maxrows, o_.blobs, run_, {},
                      s.table_read.table_sql.empty() ? nullptr : &s.table_read, ahead);
    if (!err.empty()) fail("Error reading table " + s.desc + ": " + err);
    if (s.reader.cols() != static_cast<int>(s.info.cols.size()) - 1)
        fail("Error reading table " + s.desc + ": the SELECT gives " +
             std::to_string(s.reader.cols()) + " columns where the table has " +
             std::to_string(s.info.cols.size() - 1));
    note_types(s);
    s.key_class.clear();
    for (int k : s.info.keys)
        s.key_class.push_back(key_class_of(s.info.cols[static_cast<std::size_t>(k)]));
    if (s.sorted) read_sorted(s);
}

void compare_engine::set_key_order() {
    key_order_.clear();
    key_blanks_ignored_.clear();
    const side_state& target = side_[static_cast<std::size_t>(rules_.target - 1)];
    for (std::size_t k = 0; k < side_[0].key_class.size(); ++k) {
        key_order_.push_back(merge_key_class(side_[0].key_class[k], side_[1].key_class[k]));
        const auto c = static_cast<std::size_t>(target.info.keys[k]);
        key_blanks_ignored_.push_back(target.info.cols[c].blanks_ignored ? 1 : 0);
    }
}

void compare_engine::read_sorted(side_state& s) {
    status("Sorting the rows of " + s.desc + " by the compare's key order");
    s.reader.hold_files();
    s.held.clear();
    s.next_held = 0;
    for (;;) {
        dc_row row;
        std::string err;
        const int st = s.reader.next(row, err);
        if (st == fetch_end) break;
        if (st != fetch_row) fail("Error fetching data for " + s.desc + crlf + err);
        s.held.push_back(std::move(row));
        if (let_events_run(static_cast<std::int32_t>(s.held.size())) && abort_flag) {
            aborted_ = true;
            return;
        }
    }
    const std::vector<int>& keys = s.info.keys;
    std::stable_sort(s.held.begin(), s.held.end(), [&](const dc_row& x, const dc_row& y) {
        return compare_key_lists(x, keys, y, keys) < 0;
    });
}

void compare_engine::restart_merge(const key_disorder& d) {
    side_state& s = side_[static_cast<std::size_t>(d.side)];
    // The first maxrows rows of a side are those of its database's order:
    // sorted here they would be other rows than the other side's.
    if (s.sorted || o_.maxrows != 0)
        fail(d.message + ". The compare cannot put both sides in one key order (" +
             (s.sorted ? "the sorted rows are out of order"
                       : "maxrows reads only the first rows of each side") +
             "): no script is written");
    const std::string note = d.message + ": the compare read them again and sorted them itself";
    write_debug("compare_data", note);
    order_note_ = append_sep(order_note_, note, crlf);
    s.sorted = true;
    // Everything of the merge so far goes: it paired rows in an order the
    // side does not have.
    for (side_state& x : side_) {
        x.reader.close(x.index == 0 ? "do_tablist_comp1" : "do_tablist_comp2");
        x.ended = false;
        x.prev_key.clear();
        x.rows = 0;
        x.held.clear();
        x.next_held = 0;
    }
    compared_ = diffs_ = case_only_ = 0;
    first_pass_keys2_.clear();
    script_.insert_cols = {};
    for (dc_output& f : script_.files) f.discard();
    script_.discard_held();
    diff_.discard();
    if (report_.is_open()) {
        report_.discard();
        const std::string err =
            report_.open("report file", o_.rptfile, o_.append, run_.user.unicode);
        if (!err.empty()) fail(err);
        write_head();
        write_report(order_note_ + crlf + rule);
    }
    open_outputs();
    if (run_.grids)
        run_.grids->begin(side_[0].info.cols, side_[1].info.cols, positions_, side_[0].info.keys,
                          side_[1].info.keys, side_[0].desc, side_[1].desc);
    for (side_state& x : side_) {
        open_side(x);
        if (aborted_) return;
    }
    query_running = false;
    status("Running compare....");
}

// The result's type code of each column, which the script's literals read.
void compare_engine::note_types(side_state& s) {
    for (std::size_t c = 1; c < s.info.cols.size() && static_cast<int>(c) <= s.reader.cols(); ++c) {
        dc_column& col = s.info.cols[c];
        col.sql_type = s.reader.sql_type(static_cast<int>(c));
        col.values_classed = s.reader.values_classed(static_cast<int>(c));
        col.blanks_ignored = text_rule_of(s.info.dbnum, col.sql_type).blanks_ignored;
    }
}

std::vector<dc_value> compare_engine::key_of(const side_state& s, const dc_row& row) const {
    std::vector<dc_value> key;
    for (int k : s.info.keys) key.push_back(row[static_cast<std::size_t>(k)]);
    return key;
}

int compare_engine::compare_key_rows(const dc_row& r1, const dc_row& r2) const {
    return compare_key_lists(r1, side_[0].info.keys, r2, side_[1].info.keys);
}

int compare_engine::compare_key_lists(const dc_row& r1, const std::vector<int>& keys1,
                                      const dc_row& r2, const std::vector<int>& keys2) const {
    for (std::size_t k = 0; k < keys1.size(); ++k) {
        const int c = compare_keys(r1[static_cast<std::size_t>(keys1[k])],
                                   r2[static_cast<std::size_t>(keys2[k])], key_order_[k],
                                   rules_.mode, key_blanks_ignored_[k] != 0);
        if (c != 0) return c;
    }
    return 0;
}

std::string key_display(const std::vector<dc_value>& key) {
    std::string t;
    for (std::size_t i = 0; i < key.size(); ++i)
        t += (i ? "+" : "") + (key[i].null ? std::string("(null)") : key[i].text());
    return t;
}

bool compare_engine::fetch(side_state& s) {
    if (s.sorted) {
        if (s.next_held >= s.held.size()) {
            s.ended = true;
            return false;
        }
        // The row's long values stay in their files until the run ends.
        s.row = std::move(s.held[s.next_held++]);
    } else {
        std::string err;
        const int st = s.reader.next(s.row, err);
        if (st == fetch_end) {
            s.ended = true;
            return false;
        }
        if (st != fetch_row) fail("Error fetching data for " + s.desc + crlf + err);
    }
    ++s.rows;
    phase_timer t(timed(timing_.copy[s.index]));
    const std::vector<int>& keys = s.info.keys;
    if (!s.prev_key.empty()) {
        // Two databases never sort alike: the order each side comes in is
        // checked against the compare's own, which pairs the rows.
        int c = 0;
        for (std::size_t k = 0; k < keys.size() && c == 0; ++k)
            c = compare_keys(s.prev_key[k], s.row[static_cast<std::size_t>(keys[k])], key_order_[k],
                             rules_.mode, key_blanks_ignored_[k] != 0);
        if (c > 0)
            throw key_disorder{s.index, "The rows of " + s.desc +
                                            " do not come in the compare's key order (key " +
                                            key_display(key_of(s, s.row)) + " follows key " +
                                            key_display(s.prev_key) + ")"};
        if (c == 0)
            fail("The key of " + s.desc + " is not unique in the compare: key " +
                 key_display(key_of(s, s.row)) + " comes twice");
    }
    // The row's key is kept for the next row's check and for the outputs;
    // the strings keep their room from row to row.
    s.prev_key.resize(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        s.prev_key[k] = s.row[static_cast<std::size_t>(keys[k])];
    return true;
}

std::string compare_engine::handle_step(bool has1, bool has2, const std::vector<dc_value>& key,
                                        std::int32_t id1, std::int32_t id2, bool second_pass) {
    const dc_row& r1 = side_[0].row;
    const dc_row& r2 = side_[1].row;
    rules_.genscript = o_.genscript;
    const dc_row_result r = [&] {
        phase_timer t(timed(timing_.compare));
        return compare_rows(has1, has2, r1, r2, positions_, side_[0].info.cols, side_[1].info.cols,
                            rules_, differs_);
    }();
    const bool ok = r.code == "ok";
    const bool outputs = !o_.twopass || second_pass;
    if (run_.grids) {
        const dc_step step{has1, has2, &r1, &r2, &differs_, r.code};
        phase_timer t(timed(timing_.grid));
        if (second_pass) {
            if (id1 > 0) run_.grids->update_step(id1, step);
        } else if (!(ok && o_.showdiff)) {
            id1 = id2 = run_.grids->add_step(step);
        }
    }
    if (ok && !r.case_only.empty()) {
        // Equal to the compare, but the script makes the texts the same.
        if (outputs) {
            write_script(r, r1, r2, r.case_only);
        } else if (diff_.is_open()) {
            ++case_only_;
            write_diff(diff_line(key, id1, id2, case_only_status), has2, second_pass);
        }
    }
    if (!ok) {
        if (!second_pass) ++diffs_;
        if (o_.rpt && outputs) write_report(report_line(r.status_text, key, r.detail));
        if (outputs && o_.genscript != 0) {
            if (r.case_only.empty()) {
                write_script(r, r1, r2, differs_);
            } else {
                std::vector<char> both = differs_;
                for (std::size_t p = 0; p < both.size() && p < r.case_only.size(); ++p)
                    both[p] = static_cast<char>(both[p] || r.case_only[p]);
                write_script(r, r1, r2, both);
            }
        }
        if (diff_.is_open()) {
            phase_timer t(timed(timing_.events));
            write_diff(diff_line(key, id1, id2, r.status_text), has2, second_pass);
        }
    }
    return r.code;
}

void compare_engine::write_diff(const std::string& line, bool has2, bool second_pass) {
    const std::string err = diff_.write(line);
    if (!err.empty()) {
        report_error("write_script", err);
        fail(err);
    }
    if (o_.twopass && !second_pass)
        first_pass_keys2_.push_back(has2 ? side_[1].prev_key : std::vector<dc_value>{});
}

void compare_engine::write_script(const dc_row_result& r, const dc_row& r1, const dc_row& r2,
                                  const std::vector<char>& columns) {
    phase_timer t(timed(timing_.script));
    const std::string err =
        compare_data_sql(script_, r, r1, r2, {side_[0].info, side_[1].info}, positions_, columns);
    if (!err.empty()) {
        report_error("write_script", err);
        fail(err);
    }
}

bool compare_engine::let_events_run(std::int32_t n) {
    // A row takes microseconds: the clock is read every tenth one.
    if (n % 10 != 0) return false;
    const auto now = clock_type::now();
    if (n % 100 != 0 && now - last_pump_ < std::chrono::milliseconds(50)) return false;
    last_pump_ = now;
    current_host().pump_events();
    return true;
}

void compare_engine::merge() {
    bool fetch1 = true, fetch2 = true;
    side_state &a = side_[0], &b = side_[1];
    for (;;) {
        if (abort_flag) {
            if (o_.twopass &&
                ask("Load has been aborted. Do you wish to continue with the 2nd pass of the "
                    "Compare",
                    msg_buttons::yes_no, msg_answer::no) == msg_answer::yes) {
                abort_flag = false;
                return;
            }
            aborted_ = true;
            return;
        }
        if (fetch1 && !a.ended) fetch(a);
        if (fetch2 && !b.ended) fetch(b);
        if (a.ended && b.ended) return;
        if ((o_.maxrows != 0 && compared_ >= o_.maxrows) ||
            (o_.maxdiffs > 0 && diffs_ >= o_.maxdiffs)) {
            limit_reached_ = true;
            return;
        }
        int c = 0;
        {
            phase_timer t(timed(timing_.compare));
            c = a.ended ? 1 : (b.ended ? -1 : compare_key_rows(a.row, b.row));
        }
        const bool has1 = c <= 0, has2 = c >= 0;
        fetch1 = has1;
        fetch2 = has2;
        ++compared_;
        // The key of the row a side fetched last is its prev_key.
        handle_step(has1, has2, (has1 ? a : b).prev_key, 0, 0, false);
        phase_timer t(timed(timing_.events));
        if (let_events_run(compared_) && compared_ % 100 == 0)
            status("Compared " + std::to_string(compared_) + " rows so far. " +
                   counted(diffs_, "difference") + " found. Elapsed=" + secs_text() + " secs (" +
                   rate_text(compared_) + " rows/sec). ");
    }
}

namespace {

// A LIKE pattern (escape "\") that matches the text and every text the
// compare holds the same without regard to case, beyond what the DBMS's
// LIKE folds: each character beyond ASCII becomes "_" (any one
// character), "%", "_" and "\" are escaped.
std::string case_blind_pattern(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80) {
            // One "_" for the character: its lead byte; the bytes that
            // continue it are left out.
            if ((b & 0xC0) != 0x80) out += '_';
            continue;
        }
        if (b == '%' || b == '_' || b == '\\') out += '\\';
        out += static_cast<char>(b);
    }
    return out;
}

}  // namespace

std::string compare_engine::reselect_sql(const side_state& s, const std::vector<dc_value>& key,
                                         bool own_form, std::vector<dc_value>& parms,
                                         std::vector<char>& loose) const {
    std::vector<key_term> terms = s.key_terms;
    parms.clear();
    loose.assign(terms.size(), 0);
    const literal_syntax dbms = literal_syntax_of(s.info.dbnum);
    const bool sqlite = dbms == literal_syntax::sqlite;
    for (std::size_t k = 0; k < terms.size() && k < key.size(); ++k) {
        terms[k].null = key[k].null;
        if (key[k].null) continue;
        // A REAL that SQLite reads from no decimal text is found by no text
        // bound to the marker: the term holds the literal SQLite reads as it.
        // A key read back from the difference file comes without its number:
        // its column's class says it is one.
        const char cls = s.info.cols[static_cast<std::size_t>(s.info.keys[k])].type_class;
        if (sqlite && (key[k].number.what == native_value::kind::real ||
                       (key[k].number.what == native_value::kind::none && cls == 'N'))) {
            std::string exact = sqlite_exact_literal(key[k].text());
            if (!exact.empty()) {
                terms[k].value = std::move(exact);
                continue;
            }
        }
        parms.push_back(key[k]);
        if (own_form) continue;
        if (sqlite && (cls == 'D' || cls == 'T' || cls == 'S')) {
            terms[k].or_value = "julianday(" + terms[k].name + ") = julianday(?)";
            loose[k] = 'S';
        } else if (cls == 'C' && rules_.mode == dc_text &&
                   (sqlite || dbms == literal_syntax::postgres)) {
            // As text: a PostgreSQL date or time may come here as class C
            // by its type name. SQLite's LIKE and lower() fold ASCII
            // letters only, PostgreSQL's by the database's locale (none
            // beyond ASCII in the C locale): the key's other characters
            // match any one character (case_blind_pattern), and the row
            // read is taken when the compare holds its key the same.
            terms[k].or_value = "cast(" + terms[k].name + " as text) " +
                                (sqlite ? "like" : "ilike") + " ? escape '\\'";
            loose[k] = 'C';
            parms.emplace_back(case_blind_pattern(key[k].text()));
            continue;
        } else {
            continue;
        }
        parms.push_back(key[k]);
    }
    return s.reselect_head + key_match_condition(terms, " = ", " AND ");
}

bool compare_engine::is_row_of_key(const side_state& s, const std::vector<dc_value>& key,
                                   const std::vector<char>& loose) const {
    // julianday counts milliseconds and lower() may fold other letters:
    // the key is compared whole here, by what the column holds as its
    // result describes it (a date or time of PostgreSQL by its instant).
    for (std::size_t k = 0; k < loose.size() && k < key.size(); ++k) {
        if (!loose[k]) continue;
        const auto c = static_cast<std::size_t>(s.info.keys[k]);
        const char cls = loose[k] == 'S' ? 'S' : key_class_of(s.info.cols[c]);
        if (compare_keys(s.row[c], key[k], cls, rules_.mode) != 0) return false;
    }
    return true;
}

void compare_engine::wait_before_second_pass() {
    for (int s = 1; s <= o_.twopass_delay; ++s) {
        const std::string text = "Waiting " + std::to_string(o_.twopass_delay - s + 1) +
                                 " secs before starting second pass";
        status(text);
        if (s == 1 && o_.rpt) write_report(text + crlf + rule);
        // The windows stay live while we wait.
        const auto until = clock_type::now() + std::chrono::seconds(1);
        while (clock_type::now() < until) {
            current_host().pump_events();
            if (abort_flag) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (abort_flag) {
            aborted_ = true;
            return;
        }
    }
}

void compare_engine::second_pass(const std::string& input, std::int32_t expected) {
    std::int32_t read = 0, now_ok = 0, still = 0, none = 0;
    const bool only_pass = !o_.diff_file_in.empty();
    const auto pass_start = clock_type::now();
    auto pass_secs = [&] {
        const double s = std::chrono::duration<double>(clock_type::now() - pass_start).count();
        return s <= 0 ? 0.1 : s;
    };
    auto rate = [&] { return std::to_string(static_cast<long long>(read / pass_secs())); };
    std::string message;
    try {
        const std::string err = diff_.open("difference file", o_.diff_file, false, true);
        if (!err.empty()) fail(err);
        const std::size_t keys = side_[0].info.keys.size();
        std::size_t pos = 0;
        while (pos < input.size() && !aborted_) {
            std::size_t end = input.find('\n', pos);
            if (end == std::string::npos) end = input.size();
            std::string line = input.substr(pos, end - pos);
            pos = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            line = trim_blanks(line);
            if (line.empty()) continue;
            ++read;
            const std::size_t f1 = line.find(';');
            const std::string key_field = strip_enclosing(trim_blanks(line.substr(0, f1)), '"');
            std::int32_t id1 = 0, id2 = 0;
            if (f1 != std::string::npos) {
                id1 = static_cast<std::int32_t>(spec_text::leading_number(line.substr(f1 + 1)));
                const std::size_t f2 = line.find(';', f1 + 1);
                if (f2 != std::string::npos)
                    id2 = static_cast<std::int32_t>(spec_text::leading_number(line.substr(f2 + 1)));
            }
            const std::vector<dc_value> key = read_diff_key_field(key_field);
            if (key.size() != keys)
                fail("The difference file holds a line with " + std::to_string(key.size()) +
                     " key values where the compare has " + std::to_string(keys) + ": " + line);
            current_host().pump_events();
            if (abort_flag) {
                aborted_ = true;
                break;
            }
            bool has[2] = {false, false};
            // Each side is read again by its own key where the first pass
            // had its row: 2024-01-01 on one side is 2024-01-01 00:00:00
            // on another.
            const auto line_no = static_cast<std::size_t>(read - 1);
            const bool own2 =
                line_no < first_pass_keys2_.size() && !first_pass_keys2_[line_no].empty();
            for (side_state& s : side_) {
                // Every failure of the re-read is an error: a row is missing
                // only when the SELECT finds none.
                const std::string label = s.index == 0 ? "table1" : "table2";
                const std::vector<dc_value>& side_key =
                    s.index == 1 && own2 ? first_pass_keys2_[line_no] : key;
                // The file's key is side 1's own in the first pass's file
                // (or side 2's, for a row side 1 had not); a file of an
                // earlier run says neither.
                const bool own_form = s.index == 1 ? own2 : !only_pass;
                std::vector<dc_value> parms;
                std::vector<char> loose;
                std::string e =
                    s.reader.open(s.info.dbnum, reselect_sql(s, side_key, own_form, parms, loose),
                                  0, o_.blobs, run_, parms);
                if (!e.empty()) fail("Error reading " + label + ": " + e);
                note_types(s);
                int st = s.reader.next(s.row, e);
                while (st == fetch_row && !is_row_of_key(s, side_key, loose))
                    st = s.reader.next(s.row, e);
                if (st != fetch_row && st != fetch_end) fail("Error reading " + label + ": " + e);
                has[s.index] = st == fetch_row;
                s.reader.close(s.index == 0 ? "do_tablist_comp1" : "do_tablist_comp2");
                // Counted as rows read only when this pass is the whole run.
                if (has[s.index] && only_pass) ++s.rows;
            }
            const std::string code = handle_step(has[0], has[1], key, id1, id2, true);
            if (code == "ok")
                ++now_ok;
            else if (code == "none")
                ++none;
            else
                ++still;
            if (read % 10 == 0)
                status("Compare 2nd pass processed " + std::to_string(read) + " of " +
                       std::to_string(expected) + ". Rows now OK=" + std::to_string(now_ok) +
                       ". Elapsed=" + secs_text() + " secs (" + rate() + " rows/sec). ");
            current_host().pump_events();
            if (abort_flag) aborted_ = true;
        }
        if (aborted_)
            message = "Compare 2nd pass aborted after " + std::to_string(read) + " of " +
                      std::to_string(expected) + " rows.";
    } catch (const stop_run& s) {
        message = s.message;
    }
    if (!message.empty() && o_.rpt) keep_report(message + ". Compare aborted");
    if (o_.rpt && report_.is_open() && !report_failed_) {
        float s = static_cast<float>(pass_secs());
        std::string text = rule + crlf + "Compare 2nd pass " +
                           (aborted_ ? "aborted" : (message.empty() ? "complete" : "failed")) +
                           ". Rows Read=" + std::to_string(read) + ". Elapsed=" + format_secs(s) +
                           " secs (" + rate() + " rows/sec). " + crlf +
                           "Number of rows which now compare OK: " + std::to_string(now_ok);
        if (none > 0)
            text += crlf + "***Warning: " + std::to_string(none) +
                    " rows were not present in either table. This is an unusual situation and "
                    "could indicate that some data has been deleted between the two passes, "
                    "or that there is a technical problem within VYX";
        keep_report(text);
    }
    if (!message.empty()) fail(message);
    diffs_ = still;
    if (only_pass) compared_ = read;
}

std::string compare_engine::summary() const {
    const side_state &a = side_[0], &b = side_[1];
    return std::string(aborted_ ? "Compare aborted after " : "Compare completed. ") +
           counted(compared_, "row") + " compared. " + counted(diffs_, "difference") +
           " found. Rows read=(" + std::to_string(a.rows) + "," + std::to_string(b.rows) +
           "). Elapsed=" + secs_text() + " secs (" + rate_text(compared_) + " rows/sec). ";
}

dc_outcome compare_engine::go() {
    dc_outcome out;
    status("Initializing compare....");
    for (int i = 0; i < 2; ++i) {
        side_state& s = side_[static_cast<std::size_t>(i)];
        s.index = i;
        s.opt = &o_.side[static_cast<std::size_t>(i)];
        s.info.dbnum = find_dbs(s.opt->dbs);
        if (s.info.dbnum == 0) {
            out.text = "You are not signed onto database " + s.opt->dbs;
            out.rc = 12;
            return out;
        }
    }
    abort_flag = false;
    timing_on_ = debug_on;
    rules_.mode = o_.case_sensitive ? dc_binary : dc_text;
    rules_.ignore_tstamp_scale = o_.ignore_tstamp_scale;
    rules_.nulls = o_.nulls;
    rules_.target = o_.genscript == 1 ? 1 : 2;
    rules_.null_display = run_.user.null_display;
    std::string message;
    try {
        refuse_options();
        if (o_.rpt) {
            const std::string err =
                report_.open("report file", o_.rptfile, o_.append, run_.user.unicode);
            if (!err.empty()) fail(err);
        }
        describe_sides();
        for (side_state& s : side_) lookup_key(s);
        write_head();
        for (side_state& s : side_) read_columns(s);
        if (run_.grids) {
            std::vector<int> k1 = side_[0].info.keys, k2 = side_[1].info.keys;
            run_.grids->begin(side_[0].info.cols, side_[1].info.cols, positions_, k1, k2,
                              side_[0].desc, side_[1].desc);
        }
        if (!batch_mode && side_[0].info.dbnum == side_[1].info.dbnum &&
            side_[0].select == side_[1].select &&
            ask("Warning: you are comparing a table/query with itself. Do you want to proceed?",
                msg_buttons::yes_no, msg_answer::yes) == msg_answer::no)
            fail("Compare cancelled");
        if (!o_.diff_file_in.empty()) {
            const read_outcome in = read_file(o_.diff_file_in);
            if (!in.ok())
                fail("Unable to read the difference file " + o_.diff_file_in + crlf + in.error);
            if (o_.genscript != 0) open_scripts();
            second_pass(in.text, 0);
        } else {
            open_outputs();
            for (side_state& s : side_) streaming_.begin(s.info.dbnum);
            for (side_state& s : side_) open_side(s);
            set_key_order();
            query_running = false;
            status("Running compare....");
            if (run_.abort) run_.abort(true);
            merge_started_ = true;
            timing_.init = elapsed();
            for (bool merged = false; !merged && !aborted_;) {
                try {
                    merge();
                    merged = true;
                } catch (const key_disorder& d) {
                    restart_merge(d);
                }
            }
            if (!aborted_ && !limit_reached_ && o_.twopass && (diffs_ > 0 || case_only_ > 0)) {
                for (side_state& s : side_)
                    s.reader.close(s.index == 0 ? "do_tablist_comp1" : "do_tablist_comp2");
                const std::string text = "Compare found " + std::to_string(diffs_) +
                                         " differences. Elapsed=" + secs_text() +
                                         " secs. Starting on Second Phase";
                write_debug("compare_data", text);
                if (o_.rpt) write_report(text + crlf + rule);
                // The first pass's lines are read back whole before the
                // file is written again.
                std::string first;
                const std::string err = diff_.read_back(first);
                if (!err.empty()) fail(err);
                wait_before_second_pass();
                if (!aborted_) second_pass(first, diffs_);
            }
        }
    } catch (const stop_run& s) {
        message = s.message;
    } catch (const std::exception& e) {
        report_error("compare_data", e);
        message = std::string("Processing error: ") + e.what();
    }
    if (run_.abort) run_.abort(false);
    for (side_state& s : side_)
        s.reader.close(s.index == 0 ? "do_tablist_comp1" : "do_tablist_comp2");
    streaming_.end();
    if (run_.grids) run_.grids->end();
    if (timing_on_) {
        const run_timing& t = timing_;
        write_debug(
            "Compare Timing",
            "Elapsed=" + single_text(elapsed()) + " init=" + single_text(t.init) +
                " fetch1=" + single_text(t.fetch[0]) + " fetch1_proc=" + single_text(t.copy[0]) +
                " fetch2=" + single_text(t.fetch[1]) + " fetch2_proc=" + single_text(t.copy[1]) +
                " compare=" + single_text(t.compare) + " file-write-report=" +
                single_text(t.report) + " file-write-script=" + single_text(t.script) +
                " grid=" + single_text(t.grid) + " events=" + single_text(t.events));
    }
    current_host().restore_cursor();
    out.aborted = aborted_;
    out.rows_compared = compared_;
    out.differences = diffs_;
    out.rows1 = side_[0].rows;
    out.rows2 = side_[1].rows;
    if (message.empty()) {
        out.text = summary();
        if (!order_note_.empty()) out.text += crlf + order_note_;
    } else {
        out.text = message;
        // Where the compare stopped.
        if (merge_started_)
            out.text += crlf + "Compare stopped after " + counted(compared_, "row") +
                        " compared. " + counted(diffs_, "difference") + " found. Rows read=(" +
                        std::to_string(side_[0].rows) + "," + std::to_string(side_[1].rows) + ").";
    }
    out.rc = message.empty() && !aborted_ ? 0 : 12;
    // A script or difference file of an earlier run stays where this one
    // stopped: said, so that nobody runs the old script as this run's.
    if (out.rc != 0) {
        std::string kept;
        for (const dc_output& f : script_.files)
            if (f.is_open()) kept = append_sep(kept, f.path(), ", ");
        if (diff_.is_open()) kept = append_sep(kept, diff_.path(), ", ");
        if (!kept.empty())
            out.text += crlf + "Not written, as the compare did not complete: " + kept +
                        " (a file of that name from an earlier run is as it was)";
    }
    keep_report(rule + crlf + out.text + crlf + rule);
    // Scripts and the difference file only when the run completed; the
    // report in any case, since it says where the run stopped.
    std::string commit_err;
    if (out.rc == 0 && script_.files[0].is_open()) commit_err = script_.finish();
    script_.discard_held();
    if (!commit_err.empty()) {
        report_error("write_script", commit_err);
        out.rc = 12;
    }
    if (out.rc == 0) {
        for (dc_output& f : script_.files)
            if (f.is_open()) commit_err = append_sep(commit_err, f.commit(), crlf);
        if (diff_.is_open()) commit_err = append_sep(commit_err, diff_.commit(), crlf);
    }
    for (dc_output& f : script_.files) f.discard();
    diff_.discard();
    if (report_.is_open()) commit_err = append_sep(commit_err, report_.commit(), crlf);
    if (!report_lost_.empty())
        commit_err = append_sep(commit_err,
                                "The compare report could not be written: " + report_lost_, crlf);
    if (!commit_err.empty()) {
        out.text += crlf + commit_err;
        out.rc = 12;
    }
    if (out.rc == 0 && o_.rpt && o_.rptshow && !batch_mode && file_size(o_.rptfile) > 0)
        show_file(o_.rptfile, true);
    out.keys = {o_.side[0].pk, o_.side[1].pk};
    return out;
}

}  // namespace

dc_user_options user_compare_options() {
    dc_user_options o;
    o.fetch = user_fetch_options();
    if (!null_text.empty()) o.null_display = null_text;
    o.stmt_delim = get_stmt_delim();
    o.unicode = unicode_on;
    o.catalog = user_catalog_rules();
    return o;
}

dc_outcome compare_data(const datacomp_options& options, const dc_run& run) {
    compare_engine e(options, run);
    return e.go();
}

dc_outcome datacomp_batch_run(const datacomp_options& options, const dc_user_options& user,
                              status_text* status, const abort_button& abort, bool key_todate) {
    dc_run run;
    run.user = user;
    run.status = status;
    run.abort = abort;
    run.key_todate = key_todate;
    return compare_data(options, run);
}

std::string datacomp_read_spec_file(const std::string& path) {
    const read_outcome in = read_file(path);
    if (!in.ok()) return "Unable to read " + path + crlf + in.error;
    std::string text = in.text;
    // A spec file ends with a line end, which is no part of its last value.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return datacomp_set_options(text);
}

}  // namespace vyx
