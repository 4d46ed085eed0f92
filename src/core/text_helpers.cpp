/*
 * Offers stateless text routines that return new strings, apart from the two in-place trims and
 * format_secs, which change their argument. Larger routines are put together from smaller ones:
 * str_between from str_before and str_after_last, join_array from quote_if_contains, val_long from
 * the numeric routines of text_basics. Lists passed to the join routines are 1-based, so element 0
 * is ignored. Limits on length go through left_chars and char_count, so a UTF-8 character is not
 * counted by its bytes.
 */
#include "core/text_helpers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {
namespace {

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Here 0 means no limit, which left_chars is not asked to interpret.
std::string cut(const std::string& text, std::size_t max_len) {
    return max_len == 0 ? text : left_chars(text, max_len);
}

// The index of a name is its join type number, used in both directions by join_type_no and
// get_join_type_name, so the order must not change.
const std::array<const char*, 4> join_types = {"Inner", "Left", "Right", "Full"};

}  // namespace

// Blanks are trimmed before the other white space is turned into blanks, so a tab at the start
// stays as a blank: "\ta" gives " a".
std::string flatten_text(const std::string& text, std::size_t max_len) {
    std::string s = trim_blanks(text);
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return cut(s, max_len);
}

// Each byte is replaced by one blank, so a CR LF pair leaves two.
std::string crlf_to_blanks(const std::string& text, std::size_t max_len) {
    std::string s = text;
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return cut(s, max_len);
}

std::string ltrim_white(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && is_white(text[i])) ++i;
    return text.substr(i);
}

std::string rtrim_white(const std::string& text) {
    std::size_t e = text.size();
    while (e > 0 && is_white(text[e - 1])) --e;
    // For a text of nothing but white space e reaches 0 and the result is empty.
    return text.substr(0, e);
}

void ltrim_white_in_place(std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && is_white(text[i])) ++i;
    text.erase(0, i);
}

void rtrim_white_in_place(std::string& text) {
    std::size_t e = text.size();
    while (e > 0 && is_white(text[e - 1])) --e;
    text.erase(e);
}

std::string pad_right(const std::string& text, std::size_t len) {
    // Counts characters, so a text with accented letters lines up with plain ones although it has
    // more bytes.
    const std::size_t n = char_count(text);
    return n >= len ? text : text + std::string(len - n, ' ');
}

std::string shorten_text(const std::string& text, std::size_t n) {
    if (char_count(text) <= n) return text;
    // The three dots are part of the length: "abcdefgh" with n = 6 gives "abc...". Below 3 the
    // unsigned n - 3 would wrap, so 0 is used.
    return left_chars(text, n >= 3 ? n - 3 : 0) + "...";
}

std::string strip_suffix(const std::string& text, const std::string& ending) {
    if (text.empty() || ending.empty()) return "";
    // The size test comes first, as the subtraction would wrap for a text shorter than the ending.
    if (text.size() >= ending.size() &&
        text.compare(text.size() - ending.size(), ending.size(), ending) == 0)
        return text.substr(0, text.size() - ending.size());
    return text;
}

std::string strip_last_word(const std::string& text, const std::string& word, bool& done) {
    done = false;
    const std::string tail = " " + word;
    // The text must be longer than the blank plus the word, so at least one character remains in
    // front and the substr offset cannot wrap. "a DESC" with the word "desc" gives "a"; "desc"
    // alone stays.
    if (text.size() > word.size() + 1 &&
        iequals_text(text.substr(text.size() - tail.size()), tail)) {
        done = true;
        return trim_blanks(text.substr(0, text.size() - tail.size()));
    }
    return text;
}

std::string strip_parens(const std::string& text) {
    // Two characters are the least that can hold a pair, and the pair "()" gives an empty text.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        return text.substr(1, text.size() - 2);
    return text;
}

std::string strip_enclosing(const std::string& text, char c, bool& done) {
    // Without the size test a single quote character would count as both the opening and the
    // closing one.
    done = text.size() >= 2 && text.front() == c && text.back() == c;
    return done ? text.substr(1, text.size() - 2) : text;
}

std::string strip_enclosing(const std::string& text, char c) {
    bool done = false;
    return strip_enclosing(text, c, done);
}

std::string remove_parens(const std::string& text) {
    std::string s = text;
    // Taking the last "(" first means that no other "(" follows it, so the next ")" closes it.
    // "a(b(c)d)e" becomes "a(bd)e" and then "ae".
    for (std::size_t open = s.rfind('('); open != std::string::npos; open = s.rfind('(')) {
        std::size_t close = s.find(')', open);
        s.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    return s;
}

std::string strip_brackets(const std::string& text) {
    std::string s = text;
    for (std::size_t open = s.find('['); open != std::string::npos; open = s.find('[')) {
        std::size_t close = s.find(']', open);
        // Leaving the loop is needed here: the unclosed "[" stays in the text and would be found
        // again without end.
        if (close == std::string::npos) break;
        s.erase(open, close - open + 1);
    }
    return s;
}

std::string wrap_if_contains(const std::string& text, const std::string& search,
                             const std::string& prefix, const std::string& suffix) {
    // An empty search text is found in every text, so without the first test everything would be
    // wrapped.
    if (!search.empty() && text.find(search) != std::string::npos) return prefix + text + suffix;
    return text;
}

std::string quote_if_contains(const std::string& text, const std::string& delimiter) {
    return wrap_if_contains(text, delimiter, "\"", "\"");
}

std::string str_before(const std::string& text, const std::string& word) {
    std::size_t p = ifind(text, word);
    return p == std::string::npos ? text : text.substr(0, p);
}

std::string str_after_last(const std::string& text, const std::string& word) {
    std::size_t p = irfind(text, word);
    // Skips the length of word, which is the length of the match as well if both differ just in
    // ASCII case.
    return p == std::string::npos ? text : text.substr(p + word.size());
}

std::string str_between(const std::string& text, const std::string& word1,
                        const std::string& word2) {
    // The last word1 decides, then the first word2 after it: "a(b(c)d" between "(" and ")" gives
    // "c".
    return str_before(str_after_last(text, word1), word2);
}

std::string append_sep(const std::string& list, const std::string& item,
                       const std::string& separator) {
    // An empty list takes no separator, so empty items added at the start leave no trace: "" and
    // then "b" gives "b".
    return list.empty() ? item : list + separator + item;
}

std::string join_array(const std::vector<std::string>& items, const std::string& delimiter,
                       std::size_t count, bool quote) {
    if (items.empty()) return "";
    // A count of 0 or one past the end means up to the last element. With element 0 alone, last is
    // 0 and the result is empty.
    std::size_t last = (count == 0 || count >= items.size()) ? items.size() - 1 : count;
    while (last >= 1 && items[last].empty()) --last;
    std::string out;
    // Empty elements in the middle keep their place: {"", "a", "", "b", ""} joined with "," gives
    // "a,,b".
    for (std::size_t i = 1; i <= last; ++i) {
        if (i > 1) out += delimiter;
        out += quote ? quote_if_contains(items[i], delimiter) : items[i];
    }
    return out;
}

std::string join_numbers(const std::vector<std::int16_t>& numbers, const std::string& delimiter) {
    std::string out;
    // Starts at 1 and drops zero and negative numbers: {9, 3, 0, 5} gives "3,5".
    for (std::size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] > 0) out = append_sep(out, std::to_string(numbers[i]), delimiter);
    return out;
}

bool is_null_text(const std::string& text) {
    // Compared only when the length fits: every cell of a list is asked.
    static const std::string null_word = "NULL", null_mark = "(null)";
    return (text.size() == 4 && iequals(text, null_word)) ||
           (text.size() == 6 && text == null_mark);
}

std::string null_to_empty(const std::string& text) {
    return is_null_text(text) ? "" : text;
}

bool yn_to_bool(const std::string& text) {
    // The first letter decides, so "Yes" and "y" are both true and an empty text is false.
    return !text.empty() && (text[0] == 'y' || text[0] == 'Y');
}

std::string bool_to_yn(bool flag, bool lower) {
    if (lower) return flag ? "y" : "n";
    return flag ? "Y" : "N";
}

std::string bool_to_01(bool flag) {
    return flag ? "1" : "0";
}

std::int32_t val_long(const std::string& text) {
    if (!is_numeric_text(text)) return 0;
    const double v = std::nearbyint(numeric_value(text));  // halves to even
    // Checked while still a double, because converting a value outside the 32-bit range is
    // undefined. "2147483648" therefore gives 0, while "2.5" gives 2 and "3.5" gives 4.
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(v);
}

std::string format_secs(float& secs) {
    // A timing from 23:59:55 to 00:00:05 arrives as 5 - 86395 = -86390 and becomes 10. Values from
    // -1 up to 0 are left as they are.
    if (secs < -1) secs += 86400;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(secs));
    return buf;
}

std::string single_text(double secs) {
    char buf[32];
    // Rounds to float first and then prints up to seven significant digits without trailing zeros:
    // a third gives "0.3333333".
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(static_cast<float>(secs)));
    std::string t = buf;
    for (char& c : t)
        if (c == 'e') c = 'E';
    return t;
}

int join_type_no(const std::string& word) {
    for (std::size_t i = 0; i < join_types.size(); ++i)
        if (word == join_types[i]) return static_cast<int>(i);
    // An unknown word gives 0, the same number as "Inner"; the comparison is exact, so "left" is
    // unknown too.
    return 0;
}

std::string get_join_type_name(int number) {
    // The range is checked while the number is signed, before the cast to an index.
    if (number < 0 || number >= static_cast<int>(join_types.size())) return "";
    return join_types[static_cast<std::size_t>(number)];
}

}  // namespace vyx
