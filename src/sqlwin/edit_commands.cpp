/*
 * Changes the letter case of a selection, turns lone line feeds into CR LF, and works out which
 * line a goto or bookmark command should land on. The two target functions only compute a line and
 * leave the editor as it is; goto_line_prompt passes the host's answer through one of them and
 * then moves the caret. Lines are 0-based throughout, while the number typed by the user counts
 * from 1.
 */
#include "sqlwin/edit_commands.h"

#include <algorithm>

#include "core/host.h"
#include "core/names.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "window_kit/edit_helpers.h"

namespace vyx {

namespace {

// The text split at CR LF (the separator sv_get_seltext joins lines with).
std::vector<std::string> crlf_pieces(const std::string& text) {
    // N separators give N + 1 pieces, empty ones included: "a\r\n" gives "a" and "". A lone LF
    // does not split and stays inside its piece.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find("\r\n", start);
        if (at == std::string::npos) break;
        out.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    out.push_back(text.substr(start));
    return out;
}

}  // namespace

bool change_selection_case(text_editor& ed, int mode) {
    if (mode < 1 || mode > 3 || !ed.has_selection()) return false;
    int start_col, start_line, end_col, end_line;
    ed.get_selection(start_col, start_line, end_col, end_line);
    int sl, el, sc, ec;
    // The argument order differs from get_selection above: both lines first, then both columns.
    // These values drive the edits; the earlier ones are kept for restoring the selection.
    sv_get_selection(ed, sl, el, sc, ec);
    // Converted as one text so that capitalising sees across line ends, then
    // put back line by line (the case change keeps the line ends).
    const std::vector<std::string> pieces = crlf_pieces(change_case(sv_get_seltext(ed), mode));
    // Checked before the first edit, so a piece count that doesn't match the selected lines leaves
    // the text untouched.
    if (static_cast<int>(pieces.size()) != el - sl + 1) return false;
    for (int l = sl; l <= el; ++l) {
        const int from = l == sl ? sc : 0;
        const int to = l == el ? ec : static_cast<int>(char_count(ed.line(l)));
        ed.delete_text(l, from, to);
        ed.insert_text(from, l, pieces[static_cast<std::size_t>(l - sl)]);
    }
    ed.set_selection(start_col, start_line, end_col, end_line);
    return true;
}

std::string lf_to_crlf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not the output, so "a\n\r\nb" becomes "a\r\n\r\nb": only the
        // first LF gains a CR.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

void convert_lf_to_crlf(text_editor& ed) {
    ed.set_text(lf_to_crlf(ed.text()));
    ed.set_caret(0, 0);
}

std::optional<int> goto_line_target(const text_editor& ed,
                                    const std::optional<std::string>& answer) {
    if (!answer) return std::nullopt;
    const std::string t = trim(*answer);
    if (t.empty() || !is_numeric_text(t)) return std::nullopt;
    const std::int64_t n = val_int(t);
    // The range is checked in 64 bits before narrowing to int. In a text of 20 lines, "20" gives
    // 19 and "21" gives nothing.
    if (n <= 0 || n > ed.line_count()) return std::nullopt;
    return static_cast<int>(n - 1);
}

bool goto_line_prompt(text_editor& ed) {
    const std::optional<int> line =
        goto_line_target(ed, current_host().input_box("Enter line number", "Goto Line", ""));
    if (!line) return false;
    ed.set_caret(0, *line);
    return true;
}

std::optional<int> bookmark_target(const std::vector<int>& marked, int caret_line, bool forward) {
    if (marked.empty()) return std::nullopt;
    std::vector<int> lines = marked;
    std::sort(lines.begin(), lines.end());
    if (forward) {
        // upper_bound skips a mark on the caret's own line. With marks 2, 5 and 9, caret 5 gives 9
        // and caret 9 wraps to 2.
        auto it = std::upper_bound(lines.begin(), lines.end(), caret_line);
        return it == lines.end() ? lines.front() : *it;
    }
    // The entry before lower_bound is strictly before the caret: with marks 2, 5 and 9, caret 5
    // gives 2 and caret 2 wraps to 9.
    auto it = std::lower_bound(lines.begin(), lines.end(), caret_line);
    return it == lines.begin() ? lines.back() : *(it - 1);
}

}  // namespace vyx
