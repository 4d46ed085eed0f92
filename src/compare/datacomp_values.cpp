#include "compare/datacomp_values.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "odbc/parameters.h"

namespace vyx {

namespace {

int sign_of(long long v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// A plain decimal (sign, digits, one ".") split into its parts, leading
// zeros of the whole part and trailing zeros of the fraction dropped. The
// parts are views of the text.
struct decimal_parts {
    bool negative = false;
    std::string_view whole, fraction;
};

bool plain_decimal(std::string_view text, decimal_parts& d) {
    const std::string_view t = trim_blanks_view(text);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) d.negative = t[i++] == '-';
    const std::size_t first = i;
    std::size_t dot = std::string_view::npos;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && dot == std::string_view::npos)
            dot = i;
        else if (c < '0' || c > '9')
            return false;
    }
    if (dot == std::string_view::npos) {
        d.whole = t.substr(first);
    } else {
        d.whole = t.substr(first, dot - first);
        d.fraction = t.substr(dot + 1);
    }
    if (d.whole.empty() && d.fraction.empty()) return false;  // no digits
    d.whole.remove_prefix(std::min(d.whole.find_first_not_of('0'), d.whole.size()));
    const std::size_t last = d.fraction.find_last_not_of('0');
    d.fraction = d.fraction.substr(0, last == std::string_view::npos ? 0 : last + 1);
    if (d.whole.empty() && d.fraction.empty()) d.negative = false;  // -0 is 0
    return true;
}

int compare_magnitudes(const decimal_parts& a, const decimal_parts& b) {
    if (a.whole.size() != b.whole.size()) return a.whole.size() < b.whole.size() ? -1 : 1;
    if (int c = a.whole.compare(b.whole)) return c < 0 ? -1 : 1;
    if (int c = a.fraction.compare(b.fraction)) return c < 0 ? -1 : 1;
    return 0;
}

// Type names compared without regard to case, as the databases write them.
bool type_starts(std::string_view t, std::string_view head) {
    if (t.size() < head.size()) return false;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(t[i])) != head[i]) return false;
    return true;
}
bool type_has(std::string_view t, std::string_view word) {
    for (std::size_t at = 0; at + word.size() <= t.size(); ++at)
        if (type_starts(t.substr(at), word)) return true;
    return false;
}

// What a type name says of how its values take their canonical form.
enum form_bits : std::int8_t { numeric_form = 1, datetime_form = 2, interval_form = 4 };

std::int8_t form_of_type(std::string_view type) {
    std::int8_t form = 0;
    if (type_starts(type, "num") || type_starts(type, "dec") || type_starts(type, "cur") ||
        type_starts(type, "big") || type_has(type, "numeric") || type_has(type, "decimal"))
        form |= numeric_form;
    if (type_starts(type, "dat") || type_starts(type, "timest")) form |= datetime_form;
    if (type_starts(type, "interv")) form |= interval_form;
    return form;
}

// The column's form, worked out from its type name once.
std::int8_t form_of(const dc_column& c) {
    if (c.value_form < 0) c.value_form = form_of_type(c.type);
    return c.value_form;
}

// The canonical text of value (see normalise_value): a view of the value
// itself where the canonical form changes nothing, or of scratch.
std::string_view canonical_text(const std::string& value, std::int8_t form, int& length,
                                bool nulls_as_empty, std::string& scratch) {
    length = 0;
    if ((form & numeric_form) && is_numeric_text(value)) {
        std::string_view v = value;
        if (v.rfind('.', 0) == 0 || v.rfind("-.", 0) == 0) {
            scratch = value;
            scratch.insert(v[0] == '-' ? 1 : 0, "0");
            v = scratch;
        }
        if (v.find('.') == std::string_view::npos ||
            v.find_first_of("eE") != std::string_view::npos)
            return v;
        v = v.substr(0, v.find_last_not_of('0') + 1);
        if (!v.empty() && v.back() == '.') v.remove_suffix(1);
        return v;
    }
    if (form & datetime_form) {
        // A date alone ("2004-01-01") is its own canonical form.
        if (value.size() <= 11 && value.find(':') == std::string::npos &&
            (value.empty() || value.back() != '.')) {
            length = static_cast<int>(value.size());
            return value;
        }
        std::string& v = scratch;
        v = value;
        std::replace(v.begin(), v.end(), ':', '.');
        if (!v.empty() && v.back() == '.') v.pop_back();
        if (v.size() == 26 && v.compare(19, 7, ".000000") == 0) v.resize(19);
        if (v.size() == 19 && v.compare(11, 8, "00.00.00") == 0) v.resize(10);
        if (v.size() > 11) v[10] = ' ';
        length = static_cast<int>(v.size());
        return v;
    }
    if (!(form & interval_form))
        return nulls_as_empty && is_null_text(value) ? std::string_view() : value;
    std::string& v = scratch;
    v = trim_blanks_view(value);
    std::replace(v.begin(), v.end(), ':', '.');
    if (!v.empty() && v[0] == '+') v.erase(0, 1);
    if (v.size() > 1 && v[0] == '0' && v[1] != ' ') v.erase(0, 1);
    if (v.size() >= 7 && v.compare(v.size() - 7, 7, ".000000") == 0) v.resize(v.size() - 7);
    if (v.size() >= 8 && v.compare(v.size() - 8, 8, "00.00.00") == 0) v.resize(v.size() - 9);
    return v;
}

}  // namespace

int compare_texts(std::string_view a, std::string_view b, int mode) {
    if (mode == dc_binary) return sign_of(a.compare(b));
    // Byte by byte in lower case, without copies: most values are equal.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compare_decimals(const std::string& a, const std::string& b, bool& ok) {
    decimal_parts x, y;
    ok = true;
    if (plain_decimal(a, x) && plain_decimal(b, y)) {
        if (x.negative != y.negative) return x.negative ? -1 : 1;
        const int c = compare_magnitudes(x, y);
        return x.negative ? -c : c;
    }
    if (!is_numeric_text(a) || !is_numeric_text(b)) {
        ok = false;
        return 0;
    }
    // An exponent: precise enough for the floating columns that write one.
    const long double u = std::strtold(std::string(trim_blanks_view(a)).c_str(), nullptr);
    const long double v = std::strtold(std::string(trim_blanks_view(b)).c_str(), nullptr);
    return u < v ? -1 : (u > v ? 1 : 0);
}

int compare_keys(const dc_value& a, const dc_value& b, char key_class, int mode) {
    if (a.null || b.null) return a.null == b.null ? 0 : (a.null ? -1 : 1);
    if (key_class != 'N') return compare_texts(a.text, b.text, mode);
    bool ok = false;
    const int c = compare_decimals(a.text, b.text, ok);
    if (ok) return c;
    const bool na = is_numeric_text(a.text), nb = is_numeric_text(b.text);
    if (na != nb) return na ? -1 : 1;
    return compare_texts(a.text, b.text, mode);
}

std::string normalise_value(const std::string& value, const std::string& type_name, int& length,
                            bool nulls_as_empty) {
    std::string scratch;
    return std::string(
        canonical_text(value, form_of_type(type_name), length, nulls_as_empty, scratch));
}

std::string lob_compare(const std::string& file1, const std::string& file2, std::int64_t& size) {
    const std::int64_t s1 = file_len(file1), s2 = file_len(file2);
    if (s1 != s2)
        return "Files are different size (" + std::to_string(s1) + "," + std::to_string(s2) + ")";
    size = s1;
    if (s1 == 0) return "";
    std::ifstream a(file1, std::ios::binary), b(file2, std::ios::binary);
    if (!a) return "Unable to open " + file1;
    if (!b) return "Unable to open " + file2;
    const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(s1, 100000));
    std::vector<char> x(chunk), y(chunk);
    std::int64_t before = 0;
    for (;;) {
        a.read(x.data(), static_cast<std::streamsize>(chunk));
        b.read(y.data(), static_cast<std::streamsize>(chunk));
        const auto n = static_cast<std::size_t>(std::min(a.gcount(), b.gcount()));
        if (n == 0) return "";
        const auto at =
            std::mismatch(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin());
        if (at.first != x.begin() + static_cast<std::ptrdiff_t>(n))
            return "Files are different at byte " +
                   std::to_string(before + (at.first - x.begin()) + 1);
        before += static_cast<std::int64_t>(n);
    }
}

std::int32_t first_diff_pos(const std::string& a, const std::string& b, bool case_sensitive) {
    // Characters, not bytes: a multi-byte character is one position.
    const std::u32string x = to_u32(a), y = to_u32(b);
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        if (case_sensitive ? x[i] != y[i] : lower_char(x[i]) != lower_char(y[i]))
            return static_cast<std::int32_t>(i + 1);
    return x.size() == y.size() ? 0 : static_cast<std::int32_t>(n + 1);
}

namespace {

// Where same_values puts the canonical texts that are not the values
// themselves; kept between rows so that a compare allocates once.
struct canonical_scratch {
    std::string one, two;
};

// The text a value is compared in, and whether two values are the same.
// The shown texts are views of the values, of the rules' NULL text or of
// the scratch.
bool same_values(const dc_value& v1, const dc_value& v2, const dc_column& c1, const dc_column& c2,
                 const dc_row_rules& rules, canonical_scratch& scratch, std::string_view& shown1,
                 std::string_view& shown2, std::string& why) {
    if (v1.file && v2.file) {
        std::int64_t size = 0;
        scratch.one = file_value_marker + v1.text;
        scratch.two = file_value_marker + v2.text;
        shown1 = scratch.one;
        shown2 = scratch.two;
        why = lob_compare(v1.text, v2.text, size);
        return why.empty();
    }
    if (v1.null || v2.null) {
        shown1 = v1.null ? std::string_view(rules.null_display) : std::string_view(v1.text);
        shown2 = v2.null ? std::string_view(rules.null_display) : std::string_view(v2.text);
        if (v1.null && v2.null) return true;
        // With nulls, a NULL and an empty text are one.
        return rules.nulls && (v1.null ? v2.text : v1.text).empty();
    }
    int len1 = 0, len2 = 0;
    shown1 = canonical_text(v1.text, form_of(c1), len1, false, scratch.one);
    shown2 = canonical_text(v2.text, form_of(c2), len2, false, scratch.two);
    if (rules.ignore_tstamp_scale && len1 > 18 && len2 > 18) {
        const auto n = static_cast<std::size_t>(std::min(len1, len2));
        shown1 = shown1.substr(0, n);
        shown2 = shown2.substr(0, n);
    }
    return compare_texts(shown1, shown2, rules.mode) == 0;
}

// Both values are texts: neither NULL nor a file.
bool both_texts(const dc_value& v1, const dc_value& v2) {
    return !v1.null && !v2.null && !v1.file && !v2.file;
}

}  // namespace

dc_row_result compare_rows(bool has1, bool has2, const dc_row& r1, const dc_row& r2,
                           const std::vector<dc_position>& positions,
                           const std::vector<dc_column>& cols1, const std::vector<dc_column>& cols2,
                           const dc_row_rules& rules, std::vector<char>& differs) {
    dc_row_result r;
    r.code = "ok";
    differs.assign(positions.size(), 0);
    if (!has1 || !has2) {
        if (!has1 && !has2) {
            r.status_text = "Row not in either table";
            r.code = "none";
            return r;
        }
        r.code = has1 ? "tab1" : "tab2";
        r.status_text = has1 ? "Row not in table 2" : "Row not in table 1";
        // Side 1 only: genscript 1 deletes it there, 2 inserts it into side 2.
        const bool only1 = has1;
        if (rules.genscript == 1) (only1 ? r.remove : r.insert) = true;
        if (rules.genscript == 2) (only1 ? r.insert : r.remove) = true;
        return r;
    }
    thread_local canonical_scratch scratch;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        const auto c1 = static_cast<std::size_t>(positions[p].col1);
        const auto c2 = static_cast<std::size_t>(positions[p].col2);
        if (c1 == 0 || c2 == 0 || c1 >= r1.size() || c2 >= r2.size()) continue;
        std::string_view shown1, shown2;
        std::string why;
        if (same_values(r1[c1], r2[c2], cols1[c1], cols2[c2], rules, scratch, shown1, shown2,
                        why)) {
            if (rules.genscript != 0 && rules.mode == dc_text && both_texts(r1[c1], r2[c2]) &&
                compare_texts(shown1, shown2, dc_binary) != 0) {
                r.case_only.resize(positions.size(), 0);
                r.case_only[p] = 1;
                r.update = true;
            }
            continue;
        }
        differs[p] = 1;
        r.code = "notok";
        r.status_text = "Rows are different";
        r.detail += "\r\ncolumn=" + cols1[c1].name + ",value1='" +
                    flatten_text(std::string(shown1), 100) + "',value2='" +
                    flatten_text(std::string(shown2), 100) + "'" +
                    (why.empty() ? "" : " (" + why + ")");
        if (rules.genscript != 0) r.update = true;
    }
    return r;
}

}  // namespace vyx
