/*
 * Gives each connection test its own odbc.ini, folders and message host, and puts the process back
 * afterwards. SetUp points ODBCINI at the private file before it allocates the ODBC environment;
 * TearDown closes what the test left open, then restores the variable.
 */
#include "connect_fixture.h"

#include <odbcinst.h>

#include <filesystem>

#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "odbc/odbc_state.h"

namespace vyx::test {

void connect_test::SetUp() {
    settings_test::SetUp();
    const char* ini = std::getenv("ODBCINI");
    old_odbcini_ = ini ? ini : "";
    write("odbc.ini", "");
    ::setenv("ODBCINI", odbc_ini().c_str(), 1);
    // unixODBC keeps what it read from odbc.ini for 20 seconds, whichever
    // file that was; any write through the installer drops it.
    SQLWritePrivateProfileString("scratch", "key", "value", dir_.file("scratch.ini").c_str());
    install_connect_services();
    init_globals();
    def_dir = dir_.file("work");
    ini_dir = dir_.file("cfg");
    appdata_dir = dir_.file("data");
    std::filesystem::create_directories(def_dir);
    std::filesystem::create_directories(ini_dir);
    cache_size = 500;
    alloc_henv();
    // Held by pointer because the host must stay installed after SetUp returns; TearDown deletes
    // it.
    installed_ = new scoped_host(host_);
}

void connect_test::TearDown() {
    // Slots filled by hand have no hdbc and are skipped. Closing comes before the host is removed,
    // so any message it raises still reaches the test host.
    for (int d = 1; d <= max_connections; ++d)
        if (conns[d].hdbc) close_connection(d);
    delete installed_;
    installed_ = nullptr;
    if (old_odbcini_.empty())
        ::unsetenv("ODBCINI");
    else
        ::setenv("ODBCINI", old_odbcini_.c_str(), 1);
    settings_test::TearDown();
}

std::string connect_test::write(const std::string& name, const std::string& text) {
    std::string path = dir_.file(name);
    write_file_bytes(path, text);
    return path;
}

std::string sqlite_conn_str(const std::string& path) {
    return "Driver=SQLite3;Database=" + path + ";StepAPI=1;";
}

}  // namespace vyx::test
