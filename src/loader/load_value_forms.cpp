#include "loader/load_value_forms.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/text_basics.h"
#include "odbc/type_codes.h"

namespace vyx::load_engine {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of a data file's hexadecimal text: digits in pairs, after an
// optional 0x (or PostgreSQL's \x). False when the text is not that.
bool bytes_of_hex(const std::string& text, std::string& out) {
    std::size_t from = 0;
    if (text.size() >= 2 && (text[0] == '0' || text[0] == '\\') && (text[1] | 0x20) == 'x')
        from = 2;
    if ((text.size() - from) % 2 != 0) return false;
    out.clear();
    out.reserve((text.size() - from) / 2);
    for (std::size_t i = from; i < text.size(); i += 2) {
        const int hi = hex_value(text[i]), lo = hex_value(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// A bit's value as 0 or 1 from the words an export or a fetch writes for
// it; -1 for any other text.
int bit_of(const std::string& text) {
    const std::string word = to_lower(trim_blanks(text));
    if (word == "1" || word == "true") return 1;
    if (word == "0" || word == "false") return 0;
    return -1;
}

// Reads n digits at text[at] as a number; -1 when they are not there.
int digits_at(const std::string& text, std::size_t at, std::size_t n) {
    if (at + n > text.size()) return -1;
    int v = 0;
    for (std::size_t k = at; k < at + n; ++k) {
        if (text[k] < '0' || text[k] > '9') return -1;
        v = v * 10 + (text[k] - '0');
    }
    return v;
}

}  // namespace

bool utc_of_zoned(const std::string& text, std::string& utc) {
    namespace chr = std::chrono;
    // "yyyy-mm-dd hh:mm:ss": fixed places.
    static constexpr std::size_t fixed[][2] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    int part[6] = {};
    for (std::size_t i = 0; i < 6; ++i)
        if ((part[i] = digits_at(text, fixed[i][0], fixed[i][1])) < 0) return false;
    if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || text[16] != ':' || part[3] > 23 || part[4] > 59 || part[5] > 59)
        return false;
    std::size_t at = 19;
    while (at < text.size() && (text[at] == '.' || (text[at] >= '0' && text[at] <= '9'))) ++at;
    const std::string fraction = text.substr(19, at - 19);
    if (fraction == "." || fraction.find('.', 1) != std::string::npos) return false;
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return false;
    const int sign = text[at] == '-' ? -1 : 1;
    // The zone: hours, then minutes and seconds each after a colon.
    int zone = 0;
    std::size_t p = at + 1;
    for (int unit = 3600; unit >= 1; unit /= 60) {
        const int v = digits_at(text, p, 2);
        if (v < 0) return false;
        zone += v * unit;
        p += 2;
        if (p == text.size()) break;
        if (unit == 1 || text[p] != ':') return false;
        ++p;
    }
    if (p != text.size()) return false;
    const chr::year_month_day day{chr::year{part[0]}, chr::month{static_cast<unsigned>(part[1])},
                                  chr::day{static_cast<unsigned>(part[2])}};
    if (part[0] < 1 || !day.ok()) return false;
    const auto instant = chr::sys_days{day} + chr::hours{part[3]} + chr::minutes{part[4]} +
                         chr::seconds{part[5]} - chr::seconds{sign * zone};
    const auto utc_day = chr::floor<chr::days>(instant);
    const chr::year_month_day ymd{utc_day};
    const chr::hh_mm_ss time{instant - utc_day};
    const int year = static_cast<int>(ymd.year());
    if (year < 1 || year > 9999) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", year,
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    utc = buf + fraction;
    return true;
}

target_form form_of_sql_type(int sql_type) {
    if (is_binary_type(sql_type)) return target_form::bytes;
    if (sql_type == SQL_BIT) return target_form::bit;
    if (sql_type == SQL_TYPE_TIMESTAMP || sql_type == SQL_TIMESTAMP) return target_form::timestamp;
    if (sql_type == SQL_REAL || sql_type == SQL_FLOAT || sql_type == SQL_DOUBLE)
        return target_form::floating;
    return target_form::plain;
}

std::string fit_value(parm_value& v, const value_target& t) {
    switch (t.form) {
        case target_form::plain:
            return {};
        case target_form::bytes: {
            // A data file holds bytes as the hexadecimal digits the export
            // writes; a value read from a table is bytes already.
            if (v.binary || !t.from_data_file) return {};
            std::string bytes;
            if (!bytes_of_hex(v.text, bytes))
                return "is not a binary value written as pairs of hexadecimal digits";
            v.text = std::move(bytes);
            v.binary = true;
            return {};
        }
        case target_form::bit: {
            // The export and the fetch write a bit as True or False.
            // MariaDB's BIT(1) takes a text as its bytes ("1" is 0x31, too
            // long for it): there the bit goes as the byte itself.
            const int bit = v.binary ? -1 : bit_of(v.text);
            if (bit < 0) return {};
            if (t.dbms && *t.dbms == "Y") {
                v.text = std::string(1, static_cast<char>(bit));
                v.binary = true;
            } else {
                v.text = bit ? "1" : "0";
                v.binary = false;
            }
            return {};
        }
        case target_form::floating: {
            // SQLite's driver sends every value as text, and SQLite keeps
            // Inf or infinity as a text even in a REAL column; a number too
            // large for a double is stored as the infinity.
            if (!t.dbms || *t.dbms != "?" || v.binary) return {};
            // A number (every value but these words) is left as it is
            // without a lowered copy: each word holds an i.
            if (std::none_of(v.text.begin(), v.text.end(),
                             [](char c) { return (c | 0x20) == 'i'; }))
                return {};
            const std::string word = to_lower(trim_blanks(v.text));
            const bool minus = !word.empty() && word[0] == '-';
            const std::string bare =
                minus || (!word.empty() && word[0] == '+') ? word.substr(1) : word;
            if (bare == "inf" || bare == "infinity") v.text = minus ? "-9e999" : "9e999";
            return {};
        }
        case target_form::timestamp: {
            std::string utc;
            if (!t.zones_to_utc || v.binary || !utc_of_zoned(v.text, utc)) return {};
            v.text = t.dbms && *t.dbms == "P" ? utc + "+00" : utc;
            return {};
        }
    }
    return {};
}

}  // namespace vyx::load_engine
