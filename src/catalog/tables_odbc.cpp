/*
 * Reads SQLTables results in two ways: as a whole listing put into a grid or a tree, and as a
 * cursor that hands out one table name per call. For a listing, GetODBCTables sets up a
 * table_list_state, read_tables makes the call and fetches, and take_row turns each row into a
 * schema node, a grid row or nothing. The cursor keeps its place in the caller's statement, so its
 * calls run open, next until an empty name, then close. Listing can also change the connection: a
 * first row without a schema clears its schema_term.
 */
#include "catalog/tables_odbc.h"

#include <sqlext.h>
#include <sqlucode.h>

#include "catalog/catalog_call.h"
#include "catalog/catalog_hooks.h"
#include "catalog/grid_fill.h"
#include "catalog/obj_types.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/diag.h"
#include "odbc/odbc_state.h"
#include "odbc/wait.h"
#include "window_kit/grid_helpers.h"

namespace vyx {
namespace {

// Shown for tables without a schema. GetODBCTables turns it back into an empty schema, so a node's
// text can be passed in as the schema argument.
const std::string no_schema = "(noschema)";

// The SQLTables call of a listing: the schema (a pattern) only when asked
// for; for Excel's system-table listing every argument null.
SQLRETURN call_tables(int dbnum, SQLHSTMT h, const std::string& schema, const std::string& types,
                      bool use_schema) {
    const conn_info& c = conns[dbnum];
    catalog_arg a_types(types);
    // An empty schema falls through to a null argument, which does not restrict the list; in ODBC
    // an empty string would ask for tables without a schema. The escape matters because the
    // argument is a pattern: with "_" unescaped, "A_B" would also match "AXB".
    if (!schema.empty() && use_schema) {
        // "%" is the one deliberate pattern: every schema.
        catalog_arg a_schema(schema, schema == "%" ? pattern_escape{} : search_escape(dbnum));
        return SQLTablesW(h, nullptr, 0, a_schema.ptr(), a_schema.len(), nullptr, 0, a_types.ptr(),
                          a_types.len());
    }
    if (c.dbms_type == "L" && types.rfind("SYS", 0) == 0)
        return SQLTablesW(h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    return SQLTablesW(h, nullptr, 0, nullptr, 0, nullptr, 0, a_types.ptr(), a_types.len());
}

// What one listing carries from row to row. taken counts the accepted rows and doubles as the
// number of the current grid row or tree node, from 1; last_node_schema is used in tree mode only.
struct table_list_state {
    int dbnum;
    platform::grid_model* grid;
    tree_target* tree;
    int node;
    std::string schema;
    std::string listed_type;
    bool tree_mode;
    std::int32_t taken = 0;
    std::string last_node_schema;
};

void add_grid_row(table_list_state& s, SQLHSTMT h) {
    const conn_info& c = conns[s.dbnum];
    std::string name = col_text(h, 3);
    std::string type = col_text(h, 4);
    // The type is replaced before the object-type code is looked up, so the code is found by the
    // new word: "SYSTEM TABLE" becomes "Worksheet", "TABLE" becomes "Range". A name such as 'Sheet
    // 1$' loses its enclosing quotes.
    if (c.dbms_type == "L") {
        type = type.rfind("SYS", 0) == 0 ? "Worksheet" : "Range";
        name = strip_enclosing(name, '\'');
    }
    const std::string code =
        get_obj_type_code(c.profile_group, s.listed_type, 2, {std::string(), std::string(), type});
    platform::grid_model& grid = *s.grid;
    const std::int32_t row = s.taken;
    // Without a code the row gets no style and no picture_room, and its key is empty. With a code
    // the name is indented even when no style was found for it.
    if (!code.empty()) {
        const std::string style = grid_get_style(grid, c.profile_group, code);
        if (!style.empty() && grid.col_count() >= 1) grid.set_cell_style(row, 1, style);
        name = picture_room + name;
    }
    grid.set_row_key(row, code);
    set_cell_if(grid, row, 1, name);
    set_cell_if(grid, row, 2, type);
    if (c.dbms_type != "Y") set_cell_if(grid, row, 3, col_text(h, 5));
}

// Takes the current row: a schema node, or a table row of the grid.
void take_row(table_list_state& s, SQLHSTMT h) {
    std::string row_schema = col_text(h, 2);
    if (row_schema.empty()) {
        row_schema = no_schema;
        // A DBMS whose first table has no schema is treated as one without.
        if (s.taken == 0) conns[s.dbnum].schema_term.clear();
    }
    // Compares with the last node only, so repeats are dropped where equal schemas follow each
    // other: A, A, B gives two nodes.
    if (s.tree_mode && s.taken > 0 && row_schema == s.last_node_schema) return;
    // Here the schema has to match exactly, even when use_schema kept it out of the call. The row
    // is dropped before it is counted, so it leaves no gap in the grid.
    if (conns[s.dbnum].dbms_type == "O" && !s.schema.empty() && row_schema != s.schema) return;
    ++s.taken;
    // read_tables starts the grid at 1000 rows, so row 1001 extends it to 1100. Growing in blocks
    // avoids a resize per row; GetODBCTables cuts off the surplus.
    if (s.grid && !s.tree_mode && s.taken > s.grid->row_count())
        s.grid->set_row_count(s.grid->row_count() + 100);
    if (s.tree_mode) {
        s.last_node_schema = row_schema;
        if (!s.tree) return;
        // The third schema under node 7 gets the key "C7.3" and the parent "T7".
        const std::string key = "C" + std::to_string(s.node) + "." + std::to_string(s.taken);
        s.tree->add_child("T" + std::to_string(s.node), key, row_schema, "closed", "open");
        s.tree->ensure_visible(key);
        return;
    }
    if (s.grid) add_grid_row(s, h);
}

// "" or the failure's text ("Error during " the label, then the driver's).
std::string read_tables(table_list_state& s, catalog_stmt& st, const std::string& types,
                        bool use_schema) {
    SQLRETURN rc = call_tables(s.dbnum, st.handle(), s.schema, types, use_schema);
    if (!SQL_SUCCEEDED(rc)) return st.headed_error();
    fetch_outcome f = st.fetch();
    // The grid is prepared only when a first row has arrived. After an empty or failed list,
    // GetODBCTables sets it to 0 rows.
    if (f == fetch_outcome::row && !s.tree_mode && s.grid) {
        s.grid->set_redraw(false);
        s.grid->set_row_count(1000);
        s.grid->clear_selection();
    }
    for (; f == fetch_outcome::row; f = st.fetch()) take_row(s, st.handle());
    return f == fetch_outcome::error ? st.headed_error() : std::string();
}

}  // namespace

std::string GetODBCTables(int dbnum, platform::grid_model* grid, std::string& schema,
                          const std::string& types, bool tree_mode, tree_target* tree, int node,
                          const std::string& listed_type, std::string& filter, bool use_schema) {
    if (debug_on) write_debug("GetODBCTables", schema, types, bool_to_yn(tree_mode));
    // schema and filter are references, so the cleared schema and the dropped dot reach the
    // caller. filtering is fixed before the dot goes: a filter of "." still runs do_filter, with
    // an empty text.
    if (schema == no_schema) schema.clear();
    const bool filtering = !filter.empty();
    if (filtering && filter[0] == '.') filter.erase(0, 1);
    table_list_state s{dbnum, grid, tree, node, schema, listed_type, tree_mode, 0, ""};
    std::string error;
    try {
        catalog_stmt st(dbnum, "GetODBCTables");
        error = st.ok() ? read_tables(s, st, types, use_schema) : st.headed_error();
    } catch (const std::exception& e) {
        error = std::string("Error during GetODBCTables\r\n") + e.what();
    }
    if (!grid) return error;
    // Cuts the reserve rows off, from 1000 to 37 for 37 tables, after an error as well. It has to
    // come before do_filter, which would otherwise also go over the blank rows.
    grid->set_row_count(s.taken);
    std::int32_t shown = 0;
    if (filtering) do_filter(filter, *grid, nullptr, -1, shown);
    grid->edit_appearance().tag = filtering ? std::to_string(shown) : "0";
    finish_list_grid(*grid, 1.4);
    return error;
}

std::string get_tab_odbc(int dbnum, const std::string& schema, const std::string& types,
                         platform::grid_model* grid, tree_target* tree, int node,
                         const std::string& listed_type, std::string& filter, bool use_schema) {
    if (debug_on)
        write_debug("get_tab_odbc", types, std::to_string(dbnum), schema, std::to_string(node));
    std::string error;
    try {
        // A copy, because GetODBCTables may clear the schema it is given. tree_mode is passed as
        // false, so tree and node have no effect on this path.
        std::string s = schema;
        error = GetODBCTables(dbnum, grid, s, types, false, tree, node, listed_type, filter,
                              use_schema);
    } catch (const std::exception& e) {
        // Exceptions while reading are already turned into text inside GetODBCTables; this catches
        // those from the filter and the finishing of the grid.
        report_error("get_tab_odbc", e);
        error = e.what();
    }
    current_host().restore_cursor();
    return error;
}

std::string GetODBCTablesnew(int dbnum, stmt_ptr& st, bool& ok, const std::string& op,
                             const std::string& schema, const std::string& types,
                             diag_answer* answer) {
    const std::string label = "GetODBCTablesnew";
    // Closing the list leaves ok as the reads left it: a failed list stays
    // failed.
    if (op != "O" && op != "N") {
        finish_statement(dbnum, st, label, true);
        return "";
    }
    ok = true;
    diag_answer own;
    diag_answer& into = answer ? *answer : own;
    // The diagnostics are read before finish_statement, because they belong to the statement's
    // handle. Without a statement, as for "N" before "O", only ok tells of the failure.
    auto fail = [&]() {
        ok = false;
        if (st) SqlErrMsg(dbnum, st->handle(), label, true, nullptr, &into);
        finish_statement(dbnum, st, label, true);
        return std::string();
    };
    if (op == "O") {
        std::string err;
        st = statement::allocate(dbnum, label, err);
        if (!st) {
            ok = false;
            record_error(into, "Error during " + label + "\r\n" + err);
            return "";
        }
        // "%" gets no special treatment here, unlike in call_tables: the schema goes through
        // search_escape whatever it is.
        catalog_arg a_schema(schema, search_escape(dbnum));
        catalog_arg a_types(types);
        if (!SQL_SUCCEEDED(SQLTablesW(st->handle(), nullptr, 0, a_schema.ptr(), a_schema.len(),
                                      nullptr, 0, a_types.ptr(), a_types.len())))
            return fail();
        return "";
    }
    if (op == "N") {
        if (!st) return fail();
        SQLRETURN rc = SQLFetch(st->handle());
        if (rc == SQL_NO_DATA) {
            // A list without a row: the file may be no database at all.
            const std::string fault =
                st->counts.rows_fetched == 0 ? sqlite_file_fault(dbnum) : std::string();
            // The normal end: ok stays true and the statement stays open until the caller closes
            // it. Since a failure returns "" too, the caller has to look at ok to tell the two
            // apart.
            if (fault.empty()) return "";
            ok = false;
            record_error(into, fault);
            finish_statement(dbnum, st, label, true);
            return "";
        }
        if (!SQL_SUCCEEDED(rc)) return fail();
        // Counted by hand because the fetch is a plain SQLFetch. The count keeps the end of a list
        // that had names from being checked as a faulty file.
        ++st->counts.rows_fetched;
        return col_text(st->handle(), 3);
    }
    return "";
}

}  // namespace vyx
