#pragma once
// The few statements the connection subsystem runs for its own purposes,
// through the ODBC statement layer: the rows of a small query, and the
// driver's type list for a new profile group.
//
// UI thread only.
#include <string>
#include <vector>

#include "core/conn_table.h"

namespace vyx {

// The values of the first row of a query on connection dbnum as text
// (element 0 is column 1); empty when the query fails or returns no row.
std::vector<std::string> query_first_row(int dbnum, const std::string& sql);

// The rows of a small query on connection dbnum, each as query_first_row
// gives one, with its markers bound to the texts markers in order (values
// are never written into the query's text). err receives why the query
// failed, "" when it ran.
std::vector<std::vector<std::string>> query_rows(int dbnum, const std::string& sql,
                                                 const std::vector<std::string>& markers,
                                                 std::string& err);

// Fills the type list of the connection's profile group from the driver
// (SQLGetTypeInfo, at most 80 types): type and DDL name, SQL type, whether
// the create parameters name a length or precision and a scale, and the
// literal prefix. Errors are reported as "getODBCcoltypes".
void fill_driver_types(odbc_handle hdbc, int dbnum);

}  // namespace vyx
