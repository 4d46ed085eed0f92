#include "loader/load_value_forms.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>

#include "core/date_time.h"
#include "core/exact_numbers.h"
#include "core/text_basics.h"
#include "odbc/type_codes.h"
#include "sqltext/sqlite_reals.h"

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

// "yyyy-mm-dd" and nothing more.
bool is_date_alone(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

}  // namespace

target_form form_of_column(int sql_type, exact_read read) {
    if (read == exact_read::bits) return target_form::bit_digits;
    if (is_binary_type(sql_type)) return target_form::bytes;
    if (sql_type == SQL_BIT) return target_form::bit;
    if (sql_type == SQL_TYPE_TIMESTAMP || sql_type == SQL_TIMESTAMP) return target_form::timestamp;
    if (sql_type == SQL_REAL || sql_type == SQL_FLOAT || sql_type == SQL_DOUBLE)
        return target_form::floating;
    return target_form::plain;
}

std::string fit_value(parm_value& v, const value_target& t) {
    if (t.room && !v.binary) {
        // A number SQLite reads from no decimal text goes bound as its
        // double (the floating form below): it is judged by that double.
        double d = 0;
        const bool as_double = t.room->what == exact_room::kind::sqlite_number &&
                               t.form == target_form::floating &&
                               sqlite_reads_no_decimal_of(trim_blanks(v.text), d) &&
                               double_keeps_text(d, trim_blanks(v.text));
        if (!as_double)
            if (std::string why = exact_change(v.text, *t.room); !why.empty()) return why;
    }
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
        case target_form::bit_digits: {
            // MariaDB's BIT(n) takes a text as its bytes ('101' as 0x313031):
            // the digits of a bit string go as the bytes of the number.
            if (v.binary || !t.dbms || *t.dbms != "Y") return {};
            std::string bytes;
            if (!bytes_of_bit_digits(trim_blanks(v.text), bytes))
                return "is not a bit string written as binary digits";
            v.text = std::move(bytes);
            v.binary = true;
            return {};
        }
        case target_form::floating: {
            // SQLite's driver sends every value as text, and SQLite keeps
            // Inf or infinity as a text even in a REAL column; a number too
            // large for a double is stored as the infinity.
            if (!t.dbms || *t.dbms != "?" || v.binary) return {};
            // A number (every value but these words) is left as it is
            // without a lowered copy: each word holds an i. SQLite reads
            // some doubles from no decimal text: such a number goes bound
            // as the double.
            if (std::none_of(v.text.begin(), v.text.end(),
                             [](char c) { return (c | 0x20) == 'i'; })) {
                double d = 0;
                if (v.number.what == native_value::kind::none &&
                    sqlite_reads_no_decimal_of(trim_blanks(v.text), d))
                    v.number = {native_value::kind::real, 0, d};
                return {};
            }
            const std::string word = to_lower(trim_blanks(v.text));
            const bool minus = !word.empty() && word[0] == '-';
            const std::string bare =
                minus || (!word.empty() && word[0] == '+') ? word.substr(1) : word;
            if (bare == "inf" || bare == "infinity") v.text = minus ? "-9e999" : "9e999";
            return {};
        }
        case target_form::timestamp: {
            if (v.binary) return {};
            const std::string dbms = t.dbms ? *t.dbms : std::string();
            // A text with its zone, from any source, goes into PostgreSQL
            // in UTC with that zone: a column without zone would drop the
            // zone and keep the digits, another instant.
            if (dbms == "P" && give_postgres_utc(v.text)) return {};
            std::string utc;
            // An instant goes in UTC: with that zone into SQLite, which
            // keeps the text as it is given, so that a later read in a
            // session of another zone finds the same instant; MariaDB's
            // session is at UTC for the load.
            if (t.zones_to_utc && utc_of_zoned(v.text, utc)) {
                v.text = dbms == "?" ? utc + "+00:00" : utc;
                return {};
            }
            if (t.session_clock && *t.session_clock && utc_of_zoned(v.text, utc)) {
                std::string wall;
                if (!(*t.session_clock)(utc, wall))
                    return "is a time with a zone, " + v.text +
                           ", that the session's time zone cannot show";
                v.text = std::move(wall);
                return {};
            }
            // SQLite keeps a timestamp as the text it is given: a midnight
            // that another DBMS's driver or a data file gives as its date
            // alone keeps its time there.
            if (t.dbms && *t.dbms == "?" && !t.sqlite_text && is_date_alone(v.text))
                v.text += " 00:00:00";
            return {};
        }
    }
    return {};
}

}  // namespace vyx::load_engine
