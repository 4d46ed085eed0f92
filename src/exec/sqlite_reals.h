#pragma once
// SQLite's REAL values with every bit. SQLite's driver hands over a REAL as
// SQLite's own text of it, 15 significant digits, whatever C type is asked
// for (SQL_C_DOUBLE and SQL_C_BINARY read that text too): -85.83333333333333
// came as -85.8333333333333, another double. A query that moves values
// (an export, a load, a compare) is run as a query over it that reads each
// REAL of its numeric columns as printf('%!.20e'), which SQLite writes
// exactly (its '%!.17g' missed the largest doubles); the columns keep
// the type the query described, and the fetch gives such a value the
// shortest text that reads back as the same double (sqlite_exact_real_text).
// A value of any other storage class passes as it is.
//
// UI thread only, like the statement pipeline that calls it.
#include <cstdint>
#include <string>
#include <vector>

#include "exec/server_dates.h"
#include "odbc/statement.h"

namespace vyx {

struct wait_ui;

// When stmt, a query prepared from sql on SQLite's driver, has columns
// that may hold REAL values: stmt is prepared again from the query that
// reads them whole, its reals_in_full marks them, and their descriptions
// are returned (for restore_described_columns). When the rewritten query
// cannot be prepared, stmt is prepared from sql again and nothing is
// returned. err: "" or why sql itself could not be prepared again.
std::vector<described_column> read_sqlite_reals_whole(int dbnum, int group, stmt_ptr& stmt,
                                                      const std::string& sql,
                                                      std::int32_t row_limit, const wait_ui* ui,
                                                      std::string& err);

}  // namespace vyx
