#pragma once
// What the row editor knows of each column of a Data Display result: the
// result column's type and length, the profile's type name and full type
// text, and from the table's catalog description (the shared column cache)
// the default, the remarks and whether the database fills the column
// itself (auto-increment, a sequence default, the row identifier).
//
// UI thread only (reads the connection table and the column cache).
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "odbc/exact_values.h"
#include "odbc/result_buffers.h"
#include "sqltext/ident_quote.h"

namespace vyx {

struct row_column {
    std::int32_t grid_col = 0;              // the Data Display grid column (1-based)
    std::string caption;                    // the grid column's caption
    std::string table_col;                  // the table column behind it (alias stripped)
    int sql_type = 0;                       // result column's ODBC type (0: none)
    exact_read read = exact_read::as_type;  // the form its values were read in
    std::int32_t length = 0;
    std::int16_t scale = 0;
    std::string type_name;     // the profile's type name for the type
    std::string type_text;     // type name with length and scale
    char type_class = 'C';     // get_type_class of the type
    std::string catalog_type;  // the table column's type name in the catalog
    std::string default_value;
    std::string description;
    bool is_auto = false;   // filled by the database
    bool is_rowid = false;  // the connection's row-identifier column
};

// The column of one grid column: cols describes the result (1-based, the
// grid column's key is the result column number as text), table_col is the
// table column behind it. The catalog is asked once per table (cache).
row_column describe_row_column(int dbnum, int group, const std::string& table,
                               std::int32_t grid_col, const std::string& caption,
                               const std::string& key, const std::vector<result_col>& cols,
                               const std::string& table_col);

// The table's unique key (user key file, profile query or ODBC catalog),
// the caller's own copy; no columns when none is found.
primary_key find_table_key(int dbnum, const object_name& table);

}  // namespace vyx
