/*
 * Turns a schema compare request into either the text of a "--vyx compschema" directive or a
 * tablist_request that do_tablist_comp runs at once. The text names connections by conn_uname,
 * while the direct run passes their numbers on.
 */
#include "compare/compschema.h"

#include "compare/schema_compare.h"
#include "core/conn_table.h"
#include "core/state.h"

namespace vyx {

void reset_scomp_state() {
    ccomp_by_last = 0;
    comp_target_dbnum = 0;
}

namespace {

// False for a connection not in use or with an empty schema_term; compschema_line then leaves that
// side's schema out.
bool has_schemas(int dbnum) {
    return conn_in_use(dbnum) && !conns[dbnum].schema_term.empty();
}

// An invalid number gives empty text, so the line reads "dbs1=,object1=".
std::string uname(int dbnum) {
    return valid_dbnum(dbnum) ? conns[dbnum].conn_uname : std::string();
}

}  // namespace

std::string compschema_line(const scomp_request& r, const std::string& from_object,
                            const std::string& to_object) {
    std::string line = "--vyx compschema,dbs1=" + uname(r.dbnum1) + ",object1=" + from_object;
    if (has_schemas(r.dbnum1)) line += ",schema1=" + r.schema1;
    line += ",dbs2=" + uname(r.dbnum2) + ",object2=" + to_object;
    if (has_schemas(r.dbnum2)) line += ",schema2=" + r.schema2;
    if (!r.filter.empty()) line += ",filter=" + r.filter;
    line += std::string(",method=") + (r.full ? "full" : "fast");
    // Column pairing matters only with column details: full with colno false gives
    // ",method=full,colmethod=name", fast gives ",method=fast" alone.
    if (r.full) line += std::string(",colmethod=") + (r.colno ? "colno" : "name");
    if (!r.dbname2.empty()) line += ",dbname2=" + r.dbname2;
    return line + ",file=" + def_dir + "/compschema.txt,filemode=replace";
}

std::string run_schema_compare(const schema_compare_request& request) {
    tablist_request q;
    q.side1 = {request.side1.dbnum, request.side1.object, request.side1.schema};
    q.side2 = {request.side2.dbnum, request.side2.object, request.side2.schema};
    // One filter serves both sides, taken from side 1; side2.filter is not read.
    q.name_filter = request.side1.filter;
    q.dbname2 = request.side2.database;
    q.full_compare = request.full;
    q.by_colno = request.by_col_number;
    q.to_file = true;
    q.report_file = request.report_file;
    q.replace_file = request.replace;
    q.report_all = request.report_all;
    // The compare follows the options as they stand when it is asked for.
    q.ui.rules = user_catalog_rules();
    return do_tablist_comp(q).error;
}

}  // namespace vyx
