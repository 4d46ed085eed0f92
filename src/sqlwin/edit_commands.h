#pragma once
// Editing commands of the SQL window that only need the editor interface:
// letter case of the selection, line-end conversion, goto line and moving
// between bookmarked lines.
//
// UI thread only.
#include <optional>
#include <string>
#include <vector>

#include "window_kit/text_editor.h"

namespace vyx {

// Converts the selection to a letter case (1 lower, 2 upper, 3 capitalised
// words with "sql" written "SQL") and selects the same two ends again.
// Returns false, changing nothing, without a selection or for another mode.
bool change_selection_case(text_editor& ed, int mode);

// Every lone LF made CR LF; CR LF pairs stay as they are.
std::string lf_to_crlf(const std::string& text);
// Puts the whole text back with CR LF line ends; caret to the start.
void convert_lf_to_crlf(text_editor& ed);

// The line (0-based) a goto-line answer names: nothing for a missing,
// empty, non-numeric, zero or negative answer or a line past the text.
std::optional<int> goto_line_target(const text_editor& ed,
                                    const std::optional<std::string>& answer);
// Asks "Enter line number" through the host and moves the caret to column 0
// of that line. Returns whether the caret moved.
bool goto_line_prompt(text_editor& ed);

// The bookmarked line (0-based) after (forward) or before the caret's line,
// wrapping round the text; nothing when no line is marked. `marked` need
// not be sorted.
std::optional<int> bookmark_target(const std::vector<int>& marked, int caret_line, bool forward);

}  // namespace vyx
