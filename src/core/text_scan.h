#pragma once
// Quote-aware text scanning: the searches every SQL and spec parser is built
// from, which are not fooled by quoted literals, quoted identifiers or
// parentheses.
//
// Positions are 1-based byte positions in the UTF-8 text; 0 means "not
// found". Every character these scanners look for (quotes, parentheses,
// brackets, separators) is ASCII, so a position never falls inside a
// multi-byte character and can be handed to any other scanner. Where a
// caller shows a position to a user, it converts it to characters.
//
// Comparisons are exact unless an ignore-case flag or the routine says
// otherwise; case-insensitive comparison is Unicode's simple case folding.
// No state is kept between calls; thread-safe.
#include <cstddef>
#include <string>

namespace vyx {

// The first occurrence of word at or after start that lies outside '...'
// and "...", with paren_aware also outside nested (...), with bracket_aware
// also outside nested [...]. Searching ")" (paren_aware) or "]"
// (bracket_aware) finds the one that closes the level the search started
// in. An empty word finds nothing. word_len receives the word's length.
std::size_t find_unquoted(const std::string& text, std::size_t start, const std::string& word,
                          bool paren_aware = false, bool bracket_aware = false,
                          bool ignore_case = false, std::size_t* word_len = nullptr);

// An apostrophe between two letters (it's, O'Brien) and a quote that no
// later quote of its kind closes open nothing: the text with each such
// quote replaced by a control character, so that the quote-aware splitters
// above take it as a plain character, and the pieces given back their
// quotes. A text that holds those control characters already is left as it
// is.
std::string mark_lone_quotes(const std::string& text);
std::string unmark_lone_quotes(std::string text);

// The last occurrence of word (any case) lying wholly within the first
// `from` bytes and outside single and double quotes.
std::size_t find_unquoted_rev(const std::string& text, std::size_t from, const std::string& word);

// The first occurrence of word (any case) from start that does not lie
// between an odd-numbered occurrence of quote (any case) and the next one.
std::size_t instr_skip_quoted(const std::string& text, std::size_t start, const std::string& word,
                              const std::string& quote);

// The last position within the first n bytes holding c1 or c2 (any case),
// outside single and double quotes; 0 when none.
std::size_t last_break_pos(const std::string& text, std::size_t n, char c1, char c2);

// The text between the first "(" at or after start and its matching ")",
// quoted text and nested parentheses skipped; empty when either is missing.
std::string get_paren_text(const std::string& text, std::size_t start = 1);

// Cuts the text at the first delimiter (simple: plain exact search; else
// outside quotes and parentheses): left is the text before it, right the
// text after it; a right part of two or more characters enclosed in double
// quotes loses them. No delimiter: left is the whole text, right empty.
void split_keyval(const std::string& text, const std::string& delimiter, std::string& left,
                  std::string& right, bool simple = false);

// The first position at or after start holding one of . , ; : ( ) or a blank.
std::size_t find_separator(const std::string& text, std::size_t start = 1);
// The first position at or after start holding a character of set (a tie
// goes to the character earlier in set); index: its 1-based index in set.
std::size_t find_first_of(const std::string& text, const std::string& set, std::size_t start,
                          std::size_t& index);
// The last position within the first n bytes holding a character of set.
std::size_t find_last_of(const std::string& text, const std::string& set, std::size_t n,
                         std::size_t& index);

// From start, stepping by step (1 or -1), the first position whose byte is
// not a blank (any_white: not a blank, tab, CR or LF); length + 1 forward
// or 0 backward when all are white; 0 for an empty text.
std::size_t skip_blanks(const std::string& text, std::size_t start, int step = 1,
                        bool any_white = false);

// The word (blank-delimited) ending at the last non-blank at or before pos;
// start receives its position.
std::string word_before(const std::string& text, std::size_t pos, std::size_t& start);

// Occurrences of word in text, overlapping ones included ("aa" occurs twice
// in "aaa"); 0 for an empty word or text.
std::size_t count_occurs(const std::string& text, const std::string& word);
inline std::size_t count_occurs_long(const std::string& text, const std::string& word) {
    return count_occurs(text, word);
}

}  // namespace vyx
