#pragma once
// The driver's data types into a profile group's type list, and a table's
// privileges into an explorer grid.
//
// UI thread only.
#include <string>

#include "core/conn_table.h"
#include "platform/grid_model.h"

namespace vyx {

// Loads the driver's types (SQLGetTypeInfo, at most 80) into prof_types of
// the connection's profile group, records 1 to n, and sets the group's
// count to n. The handle is only traced. A failing call leaves the group's
// types as they were and returns the driver's text ("" on success).
std::string getODBCcoltypes(odbc_handle hdbc, int dbnum);

// Lists the privileges of table (SQLTablePrivileges) into grid columns 1
// to 4: grantor, grantee, privilege, grantable. The schema is passed only
// with use_schema. Returns "" or the failure's text, "Error during
// get_odbc_tabacc" + CRLF + the driver's text; the rows written stay.
std::string get_odbc_tabacc(int dbnum, platform::grid_model& grid, const std::string& schema,
                            const std::string& table, bool use_schema);

}  // namespace vyx
