#pragma once
// Collecting the statements a SQL window runs: the range of the editor's
// text (its selection, or all of it), the statements of that range as the
// statement splitter cuts them, and how many of them count as a run of
// its own; and the lines of a Run from File text.
//
// UI thread only.
#include <string>
#include <vector>

#include "window_kit/text_editor.h"

namespace vyx {

// A range of editor text, 1-based; end_col one past the last character, 0
// for the whole end line. The default is the whole text (end_line 0: the
// last line).
struct text_range {
    int start_line = 1, end_line = 0, start_col = 1, end_col = 0;
};

// The selection; a selection on one line of at most five characters counts
// as none, and with none the range is the whole text.
text_range run_range(const text_editor& ed);

struct collected_stmts {
    std::vector<std::string> items;  // trimmed, none empty
    std::vector<bool> directive;     // items[i] is a "--vyx" line
    int directives = 0;              // directive items
    int actions = 0;  // of them: connect, use, load, datacomp, compschema, renamebutt
    // SQL statements plus action directives.
    int run_size() const { return static_cast<int>(items.size()) + actions - directives; }
    bool single() const { return run_size() <= 1; }
};

// The statements of the range. get_all false stops as soon as the run size
// exceeds 1. remove_comments drops comment lines and "--" comments.
collected_stmts collect_statements(const text_editor& ed, int dbnum, const text_range& range,
                                   bool get_all, bool remove_comments);

// The statements of a text (a script file's), from a 1-based line on.
collected_stmts collect_text_statements(const std::string& text, int dbnum, int start_line,
                                        bool remove_comments);

// One line of a Run from File text: "<file>" path [" <startline>" n].
struct run_file_line {
    std::string path;
    // 0: from the beginning (no "<startline>"); else the 1-based line
    // ("<startline>" 0 or not a number gives 1).
    int start_line = 0;
};
// The lines of the text (separated by CR LF or LF) that begin "<file>".
std::vector<run_file_line> parse_run_from_file(const std::string& text);

}  // namespace vyx
