#include "odbc/fetch.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/utf8.h"
#include "odbc/diag.h"
#include "odbc/exact_values.h"
#include "odbc/long_data.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/odbc_text.h"
#include "odbc/parameters.h"
#include "odbc/result_buffers.h"
#include "odbc/row_text.h"
#include "odbc/transactions.h"
#include "odbc/type_codes.h"
#include "odbc/value_text.h"
#include "odbc/wide_text.h"

namespace vyx {
namespace {

// A driver's text of an integer ("-12", "0"; no sign but a minus, no
// leading zero, within 64 bits), SQLite's among them, read into n.
bool plain_integer(std::string_view v, long long& n) {
    const std::size_t digits = !v.empty() && v[0] == '-' ? 1 : 0;
    if (v.size() == digits || (v[digits] == '0' && v.size() > digits + 1)) return false;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    return ec == std::errc{} && end == v.data() + v.size();
}

void int_text(std::string& out, long long v) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.assign(buf, res.ptr);
}

// What the conversion of a row needs to know of its database, read once a
// row rather than once a value.
struct row_dbms {
    explicit row_dbms(std::string_view dbms)
        : vertica(dbms == "VE"), hana(dbms == "H"), sql_server(dbms == "M") {}
    bool vertica, hana, sql_server;
};

// How binary values become text: the option, hexadecimal for values that
// go into SQL, or the bytes' characters where the caller asks for them.
int binary_mode(const fetch_options& o) {
    return o.binary_hex ? 1 : o.binary_text ? 0 : o.bin_display;
}

// The text of a bound character column; its length in bytes of the buffer.
void char_text(std::string& out, const column_binding& col, bool wide, const row_dbms& dbms) {
    SQLLEN n = col.ind;
    SQLLEN cap = static_cast<SQLLEN>(col.buf.size()) - 5 - (wide ? 2 : 1);
    const bool cut = n == SQL_NO_TOTAL || n > cap;  // a value longer than its buffer
    if (cut) n = cap;
    if (n == 0 && dbms.vertica)
        n = static_cast<SQLLEN>(wide ? nul_pos_wide(col.buf.data(), col.buf.size())
                                     : nul_pos_ansi(col.buf.data(), col.buf.size()));
    if (n <= 0) {
        out.clear();
        return;
    }
    if (wide)
        out = odbc_detail::from_utf16(reinterpret_cast<const char16_t*>(col.buf.data()),
                                      static_cast<size_t>(n) / 2);
    else
        out.assign(col.buf.data(), static_cast<size_t>(n));
    // A cut UTF-8 value ends with a whole character. MariaDB's driver fills
    // the whole buffer of a value longer than it, without a terminating NUL.
    if (cut && !wide) out.resize(odbc_detail::whole_utf8_prefix(out));
    if (dbms.hana)
        for (char& c : out)
            if (c == '\0') c = ' ';
}

// A bound value longer than its buffer: a driver that does not enforce the
// declared size (SQLite's) can hold more than the column's size says. Read
// it again with SQLGetData where the driver allows that for bound columns,
// up to the longest value kept. False when the value stays as bound.
bool refetch_long_value(int dbnum, statement& st, int i, const column_binding& col, bool wide,
                        const fetch_options& o, const hex_form& form, std::string& out, bool* cut,
                        std::string* whole) {
    if (!(conns[dbnum].getdata_ext & SQL_GD_BOUND)) return false;
    SQLLEN term = col.kind == col_kind::binary ? 0 : wide ? 2 : 1;
    SQLLEN per_char = col.kind == col_kind::binary ? 1 : wide ? 2 : 4;
    SQLLEN limit = static_cast<SQLLEN>(col.max_len) * per_char;
    SQLLEN want = col.ind == SQL_NO_TOTAL ? limit : std::min(col.ind, limit);
    // A statement that must see long values whole takes the value in
    // pieces to its end: SQLite's driver describes BLOB as BINARY(255)
    // whatever the value holds.
    if (col.whole) want = col.ind == SQL_NO_TOTAL ? 65536 : col.ind;
    std::vector<char> buf(static_cast<size_t>(want + term), '\0');
    SQLLEN ind = 0;
    SQLSMALLINT ctype = col.kind == col_kind::binary ? SQL_C_BINARY
                        : wide                       ? SQL_C_WCHAR
                                                     : SQL_C_CHAR;
    SQLRETURN rc = SQLGetData(st.handle(), static_cast<SQLUSMALLINT>(i), ctype, buf.data(),
                              static_cast<SQLLEN>(buf.size()), &ind);
    ++st.counts.getdata_calls;
    if (!SQL_SUCCEEDED(rc) || ind == SQL_NULL_DATA) return false;
    SQLLEN n = ind == SQL_NO_TOTAL || ind > want ? want : ind;
    if (col.whole) {
        std::vector<char> piece(65536 + static_cast<size_t>(term));
        buf.resize(static_cast<size_t>(n));
        while (rc == SQL_SUCCESS_WITH_INFO) {
            rc = SQLGetData(st.handle(), static_cast<SQLUSMALLINT>(i), ctype, piece.data(),
                            static_cast<SQLLEN>(piece.size()), &ind);
            ++st.counts.getdata_calls;
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) return false;
            const SQLLEN room = static_cast<SQLLEN>(piece.size()) - term;
            const SQLLEN got = ind == SQL_NO_TOTAL || ind > room ? room : ind;
            buf.insert(buf.end(), piece.begin(), piece.begin() + got);
        }
        n = static_cast<SQLLEN>(buf.size());
    }
    if (col.kind == col_kind::binary) {
        out = col_bytes_to_text(buf.data(), static_cast<size_t>(n), binary_mode(o),
                                o.raw_bits || o.raw_bytes, o.ebcdic, form, cut, whole);
    } else if (wide) {
        out = odbc_detail::from_utf16(reinterpret_cast<const char16_t*>(buf.data()),
                                      static_cast<size_t>(n) / 2);
    } else {
        out.assign(buf.data(), static_cast<size_t>(n));
        out.resize(odbc_detail::whole_utf8_prefix(out));
    }
    if (col.kind != col_kind::binary && !col.whole)
        out = left_chars(out, static_cast<size_t>(col.max_len));
    return true;
}

bool truncated(const column_binding& col, bool wide) {
    SQLLEN cap = static_cast<SQLLEN>(col.buf.size()) - 5 -
                 (col.kind == col_kind::binary ? 0
                  : wide                       ? 2
                                               : 1);
    return col.ind == SQL_NO_TOTAL || col.ind > cap;
}

// The value of an unbound or file column, read with get_column_value. Returns a
// fetch_status.
int get_unbound(int dbnum, statement& st, int i, const fetch_options& o, std::string& v,
                value_kind& kind, std::string& err_text, bool& wrote_file) {
    column_binding& col = st.cols[static_cast<size_t>(i)];
    bool to_file = col.kind == col_kind::file;
    if (to_file && st.counts.rows_fetched == 1 && !batch_mode && !o.lob_folder.empty() &&
        !check_create_dir(o.lob_folder)) {
        err_text = "Directory " + o.lob_folder + " does not exist";
        return fetch_failed;
    }
    getone_options g;
    g.sql_form = o.sql_form;
    g.lengths = o.lengths;
    g.to_file = to_file;
    g.in_memory_most = to_file ? o.texts_in_memory_most : 0;
    g.whole_value = o.whole_values;
    g.raw = !to_file && (o.raw_bits || (o.raw_bytes && is_binary_type(col.bound_type)));
    // A long value kept in memory keeps its trailing blanks (a text of one
    // blank is not the empty text), unless the caller trims them.
    g.rtrim = o.rtrim;
    g.ebcdic = !to_file && o.ebcdic;
    g.display = o.display;
    g.binary_hex = o.binary_hex;
    g.binary_text = o.binary_text;
    g.bin_display = o.bin_display;
    g.max_column_size = o.max_column_size;
    g.null_text = o.null_text;
    g.unicode = o.unicode;
    g.bind_all_strings = o.bind_all_strings;
    g.dates = o.dates;
    g.read_ahead = o.read_ahead;
    if (to_file) {
        g.folder = o.lob_folder;
        g.ext = o.lob_ext;
        g.prefix = o.lob_prefix;
    }
    std::int16_t type = col.bound_type;
    bool ok = true, was_null = false, in_file = false;
    std::string& whole = st.result.whole[static_cast<size_t>(i)];
    whole.clear();
    v = get_column_value(dbnum, st, i, type, g, ok, &was_null, &whole, &in_file);
    if (!ok) {
        err_text = failure_text(st.diag, v);
        return fetch_failed;
    }
    kind = was_null         ? value_kind::null
           : in_file        ? value_kind::file
           : !whole.empty() ? value_kind::cut
                            : value_kind::text;
    wrote_file |= in_file;
    return fetch_row;
}

// A MariaDB date or timestamp bound as its record (see
// column_binding::record_or_text): true when the record holds the value as
// the driver's text would give it.
bool record_holds_value(const column_binding& col) {
    if (col.ind < 0) return false;
    if (col.kind == col_kind::timestamp) return datetime_record_usual(col.ts);
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = col.date.year;
    ts.month = col.date.month;
    ts.day = col.date.day;
    return datetime_record_usual(ts);
}

// The value of such a column that its record does not hold, read again as
// the driver's text and made the text a date read as text gets. Returns a
// fetch_status.
int record_as_text(int dbnum, statement& st, int i, const fetch_options& o, std::string& v,
                   value_kind& kind, std::string& err_text) {
    const column_binding& col = st.cols[static_cast<size_t>(i)];
    // "4713-01-01 00:00:00.123456+00 BC" is the longest usual text.
    char buf[64] = {};
    SQLLEN ind = 0;
    SQLRETURN rc = SQLGetData(st.handle(), static_cast<SQLUSMALLINT>(i), SQL_C_CHAR, buf,
                              static_cast<SQLLEN>(sizeof buf), &ind);
    ++st.counts.getdata_calls;
    if (!SQL_SUCCEEDED(rc)) {
        err_text = SqlErrMsg(dbnum, st.handle(), "SQLGetData", true, nullptr, &st.diag);
        return fetch_failed;
    }
    if (ind == SQL_NULL_DATA) {
        v = o.null_text;
        kind = value_kind::null;
        return fetch_row;
    }
    v.assign(buf, ind == SQL_NO_TOTAL ? std::strlen(buf)
                                      : std::min(static_cast<size_t>(ind), sizeof buf - 1));
    driver_datetime_text(v, col.kind == col_kind::timestamp, o.sql_form, col.frac_digits,
                         col.cut_chars, dbnum, conns[dbnum].ts_style == "A", o.keep_zones,
                         &o.dates);
    return fetch_row;
}

// A value of a column whose values come marked (statement::values_marked):
// true for a blob, made the text a binary column's value gets (in the
// display form, kind cut where it shows only its first bytes, whole then
// the text of all of them; else kind bytes); an integer
// becomes its digits and gives number (when asked for) its value; a REAL
// becomes SQLite's exact text of it; a text becomes the text. In such
// a column only a REAL's mark makes whole_real: a text spelled as that
// exact text is a text.
bool marked_blob(const statement& st, int i, const fetch_options& o, const hex_form& form,
                 std::string& v, native_value* number, bool& whole_real, value_kind& kind,
                 std::string& whole) {
    if (!st.values_marked(static_cast<size_t>(i))) return false;
    long long n = 0;
    const sqlite_marked what =
        sqlite_marked_value(v, &n, st.unmarked_class(static_cast<size_t>(i)));
    whole_real = what == sqlite_marked::real;
    if (what == sqlite_marked::integer && number) *number = {native_value::kind::integer, n, 0};
    // An infinity has no exact digits (SQLite writes "Inf"): it is a REAL
    // all the same.
    if (whole_real && number && (v == "Inf" || v == "-Inf"))
        *number = {native_value::kind::real, 0,
                   v[0] == '-' ? -std::numeric_limits<double>::infinity()
                               : std::numeric_limits<double>::infinity()};
    if (what != sqlite_marked::blob) return false;
    bool cut = false;
    if (!(o.raw_bits || o.raw_bytes)) {
        const std::string bytes = std::move(v);
        whole.clear();
        v = col_bytes_to_text(bytes.data(), bytes.size(), binary_mode(o), false, o.ebcdic, form,
                              &cut, &whole);
    }
    kind = cut ? value_kind::cut : value_kind::bytes;
    return true;
}

// A long text of a column whose values come marked that went to its file
// holds its mark there (a text holding a NUL, its bytes' hexadecimal
// digits): the file is given the text itself, in the form the file had.
// path: the value's file. "" or why the file could not be rewritten.
std::string unmark_file_text(const statement& st, int i, const std::string& path) {
    if (!st.values_marked(static_cast<size_t>(i))) return "";
    read_outcome f = read_file(path);
    if (!f.ok()) return f.error;
    // A blob of a binary column read with its values' classes (SQLite's
    // declared BLOB) leaves its file as its bytes, as the column's values
    // are read: its mark and digits give the file the blob itself.
    const bool blob = f.text.size() >= 2 && f.text[0] == '\x01' &&
                      std::isxdigit(static_cast<unsigned char>(f.text[1]));
    if (blob && is_binary_type(st.result.cols[static_cast<size_t>(i)].sql_type) &&
        sqlite_marked_value(f.text) == sqlite_marked::blob)
        return write_file(path, f.text, new_file_for::program);
    if (f.text.size() < 2 || f.text[0] != '\x01' || (f.text[1] != 't' && f.text[1] != '\x01'))
        return "";
    if (sqlite_marked_value(f.text) != sqlite_marked::text) return "";
    const std::string bytes = f.is_unicode ? "\xFF\xFE" + utf8_to_utf16le(f.text) : f.text;
    return write_file(path, bytes, new_file_for::program);
}

// The number a column's value read as text stands for exactly, once the
// text is final: a REAL of SQLite read whole (whole_real; the text becomes
// its shortest form, see sqlite_exact_real_text), or an integer's digits
// where the column holds integers (SQLite's integers, an unsigned integer,
// a BIGINT). Any other text leaves number as it is; number is null when
// the caller asks for no numbers. With numbers_only the REAL's text is
// left for later (fetch_options::number_texts_later): v becomes empty.
// With shown (a display, which holds the number beside the text) the text
// is the driver's own of the REAL, 15 digits, as a query read as it was
// written shows it.
void real_number(std::string& v, bool whole_real, native_value* number, bool numbers_only,
                 bool shown) {
    if (!whole_real) return;
    double d = 0;
    if (numbers_only || (shown && number)) {
        if (!sqlite_exact_real(v, d)) return;
        *number = {native_value::kind::real, 0, d};
        if (numbers_only)
            v.clear();
        else
            sqlite_real_driver_text(v, d);
        return;
    }
    if (sqlite_exact_real_text(v, &d) && number) *number = {native_value::kind::real, 0, d};
}
void integer_number(std::string_view v, const column_binding& col, native_value* number) {
    long long n = 0;
    if (number && number->what == native_value::kind::none &&
        (col.text_of == col_kind::i32 || col.bound_type == SQL_BIGINT) && plain_integer(v, n))
        *number = {native_value::kind::integer, n, 0};
}

// Converts the bound and unbound columns of the fetched row into
// st.result. Returns a fetch_status; err_text on failure.
int convert_row(int dbnum, statement& st, int column_count, std::string& err_text,
                const fetch_options& o, bool& wrote_file) {
    const conn_info& conn = conns[dbnum];
    const std::string& dbms = conn.dbms_type;
    const row_dbms flags(dbms);
    const hex_form form = o.display ? display_hex_form(dbnum, o.max_column_size) : hex_form{};
    result_buffers& out = st.result;
    if (out.row.size() <= static_cast<size_t>(column_count) || out.kinds.size() < out.row.size() ||
        out.whole.size() < out.row.size())
        grow_fetch_buffers(out, std::max(column_count, static_cast<int>(out.row.size()) - 1));
    if (o.numbers && o.numbers->size() <= static_cast<size_t>(column_count))
        o.numbers->resize(static_cast<size_t>(column_count) + 1);
    native_value* const numbers = o.numbers ? o.numbers->data() : nullptr;
    const bool exact = o.sql_form || o.exact_floats;
    const bool numbers_only = numbers && o.number_texts_later && exact;
    const bool shown = o.display && !exact;
    for (int i = 1; i <= column_count; ++i) {
        column_binding& col = st.cols[static_cast<size_t>(i)];
        std::string& v = out.row[static_cast<size_t>(i)];
        value_kind& kind = out.kinds[static_cast<size_t>(i)];
        kind = value_kind::text;
        native_value* const number = numbers ? &numbers[i] : nullptr;
        if (number) number->what = native_value::kind::none;
        bool whole_real = static_cast<size_t>(i) < st.reals_in_full.size() &&
                          st.reals_in_full[static_cast<size_t>(i)];
        if (col.kind == col_kind::unbound || col.kind == col_kind::file) {
            int status = get_unbound(dbnum, st, i, o, v, kind, err_text, wrote_file);
            if (status != fetch_row) return status;
            if (kind == value_kind::file && v.rfind(file_value_marker, 0) == 0) {
                err_text = unmark_file_text(st, i, v.substr(file_value_marker.size()));
                if (!err_text.empty()) return fetch_failed;
            }
            if (kind == value_kind::text)
                marked_blob(st, i, o, form, v, number, whole_real, kind,
                            out.whole[static_cast<size_t>(i)]);
            if (kind == value_kind::text) {
                real_number(v, whole_real, number, numbers_only, shown);
                integer_number(v, col, number);
            }
            if (kind == value_kind::text && col.read == exact_read::money)
                plain_money_text(v, col.money);
            if (kind == value_kind::text && col.read == exact_read::uuid) uuid_server_text(v);
            continue;
        }
        if (col.record_or_text && !record_holds_value(col)) {
            int status = record_as_text(dbnum, st, i, o, v, kind, err_text);
            if (status != fetch_row) return status;
            continue;
        }
        if (col.ind < 0 && col.kind != col_kind::error) {
            v = o.null_text;
            kind = value_kind::null;
            continue;
        }
        bool char_value = false;
        switch (col.kind) {
            case col_kind::text:
                if (!(truncated(col, col.wide) && refetch_long_value(dbnum, st, i, col, col.wide, o,
                                                                     form, v, nullptr, nullptr)))
                    char_text(v, col, col.wide, flags);
                if (marked_blob(st, i, o, form, v, number, whole_real, kind,
                                out.whole[static_cast<size_t>(i)]))
                    break;
                real_number(v, whole_real, number, numbers_only, shown);
                // A value that comes as SQLite's literal of it is that literal.
                if (col.text_of == col_kind::f64 &&
                    !(static_cast<size_t>(i) < st.sqlite_literals.size() &&
                      st.sqlite_literals[static_cast<size_t>(i)]))
                    sqlite_real_text(v, o.sql_form || o.exact_floats);
                if (st.sqlite_driver && col.text_of == col_kind::date)
                    sqlite_date_text(v, o.sql_form, dbnum, &o.dates);
                else if (!st.sqlite_driver &&
                         (col.text_of == col_kind::date || col.text_of == col_kind::timestamp))
                    driver_datetime_text(v, col.text_of == col_kind::timestamp, o.sql_form,
                                         col.frac_digits, col.cut_chars, dbnum,
                                         conn.ts_style == "A", o.keep_zones, &o.dates);
                if (o.display && col.shown_scale > 0) pad_to_scale(v, col.shown_scale);
                if (col.read == exact_read::money) plain_money_text(v, col.money);
                if (col.read == exact_read::uuid) uuid_server_text(v);
                char_value = col.text_of == col_kind::unbound;
                break;
            case col_kind::i32:
                if (number) *number = {native_value::kind::integer, col.lval, 0};
                if (numbers_only)
                    v.clear();
                else
                    int_text(v, col.lval);
                break;
            case col_kind::i16:
                if (number) *number = {native_value::kind::integer, col.sval, 0};
                if (numbers_only)
                    v.clear();
                else
                    int_text(v, col.sval);
                break;
            case col_kind::f64:
                if (number) *number = {native_value::kind::real, 0, col.dval};
                if (numbers_only)
                    v.clear();
                else
                    odbc_detail::float_text_to(v, col.dval, 15, exact);
                break;
            case col_kind::f32:
                if (number) *number = {native_value::kind::single, 0, col.rval};
                if (numbers_only)
                    v.clear();
                else
                    odbc_detail::float_text_to(v, col.rval, 7, exact);
                break;
            case col_kind::timestamp:
                v = format_timestamp_rec(col.ts, o.sql_form, col.frac_digits, col.cut_chars, dbnum,
                                         conn.ts_style == "A", &o.dates);
                break;
            case col_kind::date:
                v = format_date_rec(col.date, o.sql_form, dbnum, &o.dates);
                break;
            case col_kind::time:
                v = format_time_rec(col.time, o.sql_form, dbnum, &o.dates);
                break;
            case col_kind::bit: {
                std::string raw;
                char_text(raw, col, col.wide, flags);
                v = odbc_detail::bit_text(raw.data(), raw.size(), o.raw_bits);
                char_value = true;
                break;
            }
            case col_kind::binary: {
                if (col.read == exact_read::bits) {
                    const SQLLEN n = std::min<SQLLEN>(col.ind, static_cast<SQLLEN>(col.buf.size()));
                    v = bit_digits(std::string_view(col.buf.data(), static_cast<size_t>(n)),
                                   col.bit_count);
                    break;
                }
                bool cut = false;
                std::string& whole = out.whole[static_cast<size_t>(i)];
                whole.clear();
                if (!(truncated(col, false) &&
                      refetch_long_value(dbnum, st, i, col, false, o, form, v, &cut, &whole))) {
                    SQLLEN n = std::min<SQLLEN>(col.ind == SQL_NO_TOTAL ? col.buf_len : col.ind,
                                                static_cast<SQLLEN>(col.buf.size()) - 5);
                    v = col_bytes_to_text(col.buf.data(), static_cast<size_t>(n), binary_mode(o),
                                          o.raw_bits || o.raw_bytes, o.ebcdic, form, &cut, &whole);
                }
                if (cut) kind = value_kind::cut;
                break;
            }
            case col_kind::error:
                v = "(can not be displayed due to error)";
                break;
            default:
                v = "(unknown)";
                break;
        }
        if (char_value)
            odbc_detail::finish_char_value(v, col.bound_type, dbms, o.lengths, o.rtrim, o.sql_form);
        if (flags.sql_server && !v.empty() && v.back() == '\0') v.pop_back();
        if (col.kind == col_kind::text) integer_number(v, col, number);
    }
    return fetch_row;
}

// Commits now and then while DB2 holds the locators of long values written
// to files; never inside the user's own transaction.
void db2_lob_commit(int dbnum, const result_counts& counts, bool wrote_file) {
    conn_info& c = conns[dbnum];
    if (!wrote_file || std::string_view(c.dbms_type) != "D" || counts.getdata_calls % 1000 != 0 ||
        c.txn_mode)
        return;
    set_tran_mode(dbnum, "ON", true);
    do_commit(dbnum, true, false);
    set_tran_mode(dbnum, "OFF", true);
}

}  // namespace

fetch_options user_fetch_options() {
    fetch_options o;
    o.null_text = null_text;
    o.bin_display = bin_display;
    o.max_column_size = col_len_limit;
    o.continue_on_error = fetch_err_continue;
    o.unicode = unicode_on;
    o.getdata_all = getdata_all;
    o.bind_all_strings = bind_all_strings;
    o.lob_mode = lob_mode;
    o.dates = user_display_dates();
    o.display_rtrim = rtrim_strings;
    o.display_nul_blank = hex0_as_space;
    o.display_ebcdic = convert_ebcdic;
    o.display_blank_line = blank_line_between_results;
    return o;
}

later_text later_text_of(const statement& st, int column) {
    switch (st.cols[static_cast<size_t>(column)].kind) {
        case col_kind::i32:
        case col_kind::i16:
        case col_kind::f64:
        case col_kind::f32:
            return later_text::bound;
        default:
            return later_text::sqlite_real;
    }
}

void later_number_text(std::string& out, const native_value& number, later_text form) {
    switch (number.what) {
        case native_value::kind::integer:
            int_text(out, number.integer);
            return;
        case native_value::kind::real:
        case native_value::kind::single:
            if (form == later_text::sqlite_real && number.what == native_value::kind::real)
                real_literal_text(out, number.real);
            else
                odbc_detail::float_text_to(
                    out, number.real, number.what == native_value::kind::single ? 7 : 15, true);
            return;
        case native_value::kind::none:
            break;
    }
    out.clear();
}

int fetch_next_row(int dbnum, statement& st, int column_count, std::string& err_text,
                   const wait_ui* ui, const fetch_options& opts) {
    err_text.clear();
    result_counts& counts = st.counts;
    // The fetch and convert times are only reported in the debug trace:
    // the clock is read only then.
    const bool timed = debug_on;
    auto started =
        timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    try {
        if (abort_flag && !opts.read_ahead) {
            abort_flag = false;
            err_text =
                "Query aborted after fetching " + std::to_string(counts.rows_fetched) + " rows";
            return fetch_aborted;
        }
        // EBCDIC data comes only from DB2 for z/OS connections.
        std::optional<fetch_options> adjusted;
        const fetch_options* o = &opts;
        if (opts.ebcdic && conns[dbnum].dbms_type != "3") {
            adjusted = opts;
            adjusted->ebcdic = false;
            o = &*adjusted;
        }
        SQLHSTMT h = st.handle();
        if (!st.first_fetch_done && debug_on)
            write_debug("Fetching", "stmt=" + std::to_string(reinterpret_cast<std::uintptr_t>(h)),
                        "group=1");
        call_result r;
        if (st.row_pending) {
            // fetched ahead by peek_first_row
            st.row_pending = false;
            r.rc = st.pending_rc;
            r.diags = std::move(st.pending_diags);
        } else if (!st.first_fetch_done) {
            // The first fetch may do the query's work: it runs on a worker,
            // and on SQLite's streaming driver an abort cancels it.
            r = run_blocking(st, ui,
                             counts.rows_fetched == 0 ? "fetching first row" : "fetching data",
                             st.sqlite_driver ? abort_mode::cancel : abort_mode::note,
                             [h] { return SQLFetch(h); });
            st.first_fetch_done = true;
        } else {
            r.rc = SQLFetch(h);
        }
        if (st.cancelled && !opts.read_ahead) {
            abort_flag = false;
            err_text = "Query cancelled while fetching data";
            return fetch_aborted;
        }
        auto fetched = started;
        if (timed) {
            fetched = std::chrono::steady_clock::now();
            st.timing.fetch_call_secs += std::chrono::duration<double>(fetched - started).count();
        }
        if (r.rc == SQL_NO_DATA) {
            if (st.options.collect_warnings)
                collect_statement_warnings(dbnum, h, "SQLFetch", st.diag);
            return fetch_end;
        }
        if (!SQL_SUCCEEDED(r.rc)) {
            const diag_list* captured = r.diags.empty() ? nullptr : &r.diags;
            err_text = SqlErrMsg(dbnum, h, "SQLFetch", true, captured, &st.diag);
            if (sqlstate_is(st.diag.sqlstate, "S1010")) {
                err_text = "Query aborted after processing " + std::to_string(counts.rows_fetched) +
                           " rows";
                return r.rc;
            }
            if (!sqlstate_is(st.diag.sqlstate, "01004")) {
                ++counts.fetch_err_total;
                ++counts.fetch_err_run;
                if (counts.fetch_err_total >= 100 || counts.fetch_err_run >= 20 ||
                    !opts.continue_on_error)
                    return r.rc;
                std::vector<std::string>& row = st.result.row;
                if (row.size() <= static_cast<size_t>(column_count))
                    grow_fetch_buffers(st.result, column_count);
                for (int i = 1; i <= column_count; ++i) row[static_cast<size_t>(i)].clear();
                if (column_count >= 1) row[1] = err_text;
                return fetch_error_row;
            }
            err_text.clear();
        }
        counts.fetch_err_run = 0;
        ++counts.rows_fetched;
        show_rows_fetched(ui, counts.rows_fetched);
        if (r.rc == SQL_SUCCESS_WITH_INFO && st.options.collect_warnings)
            collect_statement_warnings(dbnum, h, "SQLFetch2", st.diag);
        if (counts.rows_fetched == 1 && st.options.cancel_window && odbc_hooks().cancel_hideform)
            odbc_hooks().cancel_hideform();
        bool wrote_file = false;
        int status = convert_row(dbnum, st, column_count, err_text, *o, wrote_file);
        if (status != fetch_row) return status;
        db2_lob_commit(dbnum, counts, wrote_file);
        if (timed) st.timing.convert_secs += secs_since(fetched);
        return fetch_row;
    } catch (const std::exception& e) {
        if (!opts.read_ahead) report_error("SQLFetchOne", e);
        err_text = e.what();
        return fetch_failed;
    }
}

void show_rows_fetched(const wait_ui* ui, std::int64_t rows) {
    if (rows < 1000 || rows % 1000 != 0 || batch_mode || !ui || !ui->status) return;
    current_host().set_status("Fetching data - " + std::to_string(rows) +
                              " rows fetched so far. Click on Abort (or hit Esc) to cancel.");
    fetch_progress_shown = true;
}

void end_rows_fetched() {
    if (!fetch_progress_shown) return;
    fetch_progress_shown = false;
    current_host().set_status("");
}

namespace {

// SQLite's text of a REAL ("3.0", "1.0e+20", "Inf"): SQLite writes a REAL
// always with a point or an exponent.
bool sqlite_real_value(std::string_view v) {
    if (v == "Inf" || v == "-Inf") return true;
    const std::size_t first = !v.empty() && v[0] == '-' ? 1 : 0;
    if (v.size() <= first || v[first] < '0' || v[first] > '9') return false;
    if (v.find_first_of(".e") == std::string_view::npos) return false;
    double d = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    return ec == std::errc{} && end == v.data() + v.size();
}

}  // namespace

void peek_first_row(int dbnum, statement& st, const wait_ui* ui) {
    (void)dbnum;
    if (!st.value_typed || st.first_fetch_done || st.row_pending) return;
    SQLHSTMT h = st.handle();
    const auto started = std::chrono::steady_clock::now();
    call_result r =
        run_blocking(st, ui, "fetching first row", abort_mode::cancel, [h] { return SQLFetch(h); });
    st.pending_fetch_time = std::chrono::steady_clock::now() - started;
    st.first_fetch_done = true;
    st.row_pending = true;
    st.pending_rc = r.rc;
    st.pending_diags = std::move(r.diags);
    if (!SQL_SUCCEEDED(r.rc) || st.cancelled) return;
    for (std::size_t i = 1; i < st.cols.size() && i < st.result.cols.size(); ++i) {
        column_binding& col = st.cols[i];
        if (!col.typed_by_value || col.kind != col_kind::text || col.wide || col.ind < 0 ||
            truncated(col, false))
            continue;
        std::string_view v(col.buf.data(), static_cast<std::size_t>(col.ind));
        // An integer or a REAL of a column whose values come marked is
        // typed by its text (see sqlite_marked_value).
        if (i < st.blobs_marked.size() && st.blobs_marked[i] && v.size() > 2 && v[0] == '\x01' &&
            (v[1] == 'i' || v[1] == 'r'))
            v.remove_prefix(2);
        result_col& rc = st.result.cols[i];
        long long n = 0;
        if (plain_integer(v, n)) {
            rc.sql_type = SQL_BIGINT;
            rc.col_size = 19;
            col.text_of = col_kind::i32;
        } else if (sqlite_real_value(v)) {
            rc.sql_type = SQL_DOUBLE;
            rc.col_size = 15;
            col.text_of = col_kind::f64;
        }
    }
}

std::chrono::steady_clock::time_point fetch_clock_start(const statement& st) {
    const auto now = std::chrono::steady_clock::now();
    return st.row_pending ? now - st.pending_fetch_time : now;
}

bool get_more_results(int dbnum, statement& st) {
    // MariaDB Connector/ODBC crashes in SQLMoreResults after a compound
    // statement it took for several (mariadb_more_results_safe).
    if (st.first_result_only) return false;
    if (debug_on) write_debug("SQLMoreResults");
    SQLHSTMT h = st.handle();
    SQLRETURN rc = retry_busy([h] { return SQLMoreResults(h); }, std::chrono::milliseconds(10));
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
        if (rc == SQL_SUCCESS && debug_on) write_debug("SQLMoreResults", "Another result-set");
        if (rc == SQL_SUCCESS_WITH_INFO)
            collect_statement_warnings(dbnum, h, "SQLMoreResults", st.diag);
        st.first_fetch_done = false;
        st.row_pending = false;
        return true;
    }
    if (rc == SQL_NO_DATA) return false;
    collect_statement_warnings(dbnum, h, "SQLMoreResults", st.diag);
    SqlErrMsg(dbnum, h, "SQLMoreResults", true, nullptr, &st.diag);
    forget_error(st.diag);
    return false;
}

}  // namespace vyx
