#include "odbc/parameters.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <thread>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "odbc/diag.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_text.h"
#include "odbc/statement.h"
#include "odbc/type_codes.h"
#include "odbc/unicode_literals.h"
#include "odbc/value_text.h"
#include "odbc/wait.h"
#include "odbc/wide_text.h"

namespace vyx {
namespace {

// The largest size a parameter is described with: no room for a terminator
// is added past it.
constexpr std::int32_t largest_size = std::numeric_limits<std::int32_t>::max();

// Buffer bytes above which an input parameter's buffer is sized from its
// values instead of from its description.
constexpr SQLLEN value_sized_from = 256;

// Bytes from which a value may be bound where it stands (see
// statement::values_stay): a load's batch of PostgreSQL arrays holds one
// text of some hundred kilobytes per column, which psqlODBC takes as it
// stands rather than made UTF-16 here and UTF-8 again in the driver.
constexpr std::size_t in_place_from = std::size_t{64} << 10;

SQLSMALLINT direction_code(parm_dir io) {
    return io == parm_dir::out      ? SQL_PARAM_OUTPUT
           : io == parm_dir::in_out ? SQL_PARAM_INPUT_OUTPUT
                                    : SQL_PARAM_INPUT;
}

bool is_number_class(parm_class c) {
    return c == parm_class::i32 || c == parm_class::i16 || c == parm_class::f32 ||
           c == parm_class::f64;
}

parm_class char_class_of(SQLSMALLINT ctype) {
    return ctype == SQL_C_WCHAR ? parm_class::wide_text : parm_class::text;
}

// Binds with retries while the driver is still busy.
SQLRETURN bind_parameter(statement& st, int i, param_binding& p, SQLPOINTER value,
                         SQLLEN buffer_len) {
    return retry_busy(
        [&] {
            return st.bind_param(static_cast<SQLUSMALLINT>(i), direction_code(p.io_type), p.ctype,
                                 odbc3_sql_type(p.sql_type), p.bound_size, p.digits, value,
                                 buffer_len, &p.ind);
        },
        std::chrono::milliseconds(100), "BindParms still_exec");
}

// Puts a character or binary value into the parameter's buffer, giving it a
// larger buffer (and binding again) when the value does not fit: a value is
// never sent shortened. Only the bytes the previous value used are cleared,
// so a large buffer costs nothing per value.
// may_narrow: wide text may go as UTF-8 where it is bound in place.
SQLRETURN bind_char_value(statement& st, int i, param_binding& p, const std::string& value,
                          SQLLEN buffer_len, bool bind_now, bool may_stay = false,
                          bool may_narrow = false) {
    bool wide = p.ctype == SQL_C_WCHAR;
    bool input = p.io_type != parm_dir::out;
    if (may_stay && input && (!wide || may_narrow) && value.size() >= in_place_from) {
        // Bound where it stands (see statement::values_stay): a copy would
        // double what a long value costs, its UTF-16 form triple it.
        if (wide) {
            p.ctype = SQL_C_CHAR;
            p.narrowed = true;
        }
        const SQLULEN units = p.ctype == SQL_C_BINARY ? value.size() : char_count(value);
        if (units > p.bound_size) p.bound_size = units;
        std::vector<char>().swap(p.buf);
        p.in_place = true;
        p.ind = static_cast<SQLLEN>(value.size());
        const SQLLEN ind = p.ind;
        SQLRETURN rc = bind_parameter(st, i, p, const_cast<char*>(value.data()), ind);
        p.ind = ind;
        return rc;
    }
    if (p.in_place) {
        // The buffer again, in place of the earlier value.
        p.in_place = false;
        bind_now = true;
    }
    // A wide value is written straight into the buffer: counted first, so
    // no converted copy of a long value is ever made.
    SQLLEN need = !input ? 0
                  : wide ? static_cast<SQLLEN>(utf8_to_utf16le(value, nullptr))
                         : static_cast<SQLLEN>(value.size());
    // Bytes of the buffer that may hold something other than zeros.
    size_t dirty = p.ind >= 0 ? static_cast<size_t>(p.ind) + 2 : p.buf.size();
    if (need > buffer_len || static_cast<SQLLEN>(p.buf.size()) < buffer_len + 1) {
        if (need > buffer_len) {
            // Counted only here: a value that fits needs no count.
            const SQLULEN units = wide                      ? static_cast<SQLULEN>(need / 2)
                                  : p.ctype == SQL_C_BINARY ? value.size()
                                                            : char_count(value);
            // A buffer sized from the values grows at least by doubling.
            buffer_len = std::max(need, buffer_len * 2);
            if (units > p.bound_size) p.bound_size = units;
            bind_now = true;
        }
        p.buf.assign(static_cast<size_t>(buffer_len) + 1, '\0');
        dirty = 0;
    }
    const size_t used = static_cast<size_t>(std::max<SQLLEN>(need, 0));
    dirty = std::min(dirty, p.buf.size());
    if (used < dirty)
        std::fill(p.buf.begin() + static_cast<std::ptrdiff_t>(used),
                  p.buf.begin() + static_cast<std::ptrdiff_t>(dirty), '\0');
    if (!input) {
        std::fill(p.buf.begin(), p.buf.end(), '\0');
        p.ind = 0;
    } else {
        if (wide)
            utf8_to_utf16le(value, p.buf.data());
        else
            std::copy(value.begin(), value.end(), p.buf.begin());
        p.ind = need;
    }
    if (!bind_now) return SQL_SUCCESS;
    return bind_parameter(st, i, p, p.buf.data(), static_cast<SQLLEN>(p.buf.size()) - 1);
}

// A numeric value into the parameter's own value field; throws
// std::overflow_error when it does not fit.
// The floating-point specials as the databases and their drivers write them
// (PostgreSQL's NaN and Infinity, the fetch's nan and -inf): into v.
bool float_special(const std::string& value, double& v) {
    std::string word = to_lower(trim_blanks(value));
    const bool negative = !word.empty() && word[0] == '-';
    if (negative || (!word.empty() && word[0] == '+')) word.erase(0, 1);
    if (word == "nan") {
        v = std::numeric_limits<double>::quiet_NaN();
    } else if (word == "inf" || word == "infinity") {
        v = std::numeric_limits<double>::infinity();
    } else {
        return false;
    }
    if (negative) v = -v;
    return true;
}

bool is_float_class(parm_class c) {
    return c == parm_class::f32 || c == parm_class::f64;
}

void put_number(param_binding& p, const std::string& value) {
    double v = odbc_detail::leading_number(value);
    if (is_float_class(p.cls)) float_special(value, v);
    if (p.cls == parm_class::i32 || p.cls == parm_class::i16) {
        const bool i32 = p.cls == parm_class::i32;
        double r = std::nearbyint(v);
        double lo = i32 ? -2147483648.0 : -32768.0;
        double hi = i32 ? 2147483647.0 : 32767.0;
        if (!(r >= lo && r <= hi)) throw std::overflow_error("Overflow");
        if (i32) {
            p.lval = static_cast<std::int32_t>(r);
            p.ind = 4;
        } else {
            p.sval = static_cast<std::int16_t>(r);
            p.ind = 2;
        }
    } else if (p.cls == parm_class::f32) {
        // The shortest text of the largest float reads as a double a little
        // above it, and still rounds to it: only a value from half a step
        // past the largest float on does not fit.
        constexpr double past_largest_float = 0x1.ffffffp+127;
        if (std::isfinite(v) && std::fabs(v) >= past_largest_float)
            throw std::overflow_error("Overflow");
        p.rval = static_cast<float>(v);
        p.ind = 4;
    } else {
        p.dval = v;
        p.ind = 8;
    }
}

// The value field of a numeric parameter.
SQLPOINTER number_field(param_binding& p) {
    return p.cls == parm_class::i32   ? static_cast<SQLPOINTER>(&p.lval)
           : p.cls == parm_class::i16 ? static_cast<SQLPOINTER>(&p.sval)
           : p.cls == parm_class::f32 ? static_cast<SQLPOINTER>(&p.rval)
                                      : static_cast<SQLPOINTER>(&p.dval);
}

// Binds the parameter for bytes (SQL_C_BINARY into SQL_LONGVARBINARY), or
// back to the type it was described as. MariaDB's driver describes every
// marker as text and re-encodes the bytes of a text value that are not
// UTF-8; SQLite's stores a text value as text and ends it at a NUL: bytes
// arrive whole only bound as bytes. The caller binds again.
void bind_as_bytes(param_binding& p, bool bytes) {
    if (bytes) {
        p.described_cls = p.cls;
        p.described_ctype = p.ctype;
        p.described_sql_type = p.sql_type;
        p.ctype = SQL_C_BINARY;
        p.sql_type = SQL_LONGVARBINARY;
        p.cls = parm_class::text;
        p.bound_size = std::max<SQLULEN>(p.bound_size, p.buf.empty() ? 1 : p.buf.size() - 1);
    } else {
        p.cls = p.described_cls;
        p.ctype = p.described_ctype;
        p.sql_type = p.described_sql_type;
    }
    p.as_bytes = bytes;
}

// Binds a character parameter, for this value only, as the number it is:
// an integer as SQL_C_SBIGINT into SQL_BIGINT, a float or a double as
// SQL_C_DOUBLE into SQL_DOUBLE. A float goes as the double its shortest
// text reads as (3.14, not 3.140000104904175), the value its own database
// shows. The next character value binds the buffer again; the next number
// of the same C type only takes its place in the bound field.
SQLRETURN bind_native_number(statement& st, int i, param_binding& p, const native_value& number,
                             const std::string& text) {
    const bool integer = number.what == native_value::kind::integer;
    const std::int16_t ctype = integer ? SQL_C_SBIGINT : SQL_C_DOUBLE;
    SQLPOINTER field = nullptr;
    if (integer) {
        p.llval = number.integer;
        field = &p.llval;
    } else {
        p.dval = native_double(number, text);
        field = &p.dval;
    }
    if (p.as_number && p.number_ctype == ctype && !p.from_file) return SQL_SUCCESS;
    p.as_number = true;
    p.number_ctype = ctype;
    p.from_file = false;
    return retry_busy(
        [&] {
            return st.bind_param(static_cast<SQLUSMALLINT>(i), SQL_PARAM_INPUT,
                                 integer ? SQL_C_SBIGINT : SQL_C_DOUBLE,
                                 integer ? SQL_BIGINT : SQL_DOUBLE, 0, 0, field, 0, &p.ind);
        },
        std::chrono::milliseconds(100), "BindParms still_exec");
}

// The column size and buffer length of a character parameter by DBMS.
void adjust_char_size(int dbnum, int t, int digits, SQLULEN& p, param_binding& b) {
    std::string dbms = dbms_of(dbnum);
    bool db2 = valid_dbnum(dbnum) && conns[dbnum].is_db2;
    if (dbms == "E" && t == SQL_TIMESTAMP) {
        if (p == 9) p = 13;
        if (p == 18) p = 26;
        if (digits > 0) {
            b.ctype = SQL_C_CHAR;
            p = static_cast<SQLULEN>(digits) + 20;
        }
    }
    if (t == SQL_TIMESTAMP && db2 && p < 26) p = 26;
    if (t == SQL_NUMERIC || t == SQL_DECIMAL) p = std::min<SQLULEN>(p + 2, db2 ? 31 : 38);
    if (dbms == "A") p = std::min<SQLULEN>(p, 255);
    p = std::min<SQLULEN>(p, 200000);
}

// How marker i of st is described; CHAR(100) input where nothing described it.
parm_desc_rec marker_desc(const statement& st, int i) {
    if (static_cast<size_t>(i) < st.markers.size()) return st.markers[static_cast<size_t>(i)];
    return parm_desc_rec{SQL_CHAR, 100, 0, 0, parm_dir::in, "CHAR(100)"};
}

std::string trace_summary(const statement& st, int count, const parm_list& parms) {
    std::string out;
    for (int i = 1; i <= count && i < static_cast<int>(st.params.size()); ++i) {
        const param_binding& p = st.params[static_cast<size_t>(i)];
        const std::string value =
            i < static_cast<int>(parms.size()) ? parms[static_cast<size_t>(i)].value : "";
        const std::string name =
            i < static_cast<int>(parms.size()) ? parms[static_cast<size_t>(i)].name : "";
        out += "parm=" + std::to_string(i) + " name=" + name +
               " datatype=" + std::to_string(p.sql_type) + " parmtype=" + std::to_string(p.ctype) +
               " bindtype=" + parm_class_code(p.cls) + " outlen=" + std::to_string(p.ind) +
               " buffer=" + std::to_string(p.buf.size()) + " prec=" + std::to_string(p.col_size) +
               " prec_used=" + std::to_string(p.bound_size) + " scale=" + std::to_string(p.digits) +
               " vallen=" + std::to_string(value.size()) + " val=" + left_chars(value, 20) + ";";
    }
    return out;
}

// MariaDB's driver hands a SQL_C_CHAR value to the server as it stands:
// bytes that are not UTF-8 would reach the utf8mb4 session as broken text,
// where the wide path takes them as Latin-1 characters. They go as those
// characters here too.
const std::string& sendable_text(const statement& st, const param_binding& p,
                                 const std::string& value, std::string& scratch) {
    if (p.ctype != SQL_C_CHAR || !st.mariadb_driver || is_valid_utf8(value)) return value;
    scratch = utf8_or_latin1(value);
    return scratch;
}

// Binds parameter i of st; returns the driver's answer. Throws
// std::overflow_error for a number that does not fit.
SQLRETURN bind_one(int dbnum, statement& st, int i, const parm_desc_rec& desc,
                   const proc_parm_rec& pp, bool unicode) {
    param_binding& p = st.params[static_cast<size_t>(i)];
    int t = desc.sql_type;
    std::int32_t s = desc.col_size;
    p.sql_type = static_cast<std::int16_t>(t);
    p.col_size = s;
    p.digits = desc.digits;
    const parm_dir io = desc.io_type;
    // A result column or a return value ("?=" of the call escape) is output
    // only: psqlODBC refuses a return value bound for input.
    p.io_type = io == parm_dir::in || io == parm_dir::in_out || io == parm_dir::out ? io
                : io == parm_dir::result_column || io == parm_dir::return_value     ? parm_dir::out
                                                                                : parm_dir::in_out;
    SQLULEN prec = s == largest_size ? static_cast<SQLULEN>(s) : static_cast<SQLULEN>(s) + 1;
    const std::string& value = pp.value;

    struct numeric_class {
        int sql_type;
        parm_class cls;
        SQLSMALLINT ctype;
        SQLULEN min_prec;
    };
    static const numeric_class numeric_classes[] = {
        {SQL_INTEGER, parm_class::i32, SQL_C_SLONG, 4},
        {SQL_SMALLINT, parm_class::i16, SQL_C_SSHORT, 2},
        {SQL_REAL, parm_class::f32, SQL_C_FLOAT, 4},
        {SQL_FLOAT, parm_class::f64, SQL_C_DOUBLE, 8},
        {SQL_DOUBLE, parm_class::f64, SQL_C_DOUBLE, 8},
    };
    // psqlODBC describes a money parameter as FLOAT, as it does a double: a
    // double keeps 15 or 16 digits of an amount's 19. Its text goes to the
    // server as it stands, which reads it by the column's own type (a
    // double's shortest text as the same double).
    const bool floats_as_text = dbms_of(dbnum) == "P";
    for (const numeric_class& nc : numeric_classes) {
        if (nc.sql_type != t) continue;
        if (floats_as_text && is_float_class(nc.cls)) break;
        p.cls = nc.cls;
        p.ctype = nc.ctype;
        if (prec < 2) prec = nc.min_prec;
        bool integral = t == SQL_INTEGER || t == SQL_SMALLINT;
        p.bound_size = static_cast<SQLULEN>(std::max(pp.col_size, 0));
        p.digits = integral ? 0 : pp.digits;
        if (p.io_type != parm_dir::out && !pp.is_null) put_number(p, value);
        SQLLEN fixed = p.ind;
        SQLRETURN rc = bind_parameter(st, i, p, number_field(p), static_cast<SQLLEN>(prec));
        p.ind = p.io_type == parm_dir::out ? 0 : fixed;
        return rc;
    }

    bool binary = is_binary_type(t);
    p.ctype = binary                                   ? SQL_C_BINARY
              : (t == SQL_NUMERIC || t == SQL_DECIMAL) ? SQL_C_CHAR
                                                       : text_ctype(dbnum, unicode);
    std::string dbms = dbms_of(dbnum);
    if (p.ctype == SQL_C_WCHAR && !(dbms == "A" && prec > 100)) prec *= 2;
    p.cls = char_class_of(p.ctype);
    // psqlODBC reads a date, time or timestamp given as text into its own
    // record, which holds the years 1 to 9999 only: infinity, a year BC or
    // past 9999 reached the server as "0000-00-00", and a zone was dropped.
    // Sent as text, the server reads the value itself.
    if (dbms == "P" && (t == SQL_DATE || t == SQL_TIME || t == SQL_TIMESTAMP))
        p.sql_type = SQL_VARCHAR;
    if (pp.from_file && !pp.is_null && p.io_type == parm_dir::in) {
        bool need_len = valid_dbnum(dbnum) && conns[dbnum].need_long_len;
        p.ind = need_len ? SQL_LEN_DATA_AT_EXEC(99900) : SQL_DATA_AT_EXEC;
        if (!need_len && dbms != "O") prec = std::min<SQLULEN>(prec, 100);
        p.file = value;
        p.from_file = true;
        p.file_colsize = s;
        p.bound_size = prec;
        p.digits = 0;
        SQLLEN ind = p.ind;
        SQLRETURN rc = bind_parameter(
            st, i, p, reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(i)), 0);
        p.ind = ind;
        return rc;
    }
    adjust_char_size(dbnum, t, desc.digits, prec, p);
    p.cls = char_class_of(p.ctype);
    SQLLEN len = static_cast<SQLLEN>(prec) * (p.ctype == SQL_C_WCHAR ? 2 : 1);
    if (len < 20000) len += 5;
    p.bound_size = prec;
    // An input parameter described only by the driver's default size for
    // any value (SQLite: 64 KiB for every marker) gets a buffer for the
    // values it is given, which grows when a longer one comes.
    if (p.io_type == parm_dir::in && len > value_sized_from) len = value_sized_from;
    if (p.io_type != parm_dir::out)
        if (std::string why = nul_refusal(dbnum, p.ctype, value, std::to_string(i)); !why.empty())
            throw std::invalid_argument(why);
    std::string scratch;
    return bind_char_value(st, i, p, sendable_text(st, p, value, scratch), len, true);
}

}  // namespace

double native_double(const native_value& number, const std::string& text) {
    if (number.what != native_value::kind::single) return number.real;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && *end == '\0' && static_cast<float>(d) == number.real) return d;
    return number.real;
}

std::int16_t text_ctype(int dbnum, bool unicode) {
    return unicode && !driver_takes_utf8(dbnum) ? SQL_C_WCHAR : SQL_C_CHAR;
}

std::string nul_refusal(int dbnum, std::int16_t ctype, std::string_view value,
                        const std::string& column) {
    if (ctype == SQL_C_BINARY || value.find('\0') == std::string_view::npos) return {};
    const driver_kind driver = driver_of(dbnum);
    if (ctype == SQL_C_CHAR && (driver == driver_kind::sqlite || driver == driver_kind::mariadb))
        return {};
    const std::string head = "The value" + (column.empty() ? "" : " for column " + column);
    if (driver == driver_kind::psqlodbc)
        return head +
               " holds a NUL character (code 0), which PostgreSQL cannot store in a text: "
               "invalid byte sequence for encoding \"UTF8\": 0x00";
    return head + " holds a NUL character (code 0), which cannot be stored";
}

const char* parm_class_code(parm_class c) {
    switch (c) {
        case parm_class::i32:
            return "I";
        case parm_class::i16:
            return "S";
        case parm_class::f32:
            return "R";
        case parm_class::f64:
            return "F";
        case parm_class::text:
            return "C";
        case parm_class::wide_text:
            return "CW";
        case parm_class::unbound:
            break;
    }
    return "";
}

std::string bind_parameters(int dbnum, statement& st, int count, const parm_list& parms, bool proc,
                            bool check_numbers, bool unicode) {
    if (debug_on)
        write_debug("SQLBindParms",
                    "stmt=" + std::to_string(reinterpret_cast<std::uintptr_t>(st.handle())),
                    "count=" + std::to_string(count), proc ? "proc=True" : "proc=False");
    if (count <= 0) return {};
    SQLFreeStmt(st.handle(), SQL_RESET_PARAMS);
    st.params.assign(static_cast<size_t>(count) + 1, param_binding{});
    // SQLite's driver grows its array of bound parameters to the marker
    // being bound, one realloc per marker bound in order: a multi-row
    // INSERT of thousands of markers took seconds to bind (tens of seconds
    // on a busy machine under the sanitizers), all of it before the
    // statement could be stopped. Bound last first, the array grows once;
    // the loop binds that marker again as it should be.
    if (st.sqlite_driver && count > 1)
        (void)st.bind_param(static_cast<SQLUSMALLINT>(count), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR,
                            1, 0, nullptr, 0, &st.params[static_cast<size_t>(count)].ind);
    int i = 0;
    std::string result;
    try {
        for (i = 1; i <= count; ++i) {
            const parm_desc_rec desc = marker_desc(st, i);
            const proc_parm_rec pp = static_cast<size_t>(i) < parms.size()
                                         ? parms[static_cast<size_t>(i)]
                                         : proc_parm_rec{};
            param_binding& p = st.params[static_cast<size_t>(i)];
            SQLRETURN rc = bind_one(dbnum, st, i, desc, pp, unicode);
            if (!SQL_SUCCEEDED(rc)) {
                result = SqlErrMsg(dbnum, st.handle(),
                                   "SQLBindParms_Error: parm=" + std::to_string(i) +
                                       ": type=" + std::to_string(desc.sql_type) +
                                       ": ptype=" + std::to_string(static_cast<int>(p.io_type)) +
                                       ": prec=" + std::to_string(p.bound_size) +
                                       ": outlen=" + std::to_string(p.ind),
                                   true, nullptr, &st.diag);
                break;
            }
            if (p.io_type != parm_dir::out && pp.is_null) {
                p.ind = SQL_NULL_DATA;
            } else if (check_numbers && p.io_type != parm_dir::out && is_number_class(p.cls) &&
                       !is_numeric_text(pp.value)) {
                result = "Error: parameter  " + std::to_string(i) + " " + pp.name +
                         " is not numeric. Value=" + pp.value;
                record_error(st.diag, result);
                if (debug_on) write_debug("SQLBindParms_error", result);
                break;
            }
        }
    } catch (const std::overflow_error&) {
        result = "parameter value too large";
        if (i >= 1 && i <= count) {
            const parm_desc_rec d = marker_desc(st, i);
            result +=
                ". parm=" + std::to_string(i) + " type=" +
                odbc_type_name(valid_dbnum(dbnum) ? conns[dbnum].profile_group : 0, d.sql_type) +
                " val=" +
                (static_cast<size_t>(i) < parms.size() ? parms[static_cast<size_t>(i)].value : "") +
                " prec=" + std::to_string(d.col_size);
        }
        record_error(st.diag, result);
        if (debug_on) write_debug("SQLBindParms_error", result);
    } catch (const std::exception& e) {
        std::string value =
            static_cast<size_t>(i) < parms.size() ? parms[static_cast<size_t>(i)].value : "";
        result = std::string("BindParms: ") + e.what() + " parm=\"" + value + "\"";
        record_error(st.diag, result);
        if (debug_on) write_debug("SQLBindParms_error", result);
    }
    if (debug_on) write_debug("SQLBindParms", trace_summary(st, count, parms));
    return result;
}

namespace {

// The C type value v of a column goes in as (0: none, a value of a file),
// checked as the column's values are (array_kinds).
std::int16_t array_value_ctype(int dbnum, const parm_value& v) {
    if (v.from_file) return 0;
    if (v.binary) return SQL_C_BINARY;
    if (v.number.what == native_value::kind::integer) return SQL_C_SBIGINT;
    if (v.number.what != native_value::kind::none) return SQL_C_DOUBLE;
    // A value its caller searched for NUL characters already
    // (parm_value::nul_checked) is not searched again.
    if (!is_valid_utf8(v.text) ||
        (!v.nul_checked && !nul_refusal(dbnum, SQL_C_CHAR, v.text, "").empty()))
        return 0;
    return SQL_C_CHAR;
}

// How many rows ahead a pass over the rows of an array asks for their
// values.
constexpr size_t rows_ahead = 8;

// The C type each column 1..count of rows goes in as, with the width of
// its longest text or bytes, into cols; false when a column cannot go as
// an array (a row without it, a value of a file, values of two types, a
// text the driver would not take whole). The rows are read one after the
// other, each row's values together: a batch of ten thousand rows is larger
// than the processor's caches, and read column by column each row's values
// came from memory once per column.
bool array_kinds(int dbnum, const std::vector<const std::vector<parm_value>*>& rows, int count,
                 std::vector<param_column>& cols) {
    const auto n = static_cast<size_t>(count);
    for (size_t i = 1; i <= n; ++i) {
        cols[i].ctype = 0;
        cols[i].width = 0;
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        // The values of the rows ahead are asked for while these are read.
        if (k + rows_ahead < rows.size()) __builtin_prefetch(rows[k + rows_ahead]->data());
        const std::vector<parm_value>* r = rows[k];
        if (r->size() <= n) return false;
        for (size_t i = 1; i <= n; ++i) {
            const parm_value& v = (*r)[i];
            if (v.is_null) continue;
            param_column& c = cols[i];
            const std::int16_t ctype = array_value_ctype(dbnum, v);
            if (ctype == 0 || (c.ctype != 0 && ctype != c.ctype)) return false;
            c.ctype = ctype;
            if (ctype == SQL_C_CHAR || ctype == SQL_C_BINARY)
                c.width = std::max(c.width, static_cast<SQLLEN>(v.text.size()));
        }
    }
    for (size_t i = 1; i <= n; ++i)
        if (cols[i].ctype == 0) cols[i].ctype = SQL_C_CHAR;
    return true;
}

}  // namespace

bool bind_parameter_rows(int dbnum, statement& st, int count,
                         const std::vector<const std::vector<parm_value>*>& rows,
                         std::size_t most_bytes, bool unicode) {
    if (count <= 0 || rows.empty() || text_ctype(dbnum, unicode) != SQL_C_CHAR) return false;
    std::vector<param_column>& cols = st.param_columns;
    cols.resize(static_cast<size_t>(count) + 1);
    if (!array_kinds(dbnum, rows, count, cols)) return false;
    const size_t n = rows.size();
    std::size_t bytes = 0;
    for (int i = 1; i <= count; ++i) {
        param_column& c = cols[static_cast<size_t>(i)];
        c.width = std::max<SQLLEN>(c.width, 1);
        bytes += n * (static_cast<size_t>(c.width) + sizeof(SQLLEN));
        if (bytes > most_bytes) return false;
    }
    SQLHSTMT h = st.handle();
    SQLFreeStmt(h, SQL_RESET_PARAMS);
    // No single value is bound any more: an execution sets none.
    st.params.assign(1, param_binding{});
    for (int i = 1; i <= count; ++i) {
        param_column& c = cols[static_cast<size_t>(i)];
        c.ind.assign(n, SQL_NULL_DATA);
        if (c.ctype == SQL_C_CHAR || c.ctype == SQL_C_BINARY)
            c.buf.resize(n * static_cast<size_t>(c.width));
        if (c.ctype == SQL_C_SBIGINT) c.integers.assign(n, 0);
        if (c.ctype == SQL_C_DOUBLE) c.reals.assign(n, 0);
    }
    // Row by row, as the kinds were read.
    for (size_t k = 0; k < n; ++k) {
        if (k + rows_ahead < n) __builtin_prefetch(rows[k + rows_ahead]->data());
        const std::vector<parm_value>& r = *rows[k];
        for (size_t i = 1; i <= static_cast<size_t>(count); ++i) {
            const parm_value& v = r[i];
            if (v.is_null) continue;
            param_column& c = cols[i];
            if (c.ctype == SQL_C_SBIGINT) {
                c.integers[k] = v.number.integer;
                c.ind[k] = sizeof(std::int64_t);
            } else if (c.ctype == SQL_C_DOUBLE) {
                c.reals[k] = native_double(v.number, v.text);
                c.ind[k] = sizeof(double);
            } else {
                std::copy(
                    v.text.begin(), v.text.end(),
                    c.buf.begin() + static_cast<std::ptrdiff_t>(k * static_cast<size_t>(c.width)));
                c.ind[k] = static_cast<SQLLEN>(v.text.size());
            }
        }
    }
    for (int i = 1; i <= count; ++i) {
        param_column& c = cols[static_cast<size_t>(i)];
        const bool chars = c.ctype == SQL_C_CHAR || c.ctype == SQL_C_BINARY;
        const SQLSMALLINT sql_type = c.ctype == SQL_C_SBIGINT  ? SQL_BIGINT
                                     : c.ctype == SQL_C_DOUBLE ? SQL_DOUBLE
                                     : c.ctype == SQL_C_BINARY ? SQL_LONGVARBINARY
                                                               : SQL_VARCHAR;
        SQLPOINTER data = c.ctype == SQL_C_SBIGINT  ? static_cast<SQLPOINTER>(c.integers.data())
                          : c.ctype == SQL_C_DOUBLE ? static_cast<SQLPOINTER>(c.reals.data())
                                                    : static_cast<SQLPOINTER>(c.buf.data());
        const SQLRETURN rc = retry_busy(
            [&] {
                return st.bind_param(static_cast<SQLUSMALLINT>(i), SQL_PARAM_INPUT, c.ctype,
                                     sql_type, chars ? static_cast<SQLULEN>(c.width) : 0, 0, data,
                                     chars ? c.width : 0, c.ind.data());
            },
            std::chrono::milliseconds(100), "BindParms still_exec");
        if (!SQL_SUCCEEDED(rc)) {
            SQLFreeStmt(h, SQL_RESET_PARAMS);
            return false;
        }
    }
    // The attributes stay with this statement: it never goes back to a
    // spare handle.
    st.not_for_reuse();
    SQLSetStmtAttr(h, SQL_ATTR_PARAM_BIND_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0);
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_PARAMSET_SIZE,
                                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(n)), 0))) {
        SQLFreeStmt(h, SQL_RESET_PARAMS);
        return false;
    }
    return true;
}

std::string set_parameter_texts(int dbnum, int count, statement& st,
                                const std::vector<std::string>& values) {
    std::vector<parm_value> plain(values.size());
    for (size_t i = 0; i < values.size(); ++i) plain[i].text = values[i];
    return set_parameter_values(dbnum, count, st, plain);
}

std::string set_parameter_values(int dbnum, int count, statement& st,
                                 const std::vector<parm_value>& values) {
    std::string result;
    SQLHSTMT h = st.handle();
    bool need_len = valid_dbnum(dbnum) && conns[dbnum].need_long_len;
    for (int i = 1; i <= count && static_cast<size_t>(i) < st.params.size(); ++i) {
        param_binding& p = st.params[static_cast<size_t>(i)];
        static const parm_value none;
        const parm_value& given =
            static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : none;
        // MariaDB Connector/ODBC 3.1 sends the parameters after one bound
        // for data at execution the values of the ones before them when that
        // parameter held a value of its own at the execution before (a long
        // text between short ones moved the next columns' values one column
        // on): a long value held in a file is bound whole there.
        std::string whole;
        const bool bound_whole = given.from_file && !given.is_null && !is_number_class(p.cls) &&
                                 driver_of(dbnum) == driver_kind::mariadb;
        if (bound_whole) {
            const bool bytes = given.binary || p.ctype == SQL_C_BINARY;
            result = file_value(given.text, bytes ? SQL_C_BINARY : SQL_C_CHAR, whole);
            if (!result.empty()) break;
        }
        const std::string& value = bound_whole ? whole : given.text;
        const bool from_file = given.from_file && !bound_whole;
        if (p.narrowed) {
            // Wide again after a long value (bound in place, so bound anew
            // below).
            p.narrowed = false;
            p.ctype = SQL_C_WCHAR;
        }
        try {
            if (given.is_null) {
                p.ind = SQL_NULL_DATA;
                continue;
            }
            bool rebind_bytes = false;
            if (given.binary != p.as_bytes) {
                bind_as_bytes(p, given.binary);
                rebind_bytes = true;
            }
            const bool char_class = !is_number_class(p.cls);
            if (char_class && from_file) {
                result = file_nul_refusal(dbnum, value, p.ctype, std::to_string(i));
                if (!result.empty()) break;
                p.file = value;
                p.from_file = true;
                p.as_number = false;
                if (p.cls != parm_class::unbound) {
                    SQLULEN size = p.col_size == largest_size
                                       ? static_cast<SQLULEN>(p.col_size)
                                       : static_cast<SQLULEN>(p.col_size) + 1;
                    if (valid_dbnum(dbnum) && conns[dbnum].is_db2 && size == 32701) size = 32700;
                    p.bound_size = size;
                    p.io_type = parm_dir::in;
                    p.digits = 0;
                    p.ind = need_len ? SQL_LEN_DATA_AT_EXEC(99900) : SQL_DATA_AT_EXEC;
                    SQLLEN ind = p.ind;
                    SQLRETURN rc = bind_parameter(
                        st, i, p, reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(i)), 0);
                    p.ind = ind;
                    if (debug_on)
                        write_debug("SQLSetParms_rebind", std::to_string(i),
                                    std::to_string(p.ctype), std::to_string(p.sql_type),
                                    std::to_string(size));
                    if (!SQL_SUCCEEDED(rc)) {
                        result = SqlErrMsg(dbnum, h,
                                           "SQLSetParms:" + std::to_string(i) + ":" +
                                               std::to_string(p.sql_type) + ":" +
                                               std::to_string(size) + ":" + std::to_string(p.ind),
                                           true, nullptr, &st.diag);
                        break;
                    }
                    p.cls = parm_class::unbound;
                }
                p.ind = need_len ? SQL_LEN_DATA_AT_EXEC(99900) : SQL_DATA_AT_EXEC;
                continue;
            }
            if (is_number_class(p.cls)) {
                double special = 0;
                if (!is_numeric_text(value) &&
                    !(is_float_class(p.cls) && float_special(value, special))) {
                    result =
                        "Value '" + value + "' for column " + std::to_string(i) + " is not numeric";
                    break;
                }
                put_number(p, value);
                if (rebind_bytes) {
                    const SQLLEN ind = p.ind;
                    SQLRETURN rc = bind_parameter(st, i, p, number_field(p), 0);
                    p.ind = ind;
                    if (!SQL_SUCCEEDED(rc)) {
                        result = SqlErrMsg(dbnum, h, "SQLSetParms:" + std::to_string(i), true,
                                           nullptr, &st.diag);
                        break;
                    }
                }
                continue;
            }
            if (char_class && given.number.what != native_value::kind::none && !given.binary) {
                SQLRETURN rc = bind_native_number(st, i, p, given.number, value);
                p.ind = 8;
                // A character value after it binds again, as after a file.
                if (p.cls == parm_class::unbound) p.cls = char_class_of(p.ctype);
                if (!SQL_SUCCEEDED(rc)) {
                    result = SqlErrMsg(dbnum, h, "SQLSetParms:" + std::to_string(i), true, nullptr,
                                       &st.diag);
                    break;
                }
                continue;
            }
            if (char_class) {
                // A parameter last bound for file data takes an ordinary value
                // again as a character value, so no earlier file is resent.
                // SQLite's driver takes the length of a SQL_C_BINARY value
                // when it is bound, not from the indicator at execution: a
                // later value would be cut or padded to the first one's
                // length. Each binary value is bound anew there.
                bool rebind = p.cls == parm_class::unbound || rebind_bytes || p.as_number ||
                              (p.ctype == SQL_C_BINARY && driver_is_sqlite(dbnum));
                if (p.as_number) {
                    // The buffer again, cleared whole.
                    p.as_number = false;
                    p.ind = SQL_NULL_DATA;
                }
                // The column's name is made only for a value that holds a NUL.
                if (!given.nul_checked && value.find('\0') != std::string::npos) {
                    result = nul_refusal(dbnum, p.ctype, value, std::to_string(i));
                    if (!result.empty()) break;
                }
                if (p.cls == parm_class::unbound) p.cls = char_class_of(p.ctype);
                p.from_file = false;
                SQLLEN len = static_cast<SQLLEN>(p.buf.empty() ? 0 : p.buf.size() - 1);
                std::string scratch;
                const std::string& sent = sendable_text(st, p, value, scratch);
                // Bound where it stands only when it stands in the caller's
                // values (a file's content read above does not outlive this
                // pass).
                SQLRETURN rc = bind_char_value(
                    st, i, p, sent, len, rebind, st.values_stay && &sent == &given.text,
                    sent.size() >= in_place_from && driver_passes_utf8(st));
                if (!SQL_SUCCEEDED(rc)) {
                    result = SqlErrMsg(dbnum, h, "SQLSetParms:" + std::to_string(i), true, nullptr,
                                       &st.diag);
                    break;
                }
            }
        } catch (const std::exception& e) {
            result = e.what();
            if (debug_on)
                write_debug("SQLSetParms_error: " + result, std::to_string(count),
                            parm_class_code(p.cls), std::to_string(value.size()),
                            left_chars(value, 100));
        }
    }
    if (debug_on) {
        std::string line;
        for (int i = 1; i <= count && static_cast<size_t>(i) < st.params.size(); ++i) {
            const param_binding& p = st.params[static_cast<size_t>(i)];
            std::string v =
                static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)].text : "";
            line += std::to_string(i) + "=" + parm_class_code(p.cls) + "=" + left_chars(v, 20) +
                    "(" + std::to_string(p.ind) + ")+";
        }
        write_debug("SQLSetParms", line);
    }
    return result;
}

void get_output_parms(const statement& st, parm_list& parms, int count) {
    for (int i = 1; i <= count && static_cast<size_t>(i) < parms.size(); ++i) {
        proc_parm_rec& pp = parms[static_cast<size_t>(i)];
        if (pp.io_type != parm_dir::out && pp.io_type != parm_dir::in_out &&
            pp.io_type != parm_dir::return_value)
            continue;
        if (static_cast<size_t>(i) >= st.params.size()) continue;
        const param_binding& p = st.params[static_cast<size_t>(i)];
        pp.is_null = p.ind == SQL_NULL_DATA;
        if (p.ind < 0) {
            pp.value = "(null)";
            continue;
        }
        if (p.cls == parm_class::i32) {
            pp.value = std::to_string(p.lval);
        } else if (p.cls == parm_class::i16) {
            pp.value = std::to_string(p.sval);
        } else if (p.cls == parm_class::f32) {
            pp.value = format_general(p.rval, 7);
        } else if (p.cls == parm_class::f64) {
            pp.value = format_general(p.dval, 15);
        } else if (p.ind < 1) {
            pp.value.clear();
        } else if (p.cls == parm_class::text || p.cls == parm_class::wide_text) {
            size_t n = std::min(static_cast<size_t>(p.ind), p.buf.size());
            if (p.cls == parm_class::wide_text)
                pp.value =
                    odbc_detail::from_utf16(reinterpret_cast<const char16_t*>(p.buf.data()), n / 2);
            else
                pp.value.assign(p.buf.data(), n);
        }
    }
}

}  // namespace vyx
