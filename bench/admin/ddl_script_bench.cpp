// The Generate DDL script against PostgreSQL: every table of a schema of
// 100 and one of 1,000 tables (ten columns, a key, an index and a foreign
// key each) with its indexes and foreign keys, foreign keys at the end.
// Prints the time per table for both sizes (goal: flat, nothing grows with
// the schema) against pg_dump --schema-only of the same schema in the same
// run, and the time of the same script read table by table, as a script
// of a few tables chosen from a long list is.
//
// Usage: ddl_script_bench   (needs VYX_TEST_PG)
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/generate_ddl_script.h"
#include "admin_bench_conn.h"
#include "admin_bench_schema.h"
#include "core/host.h"
#include "support/bench_util.h"

extern char** environ;

namespace {

using namespace vyx::bench;

// One field of the ODBC connection string ("Server", "Port" ...).
std::string field(const std::string& conn, const std::string& key) {
    const std::string k = key + "=";
    std::size_t at = 0;
    while ((at = conn.find(k, at)) != std::string::npos) {
        if (at == 0 || conn[at - 1] == ';') {
            const std::size_t end = conn.find(';', at);
            return conn.substr(at + k.size(), end == std::string::npos ? end : end - at - k.size());
        }
        ++at;
    }
    return "";
}

// pg_dump --schema-only of the schema, output thrown away: its seconds.
double pg_dump(const std::string& conn, const std::string& schema) {
    std::vector<std::string> args = {"pg_dump",
                                     "--schema-only",
                                     "-n",
                                     schema,
                                     "-h",
                                     field(conn, "Server"),
                                     "-p",
                                     field(conn, "Port"),
                                     "-U",
                                     field(conn, "Uid"),
                                     "-f",
                                     "/dev/null",
                                     field(conn, "Database")};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = {"PGPASSWORD=" + field(conn, "Pwd")};
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto start = clock_type::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "pg_dump", nullptr, nullptr, argv.data(), envp.data()) != 0)
        die("cannot start pg_dump");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die("pg_dump failed");
    return seconds(start);
}

// The script of every table of the schema; one_by_one: each query of the
// definitions read for one table at a time (as for a few tables chosen
// from a long list), else once for the schema.
double script(const std::string& schema, int tables, int action, bool one_by_one) {
    vyx::admobj obj;
    if (!obj.get_parms(1, 1, action)) die("no Generate DDL definition");
    vyx::adm_ddl_script_request r;
    r.dbnum = 1;
    r.dbgroup = 1;
    r.objtype = "table";
    r.obj = &obj;
    r.terminator = ";";
    for (const vyx::adm_ddl_part& p : vyx::adm_ddl_parts(&obj))
        if (!p.authorities && (p.relobj == 0 || p.caption == "Primary Key" ||
                               p.caption == "Index" || p.caption == "Foreign Key"))
            r.selected.push_back(p);
    for (int i = 1; i <= tables; ++i)
        r.objects.push_back({schema, "t" + std::to_string(i), schema + ".t" + std::to_string(i)});
    r.fk_at_end = true;
    r.listed = one_by_one ? 100 * tables : tables;
    const auto start = clock_type::now();
    const vyx::adm_ddl_script_result s = vyx::adm_ddl_script(r);
    const double t = seconds(start);
    if (s.done != tables) die("not every table was generated");
    return t;
}

}  // namespace

int main() {
    const char* pg = std::getenv("VYX_TEST_PG");
    if (!pg || !*pg) {
        std::printf("ddl_script_bench: skipped (VYX_TEST_PG is not set)\n");
        return 0;
    }
    vyx::batch_host host;
    vyx::scoped_host installed(host);
    admin_bench_connect(pg);
    const char* env_data = std::getenv("VYX_DATA");
    const std::string data = env_data && *env_data ? env_data : VYX_SOURCE_DATA;
    vyx::adm_load_info(1, data + "/cfg/postgresql_adm.cfg", 1, false);
    int action = 0;
    for (int n : vyx::adm_get_actions_for_type(1, 1, "table", 50))
        if (vyx::adm_entry(1, n).action_name == "Generate DDL") action = n;
    if (action == 0) die("no Generate DDL action");
    double per_table[2] = {};
    const int sizes[2] = {100, 1000};
    for (int i = 0; i < 2; ++i) {
        const std::string schema = "adm_ddl" + std::to_string(sizes[i]);
        std::printf("making a schema of %d tables...\n", sizes[i]);
        make_schema(schema, sizes[i]);
        const double single = script(schema, sizes[i], action, true);
        const double ours = script(schema, sizes[i], action, false);
        const double dump = pg_dump(pg, schema);
        per_table[i] = ours / sizes[i];
        std::printf(
            "%d tables: script %.3f s (%.2f ms per table), pg_dump --schema-only %.3f s "
            "(%.3f ms per table), ratio %.1f; read table by table %.3f s (%.2f ms per table, "
            "ratio %.1f)\n",
            sizes[i], ours, 1000 * per_table[i], dump, 1000 * dump / sizes[i], ours / dump, single,
            1000 * single / sizes[i], single / dump);
        drop_schema(schema);
    }
    std::printf("time per table, 1,000 against 100 tables: %.2f (goal: flat, about 1)\n",
                per_table[1] / per_table[0]);
    disconnect(vyx::conns[1].hdbc);
    vyx::conns[1] = vyx::conn_info{};
    vyx::free_henv();
    return 0;
}
