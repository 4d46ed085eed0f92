#include "sqltext/sql_literals.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/options.h"
#include "core/profile_types.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "sqltext/sql_types.h"
#include "sqltext/sqlite_reals.h"
#include "sqltext/text_parts.h"

namespace vyx {

literal_syntax literal_syntax_of(int dbnum) {
    const conn_info* c = conn_of(dbnum);
    if (!c) return literal_syntax::other;
    if (c->dbms_type == "P") return literal_syntax::postgres;
    if (c->dbms_type == "Y") return literal_syntax::mysql;
    if (ifind(c->dbms_name, "sqlite") != std::string::npos) return literal_syntax::sqlite;
    return literal_syntax::other;
}

namespace {

bool is_null_value(const std::string& value, bool null_by_option) {
    if (null_by_option) return !null_text.empty() && value == null_text;
    return is_null_text(value);
}

bool all_of_text(const std::string& s, auto pred) {
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [&](char c) { return pred(static_cast<unsigned char>(c)); });
}

bool is_integer_text(const std::string& value) {
    std::string v = trim_blanks(value);
    if (!v.empty() && (v[0] == '+' || v[0] == '-')) v.erase(0, 1);
    return all_of_text(v, [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool is_hex_text(const std::string& s) {
    return all_of_text(s, [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// A keyword or a function call without arguments (CURRENT_DATE, current
// timestamp, sysdate, now()): what a date value may be besides a date.
bool is_date_expression(const std::string& value) {
    std::string v = trim_blanks(value);
    if (v.size() > 2 && v.compare(v.size() - 2, 2, "()") == 0) v.resize(v.size() - 2);
    if (v.empty() || !(std::isalpha(static_cast<unsigned char>(v[0])) || v[0] == '_')) return false;
    return all_of_text(v, [](unsigned char c) { return std::isalnum(c) || c == '_' || c == ' '; });
}

// The characters a date written between "#" may hold.
bool is_date_text(const std::string& value) {
    return all_of_text(value, [](unsigned char c) {
        return std::isalnum(c) || c == ' ' || c == '-' || c == '/' || c == ':' || c == '.' ||
               c == ',';
    });
}

// One single-quoted literal, each quote inside doubled.
bool is_single_literal(const std::string& value) {
    if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') return false;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] != '\'') continue;
        if (i + 2 < value.size() && value[i + 1] == '\'') {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

std::string hash_delimited(int dbnum, const std::string& value) {
    return is_date_text(value) ? "#" + value + "#" : quote_literal(dbnum, value);
}

// Oracle's TO_DATE of a value, its format the connection's date and time
// formats cut to the value's length.
std::string oracle_to_date(int dbnum, const std::string& value) {
    if (is_null_text(value)) return value;
    if (sqltext::istarts_with(value, "sys") &&
        all_of_text(value, [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
        return value;
    const conn_info* c = conn_of(dbnum);
    std::string fmt = c ? c->date_fmt + " " + c->time_fmt : "";
    fmt = left_chars(fmt, char_count(value));
    fmt = replace_all(replace_all(replace_all(fmt, "mmm", "mon"), "nn", "mi"), "hh", "hh24");
    return "TO_DATE(" + quote_literal(dbnum, value) + "," + quote_literal(0, fmt) + ")";
}

std::string bit_literal(int dbnum, const std::string& value) {
    const std::string head = to_upper(trim_blanks(value)).substr(0, 4);
    if (dbms_of(dbnum) == "Z") {
        const std::string word = to_lower(trim_blanks(value));
        if (word == "true" || word == "false" || is_integer_text(value)) return value;
        return quote_literal(dbnum, value);
    }
    if (head == "TRUE") return "1";
    if (head == "FALS") return "0";
    return is_integer_text(value) ? trim_blanks(value) : quote_literal(dbnum, value);
}

// A boolean: PostgreSQL's boolean takes no number (1 and 0 are refused), so
// there the words TRUE and FALSE; elsewhere as a bit.
std::string bool_literal(int dbnum, const std::string& value) {
    if (literal_syntax_of(dbnum) != literal_syntax::postgres) return bit_literal(dbnum, value);
    static const char* const yes[] = {"1", "t", "true", "y", "yes", "on"};
    static const char* const no[] = {"0", "f", "false", "n", "no", "off"};
    const std::string word = to_lower(trim_blanks(value));
    for (const char* w : yes)
        if (word == w) return "TRUE";
    for (const char* w : no)
        if (word == w) return "FALSE";
    return quote_literal(dbnum, value);
}

std::string date_literal(int dbnum, const std::string& value, int type_code, bool use_to_date) {
    const std::string dbms = dbms_of(dbnum);
    if (value.empty()) return "Null";
    if (dbms == "O" && use_to_date) return oracle_to_date(dbnum, value);
    if (dbms == "H") {
        const char* word = type_code == 9 ? "DATE " : type_code == 10 ? "TIME " : "TIMESTAMP ";
        return word + quote_literal(dbnum, value);
    }
    const conn_info* c = conn_of(dbnum);
    if (c && std::isdigit(static_cast<unsigned char>(value[0]))) {
        return c->date_delim == "#" ? hash_delimited(dbnum, value) : quote_literal(dbnum, value);
    }
    return is_date_expression(value) ? value : quote_literal(dbnum, value);
}

// Bare hexadecimal digits as a binary literal of the dialect; "" for a
// dialect without one of its own.
std::string syntax_hex(literal_syntax d, const std::string& digits) {
    switch (d) {
        case literal_syntax::postgres:
            return "decode('" + digits + "', 'hex')";
        case literal_syntax::sqlite:
        case literal_syntax::mysql:
            return "X'" + digits + "'";
        case literal_syntax::other:
            break;
    }
    return "";
}

// The hexadecimal digits of a binary value as the DBMS reads them back: the
// connection's own prefix and suffix, except where the DBMS would take a
// "0x" text for something else (SQLite reads it as an integer, PostgreSQL
// refuses it).
std::string hex_form(int dbnum, const std::string& prefix, const std::string& body,
                     const std::string& suffix) {
    if (prefix == "0x" && suffix.empty()) {
        std::string own = syntax_hex(literal_syntax_of(dbnum), body);
        if (!own.empty()) return own;
    }
    return prefix + body + suffix;
}

std::string binary_literal(int dbnum, const std::string& value, int type_code, bool as_is) {
    const conn_info* c = conn_of(dbnum);
    std::string prepared = value;
    if (!as_is) {
        const std::string prefix = c ? c->hex_prefix : "";
        const std::string suffix = c ? c->hex_suffix : "";
        // A value the grid shows as characters (the smart and text display
        // modes) is those bytes: where the DBMS has a literal of bytes it is
        // written so, which keeps SQLite's blob a blob, PostgreSQL's bytea
        // from reading a backslash as an escape, and a NUL byte whole.
        const std::string own = syntax_hex(literal_syntax_of(dbnum), str_to_hex(value));
        prepared = own.empty() ? quote_literal(dbnum, value) : own;
        if (!prefix.empty() && value.compare(0, prefix.size(), prefix) == 0) {
            std::string body = replace_all(value, "''", "'").substr(prefix.size());
            if (!suffix.empty() && body.size() >= suffix.size() &&
                body.compare(body.size() - suffix.size(), suffix.size(), suffix) == 0)
                body.resize(body.size() - suffix.size());
            if (is_hex_text(body) || body.empty()) prepared = hex_form(dbnum, prefix, body, suffix);
        }
    }
    if (dbms_of(dbnum) != "O" || type_code != -3) return prepared;
    if (value.empty()) return "";
    std::string digits = str_to_hex(value);
    if (sqltext::istarts_with(prepared, "0x") && is_hex_text(prepared.substr(2)))
        digits = to_upper(prepared.substr(2));
    return "HEXTORAW('" + digits + "')";
}

bool is_numeric_code(int code) {
    return (code >= 2 && code <= 8) || code == -5 || code == -6;
}
bool is_integer_code(int code) {
    return code == 4 || code == 5 || code == -5 || code == -6;
}

// SQLite's own words for its infinities (the driver's text of a REAL) and
// the other spellings of them; SQLite reads 9e999 as infinity.
std::string sqlite_infinity(const std::string& value) {
    std::string word = to_lower(trim_blanks(value));
    const bool negative = !word.empty() && word[0] == '-';
    if (negative || (!word.empty() && word[0] == '+')) word.erase(0, 1);
    if (word != "inf" && word != "infinity") return "";
    return negative ? "-9e999" : "9e999";
}

// "yyyy-mm-dd" and nothing more.
bool is_date_alone(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

// An integer written in digits alone that a signed 64-bit integer does not
// hold (an unsigned BIGINT's upper half): SQLite reads such a literal as a
// REAL of 15 digits.
bool past_int64(const std::string& text) {
    const std::string t = trim_blanks(text);
    const bool minus = !t.empty() && (t[0] == '-' || t[0] == '+');
    std::string digits = t.substr(minus ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    const std::string limit = t[0] == '-' ? "9223372036854775808" : "9223372036854775807";
    return digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
}

// A zero with its sign set ("-0", "-0.0", "-0e0"), as the drivers write a
// floating-point negative zero.
bool is_negative_zero(const std::string& text) {
    const std::string t = trim_blanks(text);
    if (t.empty() || t[0] != '-') return false;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size() && d == 0 && std::signbit(d);
}

// A negative zero as a literal that keeps its sign: a bare -0 (or -0.0) is
// the exact zero negated, which is 0. PostgreSQL reads a quoted '-0' by the
// column's type, MariaDB reads -0e0 as a double; SQLite's -0.0 is already
// a real. "" where the bare number serves.
std::string negative_zero_literal(int dbnum, const std::string& value) {
    if (!is_negative_zero(value)) return "";
    switch (literal_syntax_of(dbnum)) {
        case literal_syntax::postgres:
            return "'-0'";
        case literal_syntax::mysql:
            return "-0e0";
        case literal_syntax::sqlite:
        case literal_syntax::other:
            break;
    }
    return "";
}

std::string number_literal(int dbnum, const std::string& value, bool integer) {
    const bool valid = integer ? is_integer_text(value) : is_numeric_text(value);
    // Quoted, each DBMS reads the digits by the column's own type.
    if (valid && past_int64(value)) return quote_literal(dbnum, trim_blanks(value));
    if (valid && !integer) {
        std::string zero = negative_zero_literal(dbnum, value);
        if (!zero.empty()) return zero;
    }
    if (valid && !integer && literal_syntax_of(dbnum) == literal_syntax::sqlite) {
        // SQLite reads some doubles from no decimal text: such a number
        // goes as a product that it reads exactly.
        std::string trimmed = trim_blanks(value);
        std::string exact = sqlite_exact_literal(trimmed);
        return exact.empty() ? trimmed : exact;
    }
    if (valid) return trim_blanks(value);
    if (!integer && literal_syntax_of(dbnum) == literal_syntax::sqlite) {
        std::string inf = sqlite_infinity(value);
        if (!inf.empty()) return inf;
    }
    return quote_literal(dbnum, value);
}

bool is_numeric_type_name(const std::string& name, const std::string& dbms) {
    if (name.find("INT") != std::string::npos) return true;
    for (const char* p : {"NUMB", "DOUB", "NUME", "CURR", "DECI", "COUN", "MONE", "REAL", "FLOA",
                          "UNSIGN", "SIGNED"}) {
        if (name.compare(0, std::char_traits<char>::length(p), p) == 0) return true;
    }
    return name == "LONG" && dbms != "O";
}

// What a fetched value is, for the rules that write it.
enum class fetched_kind { text, number, boolean, bit_string, binary };

// A name the rules know decides; else the code. The result column's code
// says how the value was fetched: a binary code always means hexadecimal
// digits (MySQL's BIT(n) comes as bytes), and BIT means a truth value.
fetched_kind kind_of(int code, const std::string& name, const std::string& dbms, literal_syntax d) {
    if (get_type_class(code) == 'B') return fetched_kind::binary;
    if (!name.empty()) {
        if (name.rfind("BOOL", 0) == 0) return fetched_kind::boolean;
        if (d == literal_syntax::postgres &&
            (name == "BIT" || name == "VARBIT" || name.rfind("BIT VARYING", 0) == 0))
            return fetched_kind::bit_string;
        // MariaDB's BIT(n), fetched as its binary digits, is a number of n
        // bits: a quoted text would be taken as its bytes. Fetched as a
        // truth value (code BIT) it is one.
        if (d == literal_syntax::mysql && name == "BIT" && code != -7)
            return fetched_kind::bit_string;
        if (name.rfind("INTERV", 0) != 0 && is_numeric_type_name(name, dbms))
            return fetched_kind::number;
        if (code == 0 && is_binary_type_name(name)) return fetched_kind::binary;
    }
    if (code == -7) return fetched_kind::boolean;
    if (is_numeric_code(code)) return fetched_kind::number;
    return fetched_kind::text;
}

// A text as a literal: SQLite's text may hold a NUL byte, which no quoted
// literal can carry (the SQL text ends there), and the sqlite3 client drops
// a CR it reads (a CR LF inside a literal arrives as LF), so such a text is
// written as its bytes cast to text.
std::string text_literal(int dbnum, const std::string& value) {
    if (value.find_first_of(std::string("\0\r", 2)) != std::string::npos &&
        literal_syntax_of(dbnum) == literal_syntax::sqlite)
        return "CAST(X'" + str_to_hex(value) + "' AS TEXT)";
    // PostgreSQL holds no NUL in a text, and its client reads a script's
    // line only up to one: the bytes go as bytes, so that the server refuses
    // this statement alone and says why.
    if (value.find('\0') != std::string::npos &&
        literal_syntax_of(dbnum) == literal_syntax::postgres)
        return "convert_from(decode('" + str_to_hex(value) + "', 'hex'), 'UTF8')";
    return quote_literal(dbnum, value);
}

// PostgreSQL's escape string, E'..': backslash, CR and LF as escapes.
std::string escape_string_literal(const std::string& value) {
    std::string s = replace_all(replace_all(value, "\\", "\\\\"), "'", "''");
    return "E'" + replace_all(replace_all(s, "\r", "\\r"), "\n", "\\n") + "'";
}

}  // namespace

std::string bit_string_literal(int dbnum, const std::string& digits) {
    const bool bits = !digits.empty() && digits.find_first_not_of("01") == std::string::npos;
    switch (bits ? literal_syntax_of(dbnum) : literal_syntax::other) {
        case literal_syntax::postgres:
        case literal_syntax::mysql:
            return "B'" + digits + "'";
        default:
            return quote_literal(dbnum, digits);
    }
}

std::string fetched_literal(int dbnum, const std::string& value, int type_code,
                            const std::string& type_name, bool use_to_date) {
    const std::string name = to_upper(trim_blanks(type_name));
    const literal_syntax d = literal_syntax_of(dbnum);
    switch (kind_of(type_code, name, dbms_of(dbnum), d)) {
        case fetched_kind::binary: {
            // A value that is no hexadecimal digits is characters: their bytes.
            if (!is_hex_text(value) && !value.empty()) {
                const std::string own = syntax_hex(d, str_to_hex(value));
                return own.empty() ? quote_literal(dbnum, value) : own;
            }
            std::string own = syntax_hex(d, value);
            if (!own.empty()) return own;
            const conn_info* c = conn_of(dbnum);
            if (!c || c->hex_prefix.empty()) return quote_literal(dbnum, value);
            return binary_literal(dbnum, c->hex_prefix + value + c->hex_suffix, type_code, false);
        }
        case fetched_kind::boolean:
            return bool_literal(dbnum, value);
        case fetched_kind::bit_string:
            return bit_string_literal(dbnum, value);
        case fetched_kind::number:
            return number_literal(dbnum, value, false);
        case fetched_kind::text:
            break;
    }
    // Texts that the literal rules read as NULL or as the empty string are
    // values here.
    if (value.empty() || is_null_text(value) || value == "(blank)" ||
        value.find_first_of(std::string("\0\r", 2)) != std::string::npos)
        return text_literal(dbnum, value);
    const char cls = get_type_class(type_code);
    // A fetched word is a value (PostgreSQL's infinity), never a function.
    if ((cls == 'D' || cls == 'T' || cls == 'S') && is_date_expression(value))
        return quote_literal(dbnum, value);
    if (cls == 'D' || cls == 'T' || cls == 'S')
        return date_literal(dbnum, value, type_code, use_to_date);
    if (!name.empty()) return get_sql_literal_tname(dbnum, value, type_name, use_to_date, false);
    return quote_literal(dbnum, value);
}

std::string script_literal(int dbnum, const std::string& value, int type_code, bool use_to_date) {
    const literal_syntax d = literal_syntax_of(dbnum);
    if (d == literal_syntax::postgres || d == literal_syntax::mysql) {
        if ((type_code == 2 || type_code == 3) && is_numeric_text(value))
            return "'" + trim_blanks(value) + "'";
        if (get_type_class(type_code) == 'S' && is_date_alone(value))
            return fetched_literal(dbnum, value + " 00:00:00", type_code, "", use_to_date);
    }
    if (kind_of(type_code, "", dbms_of(dbnum), d) == fetched_kind::text) {
        const auto holds = [&](const char* chars, std::size_t n) {
            return value.find_first_of(std::string_view(chars, n)) != std::string::npos;
        };
        if (d == literal_syntax::mysql && holds("\\\0\r\n", 4))
            return "_utf8mb4 X'" + str_to_hex(value) + "'";
        // The text's bytes cast to text, which PostgreSQL would read as the
        // bits of a bit string: the collation, which SQLite alone has, makes
        // the other servers refuse it. So too a text with a backslash that
        // ends it or comes before a quote: MariaDB would read the two as an
        // escaped quote, and its client the statements after it as the
        // rest of the text.
        const bool escapes_quote =
            value.find("\\'") != std::string::npos || (!value.empty() && value.back() == '\\');
        if (d == literal_syntax::sqlite && (holds("\0\r", 2) || escapes_quote))
            return "CAST(X'" + str_to_hex(value) + "' AS TEXT) COLLATE BINARY";
        // MariaDB reads a backslash as an escape: a cast it refuses.
        if (d == literal_syntax::sqlite && holds("\\", 1))
            return "CAST(" + quote_literal(dbnum, value) + " AS TEXT)";
        // A CR inside quotes, which the other clients drop, and a
        // backslash, which MariaDB reads as an escape, as escapes of a
        // string the others refuse.
        if (d == literal_syntax::postgres && holds("\r\\", 2) && !holds("\0", 1))
            return escape_string_literal(value);
    }
    return fetched_literal(dbnum, value, type_code, "", use_to_date);
}

std::string get_sql_literal(int dbnum, const std::string& value, int type_code, int as_is_mode,
                            bool use_to_date, bool null_by_option) {
    if (is_null_value(value, null_by_option)) return "Null";
    if (value == "(blank)") return "''";
    const bool as_is = as_is_mode == 1;
    if (is_numeric_code(type_code)) {
        if (value.empty()) return "Null";
        return number_literal(dbnum, value, is_integer_code(type_code));
    }
    switch (get_type_class(type_code)) {
        case 'D':
        case 'T':
        case 'S':
            return as_is ? value : date_literal(dbnum, value, type_code, use_to_date);
        case 'B':
            return binary_literal(dbnum, value, type_code, as_is);
        case 'Y':
            return as_is ? value : bool_literal(dbnum, value);
        default:
            return as_is ? value : quote_literal(dbnum, value);
    }
}

std::string get_sql_literal_tname(int dbnum, const std::string& value, const std::string& type_name,
                                  bool use_to_date, bool null_by_option) {
    if (is_null_value(value, null_by_option)) return "NULL";
    if (value == "(blank)") return "''";
    const std::string name = to_upper(type_name);
    const std::string dbms = dbms_of(dbnum);
    const std::string s = quote_literal(dbnum, value);
    auto starts = [&](const char* p) {
        return name.compare(0, std::char_traits<char>::length(p), p) == 0;
    };
    std::string result = s;
    if (starts("INTERV")) {
        std::size_t blank = name.find(' ');
        if (dbms == "H")
            result = "INTERVAL " + s + (blank == std::string::npos ? "" : name.substr(blank));
    } else if (is_numeric_type_name(name, dbms)) {
        result = value.empty() ? value : number_literal(dbnum, value, false);
    } else if (name == "BIT" && literal_syntax_of(dbnum) == literal_syntax::postgres) {
        // A bit string ('101'): a bit column takes no number.
        result = s;
    } else if (starts("BOOL")) {
        result = bool_literal(dbnum, value);
    } else if (name == "BIT") {
        result = bit_literal(dbnum, value);
    } else if (starts("DATE")) {
        if (dbms == "O" && use_to_date)
            result = oracle_to_date(dbnum, value);
        else if (dbms == "H")
            result = "DATE " + s;
    } else if (dbms == "H" && starts("TIMEST")) {
        result = "TIMESTAMP " +
                 (char_count(value) == 10 ? quote_literal(dbnum, value + " 00:00:00") : s);
    } else if (dbms == "H" && starts("TIME")) {
        result = "TIME " + s;
    }
    if (dbms == "A" && starts("DATE")) result = hash_delimited(dbnum, value);
    return result;
}

std::string quote_by_type(int group, int dbnum, const std::string& value,
                          const std::string& type_name) {
    if (group < 1 || group > max_profile_groups) return value;
    const int count = std::min<int>(prof_type_count[group], max_prof_types);
    for (int i = 1; i <= count; ++i) {
        const prof_type& t = prof_types[group][i];
        if (!iequals(t.type_name, type_name)) continue;
        if (t.literal_prefix.empty()) return value;
        if (value == "(blank)") return "''";
        if (is_single_literal(value)) return value;
        if (t.literal_prefix == "#") return hash_delimited(dbnum, value);
        return quote_literal(dbnum, value);
    }
    return value;
}

std::string format_export_value(const std::string& value, int type_code, std::int32_t indicator,
                                bool show_length, bool quote_strings, std::int32_t max_length,
                                bool trim, const std::string& sdelim) {
    if (indicator < 0) return null_text;
    auto cut = [&](const std::string& v) {
        return max_length > 0 ? left_chars(v, static_cast<std::size_t>(max_length)) : v;
    };
    if (is_numeric_code(type_code)) return value;
    if ((type_code == 12 || type_code == -1) && show_lengths && show_length)
        return "(" + std::to_string(indicator) + ")" + cut(value);
    if (type_code == 1 || type_code == 12 || type_code == -1) {
        std::string s = cut(value);
        if (!quote_strings) return s;
        return sdelim + (trim ? rtrim_blanks(s) : s) + sdelim;
    }
    if (type_code == -7) return value == "0" ? "False" : value == "1" ? "True" : value;
    if (get_type_class(type_code) == 'B') return value;
    return cut(value);
}

}  // namespace vyx
