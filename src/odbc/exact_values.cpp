#include "odbc/exact_values.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace vyx {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

exact_read exact_read_of(const std::string& dbms, int sql_type, bool is_unsigned,
                         std::string_view type_name) {
    const bool integer = sql_type == SQL_INTEGER || sql_type == SQL_SMALLINT ||
                         sql_type == SQL_TINYINT || sql_type == SQL_BIGINT;
    // Drivers say "unsigned" of texts and dates too (psqlODBC of every
    // non-number): only an integer's range depends on it.
    if (integer && is_unsigned) return exact_read::digits;
    if (dbms == "P" && type_name == "money") return exact_read::money;
    if (dbms == "P" && type_name == "uuid") return exact_read::uuid;
    // MariaDB Connector/ODBC describes BIT(n) for n > 1 as BINARY of n
    // (bits, not bytes) named "bit", and BIT(1) as SQL_BIT: both hold a
    // number of n bits, which its text of the bytes would not show.
    if (dbms == "Y" && type_name == "bit" && (sql_type == SQL_BINARY || sql_type == SQL_BIT))
        return exact_read::bits;
    // psqlODBC describes bit(n) as SQL_BIT whatever n is, with no type
    // name ("unknown"); its text is the digits. A boolean is named bool.
    if (dbms == "P" && sql_type == SQL_BIT && type_name != "bool" && type_name != "boolean")
        return exact_read::bits;
    if (dbms == "P" && (type_name == "unknown" || type_name == "xml"))
        return exact_read::server_text;
    return exact_read::as_type;
}

int exact_sql_type(exact_read form, int sql_type) {
    switch (form) {
        case exact_read::money:
            return SQL_DECIMAL;
        case exact_read::bits:
            return SQL_VARCHAR;
        default:
            return sql_type;
    }
}

void uuid_server_text(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
}

bool money_layout_of(std::string_view one, money_layout& layout) {
    const std::size_t at = one.find('1');
    if (at == std::string_view::npos) return false;
    std::size_t p = at + 1;
    while (p < one.size() && !is_digit(one[p])) ++p;
    if (p == one.size()) {
        layout.point.clear();
        layout.decimals = 0;
        return true;
    }
    std::size_t end = p;
    while (end < one.size() && is_digit(one[end])) ++end;
    if (one.substr(p, end - p).find_first_not_of('0') != std::string_view::npos) return false;
    layout.point = std::string(one.substr(at + 1, p - at - 1));
    layout.decimals = static_cast<int>(end - p);
    return !layout.point.empty();
}

bool plain_money_text(std::string& value, const money_layout& layout) {
    // The last decimal point that digits follow (a currency sign may hold
    // the same character: "1,234.50 p.").
    std::size_t point = std::string::npos;
    if (layout.decimals > 0 && !layout.point.empty())
        for (std::size_t at = value.rfind(layout.point);
             at != std::string::npos && point == std::string::npos;
             at = at == 0 ? std::string::npos : value.rfind(layout.point, at - 1))
            if (at + layout.point.size() < value.size() &&
                is_digit(value[at + layout.point.size()]))
                point = at;
    std::string whole, fraction;
    bool negative = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i == point) {
            i += layout.point.size() - 1;
            continue;
        }
        const char c = value[i];
        if (c == '-' || c == '(') negative = true;
        if (is_digit(c)) (point != std::string::npos && i > point ? fraction : whole) += c;
    }
    if (whole.empty() && fraction.empty()) return false;
    if (point != std::string::npos && fraction.size() != static_cast<std::size_t>(layout.decimals))
        return false;
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) whole = "0";
    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    value = (negative && !zero ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
    return true;
}

std::string bit_digits(std::string_view bytes, int bits) {
    std::string all;
    all.reserve(bytes.size() * 8);
    for (const char b : bytes)
        for (int k = 7; k >= 0; --k) all += (static_cast<unsigned char>(b) >> k) & 1 ? '1' : '0';
    const std::size_t want = bits > 0 ? static_cast<std::size_t>(bits) : all.size();
    if (all.size() > want) return all.substr(all.size() - want);
    return std::string(want - all.size(), '0') + all;
}

bool bytes_of_bit_digits(std::string_view digits, std::string& bytes) {
    if (digits.empty() || digits.find_first_not_of("01") != std::string_view::npos) return false;
    bytes.assign((digits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t from_end = digits.size() - 1 - i;
        if (digits[i] == '1')
            bytes[bytes.size() - 1 - from_end / 8] =
                static_cast<char>(bytes[bytes.size() - 1 - from_end / 8] | (1 << (from_end % 8)));
    }
    return true;
}

}  // namespace vyx
