#pragma once
// Small stateless text routines: trimming, cutting and wrapping, searching
// inside a text, joining lists, NULL and yes/no texts, numbers, join types.
//
// Lengths and maximum lengths count characters, not UTF-8 bytes (they are
// what users see). Comparisons are exact unless a routine says "any case".
// Thread-safe.
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

// Trimmed of blanks, each tab, CR and LF made a blank, then cut to max_len
// characters (0: no limit).
std::string flatten_text(const std::string& text, std::size_t max_len);
// Each CR and LF made a blank (no trimming), then cut to max_len (0: no limit).
std::string crlf_to_blanks(const std::string& text, std::size_t max_len);
// Without leading / trailing blanks, tabs, CRs and LFs.
std::string ltrim_white(const std::string& text);
std::string rtrim_white(const std::string& text);
// The same, on the text itself (not copied).
void ltrim_white_in_place(std::string& text);
void rtrim_white_in_place(std::string& text);
// Blanks appended up to len characters.
std::string pad_right(const std::string& text, std::size_t len);
// Longer than n characters: the first n - 3 and "...".
std::string shorten_text(const std::string& text, std::size_t n);
// Without the ending when the text ends with it; empty when either is empty.
std::string strip_suffix(const std::string& text, const std::string& ending);
// When the text is longer than word + 1 and ends with a blank and word (any
// case): the text before that blank, trimmed, and done = true.
std::string strip_last_word(const std::string& text, const std::string& word, bool& done);
// Without an enclosing pair of parentheses.
std::string strip_parens(const std::string& text);
// Without an enclosing pair of c; done tells whether it did.
std::string strip_enclosing(const std::string& text, char c, bool& done);
std::string strip_enclosing(const std::string& text, char c);
// Every parenthesised part taken out, the last "(" first; an unclosed "("
// takes the rest of the text with it.
std::string remove_parens(const std::string& text);
// Every "[...]" taken out; stops at a "[" without a "]" after it.
std::string strip_brackets(const std::string& text);
// prefix + text + suffix when the text contains search.
std::string wrap_if_contains(const std::string& text, const std::string& search,
                             const std::string& prefix, const std::string& suffix);
// The text in double quotes when it contains the delimiter.
std::string quote_if_contains(const std::string& text, const std::string& delimiter);

// The text before the first word (any case); the whole text when none.
std::string str_before(const std::string& text, const std::string& word);
// The text after the last word (any case); the whole text when none.
std::string str_after_last(const std::string& text, const std::string& word);
// str_before(str_after_last(text, word1), word2).
std::string str_between(const std::string& text, const std::string& word1,
                        const std::string& word2);

// item when list is empty, else list + separator + item.
std::string append_sep(const std::string& list, const std::string& item,
                       const std::string& separator);
// Elements 1 to count (0: all) joined; empty elements at the end are left
// out; with quote, an element holding the delimiter is put in double quotes.
std::string join_array(const std::vector<std::string>& items, const std::string& delimiter,
                       std::size_t count = 0, bool quote = false);
// The elements from 1 that are above 0, joined.
std::string join_numbers(const std::vector<std::int16_t>& numbers, const std::string& delimiter);

// "NULL" in any case, or "(null)".
bool is_null_text(const std::string& text);
std::string null_to_empty(const std::string& text);
bool yn_to_bool(const std::string& text);
std::string bool_to_yn(bool flag, bool lower = false);
std::string bool_to_01(bool flag);
// The value of a numeric text rounded to a whole 32-bit number; else 0.
std::int32_t val_long(const std::string& text);
// A value below -1 first gets 86400 added (a timing over midnight), in
// secs too; then the value with two decimals ("1.50").
std::string format_secs(float& secs);
// A number of seconds as a single-precision value's default text
// ("0.5078125", "1.5E-05"): the plain figures of the trace's timing lines.
std::string single_text(double secs);

// Join types of the query builder: "Inner" 0, "Left" 1, "Right" 2, "Full" 3.
int join_type_no(const std::string& word);
std::string get_join_type_name(int number);

}  // namespace vyx
