/*
 * Cuts one-line option specs into items and writes values in a form the same cutters return whole.
 * Reading goes through the core splitters or, for lists of names, through a scan of its own; texts
 * cut by the splitters at commas first have their lone quotes marked, or go straight to
 * split_simple. The add_ functions append to one growing string and all end in add_raw, differing
 * only in how they protect the value. Numbers are read in two steps: a double from the text, then
 * a checked rounding into the field's width. Failed conversions throw conversion_error, which
 * read_items reports.
 */
#include "output/spec_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/splitters.h"
#include "core/state.h"
#include "core/text_scan.h"

namespace vyx::spec_text {

namespace {

// The length of the number at the start of s (from pos): sign, digits,
// fraction, exponent; 0 when no digit is found.
size_t number_length(const std::string& s, size_t pos) {
    // Returns the first index at or after i that holds no digit, so a result equal to i means no
    // digit was there.
    auto digits_from = [&](size_t i) {
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        return i;
    };
    size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t int_end = digits_from(i);
    size_t end = int_end;
    if (end < s.size() && s[end] == '.') end = digits_from(end + 1);
    // Counts the digits without the point: "." gives 1 - 0 - 1 = 0 and is no number, while ".5"
    // and "5." each leave one digit and pass.
    if (end - i - (end > int_end ? 1 : 0) == 0) return 0;
    // The exponent counts only when a digit follows it: "1e+5" has length 4, but "1e+" has length
    // 1 and its tail is left over.
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t j = end + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t k = digits_from(j);
        if (k > j) end = k;
    }
    return end - pos;
}

}  // namespace

// A lone quote (O'Brien, it's) is part of its value and hides no comma.
std::vector<std::string> comma_pieces(const std::string& text) {
    std::vector<std::string> pieces;
    // Marking must come before the cut and be undone in each piece, or an unclosed quote would
    // hide the commas after it.
    const std::string marked = mark_lone_quotes(text);
    size_t pos = 1;
    bool at_end = false;
    // at_end is tested before the call, so an empty text still makes one call and yields one
    // piece.
    while (!at_end)
        pieces.push_back(unmark_lone_quotes(get_line(marked, ",", pos, at_end, true, true, true)));
    return pieces;
}

std::vector<std::string> spec_items(const std::string& text, bool parens) {
    std::vector<std::string> items = splitup_line(mark_lone_quotes(text), ",", true, parens);
    for (std::string& item : items) item = unmark_lone_quotes(item);
    return items;
}

std::vector<std::string> list_items(const std::string& text, int max_items) {
    std::vector<std::string> list;
    int n = split_simple(text, ",", max_items, list, true, false, true);
    // The items sit from index 1 of the list, so element 0 is skipped and the n counted ones are
    // copied.
    return std::vector<std::string>(list.begin() + 1, list.begin() + 1 + n);
}

// Quotes are copied into the item, not removed: "a,b",c gives "a,b" with its quotes, then c. A
// doubled quote closes and reopens the quoted part, so a separator after it is still protected.
std::vector<std::string> name_items(const std::string& text, char sep) {
    std::vector<std::string> items;
    std::string cur;
    // The quote that opened the quoted part: a double quote, or a backquote
    // (MariaDB's and SQLite's identifier quote); the other kind inside is
    // part of the name.
    char open = 0;
    int depth = 0;
    for (char c : text) {
        if (open == 0 && (c == '"' || c == '`'))
            open = c;
        else if (c == open)
            open = 0;
        const bool quoted = open != 0;
        if (!quoted && c == '(') ++depth;
        // A stray ")" must not take the depth below 0, since cuts are made only at depth 0 and
        // later separators would be missed.
        if (!quoted && c == ')' && depth > 0) --depth;
        if (c == sep && !quoted && depth == 0) {
            items.push_back(trim_blanks(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Only an empty last item is dropped; empty ones between separators keep their place, so
    // "a,,b," gives a, an empty item and b.
    if (!trim_blanks(cur).empty()) items.push_back(trim_blanks(cur));
    return items;
}

// Quotes inside the value are not doubled here, unlike in add_name.
std::string quote_value(const std::string& value) {
    bool needs = value.find_first_of(",'\"()") != std::string::npos ||
                 (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    return needs ? "\"" + value + "\"" : value;
}

std::string join_list(const std::vector<std::string>& items) {
    // Inner empty items stay because position matters: a, empty, b, empty is written as "a,,b".
    size_t n = items.size();
    while (n > 0 && items[n - 1].empty()) --n;
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out += ",";
        out += quote_value(items[i]);
    }
    return out;
}

// The text is not checked or quoted, so a caller must pass it already protected.
void add_raw(std::string& out, const std::string& key, const std::string& text) {
    out += "," + key + "=" + text;
}

void add_value(std::string& out, const std::string& key, const std::string& value) {
    add_raw(out, key, quote_value(value));
}

void add_enclosed(std::string& out, const std::string& key, const std::string& value) {
    add_raw(out, key, "(" + value + ")");
}

void add_number(std::string& out, const std::string& key, long long n) {
    add_raw(out, key, std::to_string(n));
}

void add_name(std::string& out, const std::string& key, const std::string& value) {
    // Tries the reading first: a value that splits in two (a,b) or loses an outer blank to
    // trimming does not come back equal and is quoted.
    const std::vector<std::string> pieces = comma_pieces(value);
    if (pieces.size() == 1 && pieces[0] == value) {
        add_raw(out, key, value);
        return;
    }
    add_raw(out, key, "\"" + replace_all(value, "\"", "\"\"") + "\"");
}

double leading_number(const std::string& text) {
    size_t pos = text.find_first_not_of(' ');
    if (pos == std::string::npos) return 0;
    size_t len = number_length(text, pos);
    if (len == 0) return 0;
    bool negative = text[pos] == '-';
    // from_chars accepts no plus sign, so the sign is stepped over and applied at the end: "-1.5x"
    // has length 4, reads 1.5 from the remaining 3 characters and returns -1.5.
    if (text[pos] == '+' || negative) ++pos, --len;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data() + pos, text.data() + pos + len, v);
    (void)end;
    if (ec == std::errc::result_out_of_range) throw conversion_error("Overflow");
    return negative ? -v : v;
}

// Whole means the whole text, not an integer: a fraction is kept. The check comes first because
// leading_number would turn text without a number into 0.
double whole_number(const std::string& text) {
    if (!is_numeric_text(text)) throw conversion_error("Type mismatch");
    return leading_number(trim_blanks(text));
}

template <class T>
T round_into(double v) {
    double r = std::nearbyint(v);
    // Written as a negated "in range" so that NaN, for which both comparisons are false, also
    // throws.
    if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
          r <= static_cast<double>(std::numeric_limits<T>::max())))
        throw conversion_error("Overflow");
    return static_cast<T>(r);
}

// The template's body is only in this file, so a further width needs its instantiation here and a
// matching extern line in the header, or it will not link.
template std::int16_t round_into<std::int16_t>(double);
template std::int32_t round_into<std::int32_t>(double);

std::string number_text(double v) {
    // Whole values go through an integer because the shortest form from to_chars may use an
    // exponent: 100000 would come out as "1e+05".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<std::int64_t>(v));
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, end);
}

}  // namespace vyx::spec_text
