#pragma once
// do_sql: the one way the program runs a statement, from SQL text to rows.
// It refuses a second statement while one runs, hands "--vyx" directives to
// the interpreter, substitutes user parameters, parses the statement,
// checks it against the connection's rights, adds row limits, audits,
// prepares, binds parameters (presets or the Enter Query Parameters
// dialog), executes, describes and binds the result, hands it to its
// destination (a Data Display window, the caller's grid, the caller's own
// fetch, the export writer, a SQL window), goes through further result
// sets, counts the connection's uncommitted work, records the statement in
// the SQL history and releases the statement.
//
// UI thread only. Window messages run inside the waits and every 100 rows,
// so a second call can arrive while one runs: it is refused unless it
// allows nesting.
#include <cstdint>
#include <optional>
#include <string>

#include "core/history_entry.h"
#include "core/status_text.h"
#include "exec/data_window.h"
#include "exec/parm_lists.h"
#include "exec/parms_request.h"
#include "exec/statement_answers.h"
#include "exec/stmt_rules.h"
#include "odbc/fetch.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/statement.h"
#include "odbc/transactions.h"
#include "output/export_options.h"
#include "platform/grid_model.h"
#include "sqltext/query_info.h"

namespace vyx {

struct sqlite_table_read;

inline const std::string result_set_refused =
    "Warning: SQL returns a result-set, but cannot display it";

// One call of do_sql: the arguments, and (marked out) what it hands back.
//
// Modes: "S" a Data Display window; "T" the same, the window locked; "A"
// append to the caller's window (with grid and window; otherwise as "Y");
// "Y" the caller's grid; "P" the caller fetches (the statement stays open
// with query_running set until the caller's finish_statement); "C" describe
// only; "N" no result expected; "F" export; "FP" export, the Export Options
// window first unless the call brings its export options; "W" the result as
// text in a new SQL window;
// "LI" prepare and bind for re-execution (do_sql_reex). Any other mode acts
// as "Y".
struct sql_call {
    int dbnum = 0;
    std::string sql;
    std::string queryname;                 // the query file the statement came from
    std::string querytime;                 // that file's time, for the Data Display window
    std::int32_t row_limit = 0;            // callers pass max_rows (no_row_limit: none)
    std::int32_t fetch_rows = 0;           // most bytes bound for one column value
    platform::grid_model* grid = nullptr;  // in/out: the caller's grid; the window's after "S"
    std::string mode = "S";
    bool ok = true;          // out
    std::string msg;         // out: the result text, or the error text
    bool proc_call = false;  // a call built by do_proc
    // in/out: the name a procedure call's result titles show: do_proc's
    // routine; a call statement of the user's sets it from the parse.
    std::string proc_title;
    // out: the output parameters the statement returned, lines "parmno=" n
    // " value=" v joined by CR LF.
    std::string out_parms;
    // in/out: the parameters of a procedure call (proc_call) or of a
    // statement that binds defined parameters (bind_defined_parms): their
    // descriptions and values go in. Afterwards, for every call, the
    // parameters as they were bound, with the values the statement returned
    // for its output parameters (1-based; element 0 unused).
    parm_list parms;
    status_text* status = nullptr;
    abort_button abort;
    // in/out: the statement. In a continuation (start_row 2 or more) the
    // caller's open statement; afterwards, the open statement in modes "P"
    // and "LI" and when it stays open for Get More Rows without a window
    // (a Data Display window takes it itself).
    stmt_ptr stmt;
    // The handle kept between the statements of a series (a script's), if
    // any: the statement takes it and may give it back.
    statement_spare* stmt_spare = nullptr;
    // The statements of the caller's command executed already (a paste's
    // changes): the call takes its statement's answer from there when its
    // text was run ahead, and runs it itself otherwise.
    executions_ahead* ahead = nullptr;
    bool parms_given = false;  // in/out: marker values are in place; set after the dialog
    // in/out: the values of the statement's markers as the caller holds
    // them: the program's own values (with parms_given), the presets a
    // script's PARMS directives left for its next statement (which the
    // binding takes), what the dialog answered (kept for the statements
    // after it). A PARMS directive the call runs adds its presets here.
    // Null: the call holds values of its own, gone when it returns.
    statement_parm_values* parm_values = nullptr;
    bool syntax_only = false;  // prepare only: "Syntax checked OK"
    bool show_progress = false;
    bool no_async = false;
    bool lob_files = false;  // long values may go to temporary files (never in exports)
    linked_window* owner_sql_window = nullptr;
    data_window* window = nullptr;  // in/out: the window to use; the one that got the rows
    bool internal = false;          // the program's own statement
    bool allow_nested = false;
    bool exec_direct = false;
    std::int32_t start_row = 1;  // 2 or more: Get More Rows on stmt
    bool write_history = false;
    // in/out: the statement's own SQL history entry, which no other
    // statement changes. The caller sets run_from (where the statement came
    // from); a caller that records the run itself (the SQL window) starts
    // the entry first. With write_history the call starts it and records it
    // completed (history_record). The Data Display window that shows the
    // result is handed its key.
    sql_hist_entry history;
    bool force_direct = false;
    bool keep_abort = false;
    bool always_more_results = false;
    bool keep_open_allowed = false;
    bool all_long_to_files = false;
    // Long values are read whole, as an export reads them (the caller
    // writes them into SQL or files that read them back).
    bool whole_values = false;
    // Every column of the result is read, however many the result buffers
    // hold (a load writes each one; exports always read them all).
    bool every_column = false;
    bool bind_defined_parms = false;
    bool no_marker_subst = false;
    linked_window* qb_window = nullptr;
    bool parms_from_run = false;
    // in/out: the rows the Enter Query Parameters dialog opens on, kept by
    // the window that runs the statement; afterwards, what the user typed
    // (after Cancel too).
    // Null: the dialog opens on rows of its own.
    parm_rows* parms_shown = nullptr;
    int script_dbnum = 0;  // in/out: a script's current connection
    std::string layout_file;
    // out: the statement stays open for Get More Rows.
    bool kept_open = false;
    // out: long values of the last result set went to temporary files, of
    // the file set lob_file_set (1 to 99; 0: none), which the window that
    // shows the result names and later deletes.
    bool lob_files_made = false;
    int lob_file_set = 0;
    // out: the columns of the last result set the call described, 1 to
    // column_count() (element 0 unused; empty: none): the caller's own copy,
    // which no later statement changes.
    std::vector<result_col> columns;
    int column_count() const { return columns.empty() ? 0 : static_cast<int>(columns.size()) - 1; }
    // out: the number of "?" markers of the statement the call bound (0 for
    // one executed at once), and the values they were bound with as texts
    // (1 to num_parms, element 0 unused), which a window keeps to run the
    // statement again: the caller's own, which no later statement changes.
    int num_parms = 0;
    std::vector<std::string> parm_texts;
    // out: the call's statement was cancelled (an abort reached it); a
    // statement run while this one waited keeps its cancel to itself.
    bool cancelled = false;
    // out: the call failed as cancelled (execution_cancelled), but the
    // statement had run to its end before the cancel reached it: what it
    // changed stands (rows_affected counts it).
    bool ran_despite_cancel = false;
    // out: the row count of a statement without a result set (-1 when the
    // driver does not know); left as it was given for any other statement.
    std::int32_t rows_affected = 0;
    // out: the seconds the statement took: preparing, executing and fetching
    // its rows (statement_timing::elapsed_secs), which every result text,
    // history entry and audit line shows; a statement that failed to
    // prepare, its prepare.
    double secs = 0;
    // out: the seconds the export of its rows took (modes "F", "FP" and
    // "W"); 0 when the rows were not exported.
    double export_secs = 0;
    // The statement's seconds with its export's.
    double secs_with_export() const { return secs + export_secs; }
    // out: what the cancel of a user's statement left of the connection's
    // open transaction in transaction mode (msg says so when it is not
    // kept).
    transaction_after_cancel after_cancel = transaction_after_cancel::kept;
    // PostgreSQL: a query's dates and timestamps come as the server wrote
    // them (read_dates_as_server_text). Exports and results shown in a grid
    // have it always.
    bool dates_as_server_text = false;
    // SQLite: sql is a query its caller built from the parts of one table
    // (a compare's side), read through only the tests the table's catalog
    // calls for (read_sqlite_reals_whole). Null for any other query.
    const sqlite_table_read* sqlite_table = nullptr;
    // MariaDB's TIMESTAMP values read with the session at UTC
    // (statement::read_time_zone says so), as a script that sets that zone
    // first needs them; the session's own zone is set back after.
    bool timestamps_at_utc = false;
    // The options an export mode writes with (an EXPORT directive's, which
    // the caller keeps for the statements after it). None: "F" writes with
    // export_opts, "FP" asks the Export Options window for them.
    std::optional<export_options> export_request;
    // in/out: the caller's sequence of exports, which the export joins and
    // records its outcome in (export_call's sequence; the Export Options
    // window's Run starts it afresh); none: the export stands alone.
    export_sequence* export_seq = nullptr;
    // out: an OUTPUT or EXPORT directive's options when the directive set up
    // an export; the caller passes them to the statements that follow.
    std::optional<export_options> export_set_up;
    // The statement's parse (qinfo) keeps the statement's text for
    // the windows that read it (a Data Display window, the column picker, a
    // SQL window's grid); a call whose result no window can show (a batch
    // run's) leaves it out, as a statement may be a hundred megabytes.
    bool query_text_for_windows = true;
    // The caller reads the statement's text (sql) after the call. One that
    // does not (a batch run, whose log line is written before) sets it
    // false: where the driver takes the statement as UTF-16 and no later
    // step of the call prepares the text again, the call keeps only the
    // UTF-16 form the driver is given and lets sql go before the driver
    // runs it (a statement may be a hundred megabytes); a later step that
    // reads the text makes it back from that form. sql may then be empty
    // when the call returns.
    bool text_read_after_call = true;
    // The user's options the statement is bound and fetched with, as they
    // stood when the call was made (new_sql_call takes user_fetch_options):
    // a change made in Options meanwhile holds from the next call on.
    fetch_options fetch;
    // The options the statement's own calls read (warnings, audit, the
    // cancel window, long values to files), as they stood when the call
    // was made (new_sql_call takes user_statement_options).
    statement_options statement;
    // The Safe Update Mode's rule the statement is run under, as it stood
    // when the call was made (new_sql_call takes user_safe_update_rule).
    safe_update_rule safe_update;
    // The options the statement rules follow (direct execution, row limits,
    // rewrites), as they stood when the call was made (new_sql_call takes
    // user_statement_rules).
    statement_rules rules;
    // Where the user's options put its results, as they stood when the call
    // was made (new_sql_call takes them).
    bool results_one_window =
        false;                      // later result sets after the first (multi_results_one_window)
    bool lock_data_window = false;  // a Data Display window it fills is locked (new_data_window)
    bool link_data_window = false;  // that window is linked to its SQL window (link_sql_data)

    // out: what the driver said of this call's statement: the SQLSTATE and
    // native code of its failure (those of a warning where the statement
    // succeeded with one), the warnings no result line took (end_call adds
    // them to msg), and the error text of its failure as the windows show it
    // (failure_text(diag, msg)), for the caller to judge and show.
    diag_answer diag;

    // in/out: the answers of the caller's script, which the statement's last
    // fetched row and the parameters it returned replace, and which the
    // directives it runs read. Null: the statement leaves nothing for a
    // script (the program's own statements, other windows').
    statement_answers* answers = nullptr;

    // out: the parse of the statement (splitsql_queryinfo), which names its
    // result, and which the window that shows the result keeps.
    query_info qinfo;
};

void do_sql(sql_call& call);

// Whether do_sql would send c's text to the driver as it stands, executed
// at once, with nothing between the start of the call and the driver call
// that could ask, refuse, rewrite or write anything (a directive, user
// parameters, a trace or audit line, Safe Update Mode, a permission, a row
// limit clause, a change of the connection's objects): only such a call's
// statement may be executed ahead of the call (executions_ahead). Sets
// row_limit to the limit the driver is given. A call in mode "N" of
// connection dbnum's own.
bool runs_as_given(const sql_call& c, std::int32_t& row_limit);

// The user's options a call of do_sql reads, as one value: a run of many
// statements (a script in the Run window or in batch mode) takes it once as
// it starts and makes every call from it, so a change made in Options while
// the run lets the windows run holds from the next run on.
struct sql_call_options {
    std::int32_t row_limit = 0;       // Max Rows (max_rows)
    std::int32_t fetch_rows = 0;      // most bytes bound for one column value (fetch_rows)
    fetch_options fetch;              // user_fetch_options
    statement_options statement;      // user_statement_options
    safe_update_rule safe_update;     // user_safe_update_rule
    statement_rules rules;            // user_statement_rules
    bool results_one_window = false;  // multi_results_one_window
    bool lock_data_window = false;    // new_data_window
    bool link_data_window = false;    // link_sql_data
};

// The options above as the user's options stand now. UI thread only.
sql_call_options user_sql_call_options();

// A call record for connection dbnum with the text and the mode given and
// the options of the run it belongs to; every other argument at its
// default.
sql_call new_sql_call(int dbnum, std::string sql, const std::string& mode,
                      const sql_call_options& options);

// A call record for connection dbnum with the text, the mode, the row limit
// and the long-column limit given, and the user's other options as they
// stand now; every other argument at its default.
sql_call new_sql_call(int dbnum, std::string sql, const std::string& mode,
                      std::int32_t row_limit = 0, std::int32_t fetch_rows = 0);

}  // namespace vyx
