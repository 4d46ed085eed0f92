/*
 * Reads two kinds of driver catalog data: the data types into the global type tables, and a
 * table's privileges into a grid. The types are stored by profile group, not by connection, so
 * connections of one group share a list and a later load replaces it. Both readers keep the rows
 * fetched before a fetch error and return the error text beside them.
 */
#include "catalog/types_odbc.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <sstream>

#include "catalog/catalog_call.h"
#include "catalog/grid_fill.h"
#include "connect/profile_tables.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/type_codes.h"

namespace vyx {
namespace {

// One type record from the current row of SQLGetTypeInfo.
prof_type read_type(int dbnum, SQLHSTMT h) {
    prof_type t;
    // Upper-casing comes first, so that a "%d" in the driver's name is found as "%D". A name like
    // "char(%d)" loses that mark here and its parentheses in ddl_name, except for DBMS type "W",
    // which keeps the name whole.
    t.type_name = replace_all(compact_sql(to_upper(col_text(h, 1)), 200, false), "%D", "");
    t.ddl_name = conns[dbnum].dbms_type == "W"
                     ? t.type_name
                     : compact_sql(remove_parens(t.type_name), 200, false);
    t.sql_type = normalize_sql_type(col_short(h, 2).value_or(0));
    // Column 6 names the parameters of the type: "precision,scale" sets both flags, "max length"
    // only has_length, and a null column neither.
    const std::string params = to_lower(col_text(h, 6));
    t.has_length =
        params.find("length") != std::string::npos || params.find("precision") != std::string::npos;
    t.has_scale = params.find("scale") != std::string::npos;
    t.literal_prefix = col_text(h, 4);
    return t;
}

void trace_types(int group) {
    std::ostringstream out;
    out << "Types=";
    for (int i = 1; i <= prof_type_count[group]; ++i) {
        const prof_type& t = prof_types[group][i];
        out << t.sql_type << "=" << t.type_name << " disp=" << t.ddl_name
            << " has_len=" << bool_to_yn(t.has_length) << " has_scale=" << bool_to_yn(t.has_scale)
            << " literal=" << t.literal_prefix << ";\r\n";
    }
    write_debug("GetColTypes", out.str(), "Num=" + std::to_string(prof_type_count[group]));
}

}  // namespace

std::string getODBCcoltypes(odbc_handle hdbc, int dbnum) {
    if (debug_on)
        write_debug("getODBCcoltypes", std::to_string(dbnum),
                    std::to_string(reinterpret_cast<std::uintptr_t>(hdbc)));
    if (!valid_dbnum(dbnum)) return "";
    const int group = conns[dbnum].profile_group;
    if (!valid_group(group)) return "";
    catalog_stmt st(dbnum, "getODBCcoltypes");
    // Without a statement the group's count drops to 0. A failing SQLGetTypeInfo or first fetch
    // returns before the tables are touched and leaves the old list in place.
    if (!st.ok()) {
        prof_type_count[group] = 0;
        return "Error during ColTypeAlloc\r\n" + st.alloc_error();
    }
    std::string error;
    try {
        if (!SQL_SUCCEEDED(SQLGetTypeInfoW(st.handle(), SQL_ALL_TYPES))) return st.error();
        fetch_outcome f = st.fetch();
        if (f == fetch_outcome::error) return st.error();
        int n = 0;
        // Records start at 1, so the highest index used is max_prof_types itself. Types beyond
        // that are ignored without an error.
        for (; f == fetch_outcome::row && n < max_prof_types; f = st.fetch())
            prof_types[group][++n] = read_type(dbnum, st.handle());
        if (f == fetch_outcome::error) error = st.error();
        // Stored after a fetch error too: if the fetch after 12 types fails, those 12 count as the
        // group's list. trace_types reads up to this count and therefore runs later.
        prof_type_count[group] = static_cast<std::int16_t>(n);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (debug_on) trace_types(group);
    return error;
}

std::string get_odbc_tabacc(int dbnum, platform::grid_model& grid, const std::string& schema,
                            const std::string& table, bool use_schema) {
    if (debug_on) write_debug("get_odbc_tabacc", schema, table);
    std::int32_t rows = 0;
    std::string error;
    try {
        catalog_stmt st(dbnum, "get_odbc_tabacc");
        // Schema and table are both patterns in SQLTablePrivileges; unescaped, "A_B" would also
        // list the privileges of "AXB".
        const pattern_escape esc = search_escape(dbnum);
        catalog_arg a_schema(use_schema ? schema : std::string(), esc);
        catalog_arg a_table(table, esc);
        if (!st.ok() ||
            !SQL_SUCCEEDED(SQLTablePrivilegesW(st.handle(), nullptr, 0, a_schema.ptr(),
                                               a_schema.len(), a_table.ptr(), a_table.len()))) {
            error = st.headed_error();
        } else {
            grid.set_redraw(false);
            grid.clear_selection();
            grid.set_row_count(1000);
            fetch_outcome f = st.fetch();
            for (; f == fetch_outcome::row; f = st.fetch()) {
                if (++rows > grid.row_count()) grid.set_row_count(grid.row_count() + 100);
                // Result columns 4 to 7 go to grid columns 1 to 4; the catalog, schema and table
                // name before them are skipped.
                for (int c = 0; c < 4; ++c)
                    set_cell_if(grid, rows, c + 1, col_text(st.handle(), c + 4));
            }
            if (f == fetch_outcome::error) error = st.headed_error();
        }
    } catch (const std::exception& e) {
        error = std::string("Error during get_odbc_tabacc\r\n") + e.what();
    }
    // Drops the unused reserve rows, or everything when the call failed, since rows is then 0.
    grid.set_row_count(rows);
    finish_list_grid(grid, 1.4);
    current_host().restore_cursor();
    return error;
}

}  // namespace vyx
