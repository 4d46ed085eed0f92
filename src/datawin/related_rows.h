#pragma once
// The related-rows panel's engine: the statement that looks up the rows of
// a related table for the current row of a result, the SQL literal of a
// cell's text, and the base column behind a result column.
//
// UI thread only (reads the connection table and options).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/related_tables.h"

namespace vyx {

// A column of the related table as the column lookup gives it.
struct related_col {
    std::string name;
    std::string type_name;
    std::int32_t len = 0;
};

// What the lookup needs to know of the window.
struct related_source {
    int dbnum = 0;
    int group = 0;                  // the connection's profile group
    std::string head;               // "Select * from " + table (get_tabsql)
    std::string table_name;         // the related table as the store names it
    std::vector<related_col> cols;  // its columns
    std::function<std::int32_t(const std::string& name)> col_in_query;  // grid column or 0
    std::function<std::string(std::int32_t col)> cell;                  // current row's text
};

struct related_lookup {
    bool ok = false;
    std::string sql;
    std::string error;  // "Unable to link to table ..." when a column is missing
};

// The statement for the rows of entry's related table that belong to the
// current row: head + " where " + one condition per column pair joined by
// " and " (a null cell: "is null"), then " and " + the entry's where text.
related_lookup build_related_sql(const join_entry& entry, const related_source& src);

// The position (from 1) of name among cols, letter case ignored; 0 when
// absent.
std::int32_t related_col_number(const std::vector<related_col>& cols, const std::string& name);

// The SQL literal of a grid cell's text for a column of ODBC type dt and
// length dl: on Oracle a timestamp as TO_DATE; otherwise the display text
// converted to the connection's form and quoted by type.
std::string get_colval(int dbnum, const std::string& value, int dt, std::int32_t dl);

// The filter of "Only show rows with this value" (item 0) and "Exclude rows
// with this value" (item 1) on a cell of column (its name as in the table,
// ODBC type dt, length dl): the quoted name, then "=" or "<>" and the
// cell's literal, or " is NULL" / " is NOT NULL" for the null text.
std::string show_value_filter(int dbnum, const std::string& column, const std::string& cell, int dt,
                              std::int32_t dl, int item);

// The base column of a result column: from its select-list expression
// (the part before " AS ", the expression of "alias = expr", the part
// before a trailing alias), or the result column's own name.
std::string actual_colname(int dbnum, const std::string& expr, const std::string& col_name);

}  // namespace vyx
