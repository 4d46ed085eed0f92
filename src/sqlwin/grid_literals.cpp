/*
 * Walks the first selected range of a grid and turns each cell into an SQL literal, taking the SQL
 * type from the column's tag and the form from the connection.
 */
#include "sqlwin/grid_literals.h"

#include <algorithm>

#include "core/conn_table.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/value_text.h"
#include "sqltext/sql_literals.h"

namespace vyx {
namespace {

constexpr int oracle_timestamp_type = 11;

// A tag that is not a number gives type 0.
int column_type(const platform::grid_model& grid, std::int32_t col) {
    const std::string tag = trim(grid.column(col).tag);
    return is_numeric_text(tag) ? static_cast<int>(numeric_value(tag)) : 0;
}

}  // namespace

std::optional<std::string> grid_literals(const platform::grid_model& grid, int dbnum) {
    if (grid.selection().empty()) return std::nullopt;
    const platform::grid_range& r = grid.selection().front();
    const bool oracle = conn_in_use(dbnum) && conns[dbnum].dbms_type == "O";
    std::string list;
    // Both ends are clipped to the grid's own cells, so a range that begins at row 0 starts at row
    // 1.
    for (std::int32_t row = std::max(r.first_row, 1); row <= r.last_row && row <= grid.row_count();
         ++row)
        for (std::int32_t col = std::max(r.first_col, 1);
             col <= r.last_col && col <= grid.col_count(); ++col) {
            const std::string text(grid.cell(row, col));
            const int type = column_type(grid, col);
            std::string value = get_sql_literal(dbnum, text, type, 0, false, false);
            if (is_null_text(value))
                value = "NULL";
            else if (oracle && type == oracle_timestamp_type)
                value = gen_to_date(dbnum, text, true);
            list += value + ",";
        }
    // A range with no cells left after clipping gives an empty string, not nullopt.
    if (!list.empty()) list.pop_back();
    return list;
}

}  // namespace vyx
