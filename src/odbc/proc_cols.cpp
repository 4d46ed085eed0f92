/*
 * Asks the driver for a stored procedure's parameters with SQLProcedureColumnsW and turns the
 * catalog rows into texts. getODBCProcCols allocates the statement, settles which of catalog,
 * schema and name carries the caller's words, and makes the call; read_rows then fetches from the
 * same handle, with get_text and get_number reading single columns. A failure's text goes into the
 * result's error field, and the statement is finished whether the lookup worked, was refused or
 * threw a std::exception.
 */
#include "odbc/proc_cols.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <stdexcept>
#include <utility>

#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/type_text.h"
#include "odbc/diag.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_text.h"
#include "odbc/parameters.h"
#include "odbc/statement.h"
#include "odbc/wait.h"
#include "odbc/wide_text.h"

namespace vyx {
namespace {

constexpr int max_entries = 500;

std::string get_text(SQLHSTMT h, int col) {
    SQLWCHAR buf[256] = {};
    SQLLEN ind = 0;
    SQLRETURN rc =
        SQLGetData(h, static_cast<SQLUSMALLINT>(col), SQL_C_WCHAR, buf, sizeof buf, &ind);
    // A NULL column reports SQL_NULL_DATA (-1), so it gives "" just as an empty text does.
    if (!SQL_SUCCEEDED(rc) || ind < 1) return "";
    // ind counts the bytes of the whole value, even when the buffer cut it, so it is halved to
    // UTF-16 units and held to the 255 that fit before the terminator: 600 bytes are 300 units, of
    // which 255 are taken.
    size_t units = std::min<size_t>(static_cast<size_t>(ind) / 2, 255);
    return odbc_detail::from_utf16(reinterpret_cast<const char16_t*>(buf), units);
}

// A number column; keeps value when the read fails.
template <typename T>
void get_number(SQLHSTMT h, int col, T& value) {
    SQLINTEGER v = 0;
    SQLLEN ind = 0;
    if (SQL_SUCCEEDED(SQLGetData(h, static_cast<SQLUSMALLINT>(col), SQL_C_SLONG, &v, 0, &ind)) &&
        ind != SQL_NULL_DATA)
        value = static_cast<T>(v);
}

// Wide argument or a null pointer for an absent one.
struct wide_arg {
    explicit wide_arg(const std::string* s) : present(s != nullptr) {
        if (s) text = odbc_detail::to_utf16(*s);
    }
    // Points into text, so the wide_arg must outlive the driver call that gets the pointer.
    SQLWCHAR* ptr() { return present ? reinterpret_cast<SQLWCHAR*>(text.data()) : nullptr; }
    SQLSMALLINT len() const { return present ? static_cast<SQLSMALLINT>(text.size()) : 0; }
    bool present;
    std::u16string text;
};

// Reads the rows of the catalog call into out; "" or the failure's text.
std::string read_rows(int dbnum, SQLHSTMT h, proc_columns& out) {
    const conn_info& c = conns[dbnum];
    SQLRETURN rc = SQLFetch(h);
    // SQL_NO_DATA is no failure: a procedure without parameters gives an empty list and "".
    if (rc != SQL_SUCCESS && rc != SQL_NO_DATA && rc != SQL_SUCCESS_WITH_INFO) {
        diag_answer answer;
        SqlErrMsg(dbnum, h, "getODBCProcCols", true, nullptr, &answer);
        msgbox(answer.error);
        return answer.error;
    }
    int direction = 0, type = 0, size = 0, digits = 0, nullable = 0;
    // Only kept rows count towards the limit; a dropped result column does not.
    while (SQL_SUCCEEDED(rc) && out.count() < max_entries) {
        proc_col_texts e;
        // Columns are read in ascending order (4, 5, 6, 7, 8, 10, 12), because ODBC drivers need
        // not support SQLGetData in any other order.
        e[1] = get_text(h, 4);
        get_number(h, 5, direction);
        e[2] = std::to_string(direction);
        // A return value (SQL_RETURN_VALUE, which psqlODBC lists for a
        // function's result) is kept: the explorer shows it as "RC". Sybase's
        // driver names it RETURN_VALUE and may report direction 0.
        if (c.dbms_type == "E" && e[1] == "RETURN_VALUE") e[2] = std::to_string(SQL_RETURN_VALUE);
        // Direction 3 is SQL_RESULT_COL, a column of a result set the procedure returns and not a
        // parameter.
        bool result_col_dropped =
            direction == 3 && (c.dbms_type == "S" || c.dbms_type == "V" || c.dbms_type == "Q");
        if (!result_col_dropped) {
            get_number(h, 6, type);
            e[3] = std::to_string(normalize_sql_type(static_cast<std::int16_t>(type)));
            std::string type_name = to_upper(get_text(h, 7));
            if (type_name.empty())
                type_name = odbc_type_name(c.profile_group,
                                           normalize_sql_type(static_cast<std::int16_t>(type)));
            get_number(h, 8, size);
            // Only this text is capped: a size of 30000 is stored as "20000", while get_type_text
            // below still receives 30000.
            e[4] = size > 20000 ? "20000" : std::to_string(size);
            get_number(h, 10, digits);
            e[5] = get_type_text(type_name, size, digits);
            e[6] = std::to_string(digits);
            get_number(h, 12, nullable);
            // SQL_NULLABLE_UNKNOWN gives "Y", the same as a column that takes no NULL.
            e[7] = nullable == SQL_NULLABLE ? "N" : "Y";
            out.rows.push_back(std::move(e));
        }
        rc = SQLFetch(h);
    }
    return "";
}

}  // namespace

proc_columns getODBCProcCols(int dbnum, const std::string& schema, const std::string& proc,
                             const std::string& catalog) {
    if (debug_on) write_debug("getODBCProcCols", std::to_string(dbnum), schema, proc, catalog);
    proc_columns out;
    stmt_ptr st;
    // An alias of out.error, so each assignment to failure below goes straight into the result.
    std::string& failure = out.error;
    try {
        std::string err;
        diag_answer refused;
        st = statement::allocate(dbnum, "getODBCProcCols", err, nullptr, &refused);
        failure = refused.error;
        if (st) {
            conns[dbnum].last_used = now();
            std::string sch = schema, name = proc, cat = catalog;
            // This comes before the catalog swap, so a lone schema "calc" becomes the procedure
            // name and is not moved on to the catalog.
            if (!sch.empty() && name.empty()) std::swap(sch, name);
            // Filling the catalog here also keeps the swap below from replacing it with the
            // schema.
            if (conns[dbnum].dbms_type == "I" && cat.empty()) cat = conns[dbnum].proc_catalog;
            // MariaDB refuses any schema (HYC00): its databases are catalogs.
            if (conns[dbnum].schema_term.empty() && cat.empty()) std::swap(cat, sch);
            // psqlODBC returns no rows for the column pattern "%": a null
            // pattern asks for every column on every driver.
            wide_arg a_cat(cat.empty() ? nullptr : &cat);
            // A null pointer leaves the schema out of the search, whereas an empty string would
            // ask for procedures that have no schema.
            wide_arg a_sch(sch.empty() ? nullptr : &sch);
            wide_arg a_name(&name);
            SQLRETURN rc =
                SQLProcedureColumnsW(st->handle(), a_cat.ptr(), a_cat.len(), a_sch.ptr(),
                                     a_sch.len(), a_name.ptr(), a_name.len(), nullptr, 0);
            if (rc != SQL_SUCCESS) {
                diag_answer answer;
                SqlErrMsg(dbnum, st->handle(), "getODBCProcCols", true, nullptr, &answer);
                msgbox(answer.error);
                failure = answer.error;
            } else {
                failure = read_rows(dbnum, st->handle(), out);
            }
        }
    } catch (const std::exception& e) {
        report_error("getODBCProcCols", e);
        failure = e.what();
    }
    // Stands after the try block so that every path above reaches it; st is null here when
    // allocate gave no statement.
    finish_statement(dbnum, st, "GetODBCProcCols", true);
    if (debug_on) {
        std::string line;
        for (int i = 1; i <= out.count(); ++i) {
            const proc_col_texts& e = out.rows[static_cast<size_t>(i)];
            line += "name=" + e[1] + " ptype=" + e[2] + " clen=" + e[4] + " cscale=" + e[6] +
                    " dtype=" + e[3] + " ctype=" + e[5] + ";";
        }
        write_debug("getODBCProcCols", line);
    }
    return out;
}

}  // namespace vyx
