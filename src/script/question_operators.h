#pragma once
// A script's statement on PostgreSQL whose "?" is an operator (jsonb's ?,
// ?| and ?&, the geometric ?# and ?-|), not a parameter marker.
//
// UI thread only (runs statements through do_sql).
#include <string>

#include "exec/do_sql.h"
#include "exec/parm_lists.h"

namespace vyx {

// True when the statement of connection dbnum holds a "?" in SQL text
// proper on PostgreSQL while no PARMS directive gave values for markers
// (presets, the script's own; null: none): in a script such a "?" is an
// operator, as psql takes it.
bool question_marks_are_operators(int dbnum, const std::string& sql,
                                  const statement_parm_values* presets);

// Runs the call's statement as do_sql runs it; one whose "?" is an
// operator reaches the server as text inside dollar quotes, since
// PostgreSQL's ODBC driver takes every "?" outside quotes and comments for
// a parameter marker and has no way to send one as written: a statement
// that PREPARE takes is prepared on the server and executed by name, so its
// rows and row count come back as its own; any other is executed by a DO
// block. The result is the call's, as after do_sql.
void run_script_sql(sql_call& c);

}  // namespace vyx
