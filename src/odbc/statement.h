#pragma once
// One ODBC statement: its handle and every buffer the driver points into
// (parameter values and indicators, bound columns). The buffers live exactly
// as long as the handle; the handle is freed once, by the destructor, after
// the cancel target has been detached.
//
// UI thread only (worker threads use the handle only while the owning
// thread waits for them).
#include <sql.h>
#include <sqltypes.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "odbc/cancel_target.h"
#include "odbc/diag.h"
#include "odbc/exact_values.h"
#include "odbc/odbc_state.h"
#include "odbc/result_buffers.h"
#include "odbc/statement_options.h"
#include "sqltext/object_effect.h"

namespace vyx {

// How a bound parameter's value is held for the driver.
enum class parm_class : std::uint8_t {
    unbound,    // not bound, or bound again for data sent from a file
    i32,        // SQL_C_SLONG in lval
    i16,        // SQL_C_SSHORT in sval
    f32,        // SQL_C_FLOAT in rval
    f64,        // SQL_C_DOUBLE in dval
    text,       // SQL_C_CHAR (or SQL_C_BINARY) in buf
    wide_text,  // SQL_C_WCHAR in buf
};
// The class as the debug trace writes it ("I", "S", "R", "F", "C", "CW", "").
const char* parm_class_code(parm_class c);

// The direction of a parameter, by the codes of the ODBC catalog
// (SQLProcedureColumns' COLUMN_TYPE) and of SQLBindParameter.
enum class parm_dir : std::int16_t {
    unknown = 0,
    in = 1,
    in_out = 2,
    result_column = 3,
    out = 4,
    return_value = 5,
};

// How the driver (or the caller) describes a parameter marker.
struct parm_desc_rec {
    std::int16_t sql_type = 0;  // ODBC 2 codes for dates: 9, 10, 11
    std::int32_t col_size = 0;
    std::int16_t digits = 0;
    std::int16_t nullable = 0;
    parm_dir io_type = parm_dir::unknown;
    std::string type_text;  // such as VARCHAR(20)
};

// A bound parameter.
struct param_binding {
    parm_class cls = parm_class::unbound;
    std::int16_t sql_type = 0;
    std::int32_t col_size = 0;  // as described
    std::int16_t digits = 0;
    parm_dir io_type = parm_dir::in;  // direction bound: in, in_out or out
    std::int16_t ctype = 0;
    SQLULEN bound_size = 0;  // column size given to the driver
    SQLLEN ind = 0;
    std::string file;        // path of a value sent from a file
    bool from_file = false;  // bound for data at execution
    std::int32_t file_colsize = 0;
    // Bound for bytes (SQL_C_BINARY) in place of the type it was described
    // as, which the described_ fields keep for a value that is not bytes.
    bool as_bytes = false;
    parm_class described_cls = parm_class::unbound;
    std::int16_t described_ctype = 0, described_sql_type = 0;
    std::vector<char> buf;  // character and binary values (one spare byte)
    // Bound to the caller's own value rather than buf (see values_stay).
    bool in_place = false;
    // Wide text bound, for that value only, as the UTF-8 it is (see
    // bind_char_value in parameters.cpp).
    bool narrowed = false;
    // Bound, for that value only, as the number it is (see
    // parm_value::number): a character value binds its buffer again.
    bool as_number = false;
    std::int16_t number_ctype = 0;  // SQL_C_SBIGINT or SQL_C_DOUBLE, while as_number
    std::int64_t llval = 0;
    std::int32_t lval = 0;
    std::int16_t sval = 0;
    float rval = 0;
    double dval = 0;
};

// One parameter's values for every row of an execution of many rows (see
// bind_parameter_rows): bound by column, in one C type.
struct param_column {
    std::int16_t ctype = 0;
    SQLLEN width = 0;  // bytes of each row's place in buf
    std::vector<char> buf;
    std::vector<std::int64_t> integers;
    std::vector<double> reals;
    std::vector<SQLLEN> ind;
};

// The type class as the fetch reads it.
enum class col_kind : std::uint8_t {
    unbound,
    file,
    text,
    bit,
    binary,
    i32,
    i16,
    f32,
    f64,
    timestamp,
    date,
    time,
    error,
    unknown
};

// A result column and its bind buffer.
struct column_binding {
    std::string cls;  // type class: I S R F TS TD TT C CW B BIT BITW FF E, "" unbound
    col_kind kind = col_kind::unbound;  // cls read once
    bool wide = false;                  // bound as UTF-16 (a class ending in "W")
    std::int16_t bound_type = 0;
    std::int32_t bound_len = 0;
    std::int32_t max_len = 0;  // longest value kept, in characters
    SQLLEN buf_len = 0;        // buffer length of the class (characters + 1, doubled for UTF-16)
    SQLLEN ind = 0;
    int buf_index = 0;
    std::vector<char> buf;
    std::int32_t lval = 0;
    std::int16_t sval = 0;
    float rval = 0;
    double dval = 0;
    SQL_TIMESTAMP_STRUCT ts{};
    SQL_DATE_STRUCT date{};
    SQL_TIME_STRUCT time{};
    int frac_digits = 0;
    int cut_chars = 0;
    // A bound value longer than its buffer is read again whole (statements
    // that must see every long value whole: compares, loads).
    bool whole = false;
    // A column read as the driver's text, the class its type would have had
    // (i32, i16, f64, date, timestamp, time), else unbound: SQLite's
    // integer, real, date, time and timestamp columns, and times that the
    // time record cannot hold.
    col_kind text_of = col_kind::unbound;
    // MariaDB: a date or timestamp bound as its record, whose value the
    // record does not hold as the driver's text would give it is read
    // again as that text (with SQLGetData): the driver gives the zero
    // date 0000-00-00 as NULL and a date such as 2024-02-00 as a record
    // with a zero day. Such a value is then handled as a date read as text.
    bool record_or_text = false;
    // SQLite: the declared scale of a NUMERIC(p,s) column, which displays
    // show (see pad_to_scale); 0 for none.
    int shown_scale = 0;
    // SQLite: a column that no table column stands behind and that the
    // streaming driver describes only as VARCHAR (count(*), 7, id*2): its
    // type comes from the first row's value (peek_first_row).
    bool typed_by_value = false;
    // The form the value is read in (result_col::read); for money the
    // layout of the server's text of it, for a bit string its bits.
    exact_read read = exact_read::as_type;
    money_layout money;
    std::int32_t bit_count = 0;
};

// What the fetch of a statement's current result has counted, kept by the
// statement itself so that a statement another window prepares or fetches
// meanwhile changes none of it.
struct result_counts {
    std::int32_t rows_fetched = 0;     // rows fetched from the result so far
    std::int32_t getdata_calls = 0;    // SQLGetData calls for its values
    std::int16_t fetch_err_total = 0;  // fetch errors passed over, in all
    std::int16_t fetch_err_run = 0;    // fetch errors passed over since the last row
};

// How long a statement's steps took, in seconds, kept by the statement
// itself like its counts. The fetch, conversion and SQLGetData times are
// measured only with the debug trace on.
struct statement_timing {
    double exec_secs = 0;        // preparing
    double fetch_secs = 0;       // executing
    double fetch_call_secs = 0;  // SQLFetch calls
    double convert_secs = 0;     // the fetched values made text
    double getdata_secs = 0;     // SQLGetData calls
    double getone_secs = 0;      // long values read whole
    double fetch_loop_secs = 0;  // the last fetch of its rows into a grid
    // When the step under way (prepare, then execute) started: the wait
    // shows the seconds since.
    std::chrono::steady_clock::time_point step_start{};
    // The seconds the statement took: preparing, executing and fetching its
    // rows, the time every result text, history entry and audit line shows.
    double elapsed_secs() const { return exec_secs + fetch_secs + fetch_loop_secs; }
};

class statement;

// What the caller's own work done while a call runs (statement::while_running)
// has left: more to do at once, more soon (a row still on its way), or none
// for now.
enum class caller_work : std::uint8_t { more, soon, none };

// A statement handle kept for the next statement of a series on one
// connection (a script's statements): allocating and freeing a handle for
// each of many small statements cost about as much as running them. A
// statement allocated with the spare takes its handle, and gives the
// handle back when it ends with nothing open on it and only the default
// attributes (see statement::not_for_reuse). The owner keeps the spare no
// longer than the connection: release it before anything that may close
// or replace the connection (a directive), and it is released when it
// ends. Same thread as the statements.
class statement_spare {
  public:
    statement_spare() = default;
    ~statement_spare() { release(); }
    statement_spare(const statement_spare&) = delete;
    statement_spare& operator=(const statement_spare&) = delete;
    // Frees the kept handle, if any.
    void release();

  private:
    friend class statement;
    int dbnum_ = 0;
    SQLHDBC dbc_ = nullptr;
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
    // The kept handle's cursor type was set to forward-only.
    bool forward_only_ = false;
    // The row limit (SQL_ATTR_MAX_ROWS) the kept handle holds; 0: none.
    SQLULEN max_rows_ = 0;
};

class statement {
  public:
    // Allocates a statement on connection dbnum, with spare (none: null)
    // taking the handle it keeps for that connection, and the options of
    // the run it belongs to (none: the user's as they stand now). On
    // failure returns nullptr and the error text (recorded under label),
    // and its codes in answer, if any.
    static std::unique_ptr<statement> allocate(int dbnum, const std::string& label,
                                               std::string& err, statement_spare* spare = nullptr,
                                               diag_answer* answer = nullptr,
                                               const statement_options* options = nullptr);
    ~statement();
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;

    SQLHSTMT handle() const { return hstmt_; }
    // The handle as the debug log writes it.
    std::string handle_text() const;
    int dbnum() const { return dbnum_; }
    const std::shared_ptr<cancel_target>& target() const { return target_; }

    // The user's options its calls read, as its run took them.
    statement_options options;
    // The number of parameter markers its prepare counted (SQLNumParams; 0
    // for direct execution).
    int num_parms = 0;
    // The running marks it set as it started (prepare_sql, execute_direct):
    // its end clears these and no others.
    running_marks running{false, false};
    // The markers of the statement as its prepare described them (or the
    // caller, for a procedure call); 1-based, element 0 unused.
    std::vector<parm_desc_rec> markers;
    // 1-based; element 0 unused. Resized only while nothing is bound.
    std::vector<param_binding> params;
    // The arrays bound for an execution of many rows (bind_parameter_rows).
    std::vector<param_column> param_columns;
    std::vector<column_binding> cols;
    // The first fetch of the current result has been made.
    bool first_fetch_done = false;
    // Some column is typed_by_value (set by bind_columns).
    bool value_typed = false;
    // The first row was fetched ahead (peek_first_row) and is the driver's
    // current row: the next fetch_next_row takes it, with the answer and
    // diagnostics of its SQLFetch, instead of fetching.
    bool row_pending = false;
    SQLRETURN pending_rc = SQL_SUCCESS;
    diag_list pending_diags;
    // How long that fetch took: on SQLite's streaming driver it is where the
    // query does its work, so whoever fetches the rows counts it as theirs
    // (fetch_clock_start).
    std::chrono::steady_clock::duration pending_fetch_time{};
    // The connection runs on SQLite's driver: its first fetch does the work
    // of the query and may be cancelled (StepAPI=1 steps there), and SQL
    // text goes to it through the narrow calls (see send_sql).
    bool sqlite_driver = false;
    // What the text prepared or run on the statement may do to the
    // connection's objects, counted once it ran (object_changes.h).
    object_effect effect = object_effect::none;
    // SQLite: the result columns (1-based) whose REAL values the query reads
    // as SQLite's exact text of them, printf('%!.20e') (a query rewritten by
    // read_sqlite_reals_whole); the fetch gives such a value the shortest
    // text that reads back as the same double (sqlite_exact_real_text).
    std::vector<bool> reals_in_full;
    // With reals_in_full: the columns that no table column stood behind in
    // the query as written (see column_binding::typed_by_value); in the
    // rewritten query no column of reals_in_full has one.
    std::vector<bool> expressions;
    // With reals_in_full: the columns whose values come as SQLite's literal
    // of each (read_sqlite_reals_whole with literals), for SQL written from
    // the rows.
    std::vector<bool> sqlite_literals;
    // With reals_in_full: the columns read as text whose blobs come marked
    // (read_sqlite_reals_whole), so that the fetch gives each blob as
    // bytes (value_kind::bytes) and a text as it stands.
    std::vector<bool> blobs_marked;
    // With reals_in_full: the columns read as a long text whose texts come
    // marked (a text holding a NUL as its bytes' hexadecimal digits, see
    // read_sqlite_reals_whole), their blobs and integers as the driver reads
    // them.
    std::vector<bool> texts_marked;
    // Column i's values come marked (blobs_marked or texts_marked).
    bool values_marked(std::size_t i) const {
        return (i < blobs_marked.size() && blobs_marked[i]) ||
               (i < texts_marked.size() && texts_marked[i]);
    }
    // With blobs_marked: the storage class of a value of column i that
    // comes with no mark (read_sqlite_reals_whole), the class the column's
    // described type suggests: an integer of an INTEGER column passes as its
    // digits, a REAL of a REAL column as its exact text. Text otherwise.
    std::vector<sqlite_marked> unmarked_classes;
    sqlite_marked unmarked_class(std::size_t i) const {
        return i < unmarked_classes.size() ? unmarked_classes[i] : sqlite_marked::text;
    }
    // With reals_in_full, for a result a grid shows: per column the scale
    // of a column declared NUMERIC or DECIMAL in the query as written (0
    // without one), -1 for any other; the rewritten query's columns have
    // no declared type. Empty: the statement's own columns tell.
    std::vector<std::int16_t> declared_scales;
    // The time zone the session was set to while the statement ran, so that
    // its TIMESTAMP values are read in it ("+00:00" on MariaDB for an
    // INSERT export, see read_in_utc); "" for the session's own zone.
    std::string read_time_zone;
    // The connection runs on MariaDB Connector/ODBC (see send_sql and
    // wide_text).
    bool mariadb_driver = false;
    // Character values go to the driver and come back as UTF-8 (SQL_C_CHAR)
    // even with the Unicode option (see driver_takes_utf8).
    bool utf8_text = false;
    // The caller keeps every value it gives set_parameter_values until the
    // statement has run: a long character or binary value is bound where it
    // stands instead of being copied into the parameter's buffer.
    bool values_stay = false;
    // The statement was cancelled: an abort came while a call of it ran
    // (or the driver reported a cancel), so its caller stops as cancelled.
    // It is this statement's own: a statement run while this one waits (a
    // window's command, a directive's SQL) is cancelled or not by itself,
    // and never passes its cancel to this one. Cleared as it starts to run
    // again (execute_prepared, execute_rows); UI thread only.
    bool cancelled = false;
    // The last execute ran to its end (the driver answered SQL_SUCCESS or
    // SQL_SUCCESS_WITH_INFO) although an abort asked for its cancel while
    // it ran: the request came too late, and what the statement changed
    // stands. The execute still answers execution_cancelled, so that a
    // query's caller reads nothing more; a caller that counts the rows a
    // statement changed (a load) counts these too.
    bool ran_despite_cancel = false;
    // An abort does not cancel this statement's execute: the execute runs
    // to its end and then counts as cancelled, and a run of rows in one
    // wait (execute_rows) stops after the row under way. For statements in
    // a transaction on SQLite's driver, whose SQLCancel interrupts the
    // connection (sqlite3_interrupt), which rolls back the whole open
    // transaction, not only the statement: rows its caller counts as sent
    // would be lost, and the commit after them fails.
    bool finish_on_abort = false;
    // Work of the caller's own, done on the calling thread between the wait
    // steps while a call of this statement runs on a worker (a load reads and
    // maps its next rows while the server takes a batch); unset for none.
    // It leaves this statement's connection alone, but for reading a result
    // the driver holds whole already, and each call of it is short.
    std::function<caller_work()> while_running;
    // The server runs anonymous blocks (BEGIN NOT ATOMIC ... END): MariaDB.
    bool anonymous_blocks = false;
    // The statement's text has no result after its first, and asking the
    // driver for one is unsafe (set by prepare_sql; see
    // mariadb_more_results_safe).
    bool first_result_only = false;
    // Set before bind_columns: on SQLite's driver, whose TEXT columns all
    // claim 65,536 characters whatever they hold, character columns get a
    // short buffer and a longer value is read again whole (catalog lists,
    // whose values are names as a rule).
    bool short_text_binds = false;

    // What the driver said of this statement: the codes of its last failure
    // and the warnings its calls collected (prepare, execute, describe,
    // fetch, more results), which its caller takes from here.
    diag_answer diag;

    // The handle's cursor type was set to forward-only (set_attributes): a
    // handle taken from a spare keeps what was set on it, and is not set
    // again.
    bool cursor_forward_only = false;
    // The row limit (SQL_ATTR_MAX_ROWS) the handle holds, 0 for none: a
    // handle taken from a spare keeps its statement's limit, which
    // set_attributes sets again only where the next statement's differs
    // (a series of changes each with the user's limit keeps one handle).
    SQLULEN max_rows_held = 0;

    // The statement's current result: its columns as describe_result
    // described them and the row fetch_next_row last fetched. Every reader
    // of a row reads it here, from the statement it fetched from.
    result_buffers result;

    // The counts of the current result: prepare_sql starts them afresh,
    // fetch_next_row (and every other fetch or SQLGetData on the handle)
    // counts on. Every reader of a result's counts reads them here, from
    // the statement it fetched from.
    result_counts counts;
    // Its timings, written by the calls that prepare, execute and fetch it.
    statement_timing timing;
    // The number of its set of long-value files (lob_file_seq as the
    // pipeline gave it to this statement when its columns were bound; 0:
    // none given, the current lob_file_seq names them). Two statements
    // read side by side (a compare's two cursors) each keep their own set.
    int lob_seq = 0;

    // An attribute of the handle was set away from its default (another
    // cursor, parameter arrays) or may be unknown: the handle is freed at
    // the end, not given back to a spare.
    void not_for_reuse() { spare_ = nullptr; }

    // Every column and parameter binding of the handle goes through these
    // two (SQLBindCol and SQLBindParameter as they stand): a handle given
    // back to a spare has its columns unbound and its parameters reset only
    // where one was bound, so that nothing bound for one statement reaches
    // the next, and a statement that bound nothing costs no reset.
    SQLRETURN bind_col(SQLUSMALLINT column, SQLSMALLINT ctype, SQLPOINTER target, SQLLEN length,
                       SQLLEN* ind);
    SQLRETURN bind_param(SQLUSMALLINT number, SQLSMALLINT io_type, SQLSMALLINT ctype,
                         SQLSMALLINT sql_type, SQLULEN size, SQLSMALLINT digits, SQLPOINTER value,
                         SQLLEN buffer_len, SQLLEN* ind);

    // Statement handles allocated and not yet freed, in the whole process
    // (a handle a spare keeps counts).
    static int open_handles();

  private:
    statement(int dbnum, SQLHSTMT h);
    int dbnum_;
    SQLHSTMT hstmt_;
    std::shared_ptr<cancel_target> target_;
    statement_spare* spare_ = nullptr;
    bool columns_bound_ = false;
    bool params_bound_ = false;
};

using stmt_ptr = std::unique_ptr<statement>;

// The ODBC drivers whose behaviour the statement layer works around.
enum class driver_kind : std::uint8_t { other, sqlite, mariadb, psqlodbc };
// The driver connection dbnum runs on (asked once per connection handle).
driver_kind driver_of(int dbnum);
// Forgets what was learnt of the driver behind the connection handle dbc
// (driver_of, driver_takes_utf8). Whoever frees a connection handle calls
// it first: the next connection's handle may be allocated at its address,
// and took the facts of a driver no longer there (a PostgreSQL connection
// read as SQLite's).
void forget_driver(SQLHDBC dbc);
// True when connection dbnum runs on the SQLite ODBC driver.
bool driver_is_sqlite(int dbnum);
// True when connection dbnum's driver takes and hands over character
// values as the UTF-8 they are (SQL_C_CHAR), at less cost than as UTF-16:
// - SQLite's driver keeps text as UTF-8; a wide parameter it converts at
//   every execution into a buffer of six bytes per character.
// - MariaDB Connector/ODBC passes SQL_C_CHAR values between the program and
//   the server unchanged in the connection's character set, but opens a new
//   iconv conversion for every value bound as SQL_C_WCHAR (about twice the
//   driver's time per value). Only where the session's client and result
//   character sets are both utf8mb4 (the driver's own choice for a Unicode
//   connection; a CHARSET= attribute changes it), asked once per connection.
bool driver_takes_utf8(int dbnum);

// psqlODBC's Unicode driver takes a SQL_C_CHAR value in the character set
// of the program's locale (LC_CTYPE) and sends it to the server as UTF-8,
// and gives a text read as SQL_C_CHAR in that set: under a UTF-8 locale,
// and under the C locale (which never converts), UTF-8 passes as it stands
// both ways. There it takes a long value bound in place at about twice the
// value's size, where the same value bound as UTF-16 costs the UTF-16 copy
// (twice the value) on top, and a long text read as UTF-8 costs neither
// its conversion to UTF-16 in the driver nor ours back. Other drivers take
// and give wide text as bound; under another locale a value stays wide.
bool driver_passes_utf8(const statement& st);

// Prepares sql on st, or with direct executes it at once: through the wide
// call, but as UTF-8 through the narrow call on SQLite's driver, which
// garbles some non-Latin text given to SQLPrepareW and SQLExecDirectW
// (Arabic letters end a literal early). On MariaDB's driver the text may be
// padded or wrapped, and direct execution is a prepare and an execute (see
// mariadb_text). Any thread (touches only st's handle).
// The narrow calls reach a driver's own narrow entries only where unixODBC
// did not make the connection through the driver's wide connect: SQLite's
// driver has no wide entries, but psqlODBC and Connector/ODBC, connected
// with SQLDriverConnectW, get a narrow call's text made UTF-16 by the
// driver manager and passed to their wide entries, one copy more of a long
// statement than the wide call (the script benchmark measures both).
SQLRETURN send_sql(const statement& st, const std::string& sql, bool direct);

// For a caller that reads sql no more once the driver has it: where the
// driver of st takes the statement as UTF-16 made from the text as it
// stands (valid UTF-8 that no rule above changes), that form, with sql let
// go (left empty, its storage freed), so that a statement of a hundred
// megabytes is not held twice while the driver runs it;
// odbc_detail::from_utf16 of the form gives the text back. Otherwise
// (SQLite's driver takes the text itself; a text the rules change) an empty
// form, sql as it was.
std::u16string release_to_driver_form(const statement& st, std::string& sql);

// send_sql of a statement in the form release_to_driver_form made of it.
SQLRETURN send_sql(const statement& st, std::u16string& driver_form, bool direct);

}  // namespace vyx
