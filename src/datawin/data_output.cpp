/*
 * Describes a grid and its statement for export, printing and the status panels. Column
 * descriptions start in describe_grid_columns, which joins grid and result columns by key;
 * excel_grid_columns corrects that list by looking at the cells. grid_time_zone takes a finished
 * description and queries the connection only when the description calls for it.
 */
#include "datawin/data_output.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

#include "core/conn_table.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "exec/internal_query.h"
#include "odbc/fetch.h"
#include "sqltext/sql_types.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

std::vector<export_column> describe_grid_columns(const platform::grid_model& grid,
                                                 const std::vector<result_col>& cols) {
    std::vector<export_column> out;
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) {
        export_column e;
        e.name = grid.column(c).caption;
        e.sql_type = SQL_VARCHAR;
        // The key, not the grid position, finds the result column. Entry 0 of cols is unused: with
        // four entries, keys 1 to 3 match and other columns stay SQL_VARCHAR.
        const std::int64_t k = val_int(grid.column(c).key);
        if (k >= 1 && k < static_cast<std::int64_t>(cols.size())) {
            const result_col& r = cols[static_cast<std::size_t>(k)];
            e.sql_type = r.sql_type;
            e.col_size = r.col_size;
            e.digits = r.digits;
            // How the cells were read (a bit string as its digits), so that
            // the grid's literals are a statement's.
            e.read = r.read;
        }
        out.push_back(e);
    }
    return out;
}

std::string grid_time_zone(int dbnum, const std::vector<export_column>& described) {
    // The number is checked before it indexes conns, and no query is sent without a timestamp
    // column. Both codes count, the ODBC 3 one and the older ODBC 2 one.
    if (!valid_dbnum(dbnum) || conns[dbnum].dbms_type != "Y" ||
        std::none_of(described.begin(), described.end(), [](const export_column& c) {
            return c.sql_type == SQL_TYPE_TIMESTAMP || c.sql_type == SQL_TIMESTAMP;
        }))
        return "";
    // The driver describes the variable as a long text: read up to 64 bytes.
    internal_query q(dbnum, "select @@session.time_zone", 1, 64, nullptr, {});
    std::string err;
    // The value is looked at only after a row was fetched. Each failure gives the same empty
    // answer, and the text in err is not passed on.
    if (!q.ok() || q.cols() != 1 || q.next(err) != fetch_row ||
        q.result().kind(1) == value_kind::null || q.result().value(1).empty())
        return "";
    return q.result().value(1);
}

std::vector<export_column> excel_grid_columns(const platform::grid_model& grid,
                                              const std::vector<result_col>& cols) {
    std::vector<export_column> out = describe_grid_columns(grid, cols);
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) {
        // out counts from 0 and the grid from 1, so grid column 1 is out[0].
        export_column& e = out[static_cast<std::size_t>(c - 1)];
        if (get_type_class(e.sql_type) != 'C' && !grid_col_is_numeric(grid, c)) {
            e.sql_type = SQL_VARCHAR;
            e.digits = 0;
        }
    }
    return out;
}

std::string data_print_title(const std::string& conn_name, const std::string& sql) {
    const std::string shown = compact_sql(sql, 80, false);
    // Cutting at 80 and at 81 tells whether anything was lost: a line of exactly 80 characters
    // gives the same text twice and gets no dots.
    const bool longer = compact_sql(sql, 81, false) != shown;
    return "(" + conn_name + ") " + shown + (longer ? "..." : "");
}

std::string panel_view_text(const std::string& panel, const std::string& sql) {
    if (!message_line_shown_whole(panel)) return "";
    return flatten_text(panel, 40) == flatten_text(sql, 40) ? sql : panel;
}

bool message_line_shown_whole(const std::string& text) {
    // Counts characters, not bytes, so 40 accented letters still count as 40.
    return char_count(text) > 40;
}

}  // namespace vyx
