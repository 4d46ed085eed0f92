// The object picker on a PostgreSQL schema of many tables, through the
// shipped profile, offscreen. Prints: the time from opening the picker to
// the schema's objects listed (goal under 1 s), and the refilter of each
// keystroke while "order_line" is typed letter by letter, over the names
// the picker holds (goal under 0.05 s each). Nothing is asserted.
//
// Usage: picker_bench [tables]   (default 10000; needs VYX_TEST_PG)
#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/wiring.h"
#include "connect/inifiles.h"
#include "connect/sign_on.h"
#include "core/options.h"
#include "picker/object_picker_window.h"
#include "platform/grid_widget.h"
#include "shell/main_load.h"
#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

void exec_sql(const std::string& conn_str, std::string sql) {
    SQLHDBC dbc = connect(conn_str);
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    disconnect(dbc);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    const char* pg = std::getenv("VYX_TEST_PG");
    if (!pg || !*pg) die("VYX_TEST_PG is not set");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string dir = std::filesystem::temp_directory_path() / "vyx_picker_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("VYX_CONFIG_HOME", dir.c_str(), 1);
    QApplication app(argc, argv);
    vyx::install_engine_services();
    vyx::main_load_settings({});
    init_engine();
    vyx::set_default_inifiles(false);
    vyx::catalog_via_odbc = "N";

    // Tables named t1.., with order_line among them.
    exec_sql(pg,
             "drop schema if exists xpickb cascade; create schema xpickb; do $$ begin for i "
             "in 1.." +
                 std::to_string(n - 1) +
                 " loop execute format('create table xpickb.t%s (a integer)', i); end loop; "
                 "end $$; create table xpickb.order_line (a integer)");
    vyx::do_conn_args a;
    a.dbnum = 1;
    a.conn_str = pg;
    a.dsn = "bench";
    if (const std::string err = vyx::do_conn(a).message(); !err.empty()) die(err);

    vyx::pick_request request;
    request.dbnum = 1;
    request.title = "Select Table";
    vyx::object_picker_window w;
    const auto t0 = clock_type::now();
    w.load(request);
    vyx::picker_session& s = w.session();
    std::string type_key;
    for (const auto& node : s.tree)
        if (node.parent == "db" && type_key.empty()) type_key = node.key;
    s.click_node(type_key, {});
    for (const auto& node : std::vector<vyx::pick_node>(s.tree))
        if (node.parent == type_key && node.text == "xpickb") s.click_node(node.key, {});
    w.sgnewtab->apply_appearance();
    const double open = seconds(t0);
    std::printf("PostgreSQL, %d tables: open on the objects view %.3f s (%d rows; goal 1 s)\n", n,
                open, s.list.row_count());
    const std::string word = "order_line";
    double worst = 0;
    for (std::size_t i = 1; i <= word.size(); ++i) {
        const auto t = clock_type::now();
        w.txtsearch->setText(QString::fromStdString(word.substr(0, i)));
        const double k = seconds(t);
        worst = std::max(worst, k);
        std::printf("  \"%s\" %.4f s\n", word.substr(0, i).c_str(), k);
    }
    std::printf("  slowest keystroke %.4f s (goal 0.05 s): %s\n", worst, s.status.c_str());
    vyx::close_connection(1);
    exec_sql(pg, "drop schema xpickb cascade");
    std::filesystem::remove_all(dir);
    return 0;
}
