#pragma once
// The described result of a statement and its current row. Each statement
// owns one (statement::result): describe_result writes its columns and
// fetch_next_row its row, on that statement only, so that a statement kept
// open by one window (Get More Rows, a catalog cursor, a load's source, a
// compare's two sides) is read through its own description whatever other
// statements run meanwhile. Whoever keeps columns after the statement ends
// (a window's columns, a grid's layout) takes a copy.
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "odbc/exact_values.h"

namespace vyx {

// One described result column.
struct result_col {
    std::string name;
    std::int16_t sql_type = 0;  // ODBC 2 codes for dates: 9, 10, 11
    std::int16_t name_len = 0;
    std::int32_t col_size = 0;
    std::int16_t digits = 0;
    // The decimals a display pads a number to: the digits, except where the
    // driver's text already carries the declared scale (PostgreSQL, whose
    // driver also describes an unconstrained numeric as 28,6), and the
    // declared scale of an SQLite NUMERIC(p,s) column.
    std::int16_t display_scale = 0;
    bool nullable = false;
    // The driver's SQL_DESC_UNSIGNED of a number, and the form its values
    // are read in (see exact_read_of); sql_type is then the type they are
    // read as (exact_sql_type).
    bool is_unsigned = false;
    exact_read read = exact_read::as_type;
    std::string remark;
    std::string type_class;  // not written by the ODBC layer
};

// What each value of the current row is beside its text: a NULL by the
// driver's indicator (its text is null_text), the path of a long-value file
// the statement layer wrote (its text is file_value_marker and the path),
// or a text.
// cut: the display text of a binary value shows only its first bytes (the
// whole value is read again from the driver, never taken from the text).
// bytes: a blob in a column the driver reads as text (a SQLite column of
// no declared type), its text made as a binary column's value is (hex
// digits, or the bytes themselves where the fetch keeps them raw).
enum class value_kind : std::uint8_t { text, null, file, cut, bytes };

struct result_buffers {
    // The columns of the current result, 1 to col_count (element 0 unused).
    std::vector<result_col> cols;
    // How many columns describe_result described (0: no result set).
    int col_count = 0;
    // Texts of the current row, 1 to the columns fetched (element 0 unused).
    std::vector<std::string> row;
    // What each value of the current row is; sized with row, written by
    // fetch_next_row for the columns it fetches.
    std::vector<value_kind> kinds;
    // For a cut value of the current row: the text of the whole value (as
    // far as the long-column limit reaches), or "" when the cut text is all
    // there is. Read only where kinds says cut; sized with row.
    std::vector<std::string> whole;

    // The name of column i ("" outside 1 to the size held).
    const std::string& name(int i) const;
    // The text of column i of the current row ("" outside the size held).
    const std::string& value(int i) const;
    // What value i of the current row is (text outside the size held).
    value_kind kind(int i) const;
};

// Lets r's buffers hold at least columns columns (keeping what they hold);
// never shrinks them. describe_result grows them to the columns it
// describes, at most the most result columns option (most_result_columns)
// unless every column is asked for; a statement never holds buffers for
// columns it has not described.
void grow_fetch_buffers(result_buffers& r, int columns);

}  // namespace vyx
