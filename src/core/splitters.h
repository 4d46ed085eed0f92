#pragma once
// The word splitters and the small line tests asked before a line is
// treated as SQL.
//
// Positions are 1-based byte positions (see core/text_scan.h).
//
// UI thread only: split_simple and splitup_line reset abort_flag when they
// start, stop when it becomes set, and let window events run while they work.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vyx {

// Splits text at each delimiter into at most max_items entries of list,
// from list[1] on (the list grows to max_items + 1 entries when shorter).
// The delimiter is found:
//   - quote not empty: by instr_skip_quoted (any case);
//   - else with skip_quotes, skip_parens or skip_brackets: by find_unquoted,
//     outside '...' and "..." always, outside (...) with skip_parens, outside
//     [...] with skip_brackets, exact unless ignore_case;
//   - else exactly, or without regard to case when the delimiter has letters.
// A single-blank delimiter takes a run of blanks as one. Items are trimmed
// of blanks with trim; an empty last item is not counted (a trailing
// delimiter adds nothing, an empty text gives 0); with clear_rest the entries
// after the last item up to max_items are emptied. Text after the
// max_items-th delimiter is dropped. Returns the number of items.
int split_simple(const std::string& text, const std::string& delimiter, int max_items,
                 std::vector<std::string>& list, bool trim = false, bool clear_rest = false,
                 bool skip_quotes = false, bool skip_parens = false, const std::string& quote = "",
                 bool skip_brackets = false, bool ignore_case = false);

// The most parts splitup_line returns.
constexpr std::size_t max_split_parts = 1000;

// The parts of text, in order: at most max_split_parts cut at each delimiter
// (outside quotes, and outside parentheses with skip_parens, when either
// flag is set; else exactly); text after the last of them is dropped. Parts
// after the first lose their leading blanks; the last part is trimmed, and
// left out when that leaves it empty (an empty text has no parts).
[[nodiscard]] std::vector<std::string> splitup_line(std::string text, const std::string& delimiter,
                                                    bool skip_quotes, bool skip_parens);

// The next piece of text from position pos (0 counts as 1) up to the next
// delimiter (search modes as split_simple, always exact in the guarded
// mode); pos moves past the delimiter. at_end is set when no delimiter
// follows (the rest is returned, pos stays) or pos moves past the text.
// Never touches abort_flag.
std::string get_line(const std::string& text, const std::string& delimiter, std::size_t& pos,
                     bool& at_end, bool trim = false, bool skip_quotes = false,
                     bool skip_parens = false, const std::string& quote = "",
                     bool skip_brackets = false);

// True when line is a comment: it begins with "--"; on an Oracle connection
// (dbnum 1 to 20, dbms_type "O") also when, trimmed, it begins with "REM "
// (any case) or "@". A directive line ("--vyx", any case) is no comment:
// false, with is_directive set.
bool iscomment(int dbnum, const std::string& line, bool& is_directive);
bool iscomment(int dbnum, const std::string& line);

// The first five characters are "--vyx", any case.
bool is_vyx_directive(const std::string& line);
// The directive's function word (the text after "--vyx" up to the first
// ",", trimmed) is one of the action functions: datacomp, compschema,
// load, connect, use, renamebutt.
bool is_vyx_action_line(const std::string& line);
// The value begins with the file marker "<vyxfile>", any case.
bool is_vyxfile(const std::string& value);

inline void swap_strings(std::string& a, std::string& b) {
    std::swap(a, b);
}
inline void swap_longs(std::int32_t& a, std::int32_t& b) {
    std::swap(a, b);
}

}  // namespace vyx
