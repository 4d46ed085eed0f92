/*
 * Answers a request for catalog information by running one numbered query of a database profile
 * and sending the result to a grid, tree, viewer or array of rows. GetSystemInfo and
 * get_system_rows both go through system_info_into, which fixes the options and the place for the
 * outcome and calls run. There the query text is rewritten, the marker values and caption are set,
 * and control goes to a file display, the ODBC catalog functions or the system tables. A run_state
 * carries the text, values and caption between these steps. The caption is the return value;
 * messages come back in the status text.
 */
#include "catalog/system_query.h"

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/column_display.h"
#include "catalog/key_displays.h"
#include "catalog/sysq_displays.h"
#include "catalog/table_contents.h"
#include "catalog/tables_odbc.h"
#include "catalog/types_odbc.h"
#include "catalog/viewdef.h"
#include "connect/placeholders.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/host.h"
#include "core/names.h"
#include "core/plural_text.h"
#include "core/result_grids.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/diag.h"
#include "odbc/odbc_state.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

// Lives for one call of run and refers to the request, the profile query and the caller's rows
// without owning them. run fills it by position, so a new or moved field has to be matched there.
struct run_state {
    const sysinfo_request& r;
    const prof_query& q;
    // The rows of the query's array run, the caller's.
    sysq_rows& rows;
    // The rewritten text. file_query tests the unchanged q.sql instead, because there the text is
    // a keyword and not SQL.
    std::string sql;
    std::string type;
    // The values for the first, second and third marker. They start as creator, name and "", and
    // set_values may replace them by ids.
    std::string v1, v2, v3;
    std::string caption;
};

// Indexes without a check; run has already turned away a number with no connection in use.
const conn_info& conn_of(const run_state& s) {
    return conns[s.r.dbnum];
}

void show_status(const sysinfo_request& r, const std::string& text) {
    if (r.ui.stat) r.ui.stat->set_text(text);
}

// Step 5: the query text pointed at the database, schemas and naming.
std::string rewrite_query(const sysinfo_request& r, const prof_query& q) {
    const conn_info& c = conns[r.dbnum];
    std::string sql = q.sql;
    // Makes the query look at the requested database and not the session's current one: with
    // dbname shop, "table_schema = database()" compares with the literal for shop.
    if (c.dbms_type == "Y" && !r.dbname.empty())
        sql = replace_all(sql, "database()", quote_literal(r.dbnum, r.dbname));
    if (c.dbms_type == "H") sql = replace_schema_tags(r.dbnum, sql);
    if (c.dbms_type == "4" && rules_of(r.ui).names.iseries_sys_naming) sql = fix_qsys_names(sql);
    const std::string list = get_conn_option(r.dbnum, "schemalist");
    // The clause has to stand before the sorting. With the clause "and owner in (<schemalist>)"
    // and the list 'A','B', a text ending in "order by 1" ends in "and owner in ('A','B') order by
    // 1". The search finds lower-case "order by" only; without a match the clause goes at the end.
    if (!q.schema_list.empty() && !list.empty()) {
        const std::string clause = replace_all(q.schema_list, "<schemalist>", list);
        const size_t order = sql.find("order by");
        sql = order != std::string::npos ? sql.insert(order, clause + " ") : sql + " " + clause;
    }
    // Comes last, so that it also sees the schema clause just added.
    if (!r.dbname.empty()) sql = qualify_system_query(r.dbnum, sql, r.dbname);
    return sql;
}

// Step 8: the working values and the caption.
void set_values(run_state& s) {
    const sysinfo_request& r = s.r;
    // With no creator to give, the name moves to the first marker. Left in second place it would
    // not be reached, since subst_markers stops at the empty first value.
    if (!r.show_prefix && r.creator.empty()) {
        s.v1 = r.name;
        s.v2.clear();
    }
    // Where the connection has no term for schemas, an "O" query works with one name only: v1 if
    // it is set, otherwise v2.
    if (s.type == "O" && conn_of(s).schema_term.empty()) {
        if (s.v1.empty()) s.v1 = s.v2;
        s.v2.clear();
    }
    // A MariaDB or MySQL account is a user at a host, named as the server
    // writes it ('mariadb.sys'@'localhost'), not as a schema and an object.
    if (r.objtype == "U" && conn_of(s).dbms_type == "Y" && !s.v1.empty() && !s.v2.empty())
        s.caption =
            sysquery_title(r.dbgroup, r.dbnum, r.queryno,
                           quote_literal(r.dbnum, s.v1) + "@" + quote_literal(r.dbnum, s.v2), "");
    else
        s.caption = sysquery_title(r.dbgroup, r.dbnum, r.queryno, s.v1, s.v2);
    // Comes after the caption is built, so the title shows names even when the query is given ids.
    const std::string parm = trim(s.q.kind2);
    if (parm == "1") {
        s.v2.clear();
        // The query has one marker to fill: the object's own id, or the creator's id when there is
        // none.
        s.v1 = r.name_id.empty() ? r.creator_id : r.name_id;
    } else if (parm == "2" || parm == "3") {
        s.v1 = r.creator_id.empty() ? r.creator : r.creator_id;
        s.v2 = r.name_id;
    } else if (parm == "4") {
        // v1 and v2 keep the names here. When values are substituted into the text, the third is
        // reached only if both of them are non-empty.
        s.v3 = r.name_id;
    }
}

// Steps 9 and 10: a query file or a saved results file. True when handled.
bool file_query(run_state& s, std::string& status) {
    const sysinfo_request& r = s.r;
    // The profile text is the bare keyword "query", and name_id then names the file to read.
    if (s.q.sql == "query") {
        show_status(r, "Reading file...");
        std::string error;
        const std::string text = read_query_file(r.name_id, error);
        // Stored even when empty, which clears an outcome left earlier in the same place.
        set_outcome(r.ui, error);
        if (r.viewer) {
            r.viewer->set_text(text);
            r.viewer->move_to_top();
        }
        status = error.empty() ? "Query text" : error;
        return true;
    }
    // A text starting with "grd" names a view of a saved results file: "grd1" shows its SQL in the
    // viewer, "grd2" its details in the grid. Other endings show nothing but still count as
    // handled, so such a keyword is never sent to the database.
    if (s.q.sql.rfind("grd", 0) != 0) return false;
    const char which = s.q.sql.size() > 3 ? s.q.sql[3] : '\0';
    if (which == '1') {
        std::string table, database, query;
        std::int32_t rows = 0, cols = 0;
        const std::string sql =
            read_grd_header(r.name_id, false, table, database, rows, cols, query);
        if (r.viewer) {
            r.viewer->set_text(sql);
            r.viewer->move_to_top();
        }
        status = "SQL Text";
    } else if (which == '2' && r.grid) {
        show_grd_summary(*r.grid, r.name_id);
        status = "Details";
    }
    return true;
}

// A catalog display named by a letter of an "O" query's text (the SQL road's
// letters); types: the text after the letter. Returns "" or the display's
// failure text.
std::string catalog_by_letter(run_state& s, char letter, const std::string& types) {
    const sysinfo_request& r = s.r;
    std::string schema = s.v1, filter = r.filter;
    platform::grid_model* g = r.grid;
    // A letter outside the list, or a display without the target it needs, returns "" and so does
    // not count as a failure.
    switch (letter) {
        case 'S':
            if (!r.tree) return "";
            return GetODBCTables(r.dbnum, g, schema, types, r.mode == sysq_mode::tree_children,
                                 r.tree, r.node_index, r.objtype, filter, r.show_prefix);
        case 'T':
            return get_tab_odbc(r.dbnum, r.show_prefix ? r.name : "%", types, g, r.tree,
                                r.node_index, r.objtype, filter, r.show_prefix);
        case 'P':
            return g ? get_odbc_pk(rules_of(r.ui).names, r.dbnum, *g, s.v1, s.v2, r.dbname) : "";
        // Both letters use the same foreign key display; the letter is passed on and tells it
        // which of the two listings is wanted.
        case 'D':
        case 'F':
            return g ? get_odbc_fk(rules_of(r.ui).names, r.dbnum, *g, s.v1, s.v2,
                                   std::string(1, letter))
                     : "";
        case 'B':
            return g ? get_odbc_procparm(r.dbnum, *g, s.v1, s.v2,
                                         conn_of(s).dbms_type == "I" ? r.dbname : "")
                     : "";
        case 'I':
            return g ? get_odbc_index(r.dbnum, *g, s.v1, s.v2) : "";
        default:
            return "";
    }
}

// Returns "" or the display's failure text.
std::string view_from_access(run_state& s) {
    // The definition is fetched in one piece by name. Type X hands it to the viewer as it is; the
    // other types go through get_viewdef, as on the system tables' road.
    const sysinfo_request& r = s.r;
    const std::string text = Get_access_view(r.dbnum, r.name);
    if (s.type == "X") {
        if (r.viewer) {
            r.viewer->set_text(text);
            r.viewer->move_to_top();
        }
        return "";
    }
    // Has the shape of an array run with a single "text" column, which is the form get_viewdef
    // also receives from sql_road.
    s.rows = sysq_rows{{"", "text"}, {{}, {"", text}}};
    if (!r.grid) return "";
    return get_viewdef(r.dbnum, *r.grid, r.mode, s.type, r.creator, r.name, r.creator_id, r.name_id,
                       false, r.ui, r.viewer, s.rows);
}

// Step 11: a connection that lists its objects through the ODBC catalog.
void catalog_road(run_state& s, std::string& status) {
    const sysinfo_request& r = s.r;
    conns[r.dbnum].last_used = now();
    platform::grid_model* g = r.grid;
    std::string schema = s.v1, filter = r.filter;
    // Only the first letter of the type selects the display on this road.
    const char t = s.type.empty() ? '\0' : s.type[0];
    std::string error;
    switch (t) {
        case 'S':
            error = GetODBCTables(r.dbnum, g, schema, s.sql, r.mode == sysq_mode::tree_children,
                                  r.tree, r.node_index, r.objtype, filter, r.show_prefix);
            break;
        case 'T':
            error = get_tab_odbc(r.dbnum, r.show_prefix ? s.v1 : "%", s.sql, g, r.tree,
                                 r.node_index, r.objtype, filter, r.show_prefix);
            break;
        case 'A':
            if (g) error = get_odbc_tabacc(r.dbnum, *g, s.v1, s.v2, r.show_prefix);
            break;
        case 'P':
        case 'B':
        case 'I':
            error = catalog_by_letter(s, t, "");
            break;
        // The letters shift here: type F asks catalog_by_letter for 'D', and type R below asks for
        // 'F'. Passing the type letter straight through would show the wrong listing.
        case 'F':
            error = catalog_by_letter(s, 'D', "");
            break;
        case 'R':
            error = catalog_by_letter(s, 'F', "");
            break;
        case 'Q':
        case 'X':
        case 'V':
            error = view_from_access(s);
            break;
        // A text of "SVIEW", for example, becomes letter S with the types "VIEW".
        case 'O':
            // Catalog queries dispatch on their text here as on the system
            // tables' road.
            if (!s.sql.empty()) error = catalog_by_letter(s, s.sql[0], s.sql.substr(1));
            break;
        default:
            break;
    }
    // Failures go to the caller's status text, while the status line below gets the row count of
    // the grid, or 0 without one.
    if (!error.empty()) status = error;
    show_status(r, plural_text("object", g ? g->row_count() : 0) + " displayed");
}

// Type F on Oracle that listed nothing: the object's columns instead.
void columns_instead(run_state& s, std::string& status) {
    const sysinfo_request& r = s.r;
    // An Oracle public synonym is used without an owner, so PUBLIC must not be written as a schema
    // in front of the name.
    const std::string object_sql =
        s.v1 == "PUBLIC" ? quote_raw_name(rules_of(r.ui).names, r.dbnum, s.v2)
                         : sql_object_name(rules_of(r.ui).names, r.dbnum, {"", s.v1, s.v2});
    std::string cat;
    // The object is wrapped in a query, so its columns come from that query's result. The caller
    // has already made sure that there is a grid.
    const table_columns columns = get_colinfo(r.dbnum, "(select * from " + object_sql + ")", "", "",
                                              cat, "", "", r.ui, false, false, false, "");
    if (!columns.conn.empty() && columns.error.empty())
        s.caption = disp_column_info(r.dbnum, *r.grid, columns.cols, s.v1, s.v2);
    else
        status = columns.error;
}

// Steps 12 and 13: the system tables' road.
void sql_road(run_state& s, std::string& status) {
    const sysinfo_request& r = s.r;
    const conn_info& c = conn_of(s);
    // These statements take names and not string literals, so the values are written as
    // identifiers and are not bound.
    const bool no_quote = c.dbms_type == "R" && iequals(s.sql.substr(0, 5), "show ");
    marker_list markers{s.v1, s.v2, s.v3};
    // Binding needs both the user's option and the profile's consent. Type "O" is excluded because
    // its text is a display letter with its types and never goes to the server as SQL.
    const bool bind = rules_of(r.ui).bind_markers && s.type != "O" && !no_quote &&
                      valid_group(c.profile_group) && prof_hdr[c.profile_group].use_parms;
    if (!bind) {
        int replaced = 0;
        s.sql = subst_markers(r.dbnum, s.sql, markers, no_quote, replaced);
        // The values are in the text now, so none may be bound as well. A "?" that was left
        // standing is bound as an empty string by sysq_open.
        markers.clear();
        // One replacement means that the query used the creator alone, so the caption should not
        // name the object too: for HR and EMP it ends in "HR" and not in "HR.EMP".
        if (replaced == 1 && trim(s.q.kind2).empty() && !r.creator.empty() && !r.name.empty())
            s.caption = sysquery_title(r.dbgroup, r.dbnum, r.queryno, r.creator, "");
    }
    const bool detail = r.mode == sysq_mode::detail_window;
    std::string err;
    platform::grid_model* g = r.grid;
    // The type is tested before the mode: most types with a display of their own are settled
    // first, and the mode decides only for what remains.
    const std::string& t = s.type;
    if (t == "S" || t == "T") {
        sysq_to_array(r.dbnum, s.sql, markers, r.ui, true, "", s.rows);
        if (g) disp_colinfo_detail(*g, detail, t, s.rows);
    } else if (t == "X" || t == "W") {
        (void)disp_colinfo_oneval(r.dbnum, g, s.sql, markers, r.mode, detail, err, r.ui, r.viewer,
                                  &s.rows);
    } else if (t == "V" || t == "Q") {
        // A definition can be spread over several rows, so its "text" column is joined into row 1
        // before get_viewdef reads it.
        sysq_to_array(r.dbnum, s.sql, markers, r.ui, true, "text", s.rows);
        if (g) {
            const std::string error =
                get_viewdef(r.dbnum, *g, r.mode, t, r.creator, r.name, r.creator_id, r.name_id,
                            detail, r.ui, r.viewer, s.rows);
            // Replaces the outcome of the array run, because a failed display matters more to the
            // user than a query that worked.
            if (!error.empty()) set_outcome(r.ui, error);
        }
    } else if (t == "A" && (c.dbms_type == "O" || c.dbms_type == "M" || c.dbms_type == "E")) {
        if (g) disp_access_grid(r.dbnum, *g, detail, s.sql, markers, r.ui);
    } else if (t == "O") {
        const std::string error =
            s.sql.empty() ? std::string() : catalog_by_letter(s, s.sql[0], s.sql.substr(1));
        if (!error.empty()) set_outcome(r.ui, error);
    } else if (r.mode == sysq_mode::arrays) {
        sysq_to_array(r.dbnum, s.sql, markers, r.ui, true, "", s.rows);
    } else if ((r.mode == sysq_mode::tree_children || r.mode == sysq_mode::tree_children_2) &&
               r.tree) {
        (void)disp_colinfo_tv(r.dbnum, *r.tree, r.node_index, s.sql, markers, r.ui);
    } else if (g && r.mode >= 2 && r.mode <= 7) {
        (void)disp_colinfo(r.dbnum, *g, s.sql, markers, r.queryno, r.mode, r.objtype, err, r.ui,
                           r.filter);
        // An empty foreign key listing on Oracle falls back to the object's columns, so the user
        // sees something about the object.
        if (r.mode >= 3 && t == "F" && c.dbms_type == "O" && g->row_count() == 0)
            columns_instead(s, status);
    }
    // Pervasive answers a query over a catalog with no objects in it with
    // a general error.
    if (c.dbms_type == "V" && sqlstate_is(first_sqlstate_in(outcome_of(r.ui)), "S1000"))
        set_outcome(r.ui, "No objects defined");
    // An error already set by columns_instead is kept; otherwise the outcome of the query or
    // display becomes the status text.
    if (status.empty()) status = outcome_of(r.ui);
}

std::string run(const sysinfo_request& r, std::string& status, sysq_rows& rows) {
    // Query numbers start at 1. A request that fails these checks, or whose profile has no text
    // for the query, ends quietly with an empty caption and an empty status.
    if (r.queryno < 1 || r.queryno > max_prof_queries || !valid_group(r.dbgroup) ||
        !conn_in_use(r.dbnum))
        return "";
    const prof_query& q = prof_queries[r.dbgroup][r.queryno];
    if (q.sql.empty()) return "";
    run_state s{r, q, rows, rewrite_query(r, q), q.kind, r.creator, r.name, "", ""};
    show_status(r, "Processing query - please wait");
    // Type C needs no rewriting or markers: get_colinfo looks the columns up itself, and the
    // caption comes from the column display. v1 and v2 are still the plain creator and name here.
    if (s.type == "C") {
        std::string cat = r.dbname;
        const table_columns columns = get_colinfo(r.dbnum, "", s.v1, s.v2, cat, r.creator_id,
                                                  r.name_id, r.ui, true, false, false, "");
        if (columns.error.empty() && r.grid)
            s.caption = disp_column_info(r.dbnum, *r.grid, columns.cols, s.v1, s.v2);
        else
            status = columns.error;
        return s.caption;
    }
    set_values(s);
    if (file_query(s, status)) return s.caption;
    // Type M goes to the system tables even on a connection that otherwise lists its objects
    // through the ODBC catalog.
    if (s.type != "M" && conn_of(s).use_odbc_catalog)
        catalog_road(s, status);
    else
        sql_road(s, status);
    return s.caption;
}

}  // namespace

// Title "Tables" with HR and EMP gives "Tables HR.EMP". Without a first name the second is ignored
// and the connection leads: connection Prod with title "Tables within" gives "Prod - Tables within
// Database". A group or number out of range leaves the title part empty.
std::string sysquery_title(int dbgroup, int dbnum, int queryno, const std::string& first,
                           const std::string& second) {
    const std::string title = valid_group(dbgroup) && queryno >= 1 && queryno <= max_prof_queries
                                  ? prof_queries[dbgroup][queryno].title
                                  : "";
    if (!first.empty())
        return title + " " + trim_blanks(first) + (second.empty() ? "" : "." + second);
    std::string text = (valid_dbnum(dbnum) ? conns[dbnum].conn_name : "") + " - " + title;
    if (text.size() >= 6 && text.compare(text.size() - 6, 6, "within") == 0) text += " Database";
    return text;
}

namespace {

// GetSystemInfo with the rows of an array run going to rows.
std::string system_info_into(const sysinfo_request& request, std::string& status_text,
                             sysq_rows& rows) {
    if (debug_on)
        write_debug("GetSystemInfo", "Query=" + std::to_string(request.queryno),
                    "Parms=" + request.creator + "," + request.name + "," + request.creator_id +
                        "," + request.name_id + "," + request.dbname);
    status_text.clear();
    std::string caption;
    try {
        // The query and the lookups it makes follow one set of options.
        sysinfo_request r = request;
        // Fixed before the first step, so that an option changed while events are pumped cannot
        // affect half of the run.
        r.ui.rules = rules_of(request.ui);
        // The run's own outcome, whatever another window's command leaves
        // in the shared text meanwhile.
        std::string outcome;
        // Points to a local string, which is valid because r ends with the same block. An outcome
        // pointer in the caller's request is not written to; the text comes back through
        // status_text.
        r.ui.outcome = &outcome;
        caption = run(r, status_text, rows);
    } catch (const std::exception& e) {
        report_error("Get_System_Info", e);
        // The caption is still empty in this case, because run did not return.
        status_text = e.what();
    }
    current_host().restore_cursor();
    // A display that threw may have left redrawing switched off, so it is switched on here on
    // every path that gets past the try block.
    if (request.grid) request.grid->set_redraw(true);
    return caption;
}

}  // namespace

std::string GetSystemInfo(const sysinfo_request& request, std::string& status_text) {
    // The rows of a display's own array run stay with that run.
    sysq_rows rows;
    return system_info_into(request, status_text, rows);
}

sysq_rows get_system_rows(const sysinfo_request& request, std::string& status_text) {
    sysinfo_request r = request;
    // Types with a path of their own still follow it; the mode applies where the type leaves the
    // choice open. The caption is dropped.
    r.mode = sysq_mode::arrays;
    sysq_rows rows;
    system_info_into(r, status_text, rows);
    // If nothing filled the rows they are still default-constructed and row_count() is -1, not 0,
    // so callers should compare with "less than 1".
    return rows;
}

}  // namespace vyx
