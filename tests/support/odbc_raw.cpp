/*
 * Holds one ODBC environment and connection for the life of an object and runs statements on it by
 * direct calls to the driver manager. Each operation allocates its own statement handle, executes,
 * reads the results as text and frees the handle before it returns or throws. Diagnostics belong
 * to the handle they arose on, so their text is fetched before that handle is freed.
 */
#include "support/odbc_raw.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <stdexcept>

namespace vyx::test {
namespace {

// Returns the first diagnostic record as the five-character SQLSTATE, a space and the message. The
// result is never empty, which exec relies on; type must be the kind of handle h is.
std::string diag(SQLSMALLINT type, SQLHANDLE h) {
    SQLCHAR state[6] = {};
    SQLCHAR msg[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &native, msg, sizeof msg, &len)))
        return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(msg);
    return "no diagnostics";
}

}  // namespace

raw_connection::raw_connection(const std::string& conn_str) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    // The ODBC version has to be declared before a connection handle is allocated from the
    // environment; the driver manager refuses the allocation otherwise.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    SQLCHAR out[1024];
    SQLSMALLINT out_len = 0;
    SQLRETURN rc = SQLDriverConnect(dbc_, nullptr,
                                    reinterpret_cast<SQLCHAR*>(const_cast<char*>(conn_str.c_str())),
                                    SQL_NTS, out, sizeof out, &out_len, SQL_DRIVER_NOPROMPT);
    // The destructor does not run for an object whose constructor throws, so both handles are
    // freed here.
    if (!SQL_SUCCEEDED(rc)) {
        std::string err = diag(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        throw std::runtime_error("connect failed: " + err);
    }
}

raw_connection::~raw_connection() {
    // Released from the inside out: ODBC does not free a connection that is still open, nor an
    // environment that still has connections.
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

void raw_connection::exec(const std::string& sql) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    SQLRETURN rc =
        SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    // SQL_NO_DATA is what an UPDATE or DELETE that touches no row returns, so it is no failure. An
    // empty err stands for success from here on.
    std::string err = (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) ? "" : diag(SQL_HANDLE_STMT, st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (!err.empty()) throw std::runtime_error("exec failed: " + err + ": " + sql);
}

std::string raw_connection::scalar(const std::string& sql) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    SQLRETURN rc =
        SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    std::string value;
    if (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(SQLFetch(st))) {
        char buf[4096];
        SQLLEN ind = 0;
        // Read in a single call, so at most 4095 bytes of the value come back; rows() reads longer
        // values in pieces.
        if (SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_CHAR, buf, sizeof buf, &ind)) &&
            ind != SQL_NULL_DATA)
            value = buf;
    } else if (!SQL_SUCCEEDED(rc)) {
        std::string err = diag(SQL_HANDLE_STMT, st);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        throw std::runtime_error("query failed: " + err + ": " + sql);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return value;
}

std::string raw_connection::rows(const std::string& sql) {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    SQLRETURN rc =
        SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        std::string err = diag(SQL_HANDLE_STMT, st);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        throw std::runtime_error("query failed: " + err + ": " + sql);
    }
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st, &cols);
    std::string out;
    // A statement without a result set has nothing to fetch, so the loop is not entered and the
    // result is "".
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        for (SQLSMALLINT c = 1; c <= cols; ++c) {
            if (c > 1) out += '|';
            std::string value;
            bool null = false;
            // Repeated SQLGetData calls on a column continue where the last one stopped, and
            // SQL_SUCCESS marks the final piece. For 5000 bytes the first call reports 5000 and
            // yields 4095, the second reports and yields the remaining 905.
            for (;;) {
                char buf[4096];
                SQLLEN ind = 0;
                rc =
                    SQLGetData(st, static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, buf, sizeof buf, &ind);
                if (!SQL_SUCCEEDED(rc)) break;
                if (ind == SQL_NULL_DATA) {
                    null = true;
                    break;
                }
                // ind tells the length still to come before this call, not what fitted. When it is
                // unknown or fills the buffer, the piece is the buffer less its terminating zero.
                const std::size_t got =
                    ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buf)
                        ? sizeof buf - 1
                        : static_cast<std::size_t>(ind);
                value.append(buf, got);
                if (rc == SQL_SUCCESS) break;
            }
            out += null ? "(null)" : value;
        }
        out += '\n';
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return out;
}

std::vector<std::string> raw_connection::type_names() {
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    if (!SQL_SUCCEEDED(SQLGetTypeInfo(st, SQL_ALL_TYPES))) {
        std::string err = diag(SQL_HANDLE_STMT, st);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        throw std::runtime_error("SQLGetTypeInfo failed: " + err);
    }
    std::vector<std::string> out;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        char buf[256];
        SQLLEN ind = 0;
        // A negative ind, as for NULL, leaves the row out; a name longer than the buffer is cut at
        // 255 bytes.
        if (SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_CHAR, buf, sizeof buf, &ind)) && ind >= 0)
            out.emplace_back(buf,
                             std::min<std::size_t>(static_cast<std::size_t>(ind), sizeof buf - 1));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return out;
}

}  // namespace vyx::test
