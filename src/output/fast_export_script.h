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

#include "sqltext/naming_rules.h"

namespace vyx {

struct fast_column {
    std::string name;
    std::int16_t sql_type = 0;  // ODBC 2 codes for dates and times
    bool nullable = true;
};

// The columns of table on connection dbnum, described through the
// statement layer, the table named by the rules names. Returns "" or the
// statement's error text.
std::string describe_table(const naming_rules& names, int dbnum, const std::string& table,
                           std::vector<fast_column>& cols);

// The SELECT for connection dbnum over the columns of table_text (the text
// after FROM). An empty column delimiter means ","; both delimiters go into
// SQL literals with their single quotes doubled. The names follow the rules
// names, which the caller took with those of describe_table.
std::string fast_export_select(const naming_rules& names, int dbnum, const std::string& table_text,
                               const std::vector<fast_column>& cols, std::string col_delim,
                               const std::string& str_delim);

// The script: a comment line, the EXPORT directive for file (quoted when it
// holds a comma, quote or parenthesis) and the SELECT, joined by CR LF.
std::string fast_export_script(const std::string& file, const std::string& select);

}  // namespace vyx
