#pragma once
// Editor helpers for running SQL: the selection in 1-based bounds, deleting
// it, the statement around the caret, the editor as a line source of the
// statement splitter, and saving the editor's text to a file.
//
// Editor lines and columns count characters. UI thread only.
#include <string>

#include "sqltext/stmt_splitter.h"
#include "window_kit/text_editor.h"

namespace vyx {

class status_text;

// The editor's lines for the statement splitter.
class editor_lines : public line_source {
  public:
    explicit editor_lines(const text_editor& ed) : ed_(ed) {}
    int line_count() const override { return ed_.line_count(); }
    std::string line_text(int n) const override { return ed_.line(n); }

  private:
    const text_editor& ed_;
};

// The selection's ends in order, lines and columns counted from 1, the end
// column one past the last selected character. Left unchanged when nothing
// is selected.
void sv_get_sel_bounds(const text_editor& ed, int& start_line, int& end_line, int& start_col,
                       int& end_col);
// Deletes the selected text; the caret goes to where it began.
void sv_delete_sel(text_editor& ed);

// A stretch of the editor's text, lines and columns counted from 1, the end
// column one past its last character.
struct text_span {
    int start_line = 1, start_col = 1, end_line = 1, end_col = 1;
};

// The statement around the caret: from just after the statement delimiter
// before the caret (or the start of a line after a delimiter that ended the
// line before, or after a directive line) to one past the delimiter after
// it (or the end of the line before a directive line). A "--vyx" line at
// the caret is a statement of its own. Without a statement delimiter in
// force the whole text. Delimiters inside literals, quoted identifiers and
// comments do not count: the text is read through the SQL scanner from its
// first line. An error puts "Error getting text " and why in status (which
// may be null) and returns the whole text.
text_span sv_find_current_stmt(const text_editor& ed, int dbnum, status_text* status);

// The text of a span, lines joined by CR LF.
std::string span_text(const text_editor& ed, const text_span& span);

// Selects a span (as sv_find_current_stmt gives it).
void select_span(text_editor& ed, const text_span& span);

// Asks for a file (starting from last_text_file, else "output.txt" in the
// query folder) and writes the editor's whole text there, asking before it
// replaces a file; "Text saved to file " + path when written. Cancel does
// nothing; a failure shows "Saved failed." and why.
void sv_save_to_file(const text_editor& ed);

}  // namespace vyx
