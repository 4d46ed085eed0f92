#include "compare/datacomp_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include <sqlext.h>

#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/exact_numbers.h"
#include "core/files.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "odbc/parameters.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sql_types.h"

namespace vyx {

namespace {

int sign_of(long long v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Two numbers as their drivers gave them, in the order compare_exact gives
// their texts (the shortest that read back as them; -0 is 0): no_order
// when that needs the texts (no number on a side, numbers of two kinds, an
// infinity or NaN, which are no decimals).
constexpr int no_order = 2;
int order_of_numbers(const native_value& a, const native_value& b) {
    using kind = native_value::kind;
    if (a.what != b.what || a.what == kind::none) return no_order;
    if (a.what == kind::integer)
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    if (!std::isfinite(a.real) || !std::isfinite(b.real)) return no_order;
    return a.real < b.real ? -1 : (a.real > b.real ? 1 : 0);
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

// What a column's values are, for comparing them as values: numbers as
// numbers (exactly, or as the binary floating-point values a floating
// column holds), truth values as truth values, dates and times in one form,
// anything else as text.
enum class value_class : std::int8_t { text, exact, double_float, single_float, truth, moment };

value_class class_of_column(int code, std::string_view type) {
    if (type_starts(type, "bool")) return value_class::truth;
    switch (code) {
        case -7:
            return value_class::truth;
        case 6:
        case 8:
            return value_class::double_float;
        case 7:
            return value_class::single_float;
        case 2:
        case 3:
        case 4:
        case 5:
        case -5:
        case -6:
            return value_class::exact;
        case 9:
        case 10:
        case 11:
        case 91:
        case 92:
        case 93:
            return value_class::moment;
        default:
            break;
    }
    const std::int8_t form = form_of_type(type);
    if (form & interval_form) return value_class::text;
    if (type_starts(type, "float") || type_starts(type, "double") || type_starts(type, "real"))
        return value_class::double_float;
    if ((form & numeric_form) || type_starts(type, "int") || type_starts(type, "smallint") ||
        type_starts(type, "tinyint") || type_starts(type, "mediumint"))
        return value_class::exact;
    if ((form & datetime_form) || type_starts(type, "time")) return value_class::moment;
    return value_class::text;
}

// The column's class, worked out once its result type is known.
value_class class_of(const dc_column& c) {
    if (c.value_class >= 0) return static_cast<value_class>(c.value_class);
    const value_class k = class_of_column(c.sql_type, c.type);
    if (c.sql_type != 0) c.value_class = static_cast<std::int8_t>(k);
    return k;
}

bool is_number_class(value_class k) {
    return k == value_class::exact || k == value_class::double_float ||
           k == value_class::single_float;
}

// 1 true, 0 false, -1 no truth value: the words and digits the databases
// and their drivers write booleans in.
int truth_of(std::string_view text) {
    static constexpr std::string_view yes[] = {"1", "t", "true", "y", "yes", "on"};
    static constexpr std::string_view no[] = {"0", "f", "false", "n", "no", "off"};
    const std::string_view t = trim_blanks_view(text);
    auto is = [&](std::string_view w) { return compare_texts(t, w, dc_text) == 0; };
    for (std::string_view w : yes)
        if (is(w)) return 1;
    for (std::string_view w : no)
        if (is(w)) return 0;
    return -1;
}

// A floating-point value as its column holds it; false when the text is no
// number. Infinities and NaN in the words the databases write them in.
template <class F>
bool parse_float(std::string_view text, F& value) {
    const std::string t(trim_blanks_view(text));
    if (t.empty()) return false;
    char* end = nullptr;
    if constexpr (sizeof(F) == sizeof(float))
        value = std::strtof(t.c_str(), &end);
    else
        value = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size();
}

// Two floating-point values: the same value, NaN included; -0 is not 0,
// which the databases' clients show apart.
template <class F>
bool same_float(F a, F b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// Two numbers as their drivers gave them, compared as same_numbers compares
// their texts: 1 same, 0 different, -1 when that needs the texts (no number
// on a side, numbers of two kinds, or of a kind the columns do not hold).
int same_native_numbers(const native_value& a, const native_value& b, value_class k1,
                        value_class k2) {
    using kind = native_value::kind;
    if (a.what != b.what) return -1;
    const bool single = k1 == value_class::single_float || k2 == value_class::single_float;
    switch (a.what) {
        case kind::integer:
            if (k1 != value_class::exact || k2 != value_class::exact) return -1;
            return a.integer == b.integer ? 1 : 0;
        case kind::real:
            if (k1 != value_class::double_float || k2 != value_class::double_float) return -1;
            return same_float(a.real, b.real) ? 1 : 0;
        case kind::single:
            if (!single) return -1;
            return same_float(static_cast<float>(a.real), static_cast<float>(b.real)) ? 1 : 0;
        case kind::none:
            break;
    }
    return -1;
}

// Two values of number columns compared as numbers: 1 same, 0 different, -1
// when either is no number.
int same_numbers(const std::string& a, const std::string& b, value_class k1, value_class k2) {
    if (k1 == value_class::single_float || k2 == value_class::single_float) {
        float x = 0, y = 0;
        if (!parse_float(a, x) || !parse_float(b, y)) return -1;
        return same_float(x, y) ? 1 : 0;
    }
    const bool float1 = k1 == value_class::double_float, float2 = k2 == value_class::double_float;
    if (float1 != float2) {
        // An exact number and a double (a copy in a REAL column): the same
        // when the double is that number as its clients show it, the
        // shortest text that reads back as it. A number of more digits than
        // the double kept is another number, however near.
        double d = 0;
        exact_number x, y;
        if (parse_float(float1 ? a : b, d) && parse_exact(float1 ? b : a, x))
            return exact_of_double(d, y) && compare_exact(x, y) == 0 ? 1 : 0;
    }
    if (float1 || float2) {
        double x = 0, y = 0;
        if (!parse_float(a, x) || !parse_float(b, y)) return -1;
        return same_float(x, y) ? 1 : 0;
    }
    exact_number x, y;
    if (!parse_exact(a, x) || !parse_exact(b, y)) return -1;
    return compare_exact(x, y) == 0 ? 1 : 0;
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
        // A timestamp with its zone is the instant it names: the UTC time
        // another DBMS keeps it as (MariaDB's TIMESTAMP is read at UTC).
        if (!utc_of_zoned(value, v)) v = value;
        std::replace(v.begin(), v.end(), ':', '.');
        if (!v.empty() && v.back() == '.') v.pop_back();
        // A date and a time, whatever stands between them ("T", "-", " ").
        const bool dated = v.size() > 11 && v[4] == '-' && v[7] == '-';
        if (dated) v[10] = ' ';
        // The fraction of the seconds without its trailing zeros: .5 and
        // .500000 are the same time.
        const std::size_t at = (dated ? 11 : 0) + 8;
        if (v.size() > at && v[at] == '.') {
            std::size_t end = at + 1;
            while (end < v.size() && v[end] >= '0' && v[end] <= '9') ++end;
            std::size_t keep = end;
            while (keep > at + 1 && v[keep - 1] == '0') --keep;
            if (keep == at + 1) keep = at;
            v.erase(keep, end - keep);
        }
        if (v.size() == 19 && v.compare(11, 8, "00.00.00") == 0) v.resize(10);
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
        // Beyond ASCII, character by character from the one that differs:
        // Müller and MÜLLER are the same text, as a and A are.
        if ((static_cast<unsigned char>(a[i]) | static_cast<unsigned char>(b[i])) >= 0x80) {
            std::size_t from = i;
            while (from > 0 && (static_cast<unsigned char>(a[from]) & 0xC0) == 0x80) --from;
            return sign_of(icompare_text(std::string(a.substr(from)), std::string(b.substr(from))));
        }
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compare_decimals(const std::string& a, const std::string& b, bool& ok) {
    exact_number x, y;
    ok = parse_exact(a, x) && parse_exact(b, y);
    return ok ? compare_exact(x, y) : 0;
}

dc_text_rule text_rule_of(int dbnum, int sql_type) {
    const bool fixed = sql_type == SQL_CHAR || sql_type == SQL_WCHAR;
    const bool text = fixed || sql_type == SQL_VARCHAR || sql_type == SQL_LONGVARCHAR ||
                      sql_type == SQL_WVARCHAR || sql_type == SQL_WLONGVARCHAR;
    const literal_syntax dbms = literal_syntax_of(dbnum);
    // A char(n) column of SQLite holds any text as given (its driver
    // describes it as VARCHAR), compared byte by byte.
    if (dbms == literal_syntax::sqlite) return {};
    const conn_info* c = conn_of(dbnum);
    if (dbms == literal_syntax::mysql && c && ifind(c->dbms_name, "mariadb") != std::string::npos)
        return {fixed, text};
    return {fixed, fixed};
}

std::string_view without_trailing_blanks(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

int compare_keys(const dc_value& a, const dc_value& b, char key_class, int mode,
                 bool blanks_ignored) {
    if (a.null || b.null) return a.null == b.null ? 0 : (a.null ? -1 : 1);
    if (key_class == 'S') {
        thread_local std::string one, two;
        int length = 0;
        return compare_texts(canonical_text(a.text(), datetime_form, length, false, one),
                             canonical_text(b.text(), datetime_form, length, false, two), mode);
    }
    if (key_class != 'N' && blanks_ignored)
        return compare_texts(without_trailing_blanks(a.text()), without_trailing_blanks(b.text()),
                             mode);
    if (key_class != 'N') return compare_texts(a.text(), b.text(), mode);
    const int native = order_of_numbers(a.number, b.number);
    if (native != no_order) return native;
    exact_number x, y;
    const bool na = parse_exact(a.text(), x), nb = parse_exact(b.text(), y);
    if (na && nb) return compare_exact(x, y);
    if (na != nb) return na ? -1 : 1;
    return compare_texts(a.text(), b.text(), mode);
}

char merge_key_class(char class1, char class2) {
    if (class1 == class2 && (class1 == 'N' || class1 == 'S')) return class1;
    return 'C';
}

char key_class_of(const dc_column& column) {
    return class_of(column) == value_class::moment ? 'S' : get_type_class(column.sql_type);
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

void dc_value::make_text() const {
    later_number_text(text_, number, form_);
    text_later_ = false;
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

// The column's driver reads it as bytes.
bool is_binary_column(const dc_column& c) {
    return get_type_class(c.sql_type) == 'B';
}

// The text a value is compared in, and whether two values are the same.
// The shown texts are views of the values, of the rules' NULL text or of
// the scratch. textual: compared as two texts (where case may count).
bool same_values(const dc_value& v1, const dc_value& v2, const dc_column& c1, const dc_column& c2,
                 const dc_row_rules& rules, canonical_scratch& scratch, std::string_view& shown1,
                 std::string_view& shown2, std::string& why, bool& textual) {
    textual = false;
    if (v1.file && v2.file) {
        std::int64_t size = 0;
        scratch.one = file_value_marker + v1.text();
        scratch.two = file_value_marker + v2.text();
        shown1 = scratch.one;
        shown2 = scratch.two;
        why = lob_compare(v1.text(), v2.text(), size);
        return why.empty();
    }
    if (v1.null || v2.null) {
        shown1 = v1.null ? std::string_view(rules.null_display) : std::string_view(v1.text());
        shown2 = v2.null ? std::string_view(rules.null_display) : std::string_view(v2.text());
        if (v1.null && v2.null) return true;
        // With nulls, a NULL and an empty text are one.
        return rules.nulls && (v1.null ? v2.text() : v1.text()).empty();
    }
    // A blob and a text of columns read as text are two values, however
    // alike their texts read.
    if (v1.bytes != v2.bytes && !is_binary_column(c1) && !is_binary_column(c2)) {
        shown1 = v1.text();
        shown2 = v2.text();
        return false;
    }
    // Values of two databases are compared by what they are, not by how
    // each driver writes them: -90.0 and -90, False, 0 and f.
    const value_class k1 = class_of(c1), k2 = class_of(c2);
    if (!v1.file && !v2.file) {
        // Two numbers the same by what their drivers gave need no texts.
        const bool numbers = is_number_class(k1) && is_number_class(k2);
        int same = numbers ? same_native_numbers(v1.number, v2.number, k1, k2) : -1;
        if (same == 1) return true;
        shown1 = v1.text();
        shown2 = v2.text();
        if (k1 == value_class::truth || k2 == value_class::truth) {
            const int t1 = truth_of(v1.text()), t2 = truth_of(v2.text());
            if (t1 >= 0 && t2 >= 0) return t1 == t2;
        }
        if (numbers) {
            if (same < 0) same = same_numbers(v1.text(), v2.text(), k1, k2);
            if (same >= 0) return same == 1;
        }
    }
    // Dates and times, and intervals, in one form when either column holds
    // them: the other side may keep them as texts.
    const std::int8_t moment = static_cast<std::int8_t>(
        (k1 == value_class::moment || k2 == value_class::moment ? datetime_form : 0) |
        ((form_of(c1) | form_of(c2)) & interval_form));
    int len1 = 0, len2 = 0;
    shown1 = canonical_text(v1.text(), static_cast<std::int8_t>(form_of(c1) | moment), len1, false,
                            scratch.one);
    shown2 = canonical_text(v2.text(), static_cast<std::int8_t>(form_of(c2) | moment), len2, false,
                            scratch.two);
    if (rules.ignore_tstamp_scale && len1 > 18 && len2 > 18) {
        const auto n = static_cast<std::size_t>(std::min(len1, len2));
        shown1 = shown1.substr(0, n);
        shown2 = shown2.substr(0, n);
    }
    textual = k1 == value_class::text && k2 == value_class::text;
    if (textual && (rules.target == 1 ? c1 : c2).blanks_ignored) {
        shown1 = without_trailing_blanks(shown1);
        shown2 = without_trailing_blanks(shown2);
    }
    return compare_texts(shown1, shown2, rules.mode) == 0;
}

// Both values are texts: neither NULL nor a file.
bool both_texts(const dc_value& v1, const dc_value& v2) {
    return !v1.null && !v2.null && !v1.file && !v2.file;
}

}  // namespace

int column_truth(const dc_column& column, std::string_view value) {
    return class_of(column) == value_class::truth ? truth_of(value) : -1;
}

bool is_timestamp_column(const dc_column& column) {
    return column.sql_type == 93 || column.sql_type == 11 || type_starts(column.type, "timest") ||
           type_starts(column.type, "datetime");
}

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
    std::string why;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        const auto c1 = static_cast<std::size_t>(positions[p].col1);
        const auto c2 = static_cast<std::size_t>(positions[p].col2);
        if (c1 == 0 || c2 == 0 || c1 >= r1.size() || c2 >= r2.size()) continue;
        std::string_view shown1, shown2;
        why.clear();
        bool textual = false;
        if (same_values(r1[c1], r2[c2], cols1[c1], cols2[c2], rules, scratch, shown1, shown2, why,
                        textual)) {
            if (rules.genscript != 0 && rules.mode == dc_text && textual &&
                both_texts(r1[c1], r2[c2]) && compare_texts(shown1, shown2, dc_binary) != 0) {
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
