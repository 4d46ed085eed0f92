#pragma once
// What every benchmark program needs: wall-clock seconds, resident memory,
// the median of runs, a connection on the program's ODBC environment, and
// a way out with a message.
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "odbc/odbc_state.h"

namespace vyx::bench {

using clock_type = std::chrono::steady_clock;

inline double seconds(clock_type::time_point t) {
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

// Resident memory of this process, in kB.
inline long rss_kb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::exit(1);
}

// A raw connection on the program's environment (henv), for the peer loops.
inline SQLHDBC connect(const std::string& conn_str) {
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, vyx::henv, &dbc);
    std::u16string cs(conn_str.begin(), conn_str.end());
    if (!SQL_SUCCEEDED(SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(cs.data()),
                                         static_cast<SQLSMALLINT>(cs.size()), nullptr, 0, nullptr,
                                         SQL_DRIVER_NOPROMPT)))
        die("cannot connect: " + conn_str.substr(0, conn_str.find("Pwd=")));
    return dbc;
}

inline void disconnect(SQLHDBC dbc) {
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

}  // namespace vyx::bench
