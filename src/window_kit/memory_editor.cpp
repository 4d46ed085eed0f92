/*
 * Keeps text in memory as UTF-32 lines without their line breaks, converting from and to
 * std::string at the public methods. Lines and columns count from 0, columns in code points. A
 * selection runs from an anchor to the caret, and none exists when the two coincide. insert_text()
 * and delete_text() change the lines and leave both positions as they were.
 */
#include "window_kit/text_editor.h"

#include <algorithm>

#include "core/utf8.h"

namespace vyx {
namespace {

// CR LF counts as one break, a lone CR or LF as one too: "a\r\nb\n" gives a, b and an empty line.
// The result has at least one line, which insert_text() relies on.
std::vector<std::u32string> split_lines(const std::u32string& text) {
    std::vector<std::u32string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' || text[i] == U'\n') {
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            out.emplace_back();
        } else {
            out.back() += text[i];
        }
    }
    return out;
}

}  // namespace

bool memory_editor::has_selection() const {
    return anchor_line_ != caret_line_ || anchor_col_ != caret_col_;
}

// The start is the anchor, even when it lies after the caret.
void memory_editor::get_selection(int& start_col, int& start_line, int& end_col,
                                  int& end_line) const {
    start_col = anchor_col_;
    start_line = anchor_line_;
    end_col = caret_col_;
    end_line = caret_line_;
}

void memory_editor::set_caret(int col, int line) {
    caret_line_ = anchor_line_ = std::clamp(line, 0, line_count() - 1);
    // Columns are kept from going negative but may lie past the line's end.
    caret_col_ = anchor_col_ = std::max(col, 0);
}

void memory_editor::set_selection(int start_col, int start_line, int end_col, int end_line) {
    anchor_line_ = std::clamp(start_line, 0, line_count() - 1);
    anchor_col_ = std::max(start_col, 0);
    caret_line_ = std::clamp(end_line, 0, line_count() - 1);
    caret_col_ = std::max(end_col, 0);
}

std::string memory_editor::text() const {
    std::u32string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // Lines are joined by LF, whatever breaks the text came with.
        if (i) out += U'\n';
        out += lines_[i];
    }
    return from_u32(out);
}

void memory_editor::set_text(const std::string& text) {
    lines_ = split_lines(to_u32(text));
    set_caret(0, 0);
}

std::string memory_editor::line(int n) const {
    if (n < 0 || n >= line_count()) return "";
    return from_u32(lines_[static_cast<size_t>(n)]);
}

void memory_editor::insert_text(int col, int line, const std::string& text) {
    if (line < 0 || line >= line_count()) return;
    std::u32string& l = lines_[static_cast<size_t>(line)];
    const size_t at = std::min(static_cast<size_t>(std::max(col, 0)), l.size());
    std::vector<std::u32string> parts = split_lines(to_u32(text));
    // Copied before the next statement cuts the line.
    const std::u32string rest = l.substr(at);
    l = l.substr(0, at) + parts.front();
    if (parts.size() == 1) {
        l += rest;
        return;
    }
    // Inserting X, LF, Y at column 2 of abcd gives the lines abX and Ycd.
    parts.back() += rest;
    lines_.insert(lines_.begin() + line + 1, parts.begin() + 1, parts.end());
}

void memory_editor::delete_text(int line, int from_col, int to_col) {
    if (line < 0 || line >= line_count()) return;
    std::u32string& l = lines_[static_cast<size_t>(line)];
    const size_t from = std::min(static_cast<size_t>(std::max(from_col, 0)), l.size());
    const size_t to = std::min(static_cast<size_t>(std::max(to_col, 0)), l.size());
    // The end column is excluded: 1 to 3 turns abcd into ad. A reversed range deletes nothing.
    if (to > from) l.erase(from, to - from);
}

void memory_editor::set_line_numbers(int style, int margin_chars) {
    numbers_style_ = style;
    margin_chars_ = margin_chars;
}

}  // namespace vyx
