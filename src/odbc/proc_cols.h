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

// Entries 1 to 500 (element 0 unused), attributes 1 to 8 (element 0
// unused): 1 name, 2 direction, 3 SQL type, 4 size ("20000" at most),
// 5 type text, 6 digits, 7 "N" when nullable else "Y", 8 unused. Entries
// past proc_cols_count hold old texts.
inline std::vector<std::array<std::string, 9>> proc_cols;
inline int proc_cols_count = 0, proc_cols_attrs = 0, proc_cols_alloc = 0;

// Fills proc_cols with the parameters of the procedure, a return value
// (direction 5) included where the driver lists one. Schema and catalog
// may be empty; with a schema and no procedure name the schema is taken as
// the name. A failure is shown in a message box and leaves the table empty
// or partial; its text is returned ("" when the parameters were read).
std::string getODBCProcCols(int dbnum, const std::string& schema, const std::string& proc,
                            const std::string& catalog);

}  // namespace vyx
