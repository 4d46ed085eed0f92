#pragma once
// Filling "?" markers of an SQL text with literal values (statements run
// without a separate prepare, profile and catalog queries), and emptying a
// table before a load refills it.
//
// UI thread only.
#include <string>
#include <vector>

#include "core/status_text.h"

namespace vyx {

// The text with its first nine "?" markers replaced by values[1..9], in
// order; the substitution stops at the first empty value or when no marker
// is left. The search goes on after each inserted value, so a "?" inside a
// value is never taken for a marker. A value goes in:
//   - as it stands when it is a number, or one complete '...' literal;
//   - with its quotes doubled when the marker stands inside quotes ('?')
//     (and its backslashes on MySQL);
//   - in a "show" statement (MySQL, Teradata: show_stmt), which takes no
//     bound values: as a literal after LIKE or "=", else as a name always
//     enclosed in the connection's identifier quotes;
//   - otherwise as a literal of the connection (quote_literal).
// count: the number of values put in.
std::string subst_parm_markers(int dbnum, const std::string& sql,
                               const std::vector<std::string>& values, int& count, bool show_stmt);
// The same, on the text itself (a text without markers is not copied).
void fill_parm_markers(int dbnum, std::string& text, const std::vector<std::string>& values,
                       int& count, bool show_stmt);

// Deletes every row of the table: "truncate table " on Oracle, Sybase and
// SQL Server, else "delete from ". Returns "" or the error text; SQLSTATE
// 01504 and 02000 (no rows) count as success.
std::string empty_table(int dbnum, const std::string& table, status_text* status);

}  // namespace vyx
