#pragma once
// The rules do_sql applies to a statement before it is prepared: whether it
// may run at all, whether it runs without a separate prepare, the row-limit
// clause or connection setting of the DBMS, the rewrites of line ends and
// Unicode literals, and, after the parameters are bound, whether the
// execution asks the safe-update question.
//
// The rules follow the user's options as the statement's call holds them
// (statement_rules, safe_update_rule), taken when the call was made or
// when the run it belongs to started, so every statement of a run follows
// the same ones. Read-Only Mode alone is read as each statement runs: a
// guard switched on holds at once.
//
// UI thread only (reads the connection table; the permission check may
// ask the user).
#include <cstdint>
#include <string>

namespace vyx {

class statement_parm_values;
struct safe_update_rule;

// The options the statement rules follow, as one value.
struct statement_rules {
    bool exec_direct = false;      // use_exec_direct: "Use SQLExecDirect"
    bool get_more_rows = false;    // get_more_rows: no row-limit clause, no driver limit
    bool limit_clause = false;     // add_limit_clause: PostgreSQL's and MySQL's LIMIT
    bool fetch_first = false;      // db2_fetch_first: DB2's FETCH FIRST
    bool set_rowcount = false;     // use_set_rowcount: SQL Server's and Sybase's SET ROWCOUNT
    bool oracle_lf = false;        // oracle_crlf_to_lf: Oracle's CR LF become LF
    bool async_execution = false;  // async_cancel "Y": asynchronous execution where it works
    // The Unicode literal rewrites: unicode_on at all, then one per DBMS.
    bool unicode = false;
    bool unistr_oracle = false;       // unistr_oracle
    bool unichar_sybase = false;      // unichar_sybase
    bool n_prefix_sqlserver = false;  // unicode_n_sqlserver
    bool parms_asa = false;           // unicode_parms_asa
};

// The rules as the user's options stand now. UI thread only.
statement_rules user_statement_rules();

inline const std::string not_authorized_text = "You are not authorized to run this statement";

// "" when a statement of the kind may run on the connection; otherwise the
// refusal text. Read-only mode refuses every kind but "SEL" (the message is
// also shown outside batch mode); permission word 1 asks the UPDATE warning
// ("Statement not run" on No).
std::string check_stmt_permission(int dbnum, const std::string& kind);

// "Use SQLExecDirect" in the rules and a text without parameter markers.
bool choose_exec_direct(const statement_rules& rules, int dbnum, const std::string& sql);

// The text with the DBMS's row-limit clause appended: DB2's FETCH FIRST and
// PostgreSQL's or MySQL's LIMIT, each under its option, never for the
// program's own statements, exports or Get More Rows.
std::string add_row_limit_clause(const statement_rules& rules, int dbnum, const std::string& sql,
                                 std::int32_t row_limit, bool internal, bool export_mode);

// The clause add_row_limit_clause appends ("" when none): the caller
// appends it to its own text, which is not copied.
std::string row_limit_clause(const statement_rules& rules, int dbnum, const std::string& sql,
                             std::int32_t row_limit, bool internal, bool export_mode);

// SQL Server and Sybase with "use SET ROWCOUNT": sets the connection's row
// count for the statement (0 for the program's own statements, no limit,
// Get More Rows and exports, so an export never runs under an interactive
// query's count). A count is remembered only when "set rowcount" succeeded.
void apply_rowcount(const statement_rules& rules, int dbnum, std::int32_t row_limit, bool internal,
                    bool export_mode);

// The most rows the driver is told to return (statement attribute).
std::int32_t driver_max_rows(const statement_rules& rules, int dbnum, const std::string& kind,
                             std::int32_t row_limit, bool export_mode);

// Oracle with "replace CRLF with LF": every CR LF becomes LF, in place.
void rewrite_line_ends(const statement_rules& rules, int dbnum, std::string& sql);

// The Unicode literal rewrites of the connection's DBMS (never for the
// program's own statements). Sybase Anywhere's turn literals into markers
// whose values go to values; parms_given is then set. The text is
// rewritten in place; a text no rewrite applies to is left as it is.
void rewrite_unicode_literals(const statement_rules& rules, int dbnum, std::string& sql,
                              bool internal, bool& parms_given, statement_parm_values& values);

// The safe-update question is asked for this execution: Safe Update Mode
// is on in the rule, outside batch mode, for a change of rows on a
// connection with transactions.
bool ask_safe_update(const safe_update_rule& rule, int dbnum, const std::string& kind);

}  // namespace vyx
