// The SQL window's editing commands over the editor: goto line, letter case,
// line ends and bookmarks.
#include <optional>

#include "core/host.h"
#include "platform/qt_text.h"
#include "sqlwin/dbasql.h"
#include "sqlwin/edit_commands.h"
#include "sqlwin/sql_editor.h"

namespace vyx {

// Editing commands of the SQL window, working on the editor sv. Commands that change text call
// set_undoredo() afterwards; change_case() does so only if something changed. Bookmarks exist only
// as margin markers in the editor, so goto_bookmark() collects their lines anew on each call.
void dbasql::goto_line() {
    if (goto_line_prompt(*sv)) sv->setFocus();
}

void dbasql::change_case(int mode) {
    // One undo step for the whole change, however many lines it touches.
    sv->beginUndoAction();
    const bool changed = change_selection_case(*sv, mode);
    sv->endUndoAction();
    if (changed) set_undoredo();
}

void dbasql::convert_line_ends() {
    // The modified mark stays: the text may still hold unsaved edits.
    convert_lf_to_crlf(*sv);
    set_undoredo();
}

void dbasql::toggle_bookmark() {
    // The marker is defined on first use. A negative number means none could be allotted, and it
    // must not reach the shifts below.
    if (bookmark_marker_ < 0) bookmark_marker_ = sv->markerDefine(QsciScintilla::Bookmark);
    if (bookmark_marker_ < 0) return;
    const int line = sv->caret_line();
    if (sv->markersAtLine(line) & (1u << bookmark_marker_))
        sv->markerDelete(line, bookmark_marker_);
    else
        sv->markerAdd(line, bookmark_marker_);
}

std::vector<int> dbasql::bookmarked_lines() {
    std::vector<int> lines;
    if (bookmark_marker_ < 0) return lines;
    const unsigned mask = 1u << bookmark_marker_;
    // Searching from l + 1 steps past the hit, so lines come out in ascending order; -1 ends the
    // loop.
    for (int l = sv->markerFindNext(0, mask); l >= 0; l = sv->markerFindNext(l + 1, mask))
        lines.push_back(l);
    return lines;
}

void dbasql::goto_bookmark(bool forward) {
    if (std::optional<int> line = bookmark_target(bookmarked_lines(), sv->caret_line(), forward))
        sv->set_caret(0, *line);
}

void dbasql::find_text(bool next) {
    // Find next without an earlier search text falls back to the prompt. Cancelling or an empty
    // answer keeps the old text.
    if (!next || find_text_.empty()) {
        std::optional<std::string> t = current_host().input_box("Find what:", "Find", find_text_);
        if (!t || t->empty()) return;
        find_text_ = *t;
        // Plain text, ignoring case and word bounds, wrapping at the end; findNext() repeats these
        // settings.
        if (!sv->findFirst(to_q(find_text_), false, false, false, true))
            statsql().set_text("Text not found");
        return;
    }
    if (!sv->findNext()) statsql().set_text("Text not found");
}

void dbasql::copy_command() {}
void dbasql::paste_command(bool) {}
void dbasql::find_command(int index) { find_text(index == 1); }
void dbasql::goto_start() {}
void dbasql::goto_end() {}
void dbasql::toggle_line_numbers() {}
void dbasql::toggle_line_wrap() {}
void dbasql::clear_text_command() {}
void dbasql::copy_all_command() {}

}  // namespace vyx
