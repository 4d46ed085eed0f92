#pragma once
// The column-analysis statements of the SQL window's Analyse menu: the row
// count of the query table, the number of distinct values of the chosen
// columns, a count per value and the values that occur more than once.
//
// UI thread only (reads the connection table and isolation_level).
#include <string>

namespace vyx {

enum class analysis_kind { rows, analyse, distinct, duplicates };

// The statement for the query table `table` and the column list `cols`
// (already quoted, joined by ", "); selected is the number of entries
// chosen in the column list (0 when only the current entry is used). Empty
// when the kind needs columns and cols is empty: the caller then says
// "Select a column first". On DB2 under Uncommitted Read every statement
// ends " with UR".
std::string analysis_sql(analysis_kind kind, int dbnum, const std::string& table_sql,
                         const std::string& cols, int selected);

}  // namespace vyx
