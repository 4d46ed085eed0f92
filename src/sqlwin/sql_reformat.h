#pragma once
// Format SQL and Unformat SQL over the statements collected from a SQL
// window's text. Neither command ever loses text: a statement the formatter
// cannot lay out, a statement holding a "--" comment (Unformat would run the
// rest of the statement into the comment), and a one-line form past
// unformat_max_len stay as they were; more than reformat_max_stmts
// statements, or none at all, leave the whole text unchanged.
//
// UI thread only (the formatter reads the connection table).
#include <functional>
#include <string>
#include <vector>

namespace vyx {

constexpr int reformat_max_stmts = 1000;
constexpr std::size_t unformat_max_len = 10000;

struct reformat_outcome {
    bool replace = false;  // put text in place of the source
    std::string text;
    std::string status;   // the status line
    std::string warning;  // a message box ("" for none)
};

// stmts: the statements of source, in order, comments kept. go_on runs
// after each statement (letting the windows run); false aborts and the
// text stays as it was.
reformat_outcome reformat_statements(const std::vector<std::string>& stmts,
                                     const std::string& source, int dbnum, bool format,
                                     const std::function<bool()>& go_on);

}  // namespace vyx
