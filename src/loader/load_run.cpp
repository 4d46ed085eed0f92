#include "loader/load_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/primary_key.h"
#include "core/batch_log.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/phase_timer.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/type_text.h"
#include "core/utf8.h"
#include "exec/do_sql.h"
#include "exec/exec_state.h"
#include "exec/marker_subst.h"
#include "exec/reexec.h"
#include "loader/load_column_spec.h"
#include "loader/load_create.h"
#include "loader/load_files.h"
#include "loader/load_guard.h"
#include "loader/load_options.h"
#include "loader/load_source.h"
#include "loader/load_spec.h"
#include "loader/load_text.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/transactions.h"
#include "odbc/wait.h"
#include "sqltext/ident_quote.h"
#include "sqltext/type_list.h"

namespace vyx {

loader_services& loader_hooks() {
    static loader_services services;
    return services;
}

namespace {

using clock_type = std::chrono::steady_clock;

// One mapped row waiting to be sent.
struct load_row {
    std::int32_t row = 0;  // rows read when it was read
    std::vector<parm_value> values;
    std::string text;  // for the duplicate and error files
    // The table held its key when its batch asked (set aside then).
    bool stored = false;
};

// How a row went.
struct row_result {
    bool ok = true;
    bool dup = false;
    bool updated = false;
    bool severe = false;
    bool lost_connection = false;
    std::string word = "Insert ";
    std::string error;
};

// The run ended early; the message is the run's result.
struct run_end {
    std::string message;
};

// "(null)" or "null" in any case; checked for every value, so without
// building lowered copies.
bool is_null_value(const std::string& v) {
    if (v.size() == 6) return v == "(null)";
    if (v.size() != 4) return false;
    static constexpr char word[] = "null";
    for (size_t k = 0; k < 4; ++k)
        if ((v[k] | 0x20) != word[k]) return false;
    return true;
}

// The statement failed because the connection is gone: a SQLSTATE of class
// 08 or an ended server session, or the drivers' own words for it.
bool connection_lost(const std::string& state, const std::string& text) {
    if (state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03")
        return true;
    static const char* const words[] = {
        "terminating connection",        "server closed the connection",
        "could not send data to server", "no connection to the server",
        "connection to server was lost", "communication link failure",
        "the connection has been lost",  "lost connection to server",
        "server has gone away"};
    const std::string lower = to_lower(text);
    for (const char* w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

// A set of 64-bit hashes (open addressing). It forgets everything rather
// than grow past its limit: the loader uses it for hints only.
class hash_set {
  public:
    explicit hash_set(size_t limit) : limit_(limit) {}
    bool contains(std::uint64_t h) const {
        if (slots_.empty()) return false;
        h = h ? h : 1;
        for (size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == h) return true;
            if (slots_[at] == 0) return false;
        }
    }
    void insert(std::uint64_t h) {
        h = h ? h : 1;
        if ((used_ + 1) * 2 > slots_.size()) {
            if (used_ + 1 > limit_) {
                clear();
            } else {
                std::vector<std::uint64_t> old(std::max<size_t>(slots_.size() * 2, 1024));
                old.swap(slots_);
                used_ = 0;
                for (std::uint64_t v : old)
                    if (v) place(v);
            }
        }
        place(h);
    }
    void clear() {
        std::fill(slots_.begin(), slots_.end(), 0);
        used_ = 0;
    }

  private:
    void place(std::uint64_t h) {
        for (size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == h) return;
            if (slots_[at] == 0) {
                slots_[at] = h;
                ++used_;
                return;
            }
        }
    }
    std::vector<std::uint64_t> slots_;
    size_t used_ = 0;
    size_t limit_;
};

// The rows of a and b (each in the file's order) in the file's order.
std::vector<load_row> merged(std::vector<load_row>& a, std::vector<load_row>& b) {
    std::vector<load_row> all;
    all.reserve(a.size() + b.size());
    std::merge(std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()),
               std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()),
               std::back_inserter(all),
               [](const load_row& x, const load_row& y) { return x.row < y.row; });
    return all;
}

std::string seconds_text(double secs) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", secs);
    return buf;
}

class load_runner {
  public:
    explicit load_runner(load_call& call) : c_(call), o_(load_opts) {}
    std::string run();

  private:
    // Set-up.
    void check_connections();
    void create_table();
    void read_keys();
    void read_columns();
    void find_key_positions();
    void open_files();
    void prepare_statements();
    sql_call target_call(const std::string& sql, const std::string& mode);
    stmt_ptr prepare(const std::string& sql);
    stmt_ptr prepare_insert(const std::string& sql);
    void read_specs();
    // Rows.
    void row_loop();
    bool map_row(load_row& r);
    // The row goes to the error file for why; false.
    bool refuse_row(load_row& r, const std::string& why);
    void start_preview();
    void preview_row(const load_row& r);
    void send_row(load_row& r);
    void flush_batch();
    statement* batch_statement(int rows);
    void read_column_types();
    std::string array_insert_sql() const;
    bool run_batch(statement& st, std::vector<load_row>& rows, size_t from, size_t to,
                   std::string& msg);
    void send_rows(std::vector<load_row>& rows, size_t from, size_t to, bool any_size = false);
    bool send_around_repeats(std::vector<load_row>& rows, std::vector<load_row>& aside);
    void learn_dup_key(const std::string& error);
    bool key_hash(const load_row& r, std::uint64_t& h) const;
    void set_aside_stored_keys(bool asked, std::vector<load_row>& later_rows,
                               std::vector<load_row>& later_aside);
    bool mark_stored_keys();
    std::string stored_keys_sql(size_t keys) const;
    std::string stored_keys_array_sql() const;
    void read_key_types();
    std::vector<std::string> pg_types_of(const std::vector<size_t>& cols);
    std::vector<std::string> query_row(const std::string& sql, size_t columns);
    stmt_ptr* array_probe();
    void read_table_keys();
    int open_query(statement& st, const std::vector<parm_value>& markers);
    long fetch_keys(statement& st, const std::vector<parm_value>& markers, hash_set& into,
                    size_t most);
    bool is_repeat(const load_row& r);
    std::int32_t repeat_room() const;
    void note_loaded(const load_row& r);
    row_result execute_row(load_row& r);
    row_result insert_row(load_row& r);
    row_result update_row(load_row& r, bool after_dup);
    row_result run_literal(const std::string& sql);
    void send_singly(std::vector<load_row>& rows, size_t from, size_t to);
    void send_span(std::vector<load_row>& rows, size_t from, size_t to);
    size_t named_failed_row(const std::vector<load_row>& rows, size_t from, size_t to,
                            const std::string& error) const;
    bool may_run_together(const std::vector<load_row>& rows, size_t from, size_t to) const;
    void judge_insert_failure(row_result& res, const std::string& state,
                              const std::string& native) const;
    void outcome(const load_row& r, const row_result& res);
    void commit_rule(std::int32_t row);
    void progress();
    // Transactions.
    void commit_pending(const std::string& fatal_prefix);
    void lose_pending(const std::string& reason);
    [[noreturn]] void stop(const std::string& kind, bool commit, std::int32_t row);
    [[noreturn]] void fatal(const std::string& message, bool with_counts = false);
    [[noreturn]] void connection_gone(const std::string& error);
    // End.
    void finish_loop();
    void cleanup();
    void identity_insert(const std::string& word);
    void report(const std::string& line);
    void report_and_trace(const std::string& line);
    void trace_error_row(const load_row& r);
    double* timed(double& phase) { return timing_ ? &phase : nullptr; }
    void add_script(const std::string& stmt);
    std::string counts() const;

    load_call& c_;
    load_options& o_;
    int target_ = 0, source_db_ = 0;
    std::string qual_;
    bool insert_phase_ = false, update_phase_ = false;
    std::string verb_;
    std::vector<std::string> names_{std::string()};
    std::vector<std::string> types_{std::string()};
    std::vector<int> type_codes_{0};
    std::vector<std::int32_t> lens_{0};
    std::vector<int> keys_;
    std::vector<int> upd_order_;
    std::vector<std::string> specs_;
    // The target column takes source value n as it stands (0: made by a
    // spec), so a value the fetch kept in a file is sent from that file.
    std::vector<int> direct_{0};
    // The column may take its source value away from the source: every
    // column takes a value as it stands and no other one takes the same.
    std::vector<bool> moves_{false};
    int col_count_ = 0;
    std::string insert_sql_;
    stmt_ptr ins_, upd_;
    // Multi-row INSERTs by their number of rows.
    std::map<int, stmt_ptr> batches_;
    // PostgreSQL: the columns' types (1-based, schema-qualified) when a
    // batch goes as one array per column (empty: the multi-row INSERT), and
    // that statement.
    std::vector<std::string> array_types_;
    bool column_types_read_ = false;
    stmt_ptr array_batch_;
    int batch_size_ = 0;
    std::vector<load_row> batch_rows_;
    // The columns (1-based) of the unique key a duplicate-key error named
    // (empty until one did), the keys of the rows loaded since and those of
    // the batch being filled, as hashes. A row whose key repeats one of
    // them is sure to fail: it waits beside the batch (repeats_) and runs
    // alone after it, so that the batch goes in at its first attempt.
    std::vector<size_t> dup_key_;
    hash_set loaded_keys_{size_t{1} << 20};
    hash_set batch_keys_{size_t{1} << 16};
    std::vector<load_row> repeats_;
    // A batch failed on a key the file had not repeated: from then on each
    // batch first asks the table which of its keys it holds already, until
    // the answer is none.
    bool probe_table_ = false, probe_failed_ = false;
    // Those queries by their number of keys, prepared once; on PostgreSQL
    // the one query (at 0) that takes the keys as an array per key column.
    std::map<size_t, stmt_ptr> probes_;
    // PostgreSQL: the key columns' types, qualified, for those arrays (read
    // once; empty when they could not be read).
    std::vector<std::string> key_types_;
    bool key_types_read_ = false;
    // The keys of a small table, read once when the asking first starts,
    // answer in place of those queries until a batch fails again.
    const size_t table_keys_most_ = load_table_keys_most;
    bool table_keys_read_ = false, table_keys_known_ = false;
    hash_set table_keys_{table_keys_most_ + 1};
    std::unique_ptr<load_source> src_;
    load_out_file report_, dups_, errors_;
    load_spool spool_;
    bool tran_ = false, user_tran_ = false;
    // The target's connection is gone: nothing more is sent to it.
    bool target_lost_ = false;
    // Identity insert was switched on (or tried) for the target table.
    bool identity_sent_ = false;
    std::int32_t rows_read_ = 0, processed_ = 0, loaded_ = 0, updated_ = 0, dup_count_ = 0,
                 other_ = 0, not_found_ = 0, blanks_ = 0, since_commit_ = 0;
    std::int32_t pending_loaded_ = 0, pending_updated_ = 0, last_committed_row_ = 0;
    std::string end_word_ = "completed";
    std::string script_text_;
    bool script_started_ = false;
    clock_type::time_point start_ = clock_type::now(), last_pump_ = start_;
    // Seconds spent reading, mapping, inserting and updating, for the
    // trace's timing line (measured only with the trace on).
    bool timing_ = debug_on;
    double read_secs_ = 0, format_secs_ = 0, load_secs_ = 0, update_secs_ = 0;
    std::string result_;
};

std::string load_runner::run() {
    c_.msg_style = msg_icon::warning;
    c_.setup_done = false;
    try {
        if (c_.status) c_.status->set_text("Initialising load");
        insert_phase_ = o_.mode == 0 || o_.mode == 1;
        update_phase_ = o_.mode == 1 || o_.mode == 2;
        verb_ = update_phase_ && !insert_phase_ ? "Updating" : "Loading";
        // The spec names connections, never their connection strings.
        if (debug_on) write_debug("load_data", "---------->", build_load_spec());
        if (read_only_mode) throw run_end{"Data Loader can not be run in read-only mode"};
        check_connections();
        if (std::string why = check_load_options(); !why.empty()) throw run_end{why};
        qual_ = quote_typed_table(target_, o_.tab);
        if (insert_phase_ && o_.tabcreate && !c_.preview) create_table();
        if (update_phase_) read_keys();
        if (insert_phase_ && o_.del && !o_.tabcreate && !c_.preview) {
            std::string err = empty_table(target_, qual_, c_.status);
            if (!err.empty())
                throw run_end{"Unable to delete contents of table " + qual_ + "\r\n" + err};
        }
        read_columns();
        if (update_phase_) find_key_positions();
        c_.setup_done = true;
        if (c_.preview) {
            start_preview();
        } else {
            open_files();
            if (std::string e = set_tran_mode(target_, "ON", false); !e.empty()) {
                report("Unable to start a transaction: " + e);
                throw run_end{"Unable to start a transaction: " + e};
            }
            tran_ = true;
            if (user_tran_) report("Transaction started");
            identity_insert("on");
        }
        const std::int32_t limit =
            o_.numrows > 0 ? std::max<std::int32_t>(o_.startrow, 1) - 1 + o_.numrows : 0;
        std::string err;
        bool fatal_open = false;
        src_ = open_load_source(source_db_, o_.loadcols.empty() ? col_count_ : 0, limit, c_.status,
                                c_.abort, err, fatal_open);
        if (!src_) {
            if (fatal_open) fatal(err);
            // Stopped before any row: LOAD fails.
            c_.setup_done = false;
            throw run_end{err};
        }
        read_specs();
        if (!c_.preview) prepare_statements();
        row_loop();
        finish_loop();
    } catch (const run_end& e) {
        result_ = e.message;
        // Refused before the first row (the row loop's own ends are
        // errors): the load did nothing, so it did not succeed.
        if (c_.msg_style != msg_icon::error) c_.setup_done = false;
    } catch (const std::exception& e) {
        report_error("load_data", e);
        result_ = "Error during load: " + std::string(e.what());
        c_.msg_style = msg_icon::error;
    }
    cleanup();
    return result_;
}

void load_runner::check_connections() {
    target_ = find_dbs(o_.dbs);
    o_.target_dbnum = static_cast<std::int16_t>(target_);
    if (target_ == 0)
        throw run_end{o_.dbs.empty() ? "You must specify a database"
                                     : "You are not signed onto database " + o_.dbs};
    if (o_.source == "T" || o_.source == "Q") {
        source_db_ = find_dbs(o_.fromdbs);
        if (source_db_ == 0)
            throw run_end{o_.fromdbs.empty() ? "You must specify a source database"
                                             : "You are not signed onto database " + o_.fromdbs};
    }
    // PostgreSQL ends a whole transaction at a failed statement; psqlODBC's
    // default statement-level rollback runs every statement in a savepoint
    // of its own, so a failed row (or batch) leaves the rows before it in
    // place. (A savepoint of ours would not survive: releasing the driver's
    // own savepoint releases every later one.) SQLite's driver rolls back
    // only the failed statement.
    user_tran_ = o_.commitrows != 1;
}

void load_runner::create_table() {
    std::string sql = gen_create(qual_, source_db_, target_, c_.status);
    if (sql.rfind("Error:", 0) == 0) throw run_end{sql};
    if (o_.tabprompt && !batch_mode && loader_hooks().review_create_table &&
        !loader_hooks().review_create_table(sql))
        throw run_end{"Load cancelled"};
    if (o_.tabdrop) {
        if (c_.status) c_.status->set_text("Dropping table");
        (void)execute_direct(target_, "drop table " + qual_, false, false, false);
    }
    if (c_.status) c_.status->set_text("Creating table");
    std::string err = execute_direct(target_, sql, false, false, false);
    if (!err.empty()) throw run_end{"Unable to create table " + o_.tab + "\r\n" + err};
    o_.tabcols.clear();
    c_.col_types.clear();
    c_.col_lens.clear();
}

void load_runner::read_keys() {
    std::vector<std::string> words;
    if (!o_.pk.empty()) {
        words = split_load_list(o_.pk);
    } else {
        std::string owner, name, dbname, full = qual_;
        write_debug("pk_load_data");
        get_primary_key(target_, 3, owner, name, dbname, sysq_ui{c_.status, nullptr}, false, full);
        for (int k = 1; k <= key_count[3]; ++k)
            words.push_back(key_cols[3][static_cast<size_t>(k)]);
        if (words.empty())
            throw run_end{"For Update mode, you need to specify a Key for your table (" + qual_ +
                          ")"};
    }
    if (words.size() > static_cast<size_t>(max_key_cols))
        throw run_end{"More than " + std::to_string(max_key_cols) + " key columns were given"};
    key_count[3] = static_cast<std::int16_t>(words.size());
    for (size_t k = 0; k < words.size(); ++k) key_cols[3][k + 1] = words[k];
}

void load_runner::read_columns() {
    if (!o_.tabcols.empty()) {
        // Names as the user wrote them; a reserved word or an odd name is
        // quoted, the letter case left to the DBMS.
        for (const std::string& n : split_load_list(o_.tabcols))
            names_.push_back(quote_name(target_, n, true));
        col_count_ = static_cast<int>(names_.size()) - 1;
        for (int i = 1; i <= col_count_; ++i) {
            const auto k = static_cast<size_t>(i);
            types_.push_back(k < c_.col_types.size() ? c_.col_types[k] : "");
            lens_.push_back(k < c_.col_lens.size() ? c_.col_lens[k] : 0);
        }
    } else {
        if (c_.status) c_.status->set_text("Getting columns for " + o_.tab);
        std::string cat;
        const int slot =
            get_colinfo(target_, o_.tab, "", "", cat, "", "", sysq_ui{c_.status, nullptr},
                        o_.tabcreate, false, false, "load_data");
        if (slot <= 0 || colinfo_count[static_cast<size_t>(slot)] <= 0)
            throw run_end{"Cannot find table " + o_.tab + " in database " + o_.dbs};
        std::string list;
        for (int i = 1; i <= colinfo_count[static_cast<size_t>(slot)]; ++i) {
            const col_info& ci = colinfo[static_cast<size_t>(slot)][static_cast<size_t>(i)];
            names_.push_back(quote_name(target_, ci.col_name));
            types_.push_back(get_type_text(ci.col_type, ci.col_len, ci.col_scale));
            lens_.push_back(ci.col_len);
            list += (list.empty() ? "" : ",") + names_.back();
        }
        col_count_ = static_cast<int>(names_.size()) - 1;
        o_.tabcols = list;
    }
    if (col_count_ == 0) throw run_end{"No columns specified"};
    const int group = conns[target_].profile_group;
    for (int i = 1; i <= col_count_; ++i) {
        std::string t = types_[static_cast<size_t>(i)];
        t = trim_blanks(t.substr(0, t.find('(')));
        const int code = t.empty() ? 12 : col_type_rev(group, t, false);
        type_codes_.push_back(code == 0 ? 12 : code);
    }
}

void load_runner::find_key_positions() {
    for (int k = 1; k <= key_count[3]; ++k) {
        const std::string key = strip_ident_quotes(target_, key_cols[3][static_cast<size_t>(k)]);
        int at = 0;
        for (int i = 1; i <= col_count_ && at == 0; ++i)
            if (iequals(strip_ident_quotes(target_, names_[static_cast<size_t>(i)]), key)) at = i;
        if (at == 0)
            throw run_end{"Cannot find PK column " + key_cols[3][static_cast<size_t>(k)] +
                          " in column list for table " + qual_};
        keys_.push_back(at);
    }
}

void load_runner::open_files() {
    const bool uni = unicode_on;
    std::string err = dups_.start(o_.dupfile, uni);
    if (err.empty()) err = errors_.start(o_.errorfile, uni);
    if (err.empty()) err = report_.start(o_.reportfile, false);
    if (err.empty() && o_.script && (o_.imode || o_.umode) && !c_.script_file.empty() &&
        std::remove(c_.script_file.c_str()) != 0 && errno != ENOENT)
        err = "Unable to delete file " + c_.script_file;
    if (!err.empty()) throw run_end{err};
}

// A statement of the run on the target: the program's own (no parameter
// dialog, no marker substitution), allowed while the source's read is open.
sql_call load_runner::target_call(const std::string& sql, const std::string& mode) {
    sql_call call = new_sql_call(target_, sql, mode);
    call.internal = true;
    call.allow_nested = true;
    call.no_marker_subst = true;
    call.status = c_.status;
    call.abort = c_.abort;
    return call;
}

stmt_ptr load_runner::prepare(const std::string& sql) {
    int markers = 0;
    for (char ch : sql) markers += ch == '?';
    if (parm_alloc <= markers) resize_parms(markers + 1);
    sql_call call = target_call(sql, "LI");
    call.parms_given = true;
    do_sql(call);
    if (!call.ok || !call.stmt) throw std::runtime_error(call.msg);
    return std::move(call.stmt);
}

// SQLite's driver keeps the compiled form only of a statement that reads
// rows and compiles any other one again at every execute, which for a
// multi-row INSERT costs more than the insert itself. An INSERT behind a
// WITH clause counts as reading, so it is compiled once and re-executed
// (it affects the same rows; the driver reports no row count for it, which
// the loader does not read for inserts). A driver that refuses the form
// gets the plain INSERT.
stmt_ptr load_runner::prepare_insert(const std::string& sql) {
    if (driver_is_sqlite(target_)) {
        try {
            return prepare("with vyx_load_once(x) as (select 1) " + sql);
        } catch (const std::exception&) {
        }
    }
    return prepare(sql);
}

void load_runner::prepare_statements() {
    insert_sql_ =
        load_gen_insert_sql(target_, qual_, o_.tabcols, col_count_, types_, o_.imode ? 0 : 1);
    if (update_phase_) {
        std::string sql = load_gen_upd_sql(target_, qual_, names_, keys_, types_, upd_order_);
        if (sql.empty())
            throw run_end{
                "Every column of the load is a key column: there is nothing to update "
                "in table " +
                qual_};
        if (!o_.umode) {
            if (c_.status) c_.status->set_text("Preparing update statement");
            write_debug("Load_Update", "---------->", "dbnum=" + std::to_string(target_),
                        "sql=" + sql);
            try {
                upd_ = prepare(sql);
            } catch (const std::exception& e) {
                fatal("Error initialising update: " + std::string(e.what()));
            }
        }
    }
    if (!insert_phase_ || o_.imode) return;
    if (c_.status) c_.status->set_text("Preparing load statement");
    write_debug("Load_Insert", "---------->", "dbnum=" + std::to_string(target_),
                "sql=" + insert_sql_);
    try {
        ins_ = prepare_insert(insert_sql_);
        // Whole batches go through one multi-row INSERT, within the
        // parameter limit of the DBMS (PostgreSQL: 65535). SQLite's batches
        // stay smaller: its driver keeps buffers for every marker (and a
        // SQLite built before 3.32 takes 999 at most: send_rows). Prepared
        // when the first batch fills.
        const int most_markers = driver_is_sqlite(target_) ? 4000 : 30000;
        int rows = load_batch_rows > 0 ? load_batch_rows : 1000;
        rows = std::min(rows, most_markers / std::max(col_count_, 1));
        if (o_.commitrows > 1) rows = std::min(rows, o_.commitrows);
        if (o_.mode == 0 && o_.commitrows != 1 && rows > 1) batch_size_ = rows;
    } catch (const std::exception& e) {
        fatal("Error initialising load: " + std::string(e.what()));
    }
}

void load_runner::read_specs() {
    std::vector<std::string> given;
    if (!o_.loadcols.empty()) {
        std::string cur;
        bool quoted = false;
        for (char ch : o_.loadcols) {
            if (ch == '"') quoted = !quoted;
            if (ch == '^' && !quoted) {
                given.push_back(trim_blanks(cur));
                cur.clear();
            } else {
                cur += ch;
            }
        }
        given.push_back(trim_blanks(cur));
    }
    for (int i = 1; i <= col_count_; ++i) {
        std::string spec = o_.loadcols.empty()                      ? "<" + std::to_string(i) + ">"
                           : static_cast<size_t>(i) <= given.size() ? given[i - 1]
                                                                    : std::string();
        int direct = 0;
        if (spec.size() > 2 && spec.front() == '<' && spec.back() == '>') {
            const std::string inner = spec.substr(1, spec.size() - 2);
            if (!inner.empty() && inner.find_first_not_of("0123456789") == std::string::npos &&
                inner.size() < 6)
                direct = std::stoi(inner);
        }
        specs_.push_back(spec);
        direct_.push_back(direct);
    }
    const bool all_direct = std::count(direct_.begin() + 1, direct_.end(), 0) == 0;
    for (int i = 1; i <= col_count_; ++i)
        moves_.push_back(all_direct && std::count(direct_.begin() + 1, direct_.end(),
                                                  direct_[static_cast<size_t>(i)]) == 1);
}

void load_runner::row_loop() {
    if (c_.abort) c_.abort(true);
    abort_flag = false;
    if (c_.status) c_.status->set_text(verb_ + " data");
    for (;;) {
        if (o_.numrows > 0 && processed_ >= o_.numrows) break;
        if (abort_flag) {
            end_word_ = "aborted";
            break;
        }
        std::string err;
        read_status st;
        {
            phase_timer t(timed(read_secs_));
            st = src_->next(err);
        }
        const bool file_like = o_.source == "F" || o_.source == "X";
        if (!src_->note.empty()) {
            report(src_->note);
            src_->note.clear();
        }
        if (st == read_status::end) break;
        if (st == read_status::failed) {
            flush_batch();
            // A file's reader words its own error (line, folder, field count);
            // a table or query source is named, with the counts so far.
            if (file_like) fatal(err);
            const std::string what =
                o_.source == "Q" ? std::string("query") : "table " + o_.fromtab;
            fatal("Error reading " + what + " " + flatten_text(err, 200), true);
        }
        ++rows_read_;
        const bool skip =
            (file_like && o_.fileheader && rows_read_ == 1) || rows_read_ < o_.startrow;
        if (skip && !src_->bad.empty())
            report("Row=" + std::to_string(rows_read_) + " skipped. " + src_->bad);
        if (!skip) {
            if (file_like && src_->blank && o_.ignoreblank) {
                ++blanks_;
            } else {
                load_row r;
                r.row = rows_read_;
                bool mapped;
                {
                    phase_timer t(timed(format_secs_));
                    mapped = map_row(r);
                }
                if (!mapped) {
                } else if (c_.preview) {
                    preview_row(r);
                } else {
                    send_row(r);
                }
            }
        }
        if (rows_read_ % 30 == 0) progress();
    }
    flush_batch();
}

bool load_runner::map_row(load_row& r) {
    load_source& s = *src_;
    if (o_.source == "F") {
        // The row's text goes with the row; the source has no further use
        // for it.
        r.text = std::move(s.raw);
    } else {
        // The error files hold the values themselves, also those the fetch
        // kept in files.
        std::vector<std::string> shown = s.values;
        for (size_t k = 1; k < shown.size(); ++k)
            if (s.files[k]) shown[k] = read_file(s.values[k]).text;
        r.text = csv_row_text(shown, s.nulls);
    }
    r.values.assign(static_cast<size_t>(col_count_) + 1, parm_value{});
    // The source values as the column specs read them, made only when a
    // column has a spec of its own.
    std::vector<std::string> vals;
    bool vals_made = false;
    ++processed_;
    if (!s.bad.empty() && !c_.preview) return refuse_row(r, s.bad);
    for (int i = 1; i <= col_count_; ++i) {
        parm_value& v = r.values[static_cast<size_t>(i)];
        const int d = direct_[static_cast<size_t>(i)];
        if (d > 0 && d <= s.count()) {
            // A long value goes with the row rather than being copied.
            std::string& from = s.values[static_cast<size_t>(d)];
            if (moves_[static_cast<size_t>(i)] && !s.files[static_cast<size_t>(d)])
                v.text = std::move(from);
            else
                v.text = from;
            v.is_null = s.nulls[static_cast<size_t>(d)] || is_null_value(v.text);
            v.from_file = s.files[static_cast<size_t>(d)];
            continue;
        }
        if (!vals_made) {
            vals_made = true;
            vals = s.values;
            for (size_t k = 1; k < vals.size(); ++k)
                if (s.nulls[k]) vals[k] = "(null)";
        }
        column_value cv = expand_load_spec(specs_[static_cast<size_t>(i - 1)], vals);
        if (!cv.ok() && c_.preview) {
            // The preview shows why the row would fail.
            v.text = cv.error;
            continue;
        }
        if (!cv.ok()) return refuse_row(r, cv.error);
        v.is_null = is_null_value(cv.value);
        v.text = std::move(cv.value);
    }
    // A text value ends at its first NUL on its way to the database: the
    // row goes to the error file rather than lose the rest of the value.
    for (int i = 1; i <= col_count_ && !c_.preview; ++i) {
        const parm_value& v = r.values[static_cast<size_t>(i)];
        if (!v.from_file && v.text.find('\0') != std::string::npos)
            return refuse_row(r, "The value for column " + names_[static_cast<size_t>(i)] +
                                     " holds a NUL character (code 0), which cannot be stored");
    }
    return true;
}

bool load_runner::refuse_row(load_row& r, const std::string& why) {
    flush_batch();
    row_result res;
    res.ok = false;
    res.error = why;
    outcome(r, res);
    commit_rule(r.row);
    return false;
}

void load_runner::send_row(load_row& r) {
    bool plain = batch_size_ > 1;
    for (size_t i = 1; plain && i < r.values.size(); ++i) plain = !r.values[i].from_file;
    if (!plain) {
        flush_batch();
        outcome(r, execute_row(r));
        commit_rule(r.row);
        return;
    }
    if (is_repeat(r)) {
        // As many rows wait beside a batch as the stop rules leave room for.
        const std::int32_t room = repeat_room();
        if (room > 0 && static_cast<std::int32_t>(repeats_.size()) >= room) flush_batch();
        if (room > 0)
            repeats_.push_back(std::move(r));
        else
            batch_rows_.push_back(std::move(r));
    } else {
        batch_rows_.push_back(std::move(r));
    }
    // A batch never crosses a commit point.
    const bool at_commit =
        o_.commitrows > 1 &&
        since_commit_ + static_cast<std::int32_t>(batch_rows_.size() + repeats_.size()) >=
            o_.commitrows;
    if (static_cast<int>(batch_rows_.size()) >= batch_size_ || at_commit) flush_batch();
}

// Sends the batch with the rows waiting beside it. When more rows are sure to
// fail than the stop rules leave room for, the batch is cut before the first
// that does not fit and the rest is sent after it the same way.
void load_runner::flush_batch() {
    bool asked = false;
    while (!batch_rows_.empty() || !repeats_.empty()) {
        std::vector<load_row> later_rows, later_aside;
        set_aside_stored_keys(asked, later_rows, later_aside);
        asked = true;
        std::vector<load_row> rows, aside;
        rows.swap(batch_rows_);
        aside.swap(repeats_);
        batch_keys_.clear();
        if (aside.empty()) {
            send_rows(rows, 0, rows.size());
        } else if (!send_around_repeats(rows, aside)) {
            // Sent in the file's order as any batch, in statements of few sizes.
            std::vector<load_row> all = merged(rows, aside);
            send_span(all, 0, all.size());
        }
        batch_rows_.swap(later_rows);
        repeats_.swap(later_aside);
    }
}

// One more key value into the hash of a key.
std::uint64_t hash_on(std::uint64_t h, const std::string& text) {
    h = (h ^ std::hash<std::string_view>{}(text)) * 1099511628211ull;
    return (h ^ text.size()) * 1099511628211ull;
}

constexpr std::uint64_t hash_start = 1469598103934665603ull;

// One element more of a PostgreSQL array literal (out holds "{" and the
// elements before): NULL bare, any other value quoted, its backslashes and
// double quotes escaped, so that no value reads as NULL, a separator or a
// nested array.
void add_array_element(std::string& out, const parm_value& v) {
    if (out.size() > 1) out += ',';
    if (v.is_null) {
        out += "NULL";
        return;
    }
    out += '"';
    for (char ch : v.text) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    out += '"';
}

// Markers of keys (from 1, key by key, each of columns values) as one
// PostgreSQL array literal per key column.
std::vector<parm_value> key_arrays(const std::vector<parm_value>& markers, size_t columns) {
    std::vector<parm_value> arrays(columns + 1);
    for (size_t c = 1; c <= columns; ++c) arrays[c].text = "{";
    for (size_t m = 1; m < markers.size(); ++m)
        add_array_element(arrays[(m - 1) % columns + 1].text, markers[m]);
    for (size_t c = 1; c <= columns; ++c) arrays[c].text += '}';
    return arrays;
}

// The hash of the row's values in the columns of dup_key_; false when one of
// them is NULL (never a duplicate) or the key is not known.
bool load_runner::key_hash(const load_row& r, std::uint64_t& h) const {
    if (dup_key_.empty()) return false;
    h = hash_start;
    for (size_t col : dup_key_) {
        const parm_value& v = r.values[col];
        if (v.is_null || v.from_file) return false;
        h = hash_on(h, v.text);
    }
    return true;
}

// Rows of the batch whose key the table holds already (the run's rows not
// yet committed included), as the table gives the key back as text: they
// wait beside the batch. A key written otherwise in the file ("07" for 7) is
// not found; its row fails in the batch and goes the slower way. A query
// that fails ends the asking. Only as many rows wait as the stop rules leave
// room for: the batch's rows (and waiting ones) from the first that does not
// fit go to later_rows (later_aside), for a batch of their own. asked: the
// rows were asked about before (their stored marks stand).
void load_runner::set_aside_stored_keys(bool asked, std::vector<load_row>& later_rows,
                                        std::vector<load_row>& later_aside) {
    if (!probe_table_ || dup_key_.empty() || batch_rows_.size() < 2) return;
    const std::int32_t room = repeat_room();
    if (room <= 0 ||
        (!asked && (static_cast<std::int32_t>(repeats_.size()) >= room || !mark_stored_keys())))
        return;
    // Rows in the file's order up to the first that cannot wait.
    std::vector<load_row> keep, aside;
    size_t k = 0, a = 0;
    std::int32_t waiting = 0;
    while (k < batch_rows_.size() || a < repeats_.size()) {
        const bool repeat = k == batch_rows_.size() ||
                            (a < repeats_.size() && repeats_[a].row < batch_rows_[k].row);
        const bool waits = repeat || batch_rows_[k].stored;
        if (waits && waiting == room) break;
        waiting += waits ? 1 : 0;
        if (repeat)
            aside.push_back(std::move(repeats_[a++]));
        else if (waits)
            aside.push_back(std::move(batch_rows_[k++]));
        else
            keep.push_back(std::move(batch_rows_[k++]));
    }
    later_rows.assign(std::make_move_iterator(batch_rows_.begin() + static_cast<long>(k)),
                      std::make_move_iterator(batch_rows_.end()));
    later_aside.assign(std::make_move_iterator(repeats_.begin() + static_cast<long>(a)),
                       std::make_move_iterator(repeats_.end()));
    batch_rows_.swap(keep);
    repeats_.swap(aside);
}

// Marks the rows of the batch whose key the table holds (stored); false when
// there are none or the asking ended.
bool load_runner::mark_stored_keys() {
    if (!table_keys_read_) read_table_keys();
    std::vector<parm_value> markers(1);
    std::vector<std::uint64_t> hashes(batch_rows_.size(), 0);
    std::vector<bool> keyed(batch_rows_.size(), false);
    for (size_t k = 0; k < batch_rows_.size(); ++k) {
        if (!key_hash(batch_rows_[k], hashes[k])) continue;
        keyed[k] = true;
        if (!table_keys_known_)
            for (size_t col : dup_key_) markers.push_back(batch_rows_[k].values[col]);
    }
    hash_set asked{size_t{1} << 16};
    if (!table_keys_known_) {
        const size_t keys = (markers.size() - 1) / dup_key_.size();
        if (keys == 0) return false;
        stmt_ptr* arrays = array_probe();
        if (arrays) markers = key_arrays(markers, dup_key_.size());
        stmt_ptr& probe = arrays ? *arrays : probes_[keys];
        if (!probe) {
            try {
                probe = prepare(stored_keys_sql(keys));
            } catch (const std::exception&) {
                probe.reset();
            }
        }
        if (!probe || fetch_keys(*probe, markers, asked, 0) < 0) {
            probe_table_ = false;
            probe_failed_ = true;
            return false;
        }
    }
    const hash_set& stored = table_keys_known_ ? table_keys_ : asked;
    bool any = false;
    for (size_t k = 0; k < batch_rows_.size(); ++k) {
        batch_rows_[k].stored = keyed[k] && stored.contains(hashes[k]);
        any = any || batch_rows_[k].stored;
    }
    // None there: no more asking until a batch fails again (the keys read
    // from the table cost nothing to look at).
    if (!any && !table_keys_known_) probe_table_ = false;
    return any;
}

// Once, when a batch has first met a key the table holds: the keys of a
// table of at most load_table_keys_most rows, read at once, answer for every
// batch after it in place of a query per batch. A larger table, or one
// that cannot be read, is asked batch by batch.
void load_runner::read_table_keys() {
    table_keys_read_ = true;
    const std::string limit = std::to_string(table_keys_most_ + 1);
    // A table too large is told by a count on the server, not by fetching
    // half a million keys first; where the count cannot be had the keys
    // are read as far as the limit.
    const std::vector<std::string> count = query_row(
        "select count(*) from (select 1 as vyx_one from " + qual_ + " limit " + limit + ") vyx_n",
        1);
    if (!count.empty() && std::atoll(count[0].c_str()) > static_cast<long long>(table_keys_most_))
        return;
    std::string cols;
    for (size_t col : dup_key_) cols += (cols.empty() ? "" : ", ") + names_[col];
    stmt_ptr st;
    try {
        st = prepare("select " + cols + " from " + qual_ + " limit " + limit);
    } catch (const std::exception&) {
        return;
    }
    const long rows = fetch_keys(*st, std::vector<parm_value>(1), table_keys_, table_keys_most_);
    finish_statement(target_, st, "load_data", false);
    table_keys_known_ = rows >= 0 && rows <= static_cast<long>(table_keys_most_);
    if (!table_keys_known_) table_keys_.clear();
}

// Runs st (a query on the target) with markers and binds its columns: the
// number of its columns, or -1 when it fails.
int load_runner::open_query(statement& st, const std::vector<parm_value>& markers) {
    bool ok = false, file_failed = false;
    std::string err;
    do_sql_reex(target_, st, ok, err, c_.status, c_.abort, file_failed, markers);
    int cols = 0;
    if (ok) err = describe_result(target_, st, cols);
    if (ok && err.empty() && cols > 0) {
        bool file_cols = false;
        err = bind_columns(target_, conns[target_].profile_group, st, cols, "load_data", 1000000,
                           false, file_cols, false, false);
    }
    return ok && err.empty() ? cols : -1;
}

// Runs st (a query giving back key columns) with markers and puts the hash
// of every row's key into into, up to most + 1 rows (0: all). The rows
// read; -1 when the query fails.
long load_runner::fetch_keys(statement& st, const std::vector<parm_value>& markers, hash_set& into,
                             size_t most) {
    const int cols = open_query(st, markers);
    if (cols < static_cast<int>(dup_key_.size())) return -1;
    std::string err;
    fetch_options opts;
    opts.whole_values = true;
    long rows = 0;
    while ((most == 0 || static_cast<size_t>(rows) <= most) &&
           fetch_next_row(target_, st, cols, err, nullptr, opts) == fetch_row) {
        std::uint64_t h = hash_start;
        for (size_t c = 1; c <= dup_key_.size() && c < row_values.size(); ++c)
            h = hash_on(h, row_values[c]);
        into.insert(h);
        ++rows;
    }
    SQLFreeStmt(st.handle(), SQL_CLOSE);
    return rows;
}

// The query that gives back those of keys keys (markers in the order of the
// key's columns, key by key) that the table holds. PostgreSQL weighs a list
// of keys against a scan of the whole table by sizes that a table filled by
// this load does not have yet, and scanned a table of a few hundred
// thousand rows for every batch (tens of milliseconds each); there each key
// is looked up on its own (LIMIT 1 keeps the lookup from becoming a join
// that may be planned as a scan again), which goes through the key's index
// at any size of the table. The first row of the keys, of no value, takes
// the key columns' own types: a key of no declared type would be taken as
// text, which a date does not compare with.
std::string load_runner::stored_keys_sql(size_t keys) const {
    std::string cols, group;
    for (size_t col : dup_key_) {
        cols += (cols.empty() ? "" : ", ") + names_[col];
        group += group.empty() ? "?" : ",?";
    }
    const bool pg = dbms_of(target_) == "P";
    // The keys as rows of a VALUES list, or as a plain list for an IN of one
    // column.
    const bool as_rows = pg || dup_key_.size() > 1;
    std::string list;
    list.reserve(keys * (group.size() + 3));
    for (size_t k = 0; k < keys; ++k)
        list += (k ? "," : "") + (as_rows ? "(" + group + ")" : group);
    if (pg) {
        std::string typed, names, found, same;
        for (size_t k = 0; k < dup_key_.size(); ++k) {
            const std::string& col = names_[dup_key_[k]];
            const std::string key = "vyx_k" + std::to_string(k + 1);
            typed += (k ? ", " : "") + ("(select " + col + " from " + qual_ + " limit 0)");
            names += (k ? ", " : "") + key;
            found += (k ? ", " : "") + ("vyx_f." + col);
            same += (k ? " and " : "") + ("vyx_s." + col + " = vyx_v." + key);
        }
        return "select " + found + " from (values (" + typed + ")," + list + ") vyx_v(" + names +
               ") cross join lateral (select " + cols + " from " + qual_ + " vyx_s where " + same +
               " limit 1) vyx_f";
    }
    if (!as_rows)
        return "select " + cols + " from " + qual_ + " where " + cols + " in (" + list + ")";
    return "select " + cols + " from " + qual_ + " where (" + cols + ") in (values " + list + ")";
}

// PostgreSQL: the query that takes a batch's keys as one array per key
// column, in the columns' own types, and looks each key up by itself as
// stored_keys_sql does. Its text is the same for every batch: psqlODBC sends
// a query of the default sign-on (a cursor) with its values written in, and
// the server parses and plans a list of a thousand keys anew each time, a
// few milliseconds a batch.
std::string load_runner::stored_keys_array_sql() const {
    std::string cols, arrays, names, found, same;
    for (size_t k = 0; k < dup_key_.size(); ++k) {
        const std::string& col = names_[dup_key_[k]];
        const std::string key = "vyx_k" + std::to_string(k + 1);
        cols += (k ? ", " : "") + col;
        arrays += (k ? ", " : "") + ("cast(? as " + key_types_[k] + "[])");
        names += (k ? ", " : "") + key;
        found += (k ? ", " : "") + ("vyx_f." + col);
        same += (k ? " and " : "") + ("vyx_s." + col + " = vyx_v." + key);
    }
    return "select " + found + " from unnest(" + arrays + ") vyx_v(" + names +
           ") cross join lateral (select " + cols + " from " + qual_ + " vyx_s where " + same +
           " limit 1) vyx_f";
}

// Reads the key columns' types once; key_types_ stays empty when they
// cannot be read.
void load_runner::read_key_types() {
    key_types_read_ = true;
    std::vector<std::string> types = pg_types_of(dup_key_);
    for (std::string& t : types) t.erase(0, 1);
    key_types_ = std::move(types);
}

// The types of the columns cols (1-based) of the target, each as its
// category letter followed by its schema and name, quoted (a domain's own;
// bpchar, not "character", which as a cast means one character); empty
// when one cannot be read.
std::vector<std::string> load_runner::pg_types_of(const std::vector<size_t>& cols) {
    std::string sql;
    for (size_t k = 0; k < cols.size(); ++k)
        sql += std::string(k ? ", " : "select ") +
               "(select cast(t.typcategory as text) || quote_ident(n.nspname) || '.' || "
               "quote_ident(t.typname) from pg_type t join pg_namespace n on n.oid = "
               "t.typnamespace where t.oid = pg_typeof((select " +
               names_[cols[k]] + " from " + qual_ + " limit 0)))";
    std::vector<std::string> types = query_row(sql, cols.size());
    for (const std::string& t : types)
        if (t.size() < 2) return {};
    return types;
}

// The first row of the query sql on the target when it gives columns
// columns; empty when it fails or gives no row.
std::vector<std::string> load_runner::query_row(const std::string& sql, size_t columns) {
    std::vector<std::string> row;
    try {
        stmt_ptr st = prepare(sql);
        const int got = open_query(*st, std::vector<parm_value>(1));
        std::string err;
        if (got == static_cast<int>(columns) &&
            fetch_next_row(target_, *st, got, err, nullptr, {}) == fetch_row &&
            row_values.size() > columns)
            row.assign(row_values.begin() + 1, row_values.begin() + 1 + static_cast<long>(columns));
        finish_statement(target_, st, "load_data", false);
    } catch (const std::exception&) {
        row.clear();
    }
    return row;
}

// PostgreSQL's probe by arrays, once the key columns' types are known;
// nullptr elsewhere (the probe then lists the keys as markers).
stmt_ptr* load_runner::array_probe() {
    if (dbms_of(target_) != "P") return nullptr;
    if (!key_types_read_) read_key_types();
    if (key_types_.empty()) return nullptr;
    stmt_ptr& probe = probes_[0];
    if (!probe) {
        try {
            probe = prepare(stored_keys_array_sql());
        } catch (const std::exception&) {
            key_types_.clear();
            return nullptr;
        }
    }
    return &probe;
}

// The row's key repeats that of a row loaded before or of a row of the
// batch being filled.
bool load_runner::is_repeat(const load_row& r) {
    std::uint64_t h = 0;
    if (!key_hash(r, h) || target_lost_) return false;
    const bool repeat = loaded_keys_.contains(h) || batch_keys_.contains(h);
    if (!repeat) batch_keys_.insert(h);
    return repeat;
}

// How many rows may wait beside a batch: the rows that run alone after it
// (those and the up to 9 rows after the last whole ten of a batch cut
// short) must not reach a stop rule, since the batch is in by then.
std::int32_t load_runner::repeat_room() const {
    constexpr std::int32_t any = 1 << 30;
    const std::int32_t dups = o_.dupcont ? any : o_.dupstopafter - dup_count_;
    const std::int32_t errors = o_.errcont == -1 ? any : o_.errstopafter - other_;
    return std::min(dups, errors) - 1 - 9;
}

void load_runner::note_loaded(const load_row& r) {
    std::uint64_t h = 0;
    if (key_hash(r, h)) loaded_keys_.insert(h);
}

// The columns of the unique key a duplicate-key error names: PostgreSQL's
// "Key (a, b)=(...) already exists", SQLite's "UNIQUE constraint failed:
// t.a, t.b". Kept from the first error that names columns of the load.
void load_runner::learn_dup_key(const std::string& error) {
    if (!dup_key_.empty() || batch_size_ <= 1) return;
    std::string list;
    const size_t unique = error.find("UNIQUE constraint failed: ");
    if (const size_t key = error.find("Key ("); key != std::string::npos) {
        const size_t eq = error.find(")=(", key);
        if (eq == std::string::npos) return;
        list = error.substr(key + 5, eq - key - 5);
    } else if (unique != std::string::npos) {
        list = error.substr(unique + 26);
        list = list.substr(0, list.find_first_of("\r\n"));
        list = list.substr(0, list.find(" ("));
    } else {
        return;
    }
    std::vector<size_t> cols;
    for (size_t pos = 0;;) {
        const size_t comma = list.find(", ", pos);
        std::string name = list.substr(pos, comma - pos);
        // SQLite names the columns with their table.
        if (unique != std::string::npos && name.find('.') != std::string::npos)
            name = name.substr(name.rfind('.') + 1);
        size_t found = 0;
        for (size_t i = 1; i < names_.size() && found == 0; ++i)
            if (iequals(strip_ident_quotes(target_, names_[i]), name)) found = i;
        if (found == 0) return;
        cols.push_back(found);
        if (comma == std::string::npos) break;
        pos = comma + 2;
    }
    dup_key_ = cols;
}

// A statement inserting rows rows at once, prepared when first needed
// (nullptr when it cannot be prepared: those rows go one at a time).
statement* load_runner::batch_statement(int rows) {
    if (!column_types_read_) read_column_types();
    if (!array_types_.empty()) {
        // One statement takes a batch of any size.
        if (!array_batch_) {
            try {
                array_batch_ = prepare(array_insert_sql());
            } catch (const std::exception&) {
                array_types_.clear();
            }
        }
        if (array_batch_) return array_batch_.get();
    }
    auto found = batches_.find(rows);
    if (found != batches_.end()) return found->second.get();
    stmt_ptr st;
    try {
        st = prepare_insert(
            load_gen_insert_sql(target_, qual_, o_.tabcols, col_count_, types_, rows));
    } catch (const std::exception&) {
        st.reset();
    }
    statement* raw = st.get();
    batches_[rows] = std::move(st);
    return raw;
}

// PostgreSQL takes a batch as one array per column, unnested into the
// table: the server reads four arrays in place of thousands of parameters
// and the driver binds as few. Only where every column's type reads its
// text as it stands (numbers, texts, dates and times, intervals), so that
// each value arrives as it would as a parameter of its own; a binary, a
// Boolean, an array or a type of its own keeps the multi-row INSERT, as
// does a type that cannot be read.
void load_runner::read_column_types() {
    column_types_read_ = true;
    if (dbms_of(target_) != "P" || col_count_ < 1) return;
    std::vector<size_t> cols;
    for (int i = 1; i <= col_count_; ++i) cols.push_back(static_cast<size_t>(i));
    std::vector<std::string> types = pg_types_of(cols);
    if (types.empty()) return;
    for (std::string& t : types) {
        if (std::string_view("NSDT").find(t[0]) == std::string::npos) return;
        t.erase(0, 1);
    }
    types.insert(types.begin(), std::string());
    array_types_ = std::move(types);
}

std::string load_runner::array_insert_sql() const {
    std::string arrays;
    for (size_t i = 1; i < array_types_.size(); ++i)
        arrays += (i > 1 ? ", " : "") + ("cast(? as " + array_types_[i] + "[])");
    return "insert into " + qual_ + " (" + o_.tabcols + ") select * from unnest(" + arrays + ")";
}

// Sends rows [from, to) in order: whole batches through one multi-row
// INSERT; a failed batch (rolled back by the statement's failure) is sent
// again in tenths, down to single rows, each with its own outcome; the
// single rows of a failed tenth go in one wait (send_singly). any_size: a
// statement of any number of rows is made for them.
void load_runner::send_rows(std::vector<load_row>& rows, size_t from, size_t to, bool any_size) {
    const size_t count = to - from;
    statement* st =
        count > 1 && (any_size || count == static_cast<size_t>(batch_size_) || count % 10 == 0)
            ? batch_statement(static_cast<int>(count))
            : nullptr;
    if (!st) {
        // A SQLite built before 3.32 takes 999 markers at most: from here
        // on the rows go in statements within that.
        const size_t fits = 999 / static_cast<size_t>(std::max(col_count_, 1));
        if (count > fits && fits > 1 && driver_is_sqlite(target_)) {
            batch_size_ = static_cast<int>(fits);
            for (size_t k = from; k < to; k += fits)
                send_rows(rows, k, std::min(to, k + fits), true);
            return;
        }
        send_singly(rows, from, to);
        return;
    }
    std::string msg;
    if (run_batch(*st, rows, from, to, msg)) {
        for (size_t k = from; k < to; ++k) {
            ++pending_loaded_;
            if (std::string e = spool_.add(rows[k].row, false, rows[k].text); !e.empty()) fatal(e);
            note_loaded(rows[k]);
            commit_rule(rows[k].row);
        }
        return;
    }
    // Once the key is known, a batch that still fails met a key the table
    // holds (the file's own repeats wait beside their batch).
    // Keys read from the table that did not foresee it are of no more use:
    // the table is asked batch by batch.
    if (!dup_key_.empty() && !probe_failed_) probe_table_ = true;
    if (table_keys_known_) {
        table_keys_known_ = false;
        table_keys_.clear();
    }
    if (connection_lost(last_sqlstate, msg)) {
        // Every row of the statement met the dead connection.
        target_lost_ = true;
        for (size_t k = from; k < to; ++k) {
            row_result res;
            res.ok = false;
            res.lost_connection = true;
            res.error = msg;
            outcome(rows[k], res);
        }
        connection_gone(msg);
    }
    // The server named the key of the row it failed at: the rows before
    // that one went in before it, so they go again as a batch, the row
    // alone, and the rest as a batch of its own.
    if (const size_t at = named_failed_row(rows, from, to, msg); at < to) {
        send_span(rows, from, at);
        send_singly(rows, at, at + 1);
        // Once the key is known the rest is asked about first, so that each
        // key of it the table holds does not fail the rest once more.
        if (to - at > 2 && !dup_key_.empty() && !probe_failed_ && batch_rows_.empty() &&
            repeats_.empty() && repeat_room() > 0) {
            probe_table_ = true;
            batch_rows_.assign(std::make_move_iterator(rows.begin() + static_cast<long>(at + 1)),
                               std::make_move_iterator(rows.begin() + static_cast<long>(to)));
            flush_batch();
            return;
        }
        send_span(rows, at + 1, to);
        return;
    }
    const size_t part = count >= 10 && count % 10 == 0 ? count / 10 : 1;
    if (part == 1) {
        send_singly(rows, from, to);
        return;
    }
    for (size_t k = from; k < to; k += part) send_rows(rows, k, std::min(to, k + part));
}

// Runs st with the values of rows [from, to): the rows lend their values to
// the statement; a failed statement gives them back for sending again.
bool load_runner::run_batch(statement& st, std::vector<load_row>& rows, size_t from, size_t to,
                            std::string& msg) {
    if (&st == array_batch_.get()) {
        static const parm_value null_value = [] {
            parm_value v;
            v.is_null = true;
            return v;
        }();
        std::vector<parm_value> arrays(static_cast<size_t>(col_count_) + 1);
        for (size_t i = 1; i < arrays.size(); ++i) {
            std::string& out = arrays[i].text;
            out = "{";
            for (size_t k = from; k < to; ++k)
                add_array_element(out, i < rows[k].values.size() ? rows[k].values[i] : null_value);
            out += '}';
        }
        bool ok = false, file_failed = false;
        last_sqlstate.clear();
        phase_timer t(timed(load_secs_));
        do_sql_reex(target_, st, ok, msg, c_.status, c_.abort, file_failed, arrays);
        return ok;
    }
    std::vector<parm_value> values(1);
    values.reserve((to - from) * static_cast<size_t>(col_count_) + 1);
    for (size_t k = from; k < to; ++k)
        for (size_t i = 1; i < rows[k].values.size(); ++i)
            values.push_back(std::move(rows[k].values[i]));
    bool ok = false, file_failed = false;
    last_sqlstate.clear();
    {
        phase_timer t(timed(load_secs_));
        do_sql_reex(target_, st, ok, msg, c_.status, c_.abort, file_failed, values);
    }
    if (ok) return true;
    size_t next = 1;
    for (size_t k = from; k < to; ++k)
        for (size_t i = 1; i < rows[k].values.size(); ++i)
            rows[k].values[i] = std::move(values[next++]);
    return false;
}

// A batch (rows) with the rows set aside beside it (aside, each sure to
// fail: its key repeats one loaded before or one of the batch): the batch
// goes as one statement, then the rows set aside run alone, all in one
// wait, and every row's outcome is handled in the file's order. The rows of
// a batch cut short (at a commit point, at the end) after its last whole
// ten run alone too, so that the run prepares statements of few sizes.
// False, with nothing sent, when a stop rule could end the run at a row
// running alone (the rows after it would be in already) or the statement
// fails.
bool load_runner::send_around_repeats(std::vector<load_row>& rows, std::vector<load_row>& aside) {
    size_t count = rows.size();
    if (count != static_cast<size_t>(batch_size_)) count -= count % 10;
    std::vector<load_row*> alone;
    alone.reserve(rows.size() - count + aside.size());
    for (size_t k = count, a = 0; k < rows.size() || a < aside.size();)
        alone.push_back(a == aside.size() || (k < rows.size() && rows[k].row < aside[a].row)
                            ? &rows[k++]
                            : &aside[a++]);
    const auto n = static_cast<std::int32_t>(alone.size());
    if (target_lost_ || (!o_.dupcont && dup_count_ + n >= o_.dupstopafter) ||
        (o_.errcont != -1 && other_ + n >= o_.errstopafter))
        return false;
    std::string msg;
    statement* st = count > 1 ? batch_statement(static_cast<int>(count)) : nullptr;
    if (count > 0 && (!st || !run_batch(*st, rows, 0, count, msg))) return false;
    std::vector<row_exec> done;
    if (!debug_on) {
        std::vector<const std::vector<parm_value>*> values;
        for (const load_row* r : alone) values.push_back(&r->values);
        phase_timer t(timed(load_secs_));
        done = do_sql_reex_rows(target_, *ins_, c_.status, c_.abort, values, true);
    }
    size_t k = 0, a = 0;
    while (k < count || a < alone.size()) {
        if (a == alone.size() || (k < count && rows[k].row < alone[a]->row)) {
            ++pending_loaded_;
            if (std::string e = spool_.add(rows[k].row, false, rows[k].text); !e.empty()) fatal(e);
            note_loaded(rows[k]);
            commit_rule(rows[k].row);
            ++k;
            continue;
        }
        load_row& r = *alone[a];
        row_result res;
        if (a < done.size() && done[a].ran) {
            if (!done[a].error.empty()) {
                res.ok = false;
                res.error = done[a].error;
                judge_insert_failure(res, done[a].sqlstate, done[a].native);
            }
        } else {
            res = execute_row(r);
        }
        ++a;
        if (res.lost_connection) {
            // The rows of the batch after it went in with the transaction
            // now lost.
            target_lost_ = true;
            outcome(r, res);
            for (; k < count; ++k) outcome(rows[k], res);
            for (; a < alone.size(); ++a) outcome(*alone[a], res);
            connection_gone(res.error);
        }
        outcome(r, res);
        commit_rule(r.row);
    }
    return true;
}

// Rows [from, to) of a failed batch that are sent again together: whole
// hundreds, whole tens and the rest, each as one statement, so that the
// statements of a run take few sizes and are prepared once.
void load_runner::send_span(std::vector<load_row>& rows, size_t from, size_t to) {
    for (const size_t unit : {size_t{100}, size_t{10}, size_t{1}}) {
        const size_t whole = (to - from) / unit * unit;
        if (whole == 0) continue;
        send_rows(rows, from, from + whole, true);
        from += whole;
    }
}

// The row of [from, to) whose key a failed multi-row insert names
// (PostgreSQL: "Key (a, b)=(1, x) already exists."): the row whose key
// columns hold those values as given, the last of them when the batch
// repeats the key (the first one went in before the repeat failed); to
// when there is none. A wrong guess costs only time: every row still has
// its own outcome.
size_t load_runner::named_failed_row(const std::vector<load_row>& rows, size_t from, size_t to,
                                     const std::string& error) const {
    const size_t key = error.find("Key (");
    if (key == std::string::npos) return to;
    const size_t eq = error.find(")=(", key);
    const size_t end = error.find(") already exists", key);
    if (eq == std::string::npos || end == std::string::npos || end < eq) return to;
    auto split = [](const std::string& text) {
        std::vector<std::string> parts;
        for (size_t pos = 0;;) {
            const size_t comma = text.find(", ", pos);
            parts.push_back(text.substr(pos, comma - pos));
            if (comma == std::string::npos) return parts;
            pos = comma + 2;
        }
    };
    const std::vector<std::string> cols = split(error.substr(key + 5, eq - key - 5));
    std::vector<std::string> vals{error.substr(eq + 3, end - eq - 3)};
    if (cols.size() > 1) vals = split(vals[0]);
    if (vals.size() != cols.size()) return to;
    std::vector<size_t> at;
    for (const std::string& c : cols) {
        const std::string name = strip_ident_quotes(target_, c);
        size_t found = 0;
        for (size_t i = 1; i < names_.size() && found == 0; ++i)
            if (strip_ident_quotes(target_, names_[i]) == name) found = i;
        if (found == 0) return to;
        at.push_back(found);
    }
    for (size_t k = to; k-- > from;) {
        bool same = true;
        for (size_t j = 0; j < at.size() && same; ++j) {
            const parm_value& v = rows[k].values[at[j]];
            same = !v.is_null && !v.from_file && v.text == vals[j];
        }
        if (same) return k;
    }
    return to;
}

// Plain inserts (no value from a file, no trace to write from the worker).
bool load_runner::may_run_together(const std::vector<load_row>& rows, size_t from,
                                   size_t to) const {
    if (to - from < 2 || !insert_phase_ || update_phase_ || o_.imode || !ins_ || debug_on ||
        target_lost_)
        return false;
    for (size_t k = from; k < to; ++k)
        for (size_t i = 1; i < rows[k].values.size(); ++i)
            if (rows[k].values[i].from_file) return false;
    return true;
}

// Rows [from, to) one statement each, each with its own outcome. Plain
// inserts (the rows of a failed batch) run in one wait up to the next row
// that fails, so going row by row costs little more than the statements
// themselves; a failure is handled (files, stop rules) before the rows
// after it run, as when each row has a wait of its own.
void load_runner::send_singly(std::vector<load_row>& rows, size_t from, size_t to) {
    size_t k = from;
    while (may_run_together(rows, k, to)) {
        std::vector<const std::vector<parm_value>*> values;
        for (size_t j = k; j < to; ++j) values.push_back(&rows[j].values);
        std::vector<row_exec> done;
        {
            phase_timer t(timed(load_secs_));
            done = do_sql_reex_rows(target_, *ins_, c_.status, c_.abort, values);
        }
        const size_t start = k;
        for (; k < to && done[k - start].ran; ++k) {
            const row_exec& e = done[k - start];
            row_result res;
            if (!e.error.empty()) {
                res.ok = false;
                res.error = e.error;
                judge_insert_failure(res, e.sqlstate, e.native);
            }
            outcome(rows[k], res);
            commit_rule(rows[k].row);
        }
        // Rows a cancel kept from running go one by one below.
        if (k == start || (k < to && done[k - start - 1].error == execution_cancelled)) break;
    }
    for (; k < to; ++k) {
        outcome(rows[k], execute_row(rows[k]));
        commit_rule(rows[k].row);
    }
}

row_result load_runner::execute_row(load_row& r) {
    row_result res;
    if (insert_phase_) res = insert_row(r);
    if (update_phase_ && (!insert_phase_ || res.dup) && !res.lost_connection)
        res = update_row(r, insert_phase_);
    return res;
}

row_result load_runner::run_literal(const std::string& sql) {
    row_result res;
    sql_call call = target_call(sql, "N");
    rows_affected = -1;
    do_sql(call);
    if (!call.ok) {
        res.ok = false;
        res.error = call.msg;
    }
    return res;
}

std::string literal_of(int dbnum, const parm_value& v, int code) {
    if (!v.from_file) return load_literal(dbnum, v.text, v.is_null, code);
    read_outcome in = read_file(v.text);
    return load_literal(dbnum, in.text, false, code);
}

row_result load_runner::insert_row(load_row& r) {
    phase_timer t(timed(load_secs_));
    row_result res;
    if (o_.imode) {
        std::string sql = insert_sql_;
        for (int i = 1; i <= col_count_; ++i)
            sql += (i > 1 ? ", " : "") + literal_of(target_, r.values[static_cast<size_t>(i)],
                                                    type_codes_[static_cast<size_t>(i)]);
        sql += ")";
        res = run_literal(sql);
        if (o_.script && res.ok) add_script(sql);
    } else {
        bool file_failed = false;
        last_sqlstate.clear();
        do_sql_reex(target_, *ins_, res.ok, res.error, c_.status, c_.abort, file_failed, r.values);
        res.severe = file_failed;
    }
    if (!res.ok) judge_insert_failure(res, last_sqlstate, last_native_err);
    return res;
}

// A failed insert: a duplicate key, or the connection gone.
void load_runner::judge_insert_failure(row_result& res, const std::string& state,
                                       const std::string& native) const {
    res.lost_connection = connection_lost(state, res.error);
    res.dup = (state == "23000" || state == "23505") &&
              !(conns[target_].dbms_type == "M" &&
                to_lower(res.error).find("identity") != std::string::npos);
    // SQLite's driver reports every constraint failure as HY000 with
    // native code 19: only a UNIQUE or PRIMARY KEY one is a duplicate.
    if (driver_is_sqlite(target_))
        res.dup = native == "19" && (res.error.find("UNIQUE constraint") != std::string::npos ||
                                     res.error.find("PRIMARY KEY") != std::string::npos);
}

row_result load_runner::update_row(load_row& r, bool after_dup) {
    phase_timer t(timed(update_secs_));
    row_result res;
    res.word = "Update ";
    std::int32_t affected = -1;
    if (o_.umode) {
        std::string set_list, where_list;
        for (int i = 1; i <= col_count_; ++i) {
            const parm_value& v = r.values[static_cast<size_t>(i)];
            const std::string& name = names_[static_cast<size_t>(i)];
            const bool key = std::find(keys_.begin(), keys_.end(), i) != keys_.end();
            const std::string lit = literal_of(target_, v, type_codes_[static_cast<size_t>(i)]);
            if (key)
                where_list += (where_list.empty() ? "" : " and ") +
                              (v.is_null ? name + " IS NULL" : name + "=" + lit);
            else
                set_list += (set_list.empty() ? "" : ", ") + name + "=" + lit;
        }
        const std::string sql = "update " + qual_ + " set " + set_list + " where " + where_list;
        res = run_literal(sql);
        res.word = "Update ";
        affected = rows_affected;
        if (o_.script && res.ok) add_script(sql);
    } else {
        std::vector<parm_value> vals(1);
        for (int p : upd_order_) vals.push_back(r.values[static_cast<size_t>(p)]);
        bool file_failed = false;
        last_sqlstate.clear();
        do_sql_reex(target_, *upd_, res.ok, res.error, c_.status, c_.abort, file_failed, vals);
        res.severe = file_failed;
        affected = rows_affected;
    }
    if (!res.ok) {
        res.lost_connection = connection_lost(last_sqlstate, res.error);
        return res;
    }
    if (affected == 1) {
        res.updated = true;
        return res;
    }
    std::string key_text;
    for (int k : keys_)
        key_text +=
            names_[static_cast<size_t>(k)] + "=\"" + r.values[static_cast<size_t>(k)].text + "\" ";
    if (affected > 1) {
        res.ok = false;
        res.severe = true;
        res.error =
            "An Update statement updated " + std::to_string(affected) +
            " rows. This means that the Key is not unique. This is a severe error. Key=" + key_text;
    } else if (affected == 0) {
        ++not_found_;
        res.ok = false;
        res.error = after_dup ? "Update did not update row, as row not found. Key=" + key_text
                              : "Row not found. Key=" + key_text;
    }
    last_sqlstate.clear();
    return res;
}

void load_runner::outcome(const load_row& r, const row_result& res) {
    if (res.ok) {
        if (res.updated) {
            ++pending_updated_;
        } else {
            ++pending_loaded_;
            note_loaded(r);
        }
        if (std::string e = spool_.add(r.row, res.updated, r.text); !e.empty()) fatal(e);
        return;
    }
    const std::string row_no = "Row=" + std::to_string(r.row) + " ";
    if (res.dup) {
        ++dup_count_;
        learn_dup_key(res.error);
        if (std::string e = dups_.write_line(r.text); !e.empty()) fatal(e);
        std::string why = res.error;
        for (size_t a = why.find('['); a != std::string::npos; a = why.find('[')) {
            const size_t b = why.find(']', a);
            if (b == std::string::npos) break;
            why.erase(a, b - a + 1);
        }
        report(res.word + "error. " + row_no + " duplicate row " + why);
        if (!o_.dupcont && dup_count_ >= o_.dupstopafter)
            stop("duplicate-row ", o_.dupcommit, r.row);
        return;
    }
    // A key that matched no row in update mode is counted as not found and
    // still written, so that no row is lost.
    const bool not_found_only = !insert_phase_ && res.error.rfind("Row not found", 0) == 0;
    if (!not_found_only) ++other_;
    if (std::string e = errors_.write_line(r.text); !e.empty()) fatal(e);
    report(res.word + "error. " + row_no + " error. " + flatten_text(res.error, 200));
    if (!not_found_only && other_ <= 9 && !o_.imode) trace_error_row(r);
    if (res.lost_connection) {
        if (target_lost_) return;  // the rest of the statement's rows
        target_lost_ = true;
        connection_gone(res.error);
    }
    if (res.severe) {
        if (tran_ && !user_tran_) lose_pending("Rolled back with the row");
        stop("severe ", false, r.row);
    }
    if (!not_found_only && o_.errcont != -1 && other_ >= o_.errstopafter)
        stop("", o_.errcommit, r.row);
}

void load_runner::commit_rule(std::int32_t row) {
    if (!tran_) {
        loaded_ += pending_loaded_;
        updated_ += pending_updated_;
        pending_loaded_ = pending_updated_ = 0;
        spool_.clear();
        return;
    }
    ++since_commit_;
    if (!user_tran_) {
        if (pending_loaded_ + pending_updated_ > 0) {
            commit_pending("Error during commit, load terminated: ");
            last_committed_row_ = row;
        } else {
            (void)do_rollback(target_, false, false);
        }
        since_commit_ = 0;
        return;
    }
    if (o_.commitrows != 0 && since_commit_ >= o_.commitrows) {
        commit_pending("Error during commit, load terminated: ");
        last_committed_row_ = row;
        report_and_trace("Row=" + std::to_string(row) + " " + " Commit issued.");
        since_commit_ = 0;
    }
}

void load_runner::commit_pending(const std::string& fatal_prefix) {
    std::string err = do_commit(target_, false, false);
    if (!err.empty() && connection_lost(last_sqlstate, err)) connection_gone(err);
    if (!err.empty()) {
        lose_pending("The commit failed: " + flatten_text(err, 200));
        fatal(fatal_prefix + err);
    }
    loaded_ += pending_loaded_;
    updated_ += pending_updated_;
    pending_loaded_ = pending_updated_ = 0;
    last_committed_row_ = rows_read_;
    spool_.clear();
}

void load_runner::lose_pending(const std::string& reason) {
    (void)do_rollback(target_, false, false);
    std::string err = spool_.drain([&](std::int32_t row, bool updated, const std::string& text) {
        ++other_;
        std::string e = errors_.write_line(text);
        report(std::string(updated ? "Update " : "Insert ") + "error. Row=" + std::to_string(row) +
               "  error. " + reason);
        return e;
    });
    pending_loaded_ = pending_updated_ = 0;
    if (!err.empty()) report(err);
}

void load_runner::stop(const std::string& kind, bool commit, std::int32_t row) {
    std::string note;
    if (tran_ && user_tran_) {
        if (commit) {
            commit_pending("Error during commit, load terminated: ");
            note = "Commit issued.";
        } else {
            lose_pending("Rolled back when the load stopped");
            note = "Rollback issued.";
        }
    }
    rows_read_ = row;
    const std::string msg = "Load terminated at row " + std::to_string(row) + " due to " + kind +
                            "error. " + note + " " + counts();
    report(msg);
    if (batch_mode) write_batch_log(msg, "");
    c_.msg_style = msg_icon::error;
    throw run_end{msg};
}

// The target's connection is gone: the rows sent since the last commit
// were lost with it and go to the error file; the run ends at once, saying
// how far rows were committed.
void load_runner::connection_gone(const std::string& error) {
    target_lost_ = true;
    if (tran_) lose_pending("Transaction lost with the connection");
    since_commit_ = 0;
    const std::string message = "Connection lost: rows up to " +
                                std::to_string(last_committed_row_) + " were committed. " +
                                counts() + ". " + flatten_text(error, 200);
    report("Last committed row: Row=" + std::to_string(last_committed_row_));
    report(message);
    if (batch_mode) write_batch_log(message, "");
    c_.msg_style = msg_icon::error;
    throw run_end{message};
}

void load_runner::fatal(const std::string& message, bool with_counts) {
    // The open transaction is never left to the switch back to automatic
    // commit: it is committed when errcommit asks for it and still can be,
    // else rolled back, and its rows go to the error file.
    if (tran_ && (pending_loaded_ + pending_updated_ > 0 || since_commit_ > 0)) {
        std::string note = "Rollback issued.";
        bool committed = false;
        if (o_.errcommit && !target_lost_ && do_commit(target_, false, false).empty()) {
            loaded_ += pending_loaded_;
            updated_ += pending_updated_;
            pending_loaded_ = pending_updated_ = 0;
            last_committed_row_ = rows_read_;
            spool_.clear();
            note = "Commit issued.";
            committed = true;
        }
        if (!committed) lose_pending("Transaction lost: " + flatten_text(message, 200));
        report(note);
    }
    report("Last committed row: Row=" + std::to_string(last_committed_row_));
    const std::string text =
        with_counts ? message + ". Rows read=" + std::to_string(rows_read_) + ". " + counts()
                    : message;
    report(text);
    if (batch_mode) write_batch_log(text, "");
    c_.msg_style = msg_icon::error;
    throw run_end{text};
}

void load_runner::progress() {
    const double secs =
        std::max(1.0, std::chrono::duration<double>(clock_type::now() - start_).count());
    if (c_.status)
        c_.status->set_text(verb_ + " data - " + std::to_string(rows_read_) +
                            " rows read so far. " + counts() + ". Elapsed=" + seconds_text(secs) +
                            " secs (" + std::to_string(static_cast<long long>(rows_read_ / secs)) +
                            " rows/sec). ");
    const auto now = clock_type::now();
    if (now - last_pump_ >= std::chrono::milliseconds(50)) {
        last_pump_ = now;
        current_host().pump_events();
    }
}

void load_runner::start_preview() {
    platform::grid_model* g = c_.preview_grid;
    if (!g) return;
    g->set_redraw(false);
    g->remove_all_columns();
    g->set_row_count(0);
    platform::grid_style& bad = g->edit_style("badval");
    bad.back = platform::colour_yellow;
    for (int i = 1; i <= col_count_; ++i) {
        const std::int32_t c = g->add_column(
            "c" + std::to_string(i), strip_ident_quotes(target_, names_[static_cast<size_t>(i)]));
        g->edit_column(c).tag = types_[static_cast<size_t>(i)];
    }
}

void load_runner::preview_row(const load_row& r) {
    platform::grid_model* g = c_.preview_grid;
    if (!g) return;
    const std::int32_t row = g->add_row();
    for (int i = 1; i <= col_count_; ++i) {
        const auto k = static_cast<size_t>(i);
        const parm_value& v = r.values[k];
        const std::string text = v.from_file ? read_file(v.text).text : v.text;
        g->set_cell(row, i, text);
        if (v.is_null || is_null_value(text) || o_.tabcreate) continue;
        const std::string cls = k < c_.col_classes.size() ? c_.col_classes[k] : std::string();
        const std::int32_t len = k < c_.col_lens.size() ? c_.col_lens[k] : 0;
        const bool bad = (cls == "N" && !is_numeric_text(text)) ||
                         (cls == "C" && len > 0 && char_count(text) > static_cast<size_t>(len));
        if (bad) g->set_cell_style(row, i, "badval");
    }
}

void load_runner::finish_loop() {
    if (c_.preview) {
        if (c_.preview_grid) {
            c_.preview_grid->set_redraw(true);
            c_.preview_grid->autosize_columns(1.4);
        }
        result_.clear();
        c_.msg_style = msg_icon::information;
        return;
    }
    if (tran_) {
        if (pending_loaded_ + pending_updated_ > 0 || user_tran_)
            commit_pending("Error during commit: ");
        if (user_tran_) report_and_trace("Commit issued at end of processing");
    }
    double secs = std::chrono::duration<double>(clock_type::now() - start_).count();
    if (secs <= 0) secs = 1;
    const double per = secs < 1 ? 1 : secs;
    result_ = "Load " + end_word_ + ". Rows read=" + std::to_string(rows_read_) + ". " + counts() +
              ". Elapsed=" + seconds_text(secs) + " secs" + " (" +
              std::to_string(static_cast<long long>(rows_read_ / per)) + " rows/sec)";
    if (batch_mode) write_batch_log(result_, "");
    report(result_);
    c_.msg_style = rows_read_ == 0 || (other_ == 0 && dup_count_ == 0) ? msg_icon::information
                                                                       : msg_icon::warning;
}

void load_runner::cleanup() {
    if (c_.preview_grid) c_.preview_grid->set_redraw(true);
    try {
        if (!c_.preview && timing_)
            write_debug(
                "Loading timing=Total=" +
                single_text(std::chrono::duration<double>(clock_type::now() - start_).count()) +
                " Read=" + single_text(read_secs_) + " Format=" + single_text(format_secs_) +
                " Load=" + seconds_text(load_secs_) + " Update=" + seconds_text(update_secs_));
        src_.reset();
        if (tran_) {
            (void)do_rollback(target_, false, false);
            (void)set_tran_mode(target_, "OFF", false);
            if (user_tran_) report("Transaction terminated");
        }
        if (ins_) finish_statement(target_, ins_, "load_data", false);
        for (auto& [rows, st] : batches_)
            if (st) finish_statement(target_, st, "load_data", false);
        for (auto& [keys, st] : probes_)
            if (st) finish_statement(target_, st, "load_data", false);
        if (array_batch_) finish_statement(target_, array_batch_, "load_data", false);
        if (upd_) finish_statement(target_, upd_, "load_data", false);
        // Never leave the session with identity insert on, whatever ended
        // the run.
        if (identity_sent_) identity_insert("off");
        if (!script_text_.empty() && o_.script && (o_.imode || o_.umode) &&
            !c_.script_file.empty()) {
            write_options w;
            w.append = true;
            w.unicode = unicode_on;
            if (std::string e = write_file(c_.script_file, script_text_, w); !e.empty()) report(e);
        }
        // A row's line or the report lost makes the whole load fail.
        for (load_out_file* f : {&dups_, &errors_, &report_})
            if (std::string e = f->finish(); !e.empty()) {
                if (result_.find(e) == std::string::npos)
                    result_ += (result_.empty() ? "" : "\r\n") + e;
                c_.msg_style = msg_icon::error;
            }
    } catch (const std::exception& e) {
        report_error("load_data", e);
    }
    abort_flag = false;
    write_debug("load_end", "---------->");
}

// Identity insert on the target (SQL Server and Sybase, with ident set):
// "on" before the first row ends the run when refused, "off" at the end
// only reports a failure. Both go into the script.
void load_runner::identity_insert(const std::string& word) {
    const std::string& dbms = conns[target_].dbms_type;
    if (!o_.ident || (dbms != "E" && dbms != "M")) return;
    const std::string sql = load_identity_sql(qual_, word);
    identity_sent_ = true;
    const row_result res = run_literal(sql);
    if (o_.script) add_script(sql);
    if (res.ok) return;
    const std::string why =
        "Unable to set identity insert " + word + " for table " + qual_ + "\r\n" + res.error;
    report(why);
    if (word == "on") {
        c_.setup_done = false;
        throw run_end{why};
    }
}

void load_runner::report(const std::string& line) {
    (void)report_.write_line(line);
}

void load_runner::report_and_trace(const std::string& line) {
    report(line);
    write_debug("load_data", line);
}

// The values of a row that failed, with the type and length of each target
// column, for the trace.
void load_runner::trace_error_row(const load_row& r) {
    if (!debug_on) return;
    std::string text = "Error inserting data. Data is: ";
    for (int i = 1; i <= col_count_; ++i) {
        const auto k = static_cast<size_t>(i);
        const std::string value = k < r.values.size() ? r.values[k].text : std::string();
        text += std::to_string(i) + ",val=" + flatten_text(value, 50) + ",type=" + types_[k] +
                ",len=" + std::to_string(lens_[k]) + ";";
    }
    write_debug("load_data", text);
}

void load_runner::add_script(const std::string& stmt) {
    script_text_ += (script_text_.empty() ? "" : "\r\n") + stmt + ";";
    if (script_text_.size() <= 1000 || c_.script_file.empty()) return;
    write_options w;
    w.append = true;
    w.unicode = unicode_on;
    if (std::string e = write_file(c_.script_file, script_text_, w); !e.empty()) fatal(e);
    script_text_.clear();
    script_started_ = true;
}

std::string load_runner::counts() const {
    return load_counts_text(insert_phase_, update_phase_, loaded_, updated_, dup_count_, other_,
                            not_found_, blanks_);
}

}  // namespace

std::string load_script_path() {
    return def_dir + "/load_script.sql";
}

load_result run_load(status_text* status, const abort_button& abort,
                     const std::vector<std::int32_t>& lengths,
                     const std::vector<std::string>& types) {
    load_call call;
    call.status = status;
    call.abort = abort;
    call.col_lens = lengths;
    call.col_types = types;
    call.script_file = load_script_path();
    load_result r;
    r.message = check_load_files(call.script_file);
    if (!r.message.empty()) return r;
    r.message = load_data(call);
    r.setup_done = call.setup_done;
    r.msg_style = call.msg_style;
    return r;
}

std::string load_data(load_call& call) {
    load_runner runner(call);
    return runner.run();
}

}  // namespace vyx
