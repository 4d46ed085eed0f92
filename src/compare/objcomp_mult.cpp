// The compare of all objects of a kind in a schema: both name lists read
// whole and sorted by name (case ignored), merged, one-sided names
// recorded, and every name found on both sides compared in full.
#include <exception>
#include <stdexcept>

#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_schema_reads.h"
#include "admin/admin_values.h"
#include "catalog/tables_odbc.h"
#include "compare/objcomp.h"
#include "compare/objcomp_text.h"
#include "compare/schema_compare.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/statement.h"
#include "platform/grid_model.h"
#include "sqltext/ident_quote.h"

namespace vyx {

namespace {

// An empty schema_term means the connection has no schemas: the catalog read then gets an empty
// schema, no schema is looked up for an empty list, and the label reads "All ..." instead of
// "Schema ...".
bool has_schema_term(int dbnum) {
    return !conns[dbnum].schema_term.empty();
}

// The names a list query or the ODBC catalog gives for the schema. A list
// query of two or more columns gives the schema first and the name second.
// The catalog knows tables and views only: "OT" lists tables, "OV" views,
// and an SQL list query read through the catalog the kind's own type.
std::string read_names(int dbnum, const std::string& query, const std::string& schema,
                       const std::string& kind, status_text* status,
                       std::vector<std::string>& names) {
    if ((!query.empty() && query[0] == 'O') || conns[dbnum].use_odbc_catalog) {
        const std::string types = query == "OT"    ? "TABLE"
                                  : query == "OV"  ? "VIEW"
                                  : kind == "view" ? "VIEW"
                                                   : "TABLE";
        const std::string s = has_schema_term(dbnum) ? schema : std::string();
        stmt_ptr st;
        bool ok = true;
        diag_answer answer;
        // The calls share one statement and keep one order: "O" opens the list, "N" gives the next
        // name, and "C" closes it, also after a failed open. An empty name while ok is still true
        // is the end of the list; when ok is false the diagnostic text becomes the result.
        GetODBCTablesnew(dbnum, st, ok, "O", s, types, &answer);
        while (ok) {
            std::string name = GetODBCTablesnew(dbnum, st, ok, "N", s, types, &answer);
            if (!ok || name.empty()) break;
            names.push_back(std::move(name));
        }
        GetODBCTablesnew(dbnum, st, ok, "C", s, types);
        return ok ? std::string() : answer.error;
    }
    const adm_result r = adm_run_query(dbnum, query, {schema}, status);
    if (!r.ok) return r.error;
    // Columns count from 1, so a row of size 2 gives row[1], and a row of size 3 holding SALES and
    // ORDERS gives row[2], ORDERS. A row without columns is passed over.
    for (const auto& row : r.rows)
        if (row.size() > 1) names.push_back(trim(row.size() > 2 ? row[2] : row[1]));
    return "";
}

}  // namespace

// Works in three stages: both lists are read, then merged with one callback for each name, then
// the summary is put out. A failed list read leaves its text in out.error and skips the merge. An
// exception goes to report_error, and the summary still gives the counts reached by then.
objcomp_mult_outcome adm_compare_mult(objcomp_request& q, const objcomp_mult_request& m) {
    objcomp_mult_outcome out;
    // Both stop signs are cleared before the work starts, so that a request left from an earlier
    // run does not end this one.
    abort_flag = false;
    if (q.stop) *q.stop = false;
    if (!q.obj[0] || !q.obj[1]) return out;
    std::string schema[2], label[2];
    std::vector<std::string> names[2];
    // Each query of the definitions reads the whole schema once.
    adm_schema_reads whole_schema;
    try {
        for (int i = 0; i < 2; ++i) {
            if (!valid_dbnum(q.dbnum[i])) throw std::runtime_error("Invalid connection number");
            schema[i] = trim(m.schema[i]);
            label[i] = has_schema_term(q.dbnum[i]) ? "Schema " + schema[i]
                                                   : "All " + adm_plural(q.obj[0]->title);
        }
        if (q.report)
            q.report->header(q.list, m.filter, label[0], label[1], q.dbnum[0], q.dbnum[1], true);
        // The first error ends the loop: after a failure on the first side the second list is not
        // read, and the message names the side that failed.
        for (int i = 0; i < 2 && out.error.empty(); ++i) {
            objcomp_read_timer timer(q.read_seconds);
            const std::string err = read_names(q.dbnum[i], m.list_query[i], schema[i],
                                               q.obj[0]->obj, q.status, names[i]);
            // An empty list is a valid result as long as the schema exists. The existence check is
            // made only when no names came back, and tells a mistyped schema from one that has no
            // objects of this kind.
            if (!err.empty())
                out.error = "Error getting table-list for schema " + schema[i] + " for database " +
                            conns[q.dbnum[i]].conn_name + ": " + err;
            else if (names[i].empty() && has_schema_term(q.dbnum[i]) &&
                     !schema_exists(q.dbnum[i], schema[i]))
                out.error =
                    "Schema " + schema[i] + " not found in database " + conns[q.dbnum[i]].conn_name;
            // The merge walks the two lists side by side, so both must be in the same order, case
            // ignored, before it starts.
            sort_names_nocase(names[i]);
        }
        // An index below 0 means the name is missing on that side. With no filter, the lists A, B
        // and B, C give three callbacks: A and C are one-sided and B is compared, so taken ends at
        // 3 and one_sided at 2. A stop returns false before the name is counted.
        if (out.error.empty())
            merge_name_lists(names[0], names[1], m.filter, [&](int i1, int i2) {
                if (objcomp_stop_requested(q)) return false;
                ++out.taken;
                const std::string n1 = i1 < 0 ? "" : names[0][static_cast<std::size_t>(i1)];
                const std::string n2 = i2 < 0 ? "" : names[1][static_cast<std::size_t>(i2)];
                if (i1 < 0 || i2 < 0) {
                    ++out.one_sided;
                    adm_compare_set_result_obj(n1, n2, q.grid, q.list);
                    // The missing side stays an empty name, which is how section knows to write a
                    // "not present" line.
                    if (q.report)
                        q.report->section(
                            q.list,
                            n1.empty()
                                ? ""
                                : qualify_name(q.rules.names, q.dbnum[0], schema[0], n1, false),
                            n2.empty()
                                ? ""
                                : qualify_name(q.rules.names, q.dbnum[1], schema[1], n2, false));
                    return true;
                }
                // The same two objects serve every name, so their parameters are set anew before
                // each compare. Starting from v{} keeps values of the previous name from carrying
                // over.
                for (int i = 0; i < 2; ++i) {
                    const std::string& n = i == 0 ? n1 : n2;
                    adm_pass_values v{};
                    v[0] = schema[i];
                    v[1] = n;
                    v[2] = qualify_name(q.rules.names, q.dbnum[i], schema[i], n, true);
                    adm_set_objparms(q.obj[i], v);
                }
                if (adm_compare(q, false, false))
                    ++out.same;
                else
                    ++out.diff;
                return true;
            });
    } catch (const std::exception& e) {
        report_error("adm_compare_mult", e);
    }
    out.summary = std::to_string(out.taken) + " tables compared. same=" + std::to_string(out.same) +
                  " diff=" + std::to_string(out.diff) +
                  " not in other schema=" + std::to_string(out.one_sided);
    // An error takes the place of the summary in the status text, while the report ends with the
    // summary in either case.
    if (q.status) q.status->set_text(out.error.empty() ? out.summary : out.error);
    if (q.grid) q.grid->set_current(0, q.grid->current_col());
    if (q.report) q.report->write(std::string(50, '=') + "\r\n" + out.summary);
    return out;
}

}  // namespace vyx
