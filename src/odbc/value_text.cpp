/*
 * Turns database values into text and back: date and time records, driver texts, SQLite's marked
 * values, binary columns and floating-point numbers. Dates are written through format_date_parts,
 * which runs a format compiled once per thread, apart from a direct path for the ISO form. The
 * sql_form flag picks the connection's literal formats over the user's display formats. The conv_
 * functions read text into records and pass these to the same formatters. Shared state is the
 * conns table, the global display formats and decimal_comma, which are read here and not written.
 */
#include "odbc/value_text.h"

#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "odbc/odbc_text.h"
#include "sqltext/sqlite_reals.h"

namespace vyx {
namespace {

const char* const month_names[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

// The connection's literal formats; a connection not signed on uses the
// ISO forms.
const std::string iso_date = "yyyy-mm-dd", iso_time = "hh:nn:ss", blank = " ";
const std::string& conn_date_fmt(int dbnum) {
    return valid_dbnum(dbnum) && !conns[dbnum].date_fmt.empty() ? conns[dbnum].date_fmt : iso_date;
}
const std::string& conn_time_fmt(int dbnum) {
    return valid_dbnum(dbnum) && !conns[dbnum].time_fmt.empty() ? conns[dbnum].time_fmt : iso_time;
}
const std::string& conn_datetime_sep(int dbnum) {
    return valid_dbnum(dbnum) && !conns[dbnum].datetime_sep.empty() ? conns[dbnum].datetime_sep
                                                                    : blank;
}
// With shown given, the caller's own pair of formats replaces the globals; the returned reference
// points into whichever was picked and lasts only as long as that string.
const std::string& display_date_fmt(const display_dates* shown = nullptr) {
    const std::string& f = shown ? shown->date : date_format;
    return f.empty() ? iso_date : f;
}
const std::string& display_time_fmt(const display_dates* shown = nullptr) {
    const std::string& f = shown ? shown->time : time_format;
    return f.empty() ? iso_time : f;
}
std::string conn_dbms(int dbnum) {
    return valid_dbnum(dbnum) ? conns[dbnum].dbms_type : "";
}

// Writes the digits backwards from the end of buf, pads with zeros to width and sets the sign
// last, so -5 at width 2 is -05. Width is a minimum: 123 at width 2 stays 123.
void append_num(std::string& out, int value, int width) {
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = end;
    unsigned v = static_cast<unsigned>(value < 0 ? -value : value);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (end - p < width) *--p = '0';
    if (value < 0) *--p = '-';
    out.append(p, end);
}

bool valid_date(int y, int m, int d) {
    // February counts 29 days here and the leap rule then refuses the 29th in other years: 1900
    // fails, 2000 passes. Year 0 is accepted, unlike in read_datetime.
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 0 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

bool valid_time(int h, int mi, int s) {
    // Wider than a clock's range: hour 24 and seconds 60 and 61 pass, where read_datetime stops at
    // 23 and 59.
    return h >= 0 && h <= 24 && mi >= 0 && mi <= 59 && s >= 0 && s <= 61;
}

// Two digits of text at the 1-based position of code in format, as a number.
int field_at(const std::string& text, size_t pos, size_t len) {
    return static_cast<int>(val_int(mid(text, pos + 1, len)));
}

// Month 1-12 of an English month abbreviation, 0 when none.
int month_from_name(const std::string& abbrev) {
    for (int i = 0; i < 12; ++i)
        if (iequals(abbrev, std::string(month_names[i]).substr(0, 3))) return i + 1;
    return 0;
}

std::string hour_24(std::string text, int hour) {
    if (hour == 24 && text.size() >= 2) text.replace(0, 2, "24");
    return text;
}

}  // namespace

namespace {

// A date format read once into its parts.
enum class date_part {
    text,
    // The digit in a name from here on is the least number of digits written: for March m2 gives
    // 03 and m1 gives 3. y2 takes the year modulo 100.
    y4,
    y2,
    month_name,
    month_abbr,
    m2,
    m1,
    d2,
    d1,
    h2,
    h1,
    n2,
    n1,
    s2,
    s1
};
struct format_piece {
    date_part part;
    std::string text;
};
using compiled_format = std::vector<format_piece>;

compiled_format compile_format(const std::string& format) {
    // Longer codes stand before their own prefixes, since the first match wins: with yy ahead of
    // yyyy a four-digit year would be read as two short ones. Minutes are n because m is the
    // month.
    static const std::pair<const char*, date_part> codes[] = {
        {"yyyy", date_part::y4},        {"yy", date_part::y2}, {"mmmm", date_part::month_name},
        {"mmm", date_part::month_abbr}, {"mm", date_part::m2}, {"m", date_part::m1},
        {"dd", date_part::d2},          {"d", date_part::d1},  {"hh", date_part::h2},
        {"h", date_part::h1},           {"nn", date_part::n2}, {"n", date_part::n1},
        {"ss", date_part::s2},          {"s", date_part::s1},
    };
    compiled_format out;
    for (size_t i = 0; i < format.size();) {
        bool matched = false;
        for (const auto& [code, part] : codes) {
            size_t n = std::char_traits<char>::length(code);
            if (i + n <= format.size() && iequals(format.substr(i, n), code)) {
                out.push_back({part, ""});
                i += n;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // Neighbouring characters outside the codes gather in one text piece: dd.mm.yyyy becomes
        // d2, a point, m2, a point, y4.
        if (out.empty() || out.back().part != date_part::text) out.push_back({date_part::text, ""});
        out.back().text += format[i++];
    }
    return out;
}

// The compiled form of a format; the few formats in use stay compiled, for
// each thread apart: the sides of a compare format their rows on threads of
// their own.
const compiled_format& compiled(const std::string& format) {
    thread_local std::vector<std::pair<std::string, compiled_format>> cache;
    for (const auto& entry : cache)
        if (entry.first == format) return entry.second;
    // At eight formats the one added first goes. Erasing and adding both move entries, so a
    // returned reference holds only until the next call with a new format; format_date_parts
    // finishes its loop without such a call.
    if (cache.size() >= 8) cache.erase(cache.begin());
    cache.emplace_back(format, compile_format(format));
    return cache.back().second;
}

}  // namespace

// Writes the parts as given, without a range check; that is up to the callers, which pass fillers
// for parts a format does not use, such as 2000-01-01 with a time format. A month outside 1 to 12
// yields an empty name instead of reading past month_names.
std::string format_date_parts(const std::string& format, int y, int mo, int d, int h, int mi,
                              int s) {
    std::string out;
    out.reserve(format.size() + 4);
    for (const format_piece& p : compiled(format)) {
        switch (p.part) {
            case date_part::text:
                out += p.text;
                break;
            case date_part::y4:
                append_num(out, y, 4);
                break;
            case date_part::y2:
                append_num(out, y % 100, 2);
                break;
            case date_part::month_name:
                out += mo >= 1 && mo <= 12 ? month_names[mo - 1] : "";
                break;
            case date_part::month_abbr:
                out += mo >= 1 && mo <= 12 ? std::string(month_names[mo - 1], 3) : "";
                break;
            case date_part::m2:
                append_num(out, mo, 2);
                break;
            case date_part::m1:
                append_num(out, mo, 1);
                break;
            case date_part::d2:
                append_num(out, d, 2);
                break;
            case date_part::d1:
                append_num(out, d, 1);
                break;
            case date_part::h2:
                append_num(out, h, 2);
                break;
            case date_part::h1:
                append_num(out, h, 1);
                break;
            case date_part::n2:
                append_num(out, mi, 2);
                break;
            case date_part::n1:
                append_num(out, mi, 1);
                break;
            case date_part::s2:
                append_num(out, s, 2);
                break;
            case date_part::s1:
                append_num(out, s, 1);
                break;
        }
    }
    return out;
}

std::string fix_short_year(const std::string& text, const std::string& format, int year) {
    size_t pos = to_lower(format).find("yyyy");
    if (pos == std::string::npos || pos + 4 > text.size()) return text;
    std::string out = text;
    std::string digits;
    append_num(digits, year, 4);
    out.replace(pos, 4, digits);
    return out;
}

display_dates user_display_dates() {
    return {date_format, time_format};
}

std::string format_date_rec(const SQL_DATE_STRUCT& d, bool sql_form, int dbnum,
                            const display_dates* shown) {
    // An impossible date comes back as a message, not as an empty text: 2023-2-30 gives Invalid
    // date 2023-2-30. The test also keeps each part within the digits that the direct form below
    // writes.
    if (!valid_date(d.year, d.month, d.day))
        return "Invalid date " + std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
               std::to_string(d.day);
    const std::string& fmt = sql_form ? conn_date_fmt(dbnum) : display_date_fmt(shown);
    if (fmt == iso_date) {
        // The usual format, written directly.
        char buf[10] = {char('0' + d.year / 1000 % 10),
                        char('0' + d.year / 100 % 10),
                        char('0' + d.year / 10 % 10),
                        char('0' + d.year % 10),
                        '-',
                        char('0' + d.month / 10),
                        char('0' + d.month % 10),
                        '-',
                        char('0' + d.day / 10),
                        char('0' + d.day % 10)};
        return std::string(buf, sizeof buf);
    }
    std::string text = format_date_parts(fmt, d.year, d.month, d.day, 0, 0, 0);
    return d.year < 100 ? fix_short_year(text, fmt, d.year) : text;
}

namespace {

// "-12.50": at most 15 significant digits and a size that the general format
// writes without an exponent, so the text's digits are what it would write.
bool plain_decimal(std::string_view v) {
    std::size_t i = !v.empty() && v[0] == '-' ? 1 : 0;
    const std::size_t int_start = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    const std::size_t int_digits = i - int_start;
    if (int_digits == 0 || int_digits > 15 || (int_digits > 1 && v[int_start] == '0')) return false;
    std::size_t frac_digits = 0, leading_zeros = 0;
    if (i < v.size()) {
        if (v[i] != '.') return false;
        for (++i; i < v.size(); ++i, ++frac_digits) {
            if (v[i] < '0' || v[i] > '9') return false;
            if (leading_zeros == frac_digits && v[i] == '0') ++leading_zeros;
        }
        if (frac_digits == 0) return false;
    }
    const bool int_zero = int_digits == 1 && v[int_start] == '0';
    // The general format turns to an exponent below 0.0001: 0.0001 has three zeros after the point
    // and passes, 0.00001 has four and is refused. A fraction of zeros alone is just 0 and passes.
    if (int_zero && leading_zeros < frac_digits && leading_zeros >= 4) return false;  // 1E-05
    const std::size_t significant =
        int_zero ? frac_digits - leading_zeros : int_digits + frac_digits;
    return significant <= 15;
}

}  // namespace

// Reads the numbers after the first parenthesis: DECIMAL(10,2) gives 10 and 2, VARCHAR(50) gives
// 50 and 0. A type without a parenthesis, or with a word inside it, gives zeros.
void declared_size(const std::string& type_name, std::int32_t& precision, int& scale) {
    precision = 0;
    scale = 0;
    const std::size_t open = type_name.find('(');
    if (open == std::string::npos) return;
    std::size_t i = open + 1;
    // Each call moves the shared i on, so precision has to be read before the comma is looked for.
    // The cap applied at each digit keeps n small enough that a long run of digits cannot overflow
    // it or the 32-bit precision.
    const auto number = [&type_name, &i] {
        while (i < type_name.size() && type_name[i] == ' ') ++i;
        std::int64_t n = 0;
        for (; i < type_name.size() && type_name[i] >= '0' && type_name[i] <= '9'; ++i)
            n = std::min<std::int64_t>(n * 10 + (type_name[i] - '0'), 1000000000);
        while (i < type_name.size() && type_name[i] == ' ') ++i;
        return n;
    };
    precision = static_cast<std::int32_t>(number());
    if (i < type_name.size() && type_name[i] == ',') {
        ++i;
        scale = static_cast<int>(std::min<std::int64_t>(number(), 1000));
    }
}

int declared_scale(const std::string& type_name) {
    std::int32_t precision = 0;
    int scale = 0;
    declared_size(type_name, precision, scale);
    return scale;
}

// Adds zeros up to the declared scale and cuts nothing: at scale 2, 12.5 becomes 12.50, 12 becomes
// 12.00 and 1.234 stays. Text with anything else behind the number, such as an exponent, is left
// unchanged.
void pad_to_scale(std::string& value, int scale) {
    std::size_t i = !value.empty() && (value[0] == '-' || value[0] == '+') ? 1 : 0;
    const std::size_t int_start = i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i;
    if (i == int_start) return;
    std::size_t decimals = 0;
    if (i < value.size() && value[i] == '.') {
        const std::size_t point = i++;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i;
        decimals = i - point - 1;
    } else if (i == value.size()) {
        value += '.';
    }
    if (i != value.size() && !(i + 1 == value.size() && value.back() == '.')) return;
    if (decimals < static_cast<std::size_t>(scale))
        value.append(static_cast<std::size_t>(scale) - decimals, '0');
}

namespace {

// SQLite's driver gives a REAL as its 15 significant digits: the largest
// doubles (1.7976931348623157e308) come as 1.79769313486232e+308, past the
// largest double, which reads back as infinity. Such a text stands for the
// largest double of its sign, written so that it reads back as that.
void sqlite_real_past_largest(std::string& value) {
    // Out of range also means too small, which reads back as 0 or a
    // denormal: only a text with a large exponent is past the largest. The
    // exponent is looked for first: reading the number costs more, and
    // most values have none.
    const std::size_t e = value.find_first_of("eE");
    if (e == std::string::npos || value.find('-', e) != std::string::npos) return;
    // Skipping the sign leaves begin as the record of it: still at the start of the text means
    // positive, which picks the largest double below, else its negative.
    const char* begin = value.data() + (!value.empty() && value[0] == '-' ? 1 : 0);
    double d = 0;
    const auto [end, ec] = std::from_chars(begin, value.data() + value.size(), d);
    if (ec != std::errc::result_out_of_range || end != value.data() + value.size()) return;
    format_round_trip_to(value,
                         begin == value.data() ? std::numeric_limits<double>::max()
                                               : -std::numeric_limits<double>::max(),
                         false);
}

}  // namespace

// In SQL form only a value past the largest double changes. For display the number takes its
// general form with 15 digits, and plain_decimal texts are trimmed in place without being read:
// 12.50 becomes 12.5, 3.00 becomes 3. Text that is not wholly a number stays.
void sqlite_real_text(std::string& value, bool sql_form) {
    sqlite_real_past_largest(value);
    if (sql_form) return;
    if (plain_decimal(value)) {
        const std::size_t point = value.find('.');
        if (point != std::string::npos) {
            // Runs only when a point exists, so the zeros of 100 survive. For 3.00 the point goes
            // too, and the size is then no longer past point, which keeps the comma from being
            // written outside the text.
            value.erase(value.find_last_not_of('0') + 1);
            if (value.back() == '.') value.pop_back();
            if (decimal_comma && value.size() > point) value[point] = ',';
        }
        if (value == "-0") value = "0";
        return;
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), d);
    if (ec != std::errc{} || end != value.data() + value.size()) return;
    format_general_to(value, d, 15);
}

bool sqlite_exact_real(std::string_view value, double& number) {
    // "-d.dddddddddddddddddddde+dd": up to 20 decimals (a long value read
    // with SQLGetData comes with its trailing zeros dropped) and an
    // exponent of two or three digits.
    const std::size_t first = !value.empty() && value[0] == '-' ? 1 : 0;
    const std::size_t e = value.find('e');
    // With no sign, e may stand from index 3, one decimal, to index 22, twenty decimals. The size
    // bounds then leave the sign and two or three exponent digits after e: 2.5e+00 passes, 2.5e+0
    // and 25e+00 fail and leave number alone.
    if (e == std::string_view::npos || e < first + 3 || e > first + 22 || value.size() < e + 4 ||
        value.size() > e + 5 || value[first + 1] != '.' ||
        (value[e + 1] != '+' && value[e + 1] != '-'))
        return false;
    double d = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), d);
    if (ec != std::errc{} || end != value.data() + value.size()) return false;
    number = d;
    return true;
}

void real_literal_text(std::string& out, double number) {
    char buf[48];
    std::to_chars_result res;
    sqlite_decimal_text(buf, sizeof buf, number, false, res);
    out.assign(buf, res.ptr);
    // Without a point or an exponent SQLite would read the literal as an INTEGER, so 5 is written
    // 5.0.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
}

// Writes at most 15 significant digits and makes sure a fraction shows: 5 becomes 5.0, 1e+20
// becomes 1.0e+20, 0.5 stays. Looking for n as well as the point keeps .0 off nan.
void sqlite_real_driver_text(std::string& out, double number) {
    if (std::isinf(number)) {
        out = number < 0 ? "-Inf" : "Inf";
        return;
    }
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::general, 15);
    out.assign(buf, res.ptr);
    if (out.find_first_of(".n") != std::string::npos) return;
    const std::size_t e = out.find('e');
    out.insert(e == std::string::npos ? out.size() : e, ".0");
}

bool sqlite_exact_real_text(std::string& value, double* number) {
    double d = 0;
    if (!sqlite_exact_real(value, d)) return false;
    real_literal_text(value, d);
    if (number) *number = d;
    return true;
}

namespace {

// The number an integer's digits stand for, when they are one.
void integer_of_digits(const std::string& digits, long long* integer) {
    long long n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Written only when all the text is one number within range; otherwise the caller's integer
    // keeps its earlier value.
    if (integer && ec == std::errc{} && end == digits.data() + digits.size()) *integer = n;
}

}  // namespace

// Strips the mark from value in place and returns the kind. Without a leading 01 byte the caller's
// unmarked kind holds. The letters i, r and t cannot be hex digits, so a blob, marked by the byte
// alone before its hex text, is not taken for another kind.
sqlite_marked sqlite_marked_value(std::string& value, long long* integer, sqlite_marked unmarked) {
    if (value.empty() || value[0] != '\x01') {
        if (unmarked == sqlite_marked::integer) integer_of_digits(value, integer);
        return unmarked;
    }
    if (value.size() > 1 && value[1] == '\x01') {
        value.erase(0, 1);
        return sqlite_marked::text;
    }
    if (value.size() > 1 && value[1] == 'i') {
        value.erase(0, 2);
        integer_of_digits(value, integer);
        return sqlite_marked::integer;
    }
    if (value.size() > 1 && value[1] == 'r') {
        value.erase(0, 2);
        return sqlite_marked::real;
    }
    if (value.size() > 1 && value[1] == 't') {
        value = hex_to_str(value.substr(2));
        return sqlite_marked::text;
    }
    value = hex_to_str(value.substr(1));
    return sqlite_marked::blob;
}

// Needs yyyy-mm-dd at the start and drops a time after a blank or T: 2024-02-29 13:45:56 becomes
// 2024-02-29 in the ISO format. Any other shape, or a day not in the calendar, leaves value
// unchanged.
void sqlite_date_text(std::string& value, bool sql_form, int dbnum, const display_dates* shown) {
    int parts[3] = {0, 0, 0};
    const char* p = value.data();
    const char* end = value.data() + value.size();
    for (int n = 0; n < 3; ++n) {
        if (n > 0 && (p == end || *p++ != '-')) return;
        const auto [next, ec] = std::from_chars(p, end, parts[n]);
        // from_chars also takes a minus sign, so -5 would pass the width test as a month;
        // valid_date refuses it afterwards.
        if (ec != std::errc{} || next - p != (n == 0 ? 4 : 2)) return;
        p = next;
    }
    if (p != end && *p != ' ' && *p != 'T') return;
    if (!valid_date(parts[0], parts[1], parts[2])) return;
    // A date alone in the usual format is already its text.
    if (p == end && (sql_form ? conn_date_fmt(dbnum) : display_date_fmt(shown)) == iso_date) return;
    SQL_DATE_STRUCT d{};
    d.year = static_cast<SQLSMALLINT>(parts[0]);
    d.month = static_cast<SQLUSMALLINT>(parts[1]);
    d.day = static_cast<SQLUSMALLINT>(parts[2]);
    value = format_date_rec(d, sql_form, dbnum, shown);
}

namespace {

// Reads digits [p, p + n) as a number; false when one is not a digit.
bool fixed_digits(const char*& p, const char* end, int n, int& out) {
    if (end - p < n) return false;
    out = 0;
    for (int k = 0; k < n; ++k, ++p) {
        if (*p < '0' || *p > '9') return false;
        out = out * 10 + (*p - '0');
    }
    return true;
}

// "yyyy-mm-dd", then for a timestamp " hh:mm:ss" with up to nine decimals,
// and a zone ("+02", "-03:30") that a time-zone aware text ends with. False
// for any other text, and for a year outside 1 to 9999.
// A timestamp's text that ends with its zone ("2024-02-29 13:45:56+05:30"):
// a sign after the time of day.
bool has_zone(std::string_view v) {
    // yyyy-mm-dd hh:mm:ss fills indexes 0 to 18, so starting at 19 keeps the hyphens of the date
    // from counting as a sign.
    return v.size() > 19 && v.find_first_of("+-", 19) != std::string_view::npos;
}

// Reads strictly from left to right and demands that nothing is left over. From the reset of ts
// on, a later failure leaves it partly filled, so it counts only on true. The zone is checked for
// its form but not stored in ts.
bool read_datetime(std::string_view v, bool timestamp, SQL_TIMESTAMP_STRUCT& ts) {
    const char* p = v.data();
    const char* end = p + v.size();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!fixed_digits(p, end, 4, y) || p == end || *p++ != '-' || !fixed_digits(p, end, 2, mo) ||
        p == end || *p++ != '-' || !fixed_digits(p, end, 2, d))
        return false;
    if (y < 1 || !valid_date(y, mo, d)) return false;
    ts = SQL_TIMESTAMP_STRUCT{};
    ts.year = static_cast<SQLSMALLINT>(y);
    ts.month = static_cast<SQLUSMALLINT>(mo);
    ts.day = static_cast<SQLUSMALLINT>(d);
    if (!timestamp) return p == end;
    if (p == end || (*p != ' ' && *p != 'T')) return false;
    ++p;
    if (!fixed_digits(p, end, 2, h) || p == end || *p++ != ':' || !fixed_digits(p, end, 2, mi) ||
        p == end || *p++ != ':' || !fixed_digits(p, end, 2, s))
        return false;
    if (h > 23 || mi > 59 || s > 59) return false;
    ts.hour = static_cast<SQLUSMALLINT>(h);
    ts.minute = static_cast<SQLUSMALLINT>(mi);
    ts.second = static_cast<SQLUSMALLINT>(s);
    if (p != end && *p == '.') {
        ++p;
        // The fraction is in billionths, so the first decimal weighs 100000000: .5 gives 500000000
        // and .123 gives 123000000. A tenth decimal stays unread and fails the final test for the
        // end.
        unsigned scale = 100000000, fraction = 0;
        const char* first = p;
        for (; p != end && *p >= '0' && *p <= '9' && p - first < 9; ++p, scale /= 10)
            fraction += static_cast<unsigned>(*p - '0') * scale;
        if (p == first) return false;
        ts.fraction = fraction;
    }
    if (p != end && (*p == '+' || *p == '-')) {
        ++p;
        int zone_hours = 0, zone_minutes = 0;
        if (!fixed_digits(p, end, 2, zone_hours)) return false;
        if (p != end && *p == ':' && (++p, !fixed_digits(p, end, 2, zone_minutes))) return false;
    }
    return p == end;
}

}  // namespace

// Accepts the same ranges as read_datetime, year 0, hour 24 and second 60 excluded; the time
// fields are unsigned, so upper bounds do.
bool datetime_record_usual(const SQL_TIMESTAMP_STRUCT& ts) {
    return ts.year >= 1 && valid_date(ts.year, ts.month, ts.day) && ts.hour <= 23 &&
           ts.minute <= 59 && ts.second <= 59;
}

// Rewrites a driver's text in place; one that read_datetime refuses stays as it came, apart from
// the PostgreSQL case. The read comes before the zone test, so only a well-formed timestamp is
// judged by its zone. With dd.mm.yyyy on display, the date 2024-02-29 becomes 29.02.2024.
void driver_datetime_text(std::string& value, bool timestamp, bool sql_form, int frac_digits,
                          int cut_chars, int dbnum, bool style, bool keep_zone,
                          const display_dates* shown) {
    // A date in the usual format is already its text, whether or not it
    // reads as a date: it is not read first (an export makes this text for
    // every date it writes).
    if (!timestamp && (sql_form ? conn_date_fmt(dbnum) : display_date_fmt(shown)) == iso_date)
        return;
    SQL_TIMESTAMP_STRUCT ts{};
    if (!read_datetime(value, timestamp, ts)) {
        // psqlODBC gives -infinity as the year 9999 BC, which PostgreSQL
        // cannot hold (its first year is 4713 BC).
        if (timestamp && conn_dbms(dbnum) == "P" && value == "9999-01-01 00:00:00 BC")
            value = "-infinity";
        return;
    }
    // A value with its zone (PostgreSQL's text of a timestamp with time
    // zone) is in the session's zone: without the zone it is what the
    // driver's timestamp record holds, which a grid shows. In SQL form it
    // keeps the zone, the server's text as it stands: a script or a file
    // applied in another zone must give the same instant, not the same
    // wall-clock time; so does a value that goes to another session.
    if (timestamp && (sql_form || keep_zone) && has_zone(value)) return;
    if (!timestamp) {
        const SQL_DATE_STRUCT d{ts.year, ts.month, ts.day};
        value = format_date_rec(d, sql_form, dbnum, shown);
        return;
    }
    value = format_timestamp_rec(ts, sql_form, frac_digits, cut_chars, dbnum, style, shown);
}

std::string format_time_rec(const SQL_TIME_STRUCT& t, bool sql_form, int dbnum,
                            const display_dates* shown) {
    const std::string& fmt = sql_form ? conn_time_fmt(dbnum) : display_time_fmt(shown);
    return hour_24(format_date_parts(fmt, 2000, 1, 1, t.hour, t.minute, t.second), t.hour);
}

// Only the date follows the display format when sql_form is false; the separator and the time come
// from the connection either way. conv_timestamp_text takes frac_digits and cut_chars from
// ts_fraction_layout.
std::string format_timestamp_rec(const SQL_TIMESTAMP_STRUCT& ts, bool sql_form, int frac_digits,
                                 int cut_chars, int dbnum, bool style, const display_dates* shown) {
    if (!valid_date(ts.year, ts.month, ts.day) || !valid_time(ts.hour, ts.minute, ts.second))
        return "Invalid date " + std::to_string(ts.year) + "-" + std::to_string(ts.month) + "-" +
               std::to_string(ts.day);
    const std::string& date_fmt = sql_form ? conn_date_fmt(dbnum) : display_date_fmt(shown);
    std::string text = format_date_parts(date_fmt, ts.year, ts.month, ts.day, 0, 0, 0);
    bool midnight = ts.hour == 0 && ts.minute == 0 && ts.second == 0;
    // Exact midnight is written as the date alone unless style asks for the time: 2024-02-29
    // 00:00:00 gives 2024-02-29.
    if (!midnight || ts.fraction != 0 || style) {
        text += conn_datetime_sep(dbnum);
        text += hour_24(
            format_date_parts(conn_time_fmt(dbnum), 2000, 1, 1, ts.hour, ts.minute, ts.second),
            ts.hour);
        // Zero padding to nine places comes before the cut to frac_digits: a fraction of 5000000
        // at 3 digits is 005000000 and so .005. Without the padding it would read .500.
        if ((style || ts.fraction > 0) && frac_digits > 0) {
            char frac[16];
            bool sqlmx_display = !sql_form && conn_dbms(dbnum) == "H";
            std::snprintf(frac, sizeof frac, sqlmx_display ? "%06u" : "%09u",
                          static_cast<unsigned>(ts.fraction));
            text += '.';
            text += std::string(frac).substr(0, static_cast<size_t>(frac_digits));
        } else if (cut_chars > 0) {
            text.resize(text.size() > static_cast<size_t>(cut_chars)
                            ? text.size() - static_cast<size_t>(cut_chars)
                            : 0);
        }
    }
    return ts.year < 100 ? fix_short_year(text, date_fmt, ts.year) : text;
}

// Tells a date without a time by its length alone, measured on a sample date, 10 for yyyy-mm-dd.
// Values of other lengths stay as they are.
void give_midnight_time(std::string& value, int dbnum) {
    const std::string& date_fmt = conn_date_fmt(dbnum);
    if (value.size() != format_date_parts(date_fmt, 2000, 1, 1, 0, 0, 0).size()) return;
    value += conn_datetime_sep(dbnum);
    value += format_date_parts(conn_time_fmt(dbnum), 2000, 1, 1, 0, 0, 0);
}

// Reads text by the places of the codes in format and writes it anew through format_date_rec. An
// opening quote is taken off with the last character and put back at the end. On failure the text
// returns without its quotes and rec is untouched; empty text is no failure and leaves rec alone
// too.
std::string conv_date_text(const std::string& text, const std::string& format, bool sql_form,
                           bool& failed, SQL_DATE_STRUCT& rec, int dbnum) {
    failed = false;
    if (text.empty()) return "";
    bool quoted = text.front() == '\'';
    std::string t = quoted ? text.substr(1, text.size() >= 2 ? text.size() - 2 : 0) : text;
    size_t py = format.find("yyyy"), pd = format.find("dd"), pmmm = format.find("mmm"),
           pmm = format.find("mm");
    int y = 0, m = 0, d = 0;
    if (py != std::string::npos && pd != std::string::npos && pmm != std::string::npos) {
        y = field_at(t, py, 4);
        d = field_at(t, pd, 2);
        m = pmmm != std::string::npos ? month_from_name(mid(t, pmmm + 1, 3)) : field_at(t, pmm, 2);
    }
    // Also catches a format lacking one of the codes, since the parts then stay 0.
    if (!valid_date(y, m, d)) {
        failed = true;
        return t;
    }
    rec.year = static_cast<SQLSMALLINT>(y);
    rec.month = static_cast<SQLUSMALLINT>(m);
    rec.day = static_cast<SQLUSMALLINT>(d);
    std::string out = format_date_rec(rec, sql_form, dbnum);
    return quoted ? "'" + out + "'" : out;
}

std::string conv_time_text(const std::string& text, const std::string& format, bool sql_form,
                           bool& failed, SQL_TIME_STRUCT& rec, int dbnum) {
    failed = false;
    if (text.empty()) return "";
    bool quoted = text.front() == '\'';
    std::string t = quoted ? text.substr(1, text.size() >= 2 ? text.size() - 2 : 0) : text;
    size_t ph = format.find("hh"), pn = format.find("nn"), ps = format.find("ss");
    if (ph == std::string::npos || pn == std::string::npos) {
        failed = true;
        return t;
    }
    int h = t.size() <= 3 ? 0 : field_at(t, ph, 2);
    // A text that ends early counts as zero from there on: 13:45 under hh:nn:ss gives 13:45:00.
    // Seconds may be absent from the format, hours and minutes may not.
    int mi = pn < t.size() ? field_at(t, pn, 2) : 0;
    int s = ps != std::string::npos && ps < t.size() ? field_at(t, ps, 2) : 0;
    if (!valid_time(h, mi, s)) {
        failed = true;
        return t;
    }
    rec.hour = static_cast<SQLUSMALLINT>(h);
    rec.minute = static_cast<SQLUSMALLINT>(mi);
    rec.second = static_cast<SQLUSMALLINT>(s);
    std::string out = format_time_rec(rec, sql_form, dbnum);
    return quoted ? "'" + out + "'" : out;
}

std::string conv_timestamp_text(const std::string& text, const std::string& date_format_used,
                                const std::string& time_format_used, bool sql_form, int col_size,
                                bool style, int dbnum) {
    if (text.empty()) return "";
    std::string quote;
    std::string t = text;
    if (t.front() == '#' || t.front() == '\'') {
        quote = t.substr(0, 1);
        t = t.substr(1, t.size() >= 2 ? t.size() - 2 : 0);
    }
    if (is_null_text(t)) return text;
    // Splits by the lengths of the formats with one character between the parts: for 10 and 8
    // characters the date is places 1 to 10, the time 12 to 19 and the fraction starts at 21.
    std::string date_part = t.substr(0, std::min(t.size(), date_format_used.size()));
    std::string time_part = mid(t, date_format_used.size() + 2, time_format_used.size());
    std::string frac_part =
        mid(t, date_format_used.size() + time_format_used.size() + 3, std::string::npos);
    bool failed = false;
    SQL_DATE_STRUCT d{};
    conv_date_text(date_part, date_format_used, sql_form, failed, d, dbnum);
    if (failed) return text;
    SQL_TIME_STRUCT tm{};
    // Just the record is wanted; the returned text is dropped. A missing time part is empty, which
    // is no failure, so tm keeps its zeros and the value is midnight.
    conv_time_text(time_part, time_format_used, sql_form, failed, tm, dbnum);
    if (failed) return text;
    // Above 0 it makes the formatter write a point if the column has decimals; the digits behind
    // it then come from frac_part, as they were typed.
    double fraction = std::atof(frac_part.c_str()) * 1000;
    SQL_TIMESTAMP_STRUCT ts{
        d.year, d.month, d.day, tm.hour, tm.minute, tm.second, static_cast<SQLUINTEGER>(fraction)};
    int digits = 0, cut = 0;
    ts_fraction_layout(col_size, digits, cut);
    std::string out = format_timestamp_rec(ts, sql_form, digits, cut, dbnum, style);
    size_t dot = out.rfind('.');
    if (fraction > 0 && dot != std::string::npos) out = out.substr(0, dot + 1) + frac_part;
    return quote + out + quote;
}

std::string convert_disp_value(const std::string& cell, int sql_type, int col_size, int dbnum) {
    if (cell == "?") return cell;
    if (is_null_text(cell)) return "Null";
    bool failed = false;
    // With the display formats the connection's literal formats, a cell
    // already is its literal: read again, a time would lose its fraction
    // and a timestamp its "T" and its zone ('2024-02-29T13:45:56+05:30').
    const bool same_formats =
        display_date_fmt() == conn_date_fmt(dbnum) && display_time_fmt() == conn_time_fmt(dbnum);
    switch (sql_type) {
        case SQL_DATE:
        case SQL_TYPE_DATE: {
            SQL_DATE_STRUCT d{};
            if (same_formats) return cell;
            return conv_date_text(cell, display_date_fmt(), true, failed, d, dbnum);
        }
        case SQL_TIME:
        case SQL_TYPE_TIME: {
            SQL_TIME_STRUCT t{};
            if (same_formats) return cell;
            return conv_time_text(cell, display_time_fmt(), true, failed, t, dbnum);
        }
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            if (same_formats) return cell;
            return conv_timestamp_text(cell, display_date_fmt(), display_time_fmt(), true, col_size,
                                       valid_dbnum(dbnum) && conns[dbnum].ts_style == "A", dbnum);
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
            return replace_all(cell, ",", ".");
        case SQL_BIT:
            return cell == "0" ? "False" : cell == "1" ? "True" : cell;
        default:
            return cell;
    }
}

std::string gen_to_date(int dbnum, const std::string& value, bool quote) {
    if (iequals(value.substr(0, 3), "sys") || is_null_text(value)) return value;
    std::string mask = conn_date_fmt(dbnum) + " " + conn_time_fmt(dbnum);
    // The mask is cut to the value's length before the codes are renamed, because hh24 is longer
    // than hh: 2024-02-29 keeps yyyy-mm-dd, and a full value gets yyyy-mm-dd hh24:mi:ss. A marker
    // has no known length and takes the whole mask.
    if (value != "?") {
        size_t len = value.size();
        if (len >= 2 && value.front() == '\'' && value.back() == '\'') len -= 2;
        mask = mask.substr(0, len);
    }
    mask = replace_all(replace_all(replace_all(mask, "mmm", "mon"), "nn", "mi"), "hh", "hh24");
    if (quote) return "TO_DATE('" + value + "','" + mask + "')";
    return "TO_DATE(" + value + ",'" + mask + "')";
}

// Returns what stands between the first parenthesis and the first comma at its own level, so
// commas in quotes or inner calls are passed over: f(g(1,2),3) gives g(1,2). The closing
// parenthesis takes depth to -1, so a comma after the call does not count and the whole text
// returns.
std::string get_first_arg(const std::string& text) {
    size_t open = text.find('(');
    if (open == std::string::npos) return text;
    int depth = 0;
    char quote = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            return text.substr(open + 1, i - open - 1);
        }
    }
    return text;
}

// 19 characters hold yyyy-mm-dd hh:mm:ss and the 20th the point: size 23 gives 3 decimals, size 16
// cuts 3 characters, 19 and 20 give neither.
void ts_fraction_layout(int col_size, int& frac_digits, int& cut_chars) {
    frac_digits = col_size > 20 ? col_size - 20 : 0;
    cut_chars = col_size < 19 ? 19 - col_size : 0;
}

size_t nul_pos_ansi(const char* buf, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (buf[i] == 0) return i;
    return size ? size - 1 : 0;
}

// Steps by whole units, so a zero high byte next to a zero low byte of the following unit is not
// taken for the end. The result is a byte index, twice the number of units before the end.
size_t nul_pos_wide(const char* buf, size_t size) {
    for (size_t i = 0; i + 1 < size; i += 2)
        if (buf[i] == 0 && buf[i + 1] == 0) return i;
    return size ? size - 1 : 0;
}

void text_to_byte_buffer(const std::string& text, size_t n, std::vector<char>& buf) {
    if (buf.size() < n + 1) buf.resize(n + 1);
    size_t k = std::min(text.size(), n);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(k), buf.begin());
    std::fill(buf.begin() + static_cast<std::ptrdiff_t>(k),
              buf.begin() + static_cast<std::ptrdiff_t>(n) + 1, '\0');
}

hex_form display_hex_form(int dbnum, std::int32_t limit) {
    hex_form f;
    f.display = true;
    f.long_limit = limit > 0 ? static_cast<size_t>(limit) : 0;
    if (valid_dbnum(dbnum)) {
        f.prefix = conns[dbnum].hex_prefix;
        f.suffix = conns[dbnum].hex_suffix;
    }
    return f;
}

// len goes in as the byte count and, in the display form, comes out as the number of bytes shown.
// Display returns the bytes themselves when all of them lie within 8 to 126 and bin_display is not
// 1; hex is built alongside, so one pass settles which it is.
std::string bytes_to_hex_text(const char* buf, size_t& len, int bin_display, bool quote,
                              const hex_form& form) {
    static const char digits[] = "0123456789ABCDEF";
    auto bytes = reinterpret_cast<const unsigned char*>(buf);
    if (!form.display) {
        std::string out(len * 2, '0');
        for (size_t i = 0; i < len; ++i) {
            out[2 * i] = digits[bytes[i] >> 4];
            out[2 * i + 1] = digits[bytes[i] & 15];
        }
        return out;
    }
    bool printable = bin_display != 1;
    if (form.long_limit > 0 && len > form.long_limit) len = form.long_limit;
    std::string hex(form.prefix);
    hex.reserve(form.prefix.size() + 2 * std::min(len, form.cut_at) + form.suffix.size());
    size_t i = 0;
    for (; i < len; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
        if (bytes[i] < 8 || bytes[i] > 126) {
            printable = false;
            // The limit on hex output applies from the first such byte. With cut_at 100, one at
            // index 5 ends the loop at 100 bytes, one at index 150 ends it at 151, as those are
            // already written.
            len = std::min(len, std::max(i + 1, form.cut_at));
        }
    }
    len = i;
    if (!printable) return hex.append(form.suffix);
    std::string text(buf, len);
    if (!quote) return text;
    return std::string(form.quote).append(text).append(form.quote);
}

// Tries the forms in turn: raw bytes, converted EBCDIC, then hex or plain text by bin_display. cut
// tells that hex left bytes out, and whole is set only in that case.
std::string col_bytes_to_text(const char* buf, size_t len, int bin_display, bool raw, bool ebcdic,
                              const hex_form& form, bool* cut, std::string* whole) {
    auto bytes = reinterpret_cast<const unsigned char*>(buf);
    if (cut) *cut = false;
    if (raw) return std::string(buf, len);
    if (ebcdic && is_ebcdic(std::string(buf, len), len)) {
        std::string t = utf8_or_latin1(ebcdic_convert(std::string(buf, len), true));
        return t.erase(t.find_last_not_of(' ') + 1);
    }
    bool hex = bin_display == 1;
    // Judges by the first 20 bytes at most. A lone zero byte is tolerated, two in a row or another
    // byte outside 8 to 126 call for hex.
    if (bin_display == 2) {
        size_t n = std::min<size_t>(len, 20);
        for (size_t i = 0; i < n && !hex; ++i)
            hex = (bytes[i] != 0 && (bytes[i] < 8 || bytes[i] > 126)) ||
                  (bytes[i] == 0 && i + 1 < len && bytes[i + 1] == 0);
    }
    if (!hex) return std::string(buf, len);
    size_t shown = len;
    std::string out = bytes_to_hex_text(buf, shown, bin_display, false, form);
    if (cut) *cut = shown < len;
    if (whole && shown < len) {
        hex_form uncut = form;
        uncut.cut_at = len;
        std::string all = bytes_to_hex_text(buf, len, bin_display, false, uncut);
        if (all.size() > out.size()) *whole = std::move(all);
    }
    return out;
}

std::string format_general(double value, int digits) {
    std::string out;
    format_general_to(out, value, digits);
    return out;
}

namespace {

// The powers of ten a double holds exactly.
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The general form with digits significant digits (printf's %.*G) of a
// value from 0.001 up to its digits' limit that is the double nearest to a
// decimal of at most that many digits (0.25, 12345.5, 0.1), made from the
// decimal's digits as integers: most values of a column of amounts are
// such decimals, and the general conversion costs several times more.
// The double nearest to such a decimal rounds to it at up to 15 digits,
// so the text is the one the general conversion gives. False for any
// other value; buf then holds nothing of use.
bool short_decimal_text(char* buf, double value, int digits, char*& end) {
    if (digits < 1 || digits > 15) return false;
    const double size = value < 0 ? -value : value;
    // Written as a negation so that NaN is refused too. Within these bounds the general format
    // uses no exponent, so digits and a point are enough.
    if (!(size >= 1e-3 && size < exact_powers[digits])) return false;
    // The exponent of the first digit: the doubles nearest to 0.1 and 0.01
    // lie above those decimals, so no value is taken for a smaller one.
    int first = size >= 1 ? 0 : size >= 0.1 ? -1 : size >= 0.01 ? -2 : -3;
    if (first == 0)
        while (first + 1 < digits && size >= exact_powers[first + 1]) ++first;
    // For 12345.5 at 15 digits first is 4 and decimals 10, so scaled is 123455000000000; dropping
    // nine zeros leaves 123455 with one decimal. decimals is at most 17, within exact_powers.
    int decimals = digits - 1 - first;
    const double scaled = std::nearbyint(size * exact_powers[decimals]);
    // Dividing back by an exact power gives the double nearest to the decimal, so equality proves
    // that the digits stand for this value. Rounding up to one digit more is refused as well.
    if (!(scaled < exact_powers[digits]) || scaled / exact_powers[decimals] != size) return false;
    auto n = static_cast<std::uint64_t>(scaled);
    while (decimals > 0 && n % 10 == 0) {
        n /= 10;
        --decimals;
    }
    const auto unit = static_cast<std::uint64_t>(exact_powers[decimals]);
    char* p = buf;
    if (value < 0) *p++ = '-';
    p = std::to_chars(p, p + 24, n / unit).ptr;
    if (decimals > 0) {
        *p++ = decimal_comma ? ',' : '.';
        char fraction[24];
        const char* fraction_end =
            std::to_chars(fraction, fraction + sizeof fraction, n % unit).ptr;
        const auto shown = static_cast<int>(fraction_end - fraction);
        // n % unit has lost its leading zeros: for 0.05, n is 5 and unit 100, so one zero is put
        // before the 5.
        p = std::fill_n(p, decimals - shown, '0');
        p = std::copy(static_cast<const char*>(fraction), fraction_end, p);
    }
    end = p;
    return true;
}

}  // namespace

void format_general_to(std::string& out, double value, int digits) {
    char buf[64];
    std::to_chars_result res;
    // Whole numbers (most amounts and counts) print directly.
    double limit = exact_powers[std::clamp(digits, 0, 15)];
    // The range test comes first, as converting a NaN or a huge value to long long is undefined.
    // Negative zero comes out as 0. From 10 to the power of digits on, the general format is used:
    // 1e15 at 15 digits gives 1E+15.
    if (value > -limit && value < limit &&
        value == static_cast<double>(static_cast<long long>(value))) {
        res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    } else if (char* end = nullptr; short_decimal_text(buf, value, digits, end)) {
        out.assign(buf, end);
        return;
    } else {
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    }
    for (char* p = buf; p != res.ptr; ++p) {
        if (*p == 'e') *p = 'E';
        if (*p == '.' && decimal_comma) *p = ',';
    }
    out.assign(buf, res.ptr);
}

void format_round_trip_to(std::string& out, double value, bool single) {
    char buf[64];
    std::to_chars_result res;
    // Converting to float first gives the fewest digits that read back as that float: 0.1 held in
    // single precision prints as 0.1, not as 0.10000000149011612. The point stays a point here,
    // whatever decimal_comma says.
    if (single)
        res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value),
                            std::chars_format::general);
    else
        sqlite_decimal_text(buf, sizeof buf, value, true, res);
    for (char* p = buf; p != res.ptr; ++p)
        if (*p == 'e') *p = 'E';
    out.assign(buf, res.ptr);
}

}  // namespace vyx
