#pragma once
// The parameters of a stored procedure as the driver describes them
// (SQLProcedureColumns), kept as texts for the Run Procedure window and the
// Database Explorer.
//
// UI thread only.
#include <array>
#include <string>
#include <vector>

namespace vyx {

// One parameter, attributes 1 to 8 (element 0 unused): 1 name,
// 2 direction, 3 SQL type, 4 size ("20000" at most), 5 type text, 6 digits,
// 7 "N" when nullable else "Y", 8 unused.
using proc_col_texts = std::array<std::string, 9>;

// The parameters a lookup read, 1 to count() (at most 500; element 0
// unused), and "" or why the read failed (then the list is empty or
// partial).
struct proc_columns {
    std::string error;
    std::vector<proc_col_texts> rows = std::vector<proc_col_texts>(1);
    int count() const { return static_cast<int>(rows.size()) - 1; }
};

// The parameters of the procedure, a return value (direction 5) included
// where the driver lists one, for the caller alone. Schema and catalog may
// be empty; with a schema and no procedure name the schema is taken as the
// name. A failure is also shown in a message box.
proc_columns getODBCProcCols(int dbnum, const std::string& schema, const std::string& proc,
                             const std::string& catalog);

}  // namespace vyx
