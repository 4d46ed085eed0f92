#pragma once
// The load run's engine: one object per phase, each with its own state, and
// the runner that sets them up and drives the rows through them.
//   load_target     the target as the set-up found it: its connection,
//                   the table, its columns, types, lengths and keys, the
//                   longest value it takes; const for every phase
//   load_signals    what the user sees of the run and how they stop it:
//                   the status line and the Abort button, which the
//                   phases write to and hand to their statements
//   load_context    what every phase is handed: the signals, whether the
//                   run is a preview, the options (a copy, const), the
//                   target, and the statements on the target, which see
//                   the stop (load_context.cpp)
//   load_reader     reading the source: a file, a table or a query
//                   (load_run.cpp; the sources, load_source.cpp; a table
//                   or query of another connection read ahead on a
//                   worker, load_read_ahead.cpp)
//   load_mapper     mapping: the target's columns, the column specs, the
//                   values and the forms they take (load_run.cpp for the
//                   set-up, load_rows.cpp for each row)
//   load_batcher    sending: single rows, multi-row and array inserts and
//                   their retries (load_batches.cpp; the batch that names
//                   the rows whose key is there already, load_conflicts.cpp;
//                   its statements are prepared at set-up, in load_run.cpp;
//                   on MariaDB the rows set aside beside a batch,
//                   load_known_dups.cpp)
//   load_conflicts  duplicates: the key a duplicate named, the rows set
//                   aside, which keys the table holds (load_conflicts.cpp,
//                   load_key_probe.cpp)
//   load_outcome    each row's outcome, counts (the rows read among
//                   them), commits, stop rules, whether the target's
//                   connection is lost, the report, duplicate and error
//                   files (load_outcome.cpp)
//   load_runner     set-up, the row loop, the preview and the end
//                   (load_run.cpp, load_rows.cpp)
// Each phase keeps its state private and is handed what it needs: the
// context, what of the call it reads (the reader the options the source
// is read by, the mapper the catalog's rules and the columns the caller
// gave, the outcome the script file), the phases it calls (one way: the
// runner calls every phase, the batcher the conflicts and the outcome,
// the conflicts the outcome, the outcome the mapper, the mapper the
// reader), and the rows it works on as arguments. What changes while the
// rows go is the state of the phase that changes it, read by the others
// through its methods; each phase times its own work for the trace. No
// phase writes the call: how the run ended (its message, and whether it is
// an error) travels back to the runner in what the phases throw (run_end),
// and the runner alone fills in the call's results.
// Internal to the loader: callers use load_run.h.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_state.h"
#include "catalog/sysq_run.h"
#include "connect/reader_connection.h"
#include "core/exact_numbers.h"
#include "core/host.h"
#include "core/state.h"
#include "core/status_text.h"
#include "core/text_basics.h"
#include "exec/data_window.h"
#include "exec/do_sql.h"
#include "loader/key_hash_set.h"
#include "loader/load_files.h"
#include "loader/load_options.h"
#include "loader/load_run.h"
#include "loader/load_source.h"
#include "loader/load_text.h"
#include "loader/load_value_forms.h"
#include "odbc/diag.h"
#include "odbc/fetch.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/session_zone.h"
#include "odbc/statement.h"
#include "odbc/strict_session.h"

namespace vyx::load_engine {

using clock_type = std::chrono::steady_clock;

// One mapped row waiting to be sent.
struct load_row {
    std::int32_t row = 0;  // rows read when it was read
    std::vector<parm_value> values;
    std::string text;  // for the duplicate and error files
    // When not empty, the row's text is instead the values of these columns
    // joined by the delimiter: a long record without string delimiters is
    // kept once, in its values, not beside them too.
    std::vector<int> text_cols;
    // The table held its key when its batch asked (set aside then).
    bool stored = false;
};

// Asks for the memory of row r's values and text ahead of a pass over a
// batch that reads them: a batch of ten thousand rows is larger than the
// processor's caches, and each row's values would otherwise come from
// memory while the pass waits.
inline void prefetch_row(const load_row& r) {
    __builtin_prefetch(r.values.data());
    __builtin_prefetch(r.text.data());
}

// How many rows ahead a pass over a batch asks for (prefetch_row).
constexpr std::size_t prefetch_rows_ahead = 8;

// How a row went.
struct row_result {
    bool ok = true;
    bool dup = false;
    bool updated = false;
    bool severe = false;
    bool lost_connection = false;
    std::string word = "Insert ";
    std::string error;
    // The statement's row count; -1 when none was counted.
    std::int32_t rows = -1;
    // What the database said of the statement: the codes of its failure,
    // its warnings.
    diag_answer diag;
};

// The run ended early; the message is the run's result, shown with the
// icon (an error once rows went: the run stopped on them).
struct run_end {
    std::string message;
    msg_icon icon = msg_icon::warning;
};

// "(null)" or "null" in any case; checked for every value, so without
// building lowered copies.
inline bool is_null_value(const std::string& v) {
    if (v.size() == 6) return v == "(null)";
    if (v.size() != 4) return false;
    static constexpr char word[] = "null";
    for (size_t k = 0; k < 4; ++k)
        if ((v[k] | 0x20) != word[k]) return false;
    return true;
}

// The most parameter markers one multi-row INSERT of a load holds on
// PostgreSQL. psqlODBC ends the connection, without an error first, at a
// statement of about 8,000 markers ("could not send data to client" on the
// server), and its time per statement grows with the square of the
// markers: 999, as SQLite's older builds take.
constexpr int pg_most_row_markers = 999;

// The rows of a batch of arrays, MariaDB's of rows or PostgreSQL's of
// columns (within commitrows and the bytes a batch holds): one command,
// savepoint and wait for 10,000 rows rather than ten; the multi-row INSERT
// that stands in for the arrays keeps within the driver's markers
// (load_batcher::send_rows).
constexpr int load_array_batch_rows = 10000;

// One element more of a PostgreSQL array literal (load_batches.cpp).
void add_array_element(std::string& out, const parm_value& v);

// The values of the rows as one PostgreSQL array literal per column
// (1-based; a row without the column gives NULL) (load_batches.cpp).
std::vector<parm_value> column_arrays(const std::vector<const load_row*>& rows, int columns);

// MariaDB's duplicate-key error ("Duplicate entry '1-x' for key 'PRIMARY'"):
// the key's values as the server writes them (joined by "-" for a key of
// several columns) and the index's name; false when the error has another
// form (load_key_probe.cpp).
bool mariadb_dup_entry(const std::string& error, std::string& values, std::string& index);

// "#.##" seconds.
std::string seconds_text(double secs);

// The target of a run as its set-up found it: the table, its columns and
// what it takes. The runner's set-up fills it in before the first row is
// read (load_runner::run, the mapper's read_columns); every phase is
// handed it as const and reads it only.
struct load_target {
    explicit load_target(const fetch_options& user_fetch) : fetch(user_fetch) {}
    int dbnum = 0, source_db = 0;
    // The table's name, quoted and qualified as the statements name it.
    std::string qual;
    bool insert_phase = false, update_phase = false;
    // "Loading" or "Updating", for the progress text.
    std::string verb;
    // The target's columns (1-based), as the mapping reads them at set-up,
    // and their quoted names joined by commas, as the statements list them.
    std::vector<std::string> names{std::string()};
    std::vector<std::string> types{std::string()};
    std::vector<int> type_codes{0};
    std::vector<std::int32_t> lens{0};
    int col_count = 0;
    std::string columns;
    // The key columns of an update (1-based).
    std::vector<int> keys;
    // The longest value in bytes the target takes (0: not known).
    std::size_t value_limit = 0;
    // The user's options as the run started: its statements on the target
    // are bound and read with them, and its files written by them (the
    // source is read by the same).
    const fetch_options fetch;
};

// What the user sees of a run and how they stop it: the caller's status
// line and Abort button (either may be absent). The phases show their
// steps through it and hand both to the statements they run.
class load_signals {
  public:
    load_signals(status_text* status, abort_button abort)
        : status_(status), abort_(std::move(abort)) {}
    void show(const std::string& text) const { show_status(status_, text); }
    status_text* status() const { return status_; }
    const abort_button& abort() const { return abort_; }

  private:
    status_text* const status_;
    const abort_button abort_;
};

// What every phase of a run is handed: the signals, whether the run is a
// preview, the options, the target, and the statements on the target,
// which see the stop.
class load_context {
  public:
    load_context(const load_signals& signals, bool preview, const load_options& options,
                 const load_target& target)
        : s_(signals), preview_(preview), o_(options), t_(target) {}

    const load_signals& signals() const { return s_; }
    // The rows are read and mapped into the preview only: nothing is sent.
    bool preview() const { return preview_; }
    const load_options& options() const { return o_; }
    const load_target& target() const { return t_; }

    // The statements on the target (load_context.cpp).
    sql_call target_call(const std::string& sql, const std::string& mode);
    stmt_ptr prepare(const std::string& sql);
    stmt_ptr prepare_insert(const std::string& sql);
    // A statement of the run on the target (do_sql_reex, do_sql_reex_rows).
    // An abort or an exit signal that came while it ran stops the run, also
    // when the statement ran to its end (its rows stand and are counted):
    // the next statement would clear the flags that tell it.
    // Returns the statement's row count.
    std::int32_t run_reex(statement& st, bool& ok, std::string& msg, bool& file_failed,
                          const std::vector<parm_value>& values);
    std::vector<row_exec> run_reex_rows(statement& st,
                                        const std::vector<const std::vector<parm_value>*>& rows,
                                        bool past_failures = false);
    // A statement of literal values on the target; files: the markers whose
    // values the files give (number, path), none for most.
    row_result run_literal(const std::string& sql,
                           const std::vector<std::pair<int, std::string>>& files = {});
    int open_query(statement& st, const std::vector<parm_value>& markers);
    std::vector<std::string> query_row(const std::string& sql, size_t columns);
    std::vector<std::string> pg_types_of(const std::vector<size_t>& cols);
    // The statement of rows failed while the run is stopping: its rows were
    // not loaded, and nothing of them is sent again (a statement sent after
    // a cancel may meet the cancel and fail, or go in and be refused as a
    // duplicate of itself).
    bool stopped_while_sending(const std::string& msg);
    // Abort or an exit signal stopped the run: no more rows are sent.
    bool stopping() const { return stopping_; }
    void stop_sending() { stopping_ = true; }
    // Seconds spent in a phase, for the trace's timing line (measured only
    // with the trace on): the phase's own count, or none.
    bool timing() const { return timing_; }
    double* timed(double& phase) const { return timing_ ? &phase : nullptr; }
    // The runner's work while a statement of the run runs on the worker
    // (statement::while_running of those prepare() makes); unset for none.
    void set_while_sending(std::function<caller_work()> work) { while_sending_ = std::move(work); }

  private:
    const load_signals& s_;
    const bool preview_;
    const load_options& o_;
    const load_target& t_;
    std::function<caller_work()> while_sending_;
    bool stopping_ = false;
    const bool timing_ = debug_on;
};

// A phase of the run: the context, and through it the signals, the
// options and the target.
class load_phase {
  protected:
    explicit load_phase(load_context& x)
        : x_(x), s_(x.signals()), o_(x.options()), t_(x.target()) {}
    load_context& x_;
    const load_signals& s_;
    const load_options& o_;
    const load_target& t_;
};

class load_mapper;
class load_batcher;
class load_conflicts;
class load_outcome;

// Reading the source.
class load_reader : load_phase {
  public:
    load_reader(load_context& x, const source_read_options& user) : load_phase(x), user_(user) {}
    void open_source_reader();
    // The source opened (src_), on the reader's connection when there is
    // one; fatal_open: the failure ends the run as an error.
    void open(int values, std::int32_t limit, std::string& err, bool& fatal_open);
    // The source, once open() opened it.
    bool opened() const { return src_ != nullptr; }
    load_source& source() { return *src_; }
    // The source closed, and its own connection.
    void close();

  private:
    // The user's options the source is read by, as the run started.
    const source_read_options& user_;
    // The source's own connection, when it is read apart from the target's
    // (closed after src_).
    reader_connection reader_;
    std::unique_ptr<load_source> src_;
};

// Mapping: the target's columns, the source values into them.
class load_mapper : load_phase {
  public:
    load_mapper(load_context& x, load_reader& read, const catalog_rules& catalog)
        : load_phase(x), read_(read), catalog_(catalog) {}
    // Set-up: the key the user gave or the table's.
    void read_keys();
    // Set-up: the target's columns into t, as the user gave them (with the
    // caller's types and lengths, 1-based, where it gave them) or, for a
    // table the run created or one given without them, as the catalog says.
    void read_columns(load_target& t, bool table_created,
                      const std::vector<std::string>& given_types,
                      const std::vector<std::int32_t>& given_lens);
    void read_byte_columns();
    void read_exact_rooms();
    // The declared types of the target's columns among the catalog's
    // columns of the table.
    table_columns read_table_columns(const load_target& t) const;
    void read_declared_types(const table_columns& columns);
    void read_value_limit(load_target& t);
    void find_key_positions(load_target& t);
    void read_specs();
    // The source's current row into r; false, with refused saying why, when
    // the row is refused.
    bool map_row(load_row& r, std::string& refused);
    // The row's text into the spool or a file, from its pieces when it is
    // kept in its values (see load_row::text_cols): "" or the error.
    text_pieces row_text(const load_row& r) const;
    // The rows mapped (numrows counts them).
    std::int32_t processed() const { return processed_; }
    // Mapping a row runs no statement on the target (a MariaDB target's
    // session clock asks the server for a timestamp with a zone).
    bool maps_apart_from_target() const;
    // The source's timestamps with a zone go as UTC.
    void set_zones_to_utc(bool on) { zones_to_utc_ = on; }
    // A MariaDB target's session at UTC while the load runs, and back.
    void start_utc_session();
    void end_utc_session() { target_utc_.reset(); }
    int fields_taken() const { return fields_taken_; }
    std::int64_t rows_with_more_fields() const { return rows_with_more_fields_; }

  private:
    load_reader& read_;
    // The rules the questions to the catalog follow, as the run started.
    const catalog_rules& catalog_;
    // The key columns of an update load, as given or as the table's key.
    std::vector<std::string> key_words_;
    // The target column takes bytes (1-based).
    value_flags bytes_{0};
    // The target column holds numbers or dates (1-based): bytes' digits
    // would read as another value there.
    value_flags numbers_or_dates_{0};
    // The form each target column takes its values in (1-based).
    std::vector<target_form> forms_{target_form::plain};
    // The target column's declared type, as the catalog gives it (1-based;
    // none where it is not known).
    std::vector<std::optional<std::string>> declared_{std::nullopt};
    // What the target column keeps of an exact number (1-based): a value
    // it would store as another number is refused with its row.
    std::vector<exact_room> rooms_{exact_room{}};
    // The numbers of the source that go to the target column as those
    // numbers, not as their texts (1-based; see number_uptake_of).
    std::vector<number_uptake> numbers_{number_uptake::none};
    // The source's timestamps with a zone (PostgreSQL's, and MariaDB's
    // TIMESTAMPs given UTC's zone) go as UTC (value_target), and a MariaDB
    // target's session is at UTC while the load runs.
    bool zones_to_utc_ = false;
    std::unique_ptr<utc_session> target_utc_;
    // Otherwise into MariaDB: a timestamp with its zone goes as the target
    // session's wall-clock time (value_target::session_clock).
    std::function<bool(const std::string&, std::string&)> session_clock_;
    std::function<bool(const std::string&, std::string&)> mariadb_session_clock();
    std::vector<std::string> specs_;
    // The target column takes source value n as it stands (0: made by a
    // spec), so a value the fetch kept in a file is sent from that file.
    std::vector<int> direct_{0};
    // The column may take its source value away from the source: every
    // column takes a value as it stands and no other one takes the same.
    value_flags moves_{0};
    // The column that takes source value n away as it stands (0: none).
    std::vector<int> moved_to_{0};
    // The last source value a column takes when every column takes one as
    // it stands (0: a spec makes a value), and the rows that had more.
    int fields_taken_ = 0;
    std::int64_t rows_with_more_fields_ = 0;
    // The file's delimiter, between the pieces of a row's text.
    std::string text_join_;
    // The rows mapped (numrows counts them).
    std::int32_t processed_ = 0;
};

// Sending the rows: one by one, or in batches of multi-row (or, on
// PostgreSQL, array) inserts, which fail over to smaller ones.
class load_batcher : load_phase {
  public:
    load_batcher(load_context& x, load_conflicts& conf, load_outcome& out)
        : load_phase(x), conf_(conf), out_(out) {}
    void prepare_statements();
    // The statements of the run freed.
    void finish_statements();
    // An empty row to map the next source row into: one of the last batch
    // sent, whose buffers (the values, their texts, the row's text) the
    // next row takes over, or a new one.
    load_row take_row();
    void send_row(load_row& r);
    void flush_batch();
    // Rows waiting to be sent when the run stops: each an error-file line.
    void leave_batch_unsent();
    statement* batch_statement(int rows);
    void read_column_types();
    std::string array_insert_sql() const;
    // The statements of many rows: msg is the error text of a failure and
    // state the SQLSTATE it came with ("" for none).
    bool run_batch(statement& st, std::vector<load_row>& rows, size_t from, size_t to,
                   std::string& msg, std::string& state);
    bool run_arrays(const std::vector<const load_row*>& rows, std::string& msg, std::string& state);
    enum class rows_sent : std::uint8_t { sent, failed, not_taken };
    rows_sent run_row_arrays(std::vector<load_row>& rows, size_t from, size_t to, std::string& msg,
                             std::string& state);
    rows_sent send_batch(std::vector<load_row>& rows, size_t from, size_t to, std::string& msg,
                         std::string& state);
    void send_rows(std::vector<load_row>& rows, size_t from, size_t to, bool any_size = false);
    bool send_around_repeats(std::vector<load_row>& rows, std::vector<load_row>& aside);
    // The rows that run alone after a batch (sure: those set aside), in
    // the file's order, each with its outcome (load_known_dups.cpp for the
    // groups of rows set aside).
    std::vector<row_exec> run_alone_rows(const std::vector<load_row*>& alone,
                                         const std::vector<bool>& sure);
    bool run_singly_into(const std::vector<load_row*>& alone, size_t from, size_t to,
                         std::vector<row_exec>& done);
    bool run_known_dups(const std::vector<load_row*>& alone, size_t from, size_t to,
                        std::vector<row_exec>& done);
    void learn_dup_frame(const row_exec& e);
    std::string first_value(const std::string& sql, const std::vector<parm_value>& markers);
    std::string target_value(const std::string& sql);
    bool without_triggers();
    bool target_undoes_failed_rows();
    std::size_t prepare_known_dups();
    // Whether the outcomes of the rows that ran alone after a batch would
    // reach a stop rule (a row that did not run might).
    bool would_stop(const std::vector<load_row*>& alone, const std::vector<row_exec>& done) const;
    // MariaDB: a batch and the rows that run alone after it can be undone
    // together (a savepoint in the load's transaction), so that more rows
    // may wait beside it than the stop rules leave room for.
    bool batch_undoable() const;
    void send_singly(std::vector<load_row>& rows, size_t from, size_t to);
    void send_span(std::vector<load_row>& rows, size_t from, size_t to);
    bool may_run_together(const std::vector<load_row>& rows, size_t from, size_t to) const;
    // The batch and the rows waiting beside it through the statement that
    // names the rows whose key is there already (load_conflicts.cpp).
    bool send_naming_conflicts();
    void set_batch_size(int rows);
    row_result execute_row(load_row& r);
    row_result insert_row(load_row& r);
    row_result update_row(load_row& r, bool after_dup);
    void judge_insert_failure(row_result& res, const std::string& state,
                              const std::string& native) const;
    // Seconds spent inserting and updating (the context's timing).
    double load_secs() const { return load_secs_; }
    double update_secs() const { return update_secs_; }

  private:
    load_conflicts& conf_;
    load_outcome& out_;
    double load_secs_ = 0, update_secs_ = 0;
    std::string insert_sql_;
    stmt_ptr ins_, upd_;
    std::vector<int> upd_order_;
    // Multi-row INSERTs by their number of rows.
    std::map<int, stmt_ptr> batches_;
    // PostgreSQL: the columns' types (1-based, schema-qualified) when a
    // batch goes as one array per column (empty: the multi-row INSERT), and
    // that statement.
    std::vector<std::string> array_types_;
    bool column_types_read_ = false;
    stmt_ptr array_batch_;
    // MariaDB: a batch goes as arrays of the single-row INSERT's markers
    // (run_row_arrays), through a statement of its own; off once that
    // statement cannot be prepared.
    bool row_arrays_ = false;
    stmt_ptr row_array_;
    // The most rows one multi-row INSERT takes within the markers the
    // driver takes (a MariaDB batch of arrays holds more).
    size_t multi_row_most_ = 0;
    int batch_size_ = 0;
    std::vector<load_row> batch_rows_;
    // The bytes of the values of the rows waiting to be sent (batch_rows_
    // and repeats_), and their most.
    std::size_t batch_bytes_ = 0;
    static constexpr std::size_t batch_bytes_most = std::size_t{32} << 20;
    // Rows whose key repeats one loaded or one of the batch being filled
    // (load_conflicts::is_repeat): they wait beside the batch and run alone
    // after it, so that the batch goes in at its first attempt.
    std::vector<load_row> repeats_;
    // The rows of the last batch sent, handed out again by take_row.
    std::vector<load_row> spare_rows_;
    // MariaDB: the rows set aside go in groups through INSERT IGNORE, whose
    // warnings name each duplicate (run_known_dups), and the statement that
    // reads them; off once they cannot be prepared or a group cannot be
    // undone. The driver's text around the server's message of a duplicate
    // (learn_dup_frame).
    stmt_ptr ignore_array_, warnings_;
    bool ignore_failed_ = false;
    // The most rows of one such statement, and the session's own
    // max_error_count where the run raised it (given back as it ends).
    std::size_t dup_group_most_ = 0;
    std::string own_error_count_;
    std::string dup_frame_head_, dup_frame_tail_;
    // No more batches held with their rows set aside by a savepoint: it
    // could not be set, or a row of one would have ended the run (the
    // rows from there go as where no savepoint holds them).
    bool batch_undo_off_ = false;
};

// Duplicates: the key they name, the keys the run and the table hold.
class load_conflicts : load_phase {
  public:
    load_conflicts(load_context& x, load_outcome& out) : load_phase(x), out_(out) {}
    // A row's outcome: what it says of keys, then the outcome's own count,
    // files and stop rules.
    void settle(const load_row& r, const row_result& res);
    // The rows a batch takes (the keys are learnt from batches only).
    void set_batch_size(int rows) { batch_size_ = rows; }
    void ask_for_keys();
    // A duplicate named the key and the statement that names the rows
    // whose key is there already may run.
    bool may_name_conflicts() const { return !dup_error_.empty() && !conflict_failed_; }
    // That statement prepared for a batch of one array per column of these
    // types (1-based); false when it cannot be.
    bool prepare_conflict_batch(const std::vector<std::string>& array_types);
    bool name_conflicts(const std::vector<const load_row*>& rows,
                        const std::vector<load_row*>& batch, std::vector<bool>& is_dup,
                        std::vector<std::string>& dup_keys);
    std::string conflict_sql(const std::vector<std::string>& array_types) const;
    void learn_dup_key(const std::string& error);
    std::vector<size_t> index_columns(const std::string& index);
    void keep_dup_error(const std::string& error);
    std::string dup_error_for(const std::string& key_text) const;
    size_t named_failed_row(const std::vector<load_row>& rows, size_t from, size_t to,
                            const std::string& error);
    size_t mariadb_failed_row(const std::vector<load_row>& rows, size_t from, size_t to,
                              const std::string& error);
    // MariaDB's duplicate-key message names the key of r.
    bool mariadb_names_row(const load_row& r, const std::string& error);
    bool key_hash(const load_row& r, std::uint64_t& h) const;
    void set_aside_stored_keys(std::vector<load_row>& rows, std::vector<load_row>& aside,
                               bool asked, bool undoable, std::vector<load_row>& later_rows,
                               std::vector<load_row>& later_aside);
    bool mark_stored_keys(std::vector<load_row>& rows);
    bool stored_keys_between(const std::vector<load_row>& rows, const std::vector<bool>& keyed,
                             hash_set& into);
    std::string stored_keys_sql(size_t keys) const;
    std::string stored_keys_array_sql() const;
    void read_key_types();
    stmt_ptr* array_probe();
    void read_table_keys();
    long fetch_keys(statement& st, const std::vector<parm_value>& markers, hash_set& into,
                    size_t most);
    bool is_repeat(const load_row& r);
    bool key_rises(const load_row& r);
    bool whole_number_key() const;
    // undoable: the batch and its rows set aside can be undone together,
    // should their outcomes reach a stop rule.
    std::int32_t repeat_room(bool undoable) const;
    void note_loaded(const load_row& r);
    // The keys of the batch being filled, forgotten as it is sent.
    void forget_batch_keys() { batch_keys_.clear(); }
    // The table is asked for the keys of each batch.
    bool probing() const { return probe_table_; }
    // Starts the asking, where a key is known and the asking never failed;
    // false where it cannot start.
    bool start_probing();
    // The statements of the run freed.
    void finish_statements();
    // Seconds spent naming the rows whose key is there already.
    double load_secs() const { return load_secs_; }

  private:
    load_outcome& out_;
    double load_secs_ = 0;
    int batch_size_ = 0;
    // The columns (1-based) of the unique key a duplicate-key error named
    // (empty until one did), the keys of the rows loaded since and those of
    // the batch being filled, as hashes. A row whose key repeats one of
    // them is sure to fail: it waits beside the batch (repeats_) and runs
    // alone after it, so that the batch goes in at its first attempt.
    std::vector<size_t> dup_key_;
    // MariaDB: the columns of the unique indexes its errors named, by name
    // (empty: not all of them are loaded, or the index could not be read).
    std::map<std::string, std::vector<size_t>> index_cols_;
    hash_set loaded_keys_{size_t{1} << 20};
    hash_set batch_keys_{size_t{1} << 16};
    // Whether every key met so far rose (key_rises), and the greatest.
    enum class rise { unknown, on, off };
    rise key_rise_ = rise::unknown;
    long long top_key_ = 0;
    bool top_set_ = false;
    // PostgreSQL, inserts only: the server's error of the first duplicate
    // that named the key, and the batch statement that skips and names the
    // rows whose key is there already, each of which gets that error with
    // its own key (load_conflicts.cpp); conflict_failed_ once that
    // statement cannot run.
    std::string dup_error_;
    stmt_ptr conflict_batch_;
    bool conflict_failed_ = false;
    // A batch failed on a key the file had not repeated: from then on each
    // batch first asks the table which of its keys it holds already, until
    // the answer is none.
    bool probe_table_ = false, probe_failed_ = false;
    // Those queries by their number of keys, prepared once; on PostgreSQL
    // the one query (at 0) that takes the keys as an array per key column.
    std::map<size_t, stmt_ptr> probes_;
    // A key of one integer column is asked for as the stretch between the
    // batch's least and greatest keys (stored_keys_between) until a stretch
    // holds more keys than a batch has rows; that query.
    bool stretch_probe_ = true;
    stmt_ptr stretch_;
    // PostgreSQL: the key columns' types, qualified, for those arrays (read
    // once; empty when they could not be read).
    std::vector<std::string> key_types_;
    bool key_types_read_ = false;
    // The keys of a small table, read once when the asking first starts,
    // answer in place of those queries until a batch fails again.
    const size_t table_keys_most_ = load_table_keys_most;
    bool table_keys_read_ = false, table_keys_known_ = false;
    hash_set table_keys_{table_keys_most_ + 1};
};

// Each row's outcome and the run's: counts, files, commits, stop rules.
class load_outcome : load_phase {
  public:
    // script_file: where the statements of the run go (script=y; "" for
    // none).
    load_outcome(load_context& x, const load_mapper& map, const std::string& script_file)
        : load_phase(x), map_(map), script_file_(script_file) {}
    void open_files();
    // The script's own transaction open on the target's connection, which
    // the load's commits end: said in the report and the log.
    void note_open_transaction();
    // Every row whose outcome is known passes through one of the two.
    std::string spool_row(const load_row& r, bool updated) {
        note_row_ended(r.row);
        return r.text_cols.empty() ? spool_.add(r.row, updated, r.text)
                                   : spool_.add(r.row, updated, map_.row_text(r));
    }
    std::string write_row(load_out_file& f, const load_row& r) {
        std::string e = r.text_cols.empty() ? f.write_line(r.text) : f.write_line(map_.row_text(r));
        note_row_ended(r.row);
        return e;
    }
    void note_row_ended(std::int32_t row) {
        if (row > rows_ended_.load(std::memory_order_relaxed))
            rows_ended_.store(row, std::memory_order_relaxed);
    }
    // An overdue stop (on the signal thread): the files put in place as
    // they stand, and the log's lines that say so.
    std::vector<std::string> keep_files_on_stop();
    void outcome(const load_row& r, const row_result& res);
    void commit_rule(std::int32_t row);
    // Transactions. commit_pending commits the rows up to row (-1: every
    // row read).
    void commit_pending(const std::string& fatal_prefix, std::int32_t row = -1);
    // The batch log's last lines should the program end before the
    // statement under way returns (an exit signal it did not stop for): how
    // far rows were committed, and the startrow to go on from. committing:
    // the commit of the rows up to the last row read is under way.
    void note_commit_point(bool committing);
    void lose_pending(const std::string& reason);
    [[noreturn]] void stop(const std::string& kind, bool commit, std::int32_t row);
    [[noreturn]] void fatal(const std::string& message, bool with_counts = false);
    [[noreturn]] void connection_gone(const std::string& error);
    void report(const std::string& line);
    void report_and_trace(const std::string& line);
    void report_row_error(const std::string& line);
    // A row read but not sent when the run stopped (Abort, an exit signal):
    // an error-file line and a count, nothing sent.
    void leave_unsent(const load_row& r);
    void trace_error_row(const load_row& r);
    void add_script(const std::string& stmt);
    std::string counts() const;
    // The rows read from the source, counted as each is read; a stop sets
    // it back to the row the run stopped at.
    std::int32_t rows_read() const { return rows_read_; }
    void count_row_read() { ++rows_read_; }
    // The rows read that the messages count: a file's or a sheet's heading
    // line (fileheader) names the columns and is no data row. rows_read()
    // keeps counting it, as startrow and the "Row=" lines do.
    std::int32_t data_rows_read() const;
    // The target's connection is gone: nothing more is sent to it.
    bool target_lost() const { return target_lost_; }
    void note_target_lost() { target_lost_ = true; }
    // A row of a statement that went in, whose key is not known to stand.
    void spool_loaded(const load_row& r);
    std::int32_t since_commit() const { return since_commit_; }
    std::int32_t dup_count() const { return dup_count_; }
    std::int32_t other_count() const { return other_; }
    void count_not_found() { ++not_found_; }
    void count_blank() { ++blanks_; }
    // The counts as they stand are those of the rows committed.
    void mark_counts_committed() { committed_counts_ = counts(); }
    const std::string& end_word() const { return end_word_; }
    void set_end_word(const std::string& word) { end_word_ = word; }
    // The rows are committed every commitrows rows, not each alone.
    void set_user_transaction(bool on) { user_tran_ = on; }
    // The load's transaction, started on the target's connection.
    void start_transaction();
    // The table was emptied in the transaction now open.
    void note_delete_pending() { delete_pending_ = true; }
    // The end of a whole run: what is pending committed.
    void commit_at_end();
    // The end, whatever ended the run: what is not committed rolled back,
    // and the connection's transaction mode put back.
    void end_transaction();
    // The statements of the run appended to the script file (script=y).
    void write_script();
    // The report, duplicate and error files put in place: the errors.
    std::vector<std::string> finish_files();

  private:
    const load_mapper& map_;
    const std::string script_file_;
    std::int32_t rows_read_ = 0;
    bool target_lost_ = false;
    load_out_file report_, dups_, errors_;
    // The highest row whose outcome is known (its line written, or sent
    // and spooled): read by keep_files_on_stop on another thread.
    std::atomic<std::int32_t> rows_ended_{0};
    load_spool spool_;
    bool tran_ = false, user_tran_ = false;
    // The target's connection was in transaction mode (TRAN) before the
    // load: it is put back so when the load ends.
    bool script_txn_mode_ = false;
    // The table was emptied (del) in the transaction now open.
    bool delete_pending_ = false;
    std::int32_t loaded_ = 0, updated_ = 0, dup_count_ = 0, other_ = 0, not_found_ = 0, blanks_ = 0,
                 since_commit_ = 0;
    std::int32_t pending_loaded_ = 0, pending_updated_ = 0, last_committed_row_ = 0;
    // The counts when the rows up to last_committed_row_ were committed.
    std::string committed_counts_;
    std::string end_word_ = "completed";
    std::string script_text_;
    bool script_started_ = false;
};

// A row as the reader gave it, mapped where it is loaded (not skipped, not
// a blank line left out): read at once, or read ahead while a batch went.
struct read_row {
    read_status status = read_status::row;
    std::string err, note, bad;
    bool blank = false;
    // The row was mapped (taken), and went into its values (mapped) or was
    // refused, for refused.
    bool taken = false, mapped = false;
    std::string refused;
    // The source held some of its values in files, which go when the next
    // row is read.
    bool files = false;
    // The bytes of its mapped values.
    std::size_t bytes = 0;
    load_row row;
    // What reading or mapping it ahead threw, thrown again in its turn.
    std::exception_ptr thrown;
};

class load_runner {
  public:
    load_runner(const load_options& options, load_call& call)
        : c_(call),
          o_(options),
          target_(call.user.fetch),
          signals_(call.status, call.abort),
          x_(signals_, call.preview, o_, target_),
          read_(x_, call.user),
          map_(x_, read_, call.catalog),
          out_(x_, map_, call.script_file),
          conf_(x_, out_),
          batch_(x_, conf_, out_) {}
    std::string run();

  private:
    // Set-up.
    void check_connections();
    // The table created: its columns are read from the catalog.
    void create_table();
    void empty_target();
    // Rows.
    void row_loop();
    // The source's next row into e, mapped when it is loaded; number: the
    // row's number among the rows read.
    void read_next(read_row& e, std::int32_t number);
    // The rows after those read are read and mapped ahead, while a batch
    // goes (statement::while_running), up to a batch of them.
    void start_reading_ahead();
    caller_work read_while_sending();
    // The row goes to the error file for why.
    void refuse_row(load_row& r, const std::string& why);
    void start_preview();
    void preview_row(const load_row& r);
    void progress();
    // End.
    void finish_loop();
    void cleanup();
    void identity_insert(const std::string& word);

    load_call& c_;
    // The run's own copy of the options, as the call gave them.
    const load_options o_;
    // The target, filled in by the set-up (target_) and read only (t_).
    load_target target_;
    const load_target& t_ = target_;
    const load_signals signals_;
    load_context x_;
    load_reader read_;
    load_mapper map_;
    load_outcome out_;
    load_conflicts conf_;
    load_batcher batch_;
    // Identity insert was switched on (or tried) for the target table.
    bool identity_sent_ = false;
    // The target session strict while the rows go (MariaDB).
    std::unique_ptr<strict_session> strict_;
    clock_type::time_point start_ = clock_type::now();
    clock_type::time_point last_pump_ = start_;
    // Seconds spent reading and mapping (the context's timing).
    double read_secs_ = 0, format_secs_ = 0;
    // The rows read ahead, in their order, and of them those mapped (which
    // map_.processed() counts already) and their bytes; reading ahead is on,
    // and a row is being read.
    std::deque<read_row> ahead_;
    std::int32_t ahead_mapped_ = 0;
    std::size_t ahead_bytes_ = 0;
    bool ahead_on_ = false, reading_ = false;
    // The row being loaded had values in files, which reading the next row
    // would remove before it is sent.
    bool files_in_flight_ = false;
    std::string result_;
};

}  // namespace vyx::load_engine
