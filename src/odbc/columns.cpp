#include "odbc/columns.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "odbc/diag.h"
#include "odbc/exact_values.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/result_buffers.h"
#include "odbc/type_codes.h"
#include "odbc/value_text.h"
#include "odbc/wait.h"
#include "odbc/wide_text.h"

namespace vyx {
namespace {

constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
// Longest buffer bound; longer values are read with SQLGetData.
constexpr SQLLEN max_bound_len = 21000;
// The buffer, in characters, of a character column bound short (see
// statement::short_text_binds).
constexpr SQLLEN short_text_len = 255;

bool is_char_type(int t) {
    switch (t) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR:
            return true;
        default:
            return false;
    }
}

// Character and binary types whose size 0 means "unknown": treated as very
// large, so the bound length comes from max_len.
bool is_sized_by_value(int t) {
    switch (t) {
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
        case -98:
        case -99:
        case -370:
            return true;
        default:
            return is_char_type(t);
    }
}

// True when the column's long values go to files.
bool goes_to_file(int t, std::int32_t len, bool lobs_forced, const statement_options& o) {
    bool clob = o.lob_files_clob || lobs_forced;
    bool blob = o.lob_files_binary || lobs_forced;
    bool text = o.lob_files_text || lobs_forced;
    return ((t == -370 || t == -99) && clob) || ((t == -98 || t == SQL_LONGVARBINARY) && blob) ||
           ((t == SQL_LONGVARCHAR || t == SQL_WLONGVARCHAR || (t == SQL_VARCHAR && len > 5000)) &&
            text);
}

// SQLite's driver describes a column declared NUMERIC or NUMERIC(p,s) as
// DOUBLE, though it may hold a 64-bit integer that a double cannot carry
// (123456789012345678 came back as 1.23456789012346E+17). Such a column is
// fetched as the driver's text, like every NUMERIC and DECIMAL column: the
// declared type name tells it apart from a REAL or DOUBLE one.
bool declared_exact(SQLHSTMT h, int i) {
    std::u16string name(64, u'\0');
    SQLSMALLINT bytes = 0;
    SQLRETURN rc =
        SQLColAttributeW(h, static_cast<SQLUSMALLINT>(i), SQL_DESC_TYPE_NAME, name.data(),
                         static_cast<SQLSMALLINT>(name.size() * 2), &bytes, nullptr);
    if (!SQL_SUCCEEDED(rc) || bytes <= 0) return false;
    std::string lower;
    for (char16_t c : name.substr(0, std::min<size_t>(static_cast<size_t>(bytes) / 2, 7)))
        lower += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c < 128 ? c : '?');
    return lower == "numeric" || lower == "decimal";
}

// A text attribute of result column i ("" when the driver gives none).
std::u16string column_attr_text(SQLHSTMT h, int i, SQLUSMALLINT field) {
    std::u16string text(256, u'\0');
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(h, static_cast<SQLUSMALLINT>(i), field, text.data(),
                                        static_cast<SQLSMALLINT>(text.size() * 2), &bytes,
                                        nullptr)) ||
        bytes <= 0)
        return std::u16string();
    text.resize(std::min<size_t>(static_cast<size_t>(bytes) / 2, text.size()));
    return text;
}

// SQLite's driver describes a NUMERIC(10,2) column as DOUBLE 10,0, and
// hands back what the table stores (8900, 31190.3). Its declared type,
// which SQLColumns gives as "NUMERIC(10,2)", has the scale; 0 when the
// column has no table column behind it (an expression) or no scale. The
// driver reports an alias as the base column name: such a column finds
// nothing here and keeps its values as stored.
int sqlite_declared_scale(int dbnum, SQLHSTMT h, int i) {
    std::u16string table = column_attr_text(h, i, SQL_DESC_BASE_TABLE_NAME);
    std::u16string column = column_attr_text(h, i, SQL_DESC_BASE_COLUMN_NAME);
    if (table.empty() || column.empty()) return 0;
    std::string err;
    const std::unique_ptr<statement> st = statement::allocate(dbnum, "sqlite_declared_scale", err);
    if (!st) return 0;
    if (!SQL_SUCCEEDED(SQLColumnsW(
            st->handle(), nullptr, 0, nullptr, 0, reinterpret_cast<SQLWCHAR*>(table.data()),
            static_cast<SQLSMALLINT>(table.size()), reinterpret_cast<SQLWCHAR*>(column.data()),
            static_cast<SQLSMALLINT>(column.size()))) ||
        !SQL_SUCCEEDED(SQLFetch(st->handle())))
        return 0;
    std::u16string type(128, u'\0');
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLGetData(st->handle(), 6, SQL_C_WCHAR, type.data(),
                                  static_cast<SQLLEN>(type.size() * 2), &ind)) ||
        ind <= 0)
        return 0;
    type.resize(std::min<size_t>(static_cast<size_t>(ind) / 2, type.size() - 1));
    return declared_scale(odbc_detail::from_utf16(type));
}

// SQLite's driver hands a column's name to the wide calls byte by byte,
// each byte of its UTF-8 taken as one character ("\u00e9" comes as the two
// characters "\u00c3\u00a9"): the code units are those bytes again.
std::string sqlite_column_name(const char16_t* units, size_t len) {
    std::string bytes;
    for (size_t k = 0; k < len; ++k) {
        if (units[k] > 0xFF) return odbc_detail::from_utf16(units, len);
        bytes += static_cast<char>(units[k]);
    }
    return is_valid_utf8(bytes) ? bytes : odbc_detail::from_utf16(units, len);
}

// SQLite keeps a blob as bytes whatever its column is declared as, but its
// driver describes only a column declared BLOB or VARBINARY as binary: one
// declared LONGBLOB, BYTEA or IMAGE comes as VARCHAR(255), and its value
// read as characters is the text X'00FF41' (as bytes it is the blob
// itself). True for a character column whose declared type has SQLite's
// BLOB affinity (its name holds "BLOB") or names a binary type.
bool sqlite_declared_binary(SQLHSTMT h, int i, int sql_type) {
    if (!is_char_type(sql_type)) return false;
    const std::string declared =
        to_upper(odbc_detail::from_utf16(column_attr_text(h, i, SQL_DESC_TYPE_NAME)));
    return declared.find("BLOB") != std::string::npos || is_binary_type_name(declared);
}

// The class an SQLite column of C type code c would be bound as, for the
// types read as text instead.
col_kind sqlite_text_kind(int c) {
    switch (c) {
        case SQL_INTEGER:
            return col_kind::i32;
        // A column declared BOOLEAN holds what it was given, 0 and 1 as
        // integers: bound as a bit, the driver's text of them is "0" and
        // "1", which the bit class shows as False and True, words that an
        // integer or boolean column of another database refuses.
        case SQL_BIT:
            return col_kind::i32;
        case SQL_SMALLINT:
            return col_kind::i16;
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return col_kind::f64;
        case SQL_DATE:
            return col_kind::date;
        // SQLite keeps a time or timestamp as the text it was given
        // ('2024-02-29T13:45:56.123456Z', '13:45:56.789'): a time record
        // would drop its fraction, its "T" and its zone.
        case SQL_TIMESTAMP:
            return col_kind::timestamp;
        case SQL_TIME:
            return col_kind::time;
        default:
            return col_kind::unbound;
    }
}

// A time of day that the driver's time record cannot hold: fractions of a
// second (PostgreSQL's and MariaDB's time(6), which the drivers describe
// with 6 decimal digits), or MariaDB's TIME at all, which runs from
// -838:59:59 to 838:59:59 (its driver refuses such a value as a record,
// SQLSTATE 22007, and the fetch would fail). Read as the driver's text.
bool time_as_text(int c, const result_col& rc, const std::string& dbms) {
    return c == SQL_TIME && (rc.digits > 0 || dbms == "Y");
}

// A date or timestamp of PostgreSQL or MariaDB, read as the driver's text:
// the drivers' records hold the years 1 to 9999 and nothing else. psqlODBC
// gave PostgreSQL's infinity and a year past 9999 as today's date, the
// year 10000 as 1000 and a date BC without its era; MariaDB's driver gave
// the zero date (0000-00-00) as NULL. driver_datetime_text gives a usual
// value the text its record would show.
col_kind datetime_as_text(int c, const std::string& dbms) {
    if (dbms != "P" && dbms != "Y") return col_kind::unbound;
    return c == SQL_DATE        ? col_kind::date
           : c == SQL_TIMESTAMP ? col_kind::timestamp
                                : col_kind::unbound;
}

// MariaDB Connector/ODBC fills a date or timestamp record for every value
// of the years 1 to 9999, and a bound column can be read again by
// SQLGetData: such a column is bound as the record and only a value the
// record cannot hold is read as the driver's text (see
// column_binding::record_or_text). The driver's conversion to text cost
// about twice its record per value, and the text had to be read back.
bool datetime_record_first(const statement& st, const conn_info& conn, col_kind text_of) {
    return st.mariadb_driver && (text_of == col_kind::date || text_of == col_kind::timestamp) &&
           (conn.getdata_ext & SQL_GD_BOUND);
}

struct bind_request {
    SQLSMALLINT ctype;
    SQLPOINTER target;
    SQLLEN length;
};

// The class, C type and buffer of a column of C type code c (the SQL type
// after the bind-as-text and DBMS rules). Leaves cls empty when the column
// stays unbound.
bind_request choose_binding(column_binding& col, int t, int c, std::int32_t len,
                            const std::string& dbms, bool wide_text, int& char_bufs) {
    switch (c) {
        case SQL_INTEGER:
            col.cls = "I";
            col.buf_len = len;
            return {SQL_C_SLONG, &col.lval, 0};
        case SQL_SMALLINT:
            col.cls = "S";
            col.buf_len = len;
            return {SQL_C_SSHORT, &col.sval, 0};
        case SQL_TIMESTAMP:
            col.cls = "TS";
            col.buf_len = static_cast<SQLLEN>(len) + 1;
            ts_fraction_layout(len, col.frac_digits, col.cut_chars);
            return {SQL_C_TYPE_TIMESTAMP, &col.ts, static_cast<SQLLEN>(sizeof col.ts)};
        case SQL_DATE:
            col.cls = "TD";
            col.buf_len = static_cast<SQLLEN>(len) + 1;
            return {SQL_C_TYPE_DATE, &col.date, static_cast<SQLLEN>(sizeof col.date)};
        case SQL_TIME:
            col.cls = "TT";
            col.buf_len = static_cast<SQLLEN>(len) + 1;
            return {SQL_C_TYPE_TIME, &col.time, static_cast<SQLLEN>(sizeof col.time)};
        case SQL_REAL:
            col.cls = "R";
            col.buf_len = len;
            return {SQL_C_FLOAT, &col.rval, 0};
        case SQL_FLOAT:
        case SQL_DOUBLE:
            col.cls = "F";
            return {SQL_C_DOUBLE, &col.dval, 8};
        default:
            break;
    }
    if (c == SQL_NUMERIC || c == SQL_DECIMAL)
        col.buf_len = len == 0 ? 20 : static_cast<SQLLEN>(len) + 3;
    if (dbms == "H" && (c < -80 || c > 100)) col.buf_len += 5;
    if (c == SQL_BIGINT) col.buf_len = static_cast<SQLLEN>(len) + 2;
    if (c == 0 && len == 0) col.buf_len = 20;
    bool binary = is_binary_type(t);
    SQLSMALLINT ctype = binary ? SQL_C_BINARY : wide_text ? SQL_C_WCHAR : SQL_C_CHAR;
    if (ctype == SQL_C_WCHAR && col.buf_len < (SQLLEN{1} << 30)) col.buf_len *= 2;
    if (col.buf_len > max_bound_len) return {0, nullptr, 0};
    // Character data comes as UTF-8: up to three bytes for each character
    // of the column's size. A number or date read as text is digits and
    // signs (a longer value is read again whole), and a driver may clear
    // the whole buffer for every row.
    const bool ascii = col.text_of != col_kind::unbound;
    SQLLEN bytes = ctype == SQL_C_CHAR && !ascii ? (col.buf_len - 1) * 3 + 1 : col.buf_len;
    col.buf_index = ++char_bufs;
    col.buf.assign(static_cast<size_t>(bytes) + 5, '\0');
    col.cls = c == SQL_BIT ? "BIT" : "C";
    if (binary) col.cls = "B";
    if (ctype == SQL_C_WCHAR) col.cls += "W";
    return {ctype, col.buf.data(), bytes};
}

// The class text as the fetch reads it.
void set_kind(column_binding& col) {
    static const std::pair<const char*, col_kind> kinds[] = {
        {"", col_kind::unbound},     {"FF", col_kind::file},  {"C", col_kind::text},
        {"BIT", col_kind::bit},      {"B", col_kind::binary}, {"I", col_kind::i32},
        {"S", col_kind::i16},        {"R", col_kind::f32},    {"F", col_kind::f64},
        {"TS", col_kind::timestamp}, {"TD", col_kind::date},  {"TT", col_kind::time},
        {"E", col_kind::error},
    };
    std::string cls = col.cls;
    col.wide = cls.size() > 1 && cls.back() == 'W';
    if (col.wide) cls.pop_back();
    col.kind = col_kind::unknown;
    for (const auto& [name, kind] : kinds)
        if (cls == name) col.kind = kind;
}

// Whether the driver describes result column i as an unsigned number.
bool column_unsigned(SQLHSTMT h, int i) {
    SQLLEN flag = SQL_FALSE;
    return SQL_SUCCEEDED(SQLColAttributeW(h, static_cast<SQLUSMALLINT>(i), SQL_DESC_UNSIGNED,
                                          nullptr, 0, nullptr, &flag)) &&
           flag == SQL_TRUE;
}

// How the server of connection dbnum writes money now (PostgreSQL takes the
// layout from the session's lc_monetary, which a statement may change):
// read from its text of one unit. False when it cannot be read.
bool read_money_layout(int dbnum, money_layout& layout) {
    std::string err;
    const std::unique_ptr<statement> st = statement::allocate(dbnum, "read_money_layout", err);
    if (!st) return false;
    std::u16string sql = u"select cast(cast(1 as money) as text)";
    if (!SQL_SUCCEEDED(SQLExecDirectW(st->handle(), reinterpret_cast<SQLWCHAR*>(sql.data()),
                                      static_cast<SQLINTEGER>(sql.size()))) ||
        !SQL_SUCCEEDED(SQLFetch(st->handle())))
        return false;
    std::u16string one(64, u'\0');
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLGetData(st->handle(), 1, SQL_C_WCHAR, one.data(),
                                  static_cast<SQLLEN>(one.size() * 2), &ind)) ||
        ind <= 0)
        return false;
    one.resize(std::min<size_t>(static_cast<size_t>(ind) / 2, one.size() - 1));
    return money_layout_of(odbc_detail::from_utf16(one), layout);
}

void trace_binding(int group, const statement& st, int count) {
    std::string line = "Group=1;";
    for (int i = 1; i <= count; ++i) {
        const column_binding& col = st.cols[static_cast<size_t>(i)];
        const result_col& rc = st.result.cols[static_cast<size_t>(i)];
        line += "colno=" + std::to_string(i) + "," + rc.name + "," + std::to_string(rc.sql_type) +
                "=" + odbc_type_name(group, rc.sql_type) + "," + col.cls + "," +
                std::to_string(rc.col_size) + "," + std::to_string(col.buf_len) + ";";
    }
    write_debug("SQLBindCols", line);
}

}  // namespace

int sqlite_declared_exact_scale(int dbnum, SQLHSTMT h, int i) {
    return declared_exact(h, i) ? sqlite_declared_scale(dbnum, h, i) : -1;
}

std::string declared_type_name(const statement& st, int i) {
    return to_lower(odbc_detail::from_utf16(column_attr_text(st.handle(), i, SQL_DESC_TYPE_NAME)));
}

bool sqlite_expression(SQLHSTMT h, int i) {
    return column_attr_text(h, i, SQL_DESC_TYPE_NAME) == u"varchar" &&
           column_attr_text(h, i, SQL_DESC_BASE_TABLE_NAME).empty();
}

bool wide_text(const statement& st, bool unicode) {
    return unicode && !st.utf8_text;
}

std::string describe_result(int dbnum, statement& st, int& column_count, bool every_column) {
    column_count = 0;
    st.result.col_count = 0;
    SQLHSTMT h = st.handle();
    try {
        SQLSMALLINT n = 0;
        SQLRETURN rc =
            retry_busy([&] { return SQLNumResultCols(h, &n); }, std::chrono::milliseconds(100));
        if (!SQL_SUCCEEDED(rc))
            return SqlErrMsg(dbnum, h, "SQLNumResultCols", true, nullptr, &st.diag);
        if (debug_on) write_debug("SQLNumResultCols", std::to_string(n));
        const int limit = every_column ? static_cast<int>(n) : most_result_columns();
        if (n > limit) {
            std::string note = "Only the first " + std::to_string(limit) + " of " +
                               std::to_string(n) +
                               " result columns are shown (the most result "
                               "columns option is " +
                               std::to_string(limit) + ")";
            current_host().set_status(note);
            write_debug("SQLColInfo", note);
            n = static_cast<SQLSMALLINT>(limit);
        }
        // A statement without a result (an INSERT, a script's many) sizes
        // nothing.
        if (n > 0) grow_fetch_buffers(st.result, n);
        for (int i = 1; i <= n; ++i) {
            std::u16string name(256, u'\0');
            SQLSMALLINT name_len = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            auto describe = [&] {
                return SQLDescribeColW(h, static_cast<SQLUSMALLINT>(i),
                                       reinterpret_cast<SQLWCHAR*>(name.data()),
                                       static_cast<SQLSMALLINT>(name.size()), &name_len, &type,
                                       &size, &digits, &nullable);
            };
            rc = retry_busy(describe, std::chrono::milliseconds(50), "SQLDescribeCol still_exec");
            if (SQL_SUCCEEDED(rc) && name_len >= static_cast<SQLSMALLINT>(name.size())) {
                name.assign(static_cast<size_t>(name_len) + 1, u'\0');
                rc = retry_busy(describe, std::chrono::milliseconds(50),
                                "SQLDescribeCol still_exec");
            }
            if (!SQL_SUCCEEDED(rc))
                return SqlErrMsg(dbnum, h, "SQLDescribeCol:" + std::to_string(i - 1), true, nullptr,
                                 &st.diag);
            if (rc == SQL_SUCCESS_WITH_INFO && st.options.collect_warnings)
                collect_statement_warnings(dbnum, h, "SQLDescribeCol:" + std::to_string(i - 1),
                                           st.diag);
            result_col& col = st.result.cols[static_cast<size_t>(i)];
            size_t len = name_len > 0 ? std::min(static_cast<size_t>(name_len), name.size()) : 0;
            // SQLite's driver counts a name's UTF-8 bytes as its length even
            // where it hands the characters as UTF-16 ("Ünïcode" comes with
            // two NULs after it): a name ends at its first NUL.
            len = static_cast<size_t>(
                std::find(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(len), u'\0') -
                name.begin());
            col.name = st.sqlite_driver ? sqlite_column_name(name.data(), len)
                                        : odbc_detail::from_utf16(name.data(), len);
            if (col.name.empty()) col.name = "Column " + std::to_string(i);
            col.sql_type = normalize_sql_type(type);
            if (st.sqlite_driver && sqlite_declared_binary(h, i, col.sql_type)) {
                col.sql_type = SQL_LONGVARBINARY;
                size = 0;
            }
            col.is_unsigned = column_unsigned(h, i);
            col.read = exact_read_of(conns[dbnum].dbms_type, col.sql_type, col.is_unsigned,
                                     declared_type_name(st, i));
            col.name_len = name_len;
            col.col_size = static_cast<std::int32_t>(std::min<SQLULEN>(size, int32_max));
            col.digits = digits;
            const bool scaled_text = conns[dbnum].dbms_type == "P" &&
                                     (col.sql_type == SQL_NUMERIC || col.sql_type == SQL_DECIMAL);
            col.display_scale = scaled_text ? std::int16_t{0} : col.digits;
            col.nullable = nullable == SQL_NULLABLE;
            col.sql_type = static_cast<std::int16_t>(exact_sql_type(col.read, col.sql_type));
            // Money runs to 19 digits; the driver gives the size of its
            // float.
            if (col.read == exact_read::money) {
                col.col_size = 19;
                col.digits = 2;
            }
            col.remark.clear();
        }
        column_count = n;
        st.result.col_count = n;
        return {};
    } catch (const std::exception& e) {
        report_error("SQLColInfo", e);
        return {};
    }
}

std::string bind_columns(int dbnum, int group, statement& st, int& column_count,
                         const std::string& caller, std::int32_t max_len, bool lobs_allowed,
                         bool& file_cols, bool lobs_forced, bool export_mode,
                         const fetch_options& options) {
    (void)caller;
    file_cols = false;
    if (column_count <= 0) return {};
    SQLHSTMT h = st.handle();
    SQLFreeStmt(h, SQL_UNBIND);
    st.cols.assign(static_cast<size_t>(column_count) + 1, column_binding{});
    st.value_typed = st.row_pending = false;
    const conn_info& conn = conns[dbnum];
    bool leave_unbound = options.getdata_all;
    int char_bufs = 0;
    int i = 0;
    std::string label;
    money_layout money;
    bool money_read = false;
    try {
        for (i = 1; i <= column_count; ++i) {
            result_col& rc = st.result.cols[static_cast<size_t>(i)];
            column_binding& col = st.cols[static_cast<size_t>(i)];
            int t = rc.sql_type;
            col.read = rc.read;
            if (rc.read == exact_read::money) {
                if (!money_read && !read_money_layout(dbnum, money))
                    return "Column " + rc.name +
                           " is of type money, and the server's form of money could not be read";
                money_read = true;
                col.money = money;
                rc.digits = static_cast<std::int16_t>(money.decimals);
            }
            // MariaDB's BIT(n) is read as its bytes, which the fetch writes
            // as the n binary digits.
            if (rc.read == exact_read::bits && st.mariadb_driver) {
                t = SQL_BINARY;
                col.bit_count = rc.col_size;
            }
            // Fetched as text: the value keeps the digits the database has.
            // A query rewritten to read its values whole says what its
            // columns were declared as (statement::declared_scales).
            const bool declared_known = static_cast<size_t>(i) < st.declared_scales.size();
            if ((t == SQL_FLOAT || t == SQL_DOUBLE || t == SQL_REAL) &&
                (declared_known ? st.declared_scales[static_cast<size_t>(i)] >= 0
                                : declared_exact(h, i))) {
                t = SQL_DECIMAL;
                if (st.sqlite_driver) {
                    col.shown_scale = declared_known ? st.declared_scales[static_cast<size_t>(i)]
                                                     : sqlite_declared_scale(dbnum, h, i);
                    if (col.shown_scale > 0)
                        rc.digits = rc.display_scale = static_cast<std::int16_t>(col.shown_scale);
                }
            }
            // A binary column whose values come marked with their class or
            // as their literals (SQLite's declared BLOB holding texts and
            // numbers too) reads the text of the marks, which the fetch
            // makes a blob's bytes, or of the literals.
            if (is_binary_type(t) && (st.values_marked(static_cast<size_t>(i)) ||
                                      (static_cast<size_t>(i) < st.sqlite_literals.size() &&
                                       st.sqlite_literals[static_cast<size_t>(i)])))
                t = SQL_VARCHAR;
            if (rc.col_size == 0 && (conn.dbms_type == "M" || is_sized_by_value(t)))
                rc.col_size = 1000000;
            std::int32_t s = rc.col_size;
            std::int32_t len = s;
            if (s > max_len)
                len = conn.dbms_type == "O" && t == SQL_LONGVARCHAR ? std::min(s, 32000) : max_len;
            if (export_mode && (t == -1 || t == -4 || t == -10 || t == -98 || t == -99)) len = s;
            // The server's text of an amount, with its signs and separators.
            if (rc.read == exact_read::money) len = std::max(len, 64);
            if (rc.read == exact_read::bits && t == SQL_BINARY) len = (s + 7) / 8;
            if (len == int32_max) --len;
            col.buf_len = static_cast<SQLLEN>(len) + 1;
            col.bound_type = static_cast<std::int16_t>(t);
            col.bound_len = len;
            col.max_len = std::max(max_len, len);
            // An export reads every value whole: a statement or a file that
            // reads it back must get the value, and the forms that cut a
            // long text (the delimited ones) cut it themselves.
            col.whole = lobs_forced || export_mode;
            int c = t;
            label = "SQLBindCols:" + std::to_string(i) + ":" + rc.name + ":" + std::to_string(c) +
                    ":" + std::to_string(len);
            if (lobs_allowed && (lobs_forced || options.lob_mode == 1) &&
                goes_to_file(t, len, lobs_forced, st.options)) {
                col.cls = "FF";
                file_cols = true;
                if (!conn.getdata_any_col) leave_unbound = true;
                continue;
            }
            if (t == SQL_FLOAT || t == SQL_DOUBLE) col.buf_len += 7;
            if (leave_unbound) continue;
            if (options.bind_all_strings) {
                if (t == SQL_BIGINT || t == SQL_NUMERIC || t == SQL_DECIMAL || t == SQL_SMALLINT)
                    col.buf_len += 3;
                if (t == SQL_REAL) col.buf_len = 16;
                c = 0;
            }
            // SQLite stores these values as text: read as text, the driver
            // does not convert them to a binary value that the fetch would
            // only write out as text again.
            col_kind text_of = st.sqlite_driver ? sqlite_text_kind(c) : col_kind::unbound;
            if (time_as_text(c, rc, conn.dbms_type)) text_of = col_kind::time;
            // An unsigned integer as the driver's digits: the signed records
            // would read the upper half of its range as negative numbers.
            if (rc.read == exact_read::digits && (c == SQL_INTEGER || c == SQL_SMALLINT))
                text_of = col_kind::i32;
            if (text_of == col_kind::unbound) text_of = datetime_as_text(c, conn.dbms_type);
            if (text_of == col_kind::timestamp && !st.sqlite_driver)
                ts_fraction_layout(len, col.frac_digits, col.cut_chars);
            if (datetime_record_first(st, conn, text_of)) {
                col.record_or_text = true;
                text_of = col_kind::unbound;
            }
            if (text_of != col_kind::unbound) {
                // "4713-01-01 00:00:00.123456+00 BC" is the longest usual text.
                col.buf_len = std::max<SQLLEN>(col.buf_len, 40);
                c = 0;
            }
            // See statement::short_text_binds.
            if (st.short_text_binds && st.sqlite_driver && (conn.getdata_ext & SQL_GD_BOUND) &&
                is_char_type(t) && col.buf_len > max_bound_len) {
                col.buf_len = short_text_len + 1;
                col.whole = true;
            }
            if (conn.dbms_type == "I" && t == SQL_TIMESTAMP && len < 23) c = SQL_CHAR;
            if (conn.dbms_type == "VE" && t == SQL_TIME) c = SQL_TIMESTAMP;
            col.text_of = text_of;
            if (st.sqlite_driver && t == SQL_VARCHAR &&
                (st.expressions.empty() ? sqlite_expression(h, i)
                                        : st.expressions[static_cast<size_t>(i)]))
                st.value_typed = col.typed_by_value = true;
            bind_request req = choose_binding(col, t, c, len, conn.dbms_type,
                                              wide_text(st, options.unicode), char_bufs);
            if (col.cls.empty()) {
                if (!conn.getdata_any_col) leave_unbound = true;
                continue;
            }
            SQLRETURN brc = retry_busy(
                [&] {
                    return st.bind_col(static_cast<SQLUSMALLINT>(i), req.ctype, req.target,
                                       req.length, &col.ind);
                },
                std::chrono::milliseconds(50), "BindCols still_exec");
            label = "SQLBindCols:" + std::to_string(i) + ":" + rc.name + ":" + std::to_string(c) +
                    ":" + std::to_string(len);
            if (st.cancelled) {
                for (int c = 1; c <= i; ++c) set_kind(st.cols[static_cast<size_t>(c)]);
                SqlErrMsg(dbnum, h, label, true, nullptr, &st.diag);
                return execution_cancelled;
            }
            if (!SQL_SUCCEEDED(brc)) {
                col.cls = "E";
                SqlErrMsg(dbnum, h, label, true, nullptr, &st.diag);
                if (!conn.getdata_any_col) leave_unbound = true;
            }
        }
    } catch (const std::exception& e) {
        report_error(label, e);
        return e.what();
    }
    for (int c = 1; c <= column_count; ++c) set_kind(st.cols[static_cast<size_t>(c)]);
    if (debug_on) trace_binding(group, st, column_count);
    return {};
}

}  // namespace vyx
