#pragma once
// Describing a result (the statement's result.cols) and binding its columns into the
// statement's own buffers by type class, so that a row costs one fetch.
//
// UI thread only.
#include <sql.h>

#include <cstdint>
#include <string>

#include "odbc/fetch.h"
#include "odbc/statement.h"

namespace vyx {

// True when st reads character data as UTF-16 (SQL_C_WCHAR): with the
// Unicode option (unicode, the run's), except from a driver that hands over UTF-8 as SQL_C_CHAR
// unchanged (see driver_takes_utf8), so that the text needs no conversion
// to UTF-16 and back. (MariaDB's Connector/ODBC 3.1.15 also cuts a text read
// into SQL_C_WCHAR at a NUL character and, for a value longer than the
// buffer, reads past the end of its own conversion buffer.)
bool wide_text(const statement& st, bool unicode);

// SQLite's driver, streaming (StepAPI=1), describes a column that no table
// column stands behind (count(*), 7, id*2) as VARCHAR(255) named "varchar"
// whatever it holds; without streaming it typed such a column by the first
// row's value. True for such a column i of the statement h.
bool sqlite_expression(SQLHSTMT h, int i);

// SQLite: the scale of result column i of h where it is declared NUMERIC
// or DECIMAL (0 without one: "numeric"), else -1.
int sqlite_declared_exact_scale(int dbnum, SQLHSTMT h, int i);

// The type name the driver gives result column i of st, in lower case
// ("timestamp"; "" when it gives none). MariaDB's driver describes a
// TIMESTAMP with the SQL type of a DATETIME: the name tells them apart.
std::string declared_type_name(const statement& st, int i);

// Describes the columns of st's current result into st.result.cols (1 to
// column_count, also kept as st.result.col_count; 0 for a statement without a result). A result
// with more columns than the most result columns option allows (most_result_columns) is cut to
// them, and the status line and the trace say so; with every_column (exports and loads, which write
// each column somewhere) every column is described. st's result buffers grow to hold the columns
// described.
// Returns "" or the error text.
std::string describe_result(int dbnum, statement& st, int& column_count, bool every_column = false);

// Chooses each column's type class and binds it (see column_binding):
// numbers, dates and times into native records, character data up to 21000
// bytes into buffers, longer values left to SQLGetData; with lobs_allowed
// and the long-value options (or lobs_forced) long values go to files
// (class FF; file_cols set). max_len caps the bound length of long columns
// (not for long types in export_mode, whose values are read whole). The
// run's options (user_fetch_options) say whether text is read as UTF-16
// (unicode), whether every column is left to SQLGetData (getdata_all) or
// bound as character data (bind_all_strings), and whether long values may go
// to files (lob_mode). Returns "" or the error text: execution_cancelled
// when the statement was cancelled while its columns were bound (the
// driver's text then is in the statement's diag.error).
std::string bind_columns(int dbnum, int group, statement& st, int& column_count,
                         const std::string& caller, std::int32_t max_len, bool lobs_allowed,
                         bool& file_cols, bool lobs_forced, bool export_mode,
                         const fetch_options& options);

}  // namespace vyx
