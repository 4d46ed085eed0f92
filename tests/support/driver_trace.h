#pragma once
// What the program asks of the drivers, as the driver manager's trace
// records it: for tests that tell how often a kind of call is made,
// whichever statement makes it.
#include <sql.h>
#include <sqlext.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace vyx::test {

// The calls of the ODBC functions named (by the driver manager's source
// file names in its trace, "SQLGetData.c", or their beginnings,
// "SQLExecDirect") made while run runs, traced into the file trace, which
// is removed afterwards.
inline int traced_driver_calls(const std::string& trace, const std::vector<std::string>& functions,
                               const std::function<void()>& run) {
    std::error_code ec;
    std::filesystem::remove(trace, ec);
    std::string path = trace;
    SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACEFILE, path.data(), SQL_NTS);
    SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OPT_TRACE_ON)),
                      SQL_IS_UINTEGER);
    run();
    SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OPT_TRACE_OFF)),
                      SQL_IS_UINTEGER);
    std::ifstream in(trace);
    int calls = 0;
    bool in_call = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("[ODBC]")) {
            in_call = false;
            for (const std::string& f : functions)
                in_call = in_call || line.find("[" + f) != std::string::npos;
        } else if (in_call && line.find("Entry:") != std::string::npos) {
            ++calls;
            in_call = false;
        }
    }
    std::filesystem::remove(trace, ec);
    return calls;
}

}  // namespace vyx::test
