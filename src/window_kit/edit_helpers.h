#pragma once
// Text operations on the SQL editor: commenting lines and blocks, the text
// around the selection, the selection or the whole text for running, the
// line-number margin and the matching bracket. Texts are joined with CR LF.
//
// UI thread only.
#include <string>

#include "window_kit/text_editor.h"

namespace vyx {

class status_text;

// The selection's ends in order (start first), end column exclusive; the
// caret for both ends when nothing is selected.
void sv_get_selection(const text_editor& ed, int& start_line, int& end_line, int& start_col,
                      int& end_col);
// The selected text; "" when nothing is selected.
std::string sv_get_seltext(const text_editor& ed);

// comment true: "--" in front of every line of the selection (or the caret
// line); false: a leading "--" taken off those lines. The selection moves
// with the text. Failures are passed over.
void comment_lines(text_editor& ed, bool comment);
// The selection wrapped in "/*" and "*/", or "/**/" at the caret.
void comment_block(text_editor& ed);
// Takes a "/*" ... "*/" comment away: the selected one, or the nearest one
// around the caret (quoted text is not searched). Errors: "UnComment".
void UnComment(text_editor& ed);

// The text before and after the selection (both "" when nothing is
// selected); before + selected text + after gives the whole text.
void editor_text_around_sel(const text_editor& ed, std::string& before, std::string& after);
// The selected text when it has at least min_len characters (from_sel
// true), else the whole text up to line_limit lines (0: all).
std::string editor_sel_or_all(const text_editor& ed, bool& from_sel, int min_len, int line_limit);
// The first line_limit lines (0: all) joined by CR LF.
std::string editor_get_text(const text_editor& ed, int line_limit);
// Line numbers on (margin of 5 characters, wider from 1000 lines) or off.
void editor_show_linenums(text_editor& ed, bool on);
// Moves to (select_flag 0) or selects to (1) the bracket matching the one
// after the caret; messages go to status (may be null).
void find_matching_bracket(int select_flag, text_editor& ed, status_text* status);

}  // namespace vyx
