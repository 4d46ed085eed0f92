// The SQL window's editing commands over the editor: goto line, letter case,
// line ends and bookmarks.
#include "sqlwin/dbasql.h"
#include "sqlwin/edit_commands.h"
#include "sqlwin/sql_editor.h"

namespace vyx {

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
    for (int l = sv->markerFindNext(0, mask); l >= 0; l = sv->markerFindNext(l + 1, mask))
        lines.push_back(l);
    return lines;
}

void dbasql::goto_bookmark(bool forward) {
    if (std::optional<int> line = bookmark_target(bookmarked_lines(), sv->caret_line(), forward))
        sv->set_caret(0, *line);
}

}  // namespace vyx
