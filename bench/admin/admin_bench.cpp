// The admin engine against PostgreSQL: a schema of 5,000 tables (10
// columns, a key, an index and a foreign key each) and one of 10. Prints
// the time to read both shipped definition files, to build every action's
// object, Properties of one table (build, values, sub-objects) in each
// schema and their ratio (goal: at most 1.2), one table's DDL with its
// related objects, and the first opening of an all-tables drop-down (goal:
// under 0.3 s).
//
// Usage: admin_bench [tables]   (needs VYX_TEST_PG)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/admin_ddl.h"
#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_values.h"
#include "admin_bench_conn.h"
#include "admin_bench_schema.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "exec/query_runners.h"
#include "odbc/prepare.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

// Finds the action's number by name among the table actions, so the definition files must have
// been read before the first call. Nothing is returned after die: a caller goes on only with a
// number that was found.
int properties_action() {
    for (int n : vyx::adm_get_actions_for_type(1, 1, "table", 50))
        if (vyx::adm_entry(1, n).action_name == "Properties") return n;
    die("no Properties action");
}

// Gives the median of five rounds, so one slow first round does not decide the figure. Each round
// builds a fresh object, so the action lookup, the build, the values and the sub-objects are all
// inside the time. The schema must hold a table t5, which means at least five tables.
double properties(const std::string& schema) {
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        auto start = clock_type::now();
        vyx::admobj o;
        if (!o.get_parms(1, 1, properties_action())) die("build failed");
        vyx::adm_pass_parms(&o, {schema, "t5", "", "", "", "", "", ""});
        vyx::adm_get_object_values_obj(vyx::user_catalog_rules(), 1, 1, &o, nullptr);
        // A read that found no columns would be quick and make the figure look good, so it ends
        // the run instead.
        if (o.SubObjects[0]->flattened_object.empty()) die("no columns read");
        t.push_back(seconds(start));
    }
    return median(t);
}

}  // namespace

int main(int argc, char** argv) {
    // A count below 5 leaves adm_big without t5, the table that the Properties and DDL steps read.
    const int tables = argc > 1 ? std::atoi(argv[1]) : 5000;
    const char* pg = std::getenv("VYX_TEST_PG");
    if (!pg || !*pg) {
        std::printf("admin_bench: skipped (VYX_TEST_PG is not set)\n");
        return 0;
    }
    vyx::batch_host host;
    vyx::scoped_host installed(host);
    admin_bench_connect(pg);
    std::printf("making schemas of %d and 10 tables...\n", tables);
    make_schema("adm_big", tables);
    make_schema("adm_small", 10);

    const char* env_data = std::getenv("VYX_DATA");
    // An empty VYX_DATA counts as not set, and the built-in source data folder is used.
    const std::string data = env_data && *env_data ? env_data : VYX_SOURCE_DATA;
    auto start = clock_type::now();
    vyx::adm_load_info(2, data + "/cfg/default_adm.cfg", 1, false);
    vyx::adm_load_info(1, data + "/cfg/postgresql_adm.cfg", 1, false);
    std::printf("reading both definition files: %.4f s\n", seconds(start));

    start = clock_type::now();
    int built = 0;
    // Action numbers start at 1. An action whose object cannot be built is left out of the count,
    // but its time is still included.
    for (int n = 1; n <= vyx::adm_tables(1).action_count; ++n) {
        vyx::admobj o;
        built += o.get_parms(1, 1, n) ? 1 : 0;
    }
    std::printf("building every action's object (%d): %.4f s\n", built, seconds(start));

    // Both schemas are on the same server, so the ratio shows what the number of tables costs:
    // 0.010 s and 0.012 s would print 1.20.
    const double small = properties("adm_small");
    const double big = properties("adm_big");
    std::printf(
        "Properties of one table: 10 tables %.4f s, %d tables %.4f s, ratio %.2f (goal 1.2)\n",
        small, tables, big, big / small);

    start = clock_type::now();
    vyx::adm_ddl_request r;
    r.dbnum = 1;
    r.dbgroup = 1;
    r.objtype = "table";
    // Schema first, then table, the same order in which properties passes them.
    r.pass[0] = "adm_big";
    r.pass[1] = "t5";
    r.all_related = true;
    const std::string ddl = vyx::adm_gen_ddl_obj(r).text;
    std::printf("one table's DDL with related objects (%zu bytes): %.4f s\n", ddl.size(),
                seconds(start));

    start = clock_type::now();
    std::size_t items = 0;
    // The first callback empties the list and the second takes one item. Here they only reset and
    // raise a count, so no drop-down control is part of the time.
    vyx::list_target list{[&items] { items = 0; }, [&items](const std::string&) { ++items; }};
    vyx::adm_tables(1).user_queries[40] =
        "select table_name from information_schema.tables where table_schema = ? order by 1";
    vyx::admobj owner;
    // The list source <Q40(<$1>)> runs the query set above with the owner's parameter 1, so this
    // value becomes the schema name at its question mark.
    owner.ObjParms.set(1, "adm_big");
    vyx::adm_load_combo(vyx::user_naming_rules(), 1, 1, list, "<Q40(<$1>)>", nullptr, &owner,
                        nullptr, nullptr, "tables");
    std::printf("first opening of an all-tables drop-down (%zu items): %.4f s (goal 0.3)\n", items,
                seconds(start));

    drop_schema("adm_big");
    drop_schema("adm_small");
    // The handle is closed before the slot is reset, which would lose it, and the environment is
    // freed last because ODBC wants its connections gone first.
    disconnect(vyx::conns[1].hdbc);
    vyx::conns[1] = vyx::conn_info{};
    vyx::free_henv();
    return 0;
}
