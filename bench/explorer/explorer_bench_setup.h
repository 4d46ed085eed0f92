#pragma once
// What both explorer benchmarks start from: an empty work folder of their
// own as the settings home, the engine services and settings, the default
// profile table and catalog reads through the system tables.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/wiring.h"
#include "connect/inifiles.h"
#include "core/options.h"
#include "shell/main_load.h"
#include "support/bench_util.h"

// n tables t1..tn of one integer column, made in one transaction.
inline void make_tables(const std::string& conn_str, int n) {
    using namespace vyx::bench;
    SQLHDBC dbc = connect(conn_str);
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    std::string sql = "begin";
    SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    for (int i = 1; i <= n; ++i) {
        sql = "create table t" + std::to_string(i) + " (a integer)";
        SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    }
    sql = "commit";
    SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    disconnect(dbc);
}

inline std::string explorer_bench_setup(const std::string& name) {
    const std::string dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("VYX_CONFIG_HOME", dir.c_str(), 1);
    vyx::install_engine_services();
    vyx::main_load_settings({});
    vyx::bench::init_engine();
    vyx::set_default_inifiles(false);
    vyx::catalog_via_odbc = "N";
    return dir;
}
