// Two explorer tools at scale. Prints: Generate Text's "Table row counts"
// template over a SQLite explorer listing many tables (goal under 1 s), and
// the query-folder tree over a folder of many files in 100 subfolders,
// with the listing of every folder (goal under 1 s). Nothing is asserted.
//
// Usage: explorer_tools_bench [tables] [files]   (defaults 10000 and 10000)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "connect/inifiles.h"
#include "connect/sign_on.h"
#include "core/options.h"
#include "explorer/explorer_session.h"
#include "explorer/gen_text.h"
#include "explorer/query_folders.h"
#include "explorer_bench_setup.h"
#include "shell/main_load.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

}  // namespace

int main(int argc, char** argv) {
    const int tables = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int files = argc > 2 ? std::atoi(argv[2]) : 10000;
    const std::string dir = explorer_bench_setup("vyx_explorer_tools_bench");

    const std::string lite = "Driver=SQLite3;Database=" + dir + "/bench.db;StepAPI=1;";
    make_tables(lite, tables);
    vyx::do_conn_args a;
    a.dbnum = 1;
    a.conn_str = lite;
    a.dsn = "bench";
    if (const std::string err = vyx::do_conn(a).message(); !err.empty()) die(err);
    vyx::explorer_session s(1);
    s.choose_node(1, "", "");
    vyx::platform::grid_model grid;
    const auto out = s.fill_list(grid, 1, "", true, "T1", {});
    if (out.failed) die(out.status);
    vyx::gen_source src;
    src.objects = &grid;
    src.dbnum = 1;
    vyx::text_generator g;
    const auto t0 = clock_type::now();
    const std::string text = g.generate(vyx::gen_examples(1)[1].text, src);
    const double gen = seconds(t0);
    std::printf(
        "Generate Text, Table row counts over %d listed objects: %zu bytes in %.3f s "
        "(goal 1 s)\n",
        grid.row_count(), text.size(), gen);
    vyx::close_connection(1);

    const std::string root = dir + "/queries";
    for (int i = 0; i < files; ++i) {
        const std::string sub = root + "/f" + std::to_string(i % 100);
        if (i < 100) std::filesystem::create_directories(sub);
        std::ofstream(sub + "/q" + std::to_string(i) + (i % 2 ? ".sql" : ".grd")) << "select 1";
    }
    const auto t1 = clock_type::now();
    int errors = 0;
    const auto nodes = vyx::query_folder_tree(root, errors);
    const double tree = seconds(t1);
    std::size_t listed = 0;
    const auto t2 = clock_type::now();
    for (const auto& n : nodes) listed += vyx::query_folder_files(n.key).size();
    const double listing = seconds(t2);
    std::printf(
        "Query-folder tree of %zu folders: %.3f s; listing their %zu files: %.3f s "
        "(goal 1 s)\n",
        nodes.size(), tree, listed, listing);
    std::filesystem::remove_all(dir);
    return 0;
}
