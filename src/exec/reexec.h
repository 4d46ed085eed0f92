#pragma once
// Running one prepared statement once per row of a load or a two-pass
// compare: do_sql in mode "LI" prepares it and binds its markers without
// executing it; do_sql_reex then puts each row's values in and executes it
// again. The caller frees the statement at the end (finish_statement).
//
// UI thread only.
#include <string>
#include <vector>

#include "core/status_text.h"
#include "exec/data_window.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/statement.h"

namespace vyx {

// Puts values[1..] (as many as the statement has bound markers) into st and
// executes it. ok and msg tell how the row went; the statement stays usable
// for the next row either way. file_failed: a long value failed to be sent
// from its file. Returns the row count (0 when it did not run). A statement that ran to
// its end although an abort asked for its cancel is ok (what it changed
// stands); st.cancelled then still tells the caller that an abort came.
// st.diag holds this execution's diagnostics (its warnings, the codes of
// its failure) afterwards.
std::int32_t do_sql_reex(int dbnum, statement& st, bool& ok, std::string& msg, status_text* status,
                         const abort_button& abort, bool& file_failed,
                         const std::vector<parm_value>& values);

// do_sql_reex for many rows at once: row k's values are *rows[k]; the rows
// run in one wait, each with its own outcome, up to the first that fails or
// with past_failures all of them (odbc/prepare.h, execute_rows). Values sent
// from files are not taken here.
std::vector<row_exec> do_sql_reex_rows(int dbnum, statement& st, status_text* status,
                                       const abort_button& abort,
                                       const std::vector<const std::vector<parm_value>*>& rows,
                                       bool past_failures = false);

// The columns first..first+count-1 of the current row of a result (a
// statement's result) as parameter values (1-based): NULLs stay NULL, a
// long value kept in a file is sent from that file, every other value as
// its text.
std::vector<parm_value> fetched_parm_values(const result_buffers& result, int first, int count);

}  // namespace vyx
