/*
 * Puts together what is known of one grid column from the result's own description, the profile's
 * type names and the cached catalog entry, in that order. Each step fills only its own fields, so
 * a column that one source does not know still comes back with defaults. The table's key is looked
 * up separately, from the parts of its name.
 */
#include "datawin/row_columns.h"

#include "datawin/edit_columns.h"

#include <cstdlib>
#include <optional>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/primary_key.h"
#include "core/conn_table.h"
#include "core/text_basics.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"

namespace vyx {
namespace {

// ODBC 3 date and time codes read as their ODBC 2 codes.
int odbc2_type(int type) {
    switch (type) {
        case 91:
            return 9;
        case 92:
            return 10;
        case 93:
            return 11;
        default:
            return type;
    }
}

std::optional<col_info> cached_column(int dbnum, const std::string& table,
                                      const std::string& name) {
    // Text that opens with a parenthesis is no table name, so the catalog is not asked about it.
    if (table.empty() || name.empty() || table.front() == '(') return std::nullopt;
    std::string catalog;
    const table_columns columns =
        get_colinfo(dbnum, table, "", "", catalog, "", "", {}, false, false, false, "");
    // Entry 0 of cols is not a column, so the search starts at 1. The match is returned as a copy,
    // because columns ends with this function.
    for (int i = 1; i <= columns.count(); ++i)
        if (iequals(columns.cols[static_cast<std::size_t>(i)].col_name, name))
            return columns.cols[static_cast<std::size_t>(i)];
    return std::nullopt;
}

}  // namespace

row_column describe_row_column(int dbnum, int group, const std::string& table,
                               std::int32_t grid_col, const std::string& caption,
                               const std::string& key, const std::vector<result_col>& cols,
                               const std::string& table_col) {
    row_column c;
    c.grid_col = grid_col;
    c.caption = caption;
    c.table_col = table_col.empty() ? caption : table_col;
    // A key that is no number gives 0 and fails the range test, which leaves the type at 0. With
    // four entries in cols, the keys 1 to 3 are accepted.
    const long n = std::strtol(key.c_str(), nullptr, 10);
    if (n >= 1 && static_cast<std::size_t>(n) < cols.size()) {
        const result_col& rc = cols[static_cast<std::size_t>(n)];
        c.sql_type = odbc2_type(rc.sql_type);
        c.read = rc.read;
        c.length = static_cast<std::int32_t>(rc.col_size);
        c.scale = static_cast<std::int16_t>(rc.digits);
    }
    c.type_class = get_type_class(c.sql_type);
    if (group > 0 && c.sql_type != 0) {
        bool prefix = false;
        c.type_name = col_type_name(group, c.sql_type, prefix);
        c.type_text = get_type_text(c.type_name, c.length, c.scale);
    }
    if (!valid_dbnum(dbnum)) return c;
    const conn_info& conn = conns[static_cast<std::size_t>(dbnum)];
    // The row identifier returns before the catalog lookup, so it has no default or description.
    if (!conn.rowid_name.empty() && iequals(caption, conn.rowid_name)) {
        c.is_rowid = c.is_auto = true;
        return c;
    }
    // The lookup goes by table_col, not by the caption, so that an aliased column is found too.
    if (const std::optional<col_info> ci = cached_column(dbnum, table, c.table_col)) {
        c.catalog_type = ci->col_type;
        c.default_value = ci->col_default;
        c.description = ci->col_remarks;
        c.is_auto = is_auto_filled(*ci);
    }
    return c;
}

primary_key find_table_key(int dbnum, const object_name& table) {
    // Without a valid connection or a table name the key comes back empty; callers test its cols.
    if (!valid_dbnum(dbnum) || table.name.empty()) return {};
    // The key is looked up by the table's parts: its shown name could be
    // read as another table's (a quote or a dot in a part).
    std::string creator = table.schema, name = table.name, db = table.catalog, full;
    return get_primary_key(dbnum, creator, name, db, {}, true, full);
}

}  // namespace vyx
