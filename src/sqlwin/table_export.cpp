#include "sqlwin/table_export.h"

#include "core/conn_table.h"
#include "loader/load_options.h"

namespace vyx {

std::string export_table_default(const std::string& query_table) {
    return query_table.empty() ? "newtable" : query_table + "_new";
}

load_options table_export_options(const table_export_choice& c, const load_options& last) {
    load_options o = last;
    load_defaults(o);
    o.dbs = c.target_dbs;
    o.tab = c.table;
    // Every row of the statement goes to the table: the row limit is for
    // what a result window shows, and cut the export at it (50 rows by
    // default) without a word.
    o.numrows = 0;
    o.todate = true;
    o.tabcreate = c.create;
    o.tabprompt = c.review;
    o.tabspace = c.tablespace;
    o.tabdrop = c.drop;
    o.del = c.del;
    o.imode = o.umode = o.script = false;
    o.source = "Q";
    o.querytext = c.sql;
    o.fromdbs = conn_in_use(c.dbnum) ? conns[c.dbnum].conn_name : "";
    o.tabcols.clear();
    o.tabcols_types.clear();
    o.tabcols_lens.clear();
    o.loadcols.clear();
    o.loadcols_names.clear();
    o.loadcols_types.clear();
    return o;
}

}  // namespace vyx
