#pragma once
// The fast export script of the Export Options window: an EXPORT directive
// that switches the fast path on, and one SELECT that builds each output
// line inside the database by joining all columns of a table with the
// column delimiter, non-numeric values in the string delimiter.
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

struct fast_column {
    std::string name;
    std::int16_t sql_type = 0;  // ODBC 2 codes for dates and times
    bool nullable = true;
};

// The columns of table on connection dbnum, described through the
// statement layer. Returns "" or the statement's error text.
std::string describe_table(int dbnum, const std::string& table, std::vector<fast_column>& cols);

// The SELECT for connection dbnum over the columns of table_text (the text
// after FROM). An empty column delimiter means ","; both delimiters go into
// SQL literals with their single quotes doubled.
std::string fast_export_select(int dbnum, const std::string& table_text,
                               const std::vector<fast_column>& cols, std::string col_delim,
                               const std::string& str_delim);

// The script: a comment line, the EXPORT directive for file (quoted when it
// holds a comma, quote or parenthesis) and the SELECT, joined by CR LF.
std::string fast_export_script(const std::string& file, const std::string& select);

}  // namespace vyx
