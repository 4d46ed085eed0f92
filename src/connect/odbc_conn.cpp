/*
 * Carries an ODBC connection handle from ownership, through questions about its driver, to its
 * end. A dbc_guard holds the handle while a connection is being made, and release passes it on;
 * from then on disconnect_handle is the way to end it. Both ends call forget_driver while the
 * handle still exists and free it last. The information helpers turn a failed call into an empty
 * or zero answer, so a caller cannot tell failure from a real empty answer.
 */
#include "connect/odbc_conn.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "odbc/diag.h"
#include "odbc/statement.h"
#include "odbc/wide_text.h"

namespace vyx {

dbc_guard::~dbc_guard() {
    if (!h_) return;
    if (connected_) SQLDisconnect(h_);
    forget_driver(h_);
    SQLFreeHandle(SQL_HANDLE_DBC, h_);
}

odbc_handle dbc_guard::release() {
    odbc_handle h = h_;
    h_ = nullptr;
    return h;
}

std::string get_info_text(odbc_handle hdbc, std::uint16_t info) {
    // Most answers are short; a longer one (the keyword list) is asked for
    // again with room for all of it.
    std::u16string buf(256, u'\0');
    // The driver reports the length in bytes without the terminator. An answer of 3000 bytes needs
    // 1500 units, so the 256-unit buffer grows to 1501 and the second pass reads it whole. The
    // 16000 limit keeps the byte size within SQLSMALLINT.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SQLSMALLINT len = 0;
        const auto room = static_cast<SQLSMALLINT>(buf.size() * sizeof(char16_t));
        SQLRETURN rc = SQLGetInfoW(hdbc, info, buf.data(), room, &len);
        if (!SQL_SUCCEEDED(rc)) return "";
        const auto needed = static_cast<size_t>(std::max<SQLSMALLINT>(len, 0)) / sizeof(char16_t);
        if (needed >= buf.size() && attempt == 0 && needed < 16000) {
            buf.assign(needed + 1, u'\0');
            continue;
        }
        buf.resize(std::min(buf.size() - 1, needed));
        break;
    }
    return odbc_detail::from_utf16(buf.substr(0, buf.find(u'\0')));
}

std::uint16_t get_info_u16(odbc_handle hdbc, std::uint16_t info) {
    SQLUSMALLINT value = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(hdbc, info, &value, sizeof value, nullptr))) return 0;
    return value;
}

std::uint32_t get_info_u32(odbc_handle hdbc, std::uint16_t info) {
    SQLUINTEGER value = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(hdbc, info, &value, sizeof value, nullptr))) return 0;
    return value;
}

bool has_function(odbc_handle hdbc, std::uint16_t function) {
    SQLUSMALLINT supported = 0;
    return SQL_SUCCEEDED(SQLGetFunctions(hdbc, function, &supported)) && supported == 1;
}

std::string disconnect_handle(odbc_handle hdbc) {
    if (!hdbc) return "";
    SQLRETURN rc = SQLDisconnect(hdbc);
    if (!SQL_SUCCEEDED(rc)) return SqlErrMsgD(hdbc, "SQLDisconnect");
    forget_driver(hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    return "";
}

namespace {

void set_trace(SQLULEN value) {
    SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(value),
                      SQL_IS_UINTEGER);
}

}  // namespace

// Remembers in paused_ whether this object did the switching, so the destructor leaves a trace
// alone that was already off.
trace_pause::trace_pause(bool wanted) {
    if (!wanted) return;
    SQLUINTEGER on = SQL_OPT_TRACE_OFF;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACE, &on, sizeof on, nullptr)) ||
        on != SQL_OPT_TRACE_ON)
        return;
    set_trace(SQL_OPT_TRACE_OFF);
    paused_ = true;
}

trace_pause::~trace_pause() {
    if (paused_) set_trace(SQL_OPT_TRACE_ON);
}

}  // namespace vyx
