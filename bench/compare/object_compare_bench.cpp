// The object compare of all tables of two PostgreSQL schemas of 1,000
// tables each (10 columns, a key, an index; 5% differing in a column, an
// index or a check), with their related objects, through the shipped
// PostgreSQL admin definitions. Prints the total time (goal: under 5 s),
// the time per table, and how much of it is reading the catalogs against
// the compare itself.
//
// Usage: compare_object_bench [tables]   (needs VYX_TEST_PG)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "compare/objcomp.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

// An empty result from execute_direct means success; any other text goes to die with the first 80
// characters of the statement, because the blocks built by make_schema are long. All statements
// run on connection 1.
void exec(const std::string& sql) {
    const std::string err = vyx::execute_direct(1, sql, false, false, false);
    if (!err.empty()) die(sql.substr(0, 80) + ": " + err);
}

// Table i of side b differs from side a's in every twentieth table: a
// column's type, a missing index, or an added check.
void make_schema(const std::string& schema, int tables, bool b) {
    // Removes what an earlier run that stopped halfway left behind, so the names are free.
    exec("drop schema if exists " + schema + " cascade");
    exec("create schema " + schema);
    exec("commit");
    // Tables are made 250 to a block with a commit after each, since PostgreSQL holds the locks on
    // new tables until the transaction ends. With 600 tables the blocks are 1-250, 251-500 and
    // 501-600.
    for (int from = 1; from <= tables; from += 250) {
        const int to = std::min(tables, from + 249);
        // The three differences fall on separate remainders of i by 60: 0 changes the type of c2,
        // 20 leaves out the index, 40 adds the check. Of 1,000 tables that is 16 + 17 + 17 = 50.
        const std::string c2 = b ? "case when i % 60 = 0 then 'integer' else 'text' end" : "'text'";
        const std::string index =
            b ? "if i % 60 <> 20 then execute format('create index t%s_c1 on " + schema +
                    ".t%s (c1)', i, i); end if; "
              : "execute format('create index t%s_c1 on " + schema + ".t%s (c1)', i, i); ";
        const std::string check = b ? "if i % 60 = 40 then execute format('alter table " + schema +
                                          ".t%s add constraint t%s_ck check (c3 > 0)', i, i); "
                                          "end if; "
                                    : "";
        // The dollar quoting lets the single quotes inside the block stand undoubled. The server's
        // format() fills each %s for every i, and c2 is spliced in as an expression that supplies
        // the second one.
        exec("do $$ begin for i in " + std::to_string(from) + ".." + std::to_string(to) +
             " loop execute format('create table " + schema +
             ".t%s (id integer primary key, c1 text, c2 %s, c3 integer, c4 integer, c5 date, "
             "c6 numeric(10,2), c7 varchar(40), c8 text, c9 integer)', i, " +
             c2 + "); " + index + check + "end loop; end $$");
        exec("commit");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int tables = argc > 1 ? std::atoi(argv[1]) : 1000;
    const char* pg = std::getenv("VYX_TEST_PG");
    if (!pg || !*pg) {
        std::printf("compare_object_bench: skipped (VYX_TEST_PG is not set)\n");
        return 0;
    }
    vyx::batch_host host;
    vyx::scoped_host installed(host);
    init_engine();
    // Side a is read through connection 1 and side b through connection 2, both to the same
    // database, which is why make_schema has to commit what it creates on connection 1.
    for (int d = 1; d <= 2; ++d) {
        vyx::conns[d] = vyx::conn_info{};
        vyx::conns[d].conn_name = "bench" + std::to_string(d);
        vyx::conns[d].profile_group = 1;
        vyx::conns[d].schema_term = "schema";
        vyx::conns[d].dbms_ver_num = 15;
        vyx::conns[d].hdbc = connect(pg);
    }
    std::printf("making two schemas of %d tables...\n", tables);
    make_schema("ocb_a", tables, false);
    make_schema("ocb_b", tables, true);

    const char* env_data = std::getenv("VYX_DATA");
    const std::string data = env_data && *env_data ? env_data : VYX_SOURCE_DATA;
    vyx::adm_load_info(1, data + "/cfg/postgresql_adm.cfg", 1, false);
    std::unique_ptr<vyx::admobj> obj[2];
    for (int i = 0; i < 2; ++i) {
        obj[i] = std::make_unique<vyx::admobj>();
        if (!obj[i]->get_parms(1, i + 1, vyx::adm_get_act_for_obj(i + 1, 1, "table")))
            die("no table definition");
    }
    vyx::objcomp_include_related(obj[0].get());
    vyx::platform::grid_model grid;
    grid.add_column("", "Table1");
    grid.add_column("", "Table2");
    vyx::objcomp_request q;
    // Each entry adds a grid column and a list item in the same turn, so q.list[0] belongs to the
    // third column, after the two table names.
    for (const auto& item : vyx::objcomp_entries(obj[0].get(), obj[1].get(), 1)) {
        grid.add_column("", item.title);
        q.list.push_back(item.obj);
    }
    // The request only borrows these pointers; obj and grid must outlive the compare.
    for (int i = 0; i < 2; ++i) {
        q.dbnum[i] = i + 1;
        q.obj[i] = obj[i].get();
    }
    q.kind = "table";
    q.grid = &grid;
    vyx::objcomp_mult_request m;
    m.schema[0] = "ocb_a";
    m.schema[1] = "ocb_b";
    // Both list queries start from the first object's List_Query, each generated for its own
    // connection.
    for (int i = 0; i < 2; ++i)
        m.list_query[i] = vyx::adm_get_sql2(vyx::user_naming_rules(), i + 1, 1, obj[0]->List_Query);

    // The clock starts after the schemas and definitions are ready, so only the compare is timed.
    const auto start = clock_type::now();
    const vyx::objcomp_mult_outcome out = vyx::adm_compare_mult(q, m);
    const double total = seconds(start);
    std::printf("%s\n", out.summary.c_str());
    std::printf("all tables with related objects: %.3f s (goal 5 s), %.2f ms per table\n", total,
                1000.0 * total / std::max(1, out.taken));
    // The reading time is part of the total: 3 s of 4 s prints 75% and leaves 1 s for the compare.
    std::printf("reading the catalogs: %.3f s (%.0f%%), comparing and the results: %.3f s\n",
                q.read_seconds, 100.0 * q.read_seconds / total, total - q.read_seconds);
    std::printf("peak memory: %ld kB\n", peak_rss_kb());

    exec("drop schema ocb_a cascade");
    exec("drop schema ocb_b cascade");
    exec("commit");
    // ODBC wants the connections closed before their environment is freed.
    for (int d = 1; d <= 2; ++d) {
        disconnect(vyx::conns[d].hdbc);
        vyx::conns[d] = vyx::conn_info{};
    }
    vyx::free_henv();
    return 0;
}
