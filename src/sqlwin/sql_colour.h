#pragma once
// The colours of SQL text in the editor, read from the one SQL scanner
// (sqltext/sql_scanner.h), so the editor colours exactly what the statement
// splitter and the parser take as literals, comments and words.
//
// Offsets are byte offsets into UTF-8 text. Thread-safe.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "sqltext/sql_scanner.h"
#include "sqlwin/editor_keywords.h"

namespace vyx {

// The words of the three keyword lists, compared without regard to case. An
// entry of several words ("ORDER BY") adds each of its words.
class keyword_lists {
  public:
    void set(int list, const std::vector<std::string>& entries);
    // 1 to 3: the first list that holds the word; 0 for none.
    int find(std::string_view word) const;

  private:
    std::array<std::unordered_set<std::string>, 3> words_;
};

struct colour_span {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last byte
    token_class colour = token_class::normal;
};

// The coloured spans of text in order, covering it whole: comments, string
// literals and quoted identifiers ("String"), numbers, words of the keyword
// lists; everything else "Normal". state carries what is open from one
// piece of text to the next (a literal or a block comment running on) and
// is updated to what is open at the end of text.
std::vector<colour_span> colour_sql(std::string_view text, const sql_dialect& dialect,
                                    const keyword_lists& keywords, sql_lex_state& state);

}  // namespace vyx
