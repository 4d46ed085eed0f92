/*
 * Works on the editor by line and character column, both counted from 0, and keeps no state of its
 * own between calls. sv_get_selection puts the selection's ends in order, and the functions that
 * cut text out build on it. Wrapping or unwrapping a selected block replaces the whole text from
 * three pieces, while the other edits insert or delete in place. The scan functions count bytes
 * from 1 and give 0 for no match, so UnComment converts between the two ways of counting.
 */
#include "window_kit/edit_helpers.h"

#include <algorithm>
#include <exception>

#include "core/errors.h"
#include "core/status_text.h"
#include "core/text_basics.h"
#include "core/text_scan.h"
#include "core/utf8.h"

namespace vyx {
namespace {

void ordered(int& sl, int& sc, int& el, int& ec) {
    if (el < sl || (el == sl && ec < sc)) {
        std::swap(sl, el);
        std::swap(sc, ec);
    }
}

// A negative n is raised to 0, because the cast to size_t would turn it into a huge count.
std::string chars_before(const std::string& line, int n) {
    return left_chars(line, static_cast<size_t>(std::max(n, 0)));
}
// mid_chars counts from 1, so column 3 starts at character 4.
std::string chars_from(const std::string& line, int n) {
    return mid_chars(line, static_cast<size_t>(std::max(n, 0)) + 1);
}

void say(status_text* status, const std::string& text) {
    if (status) status->set_text(text);
}

// Character index of a 1-based byte position.
int char_index(const std::string& line, size_t pos) {
    return static_cast<int>(char_count(line.substr(0, pos - 1)));
}

}  // namespace

void sv_get_selection(const text_editor& ed, int& start_line, int& end_line, int& start_col,
                      int& end_col) {
    if (!ed.has_selection()) {
        start_line = end_line = ed.caret_line();
        start_col = end_col = ed.caret_col();
        return;
    }
    ed.get_selection(start_col, start_line, end_col, end_line);
    ordered(start_line, start_col, end_line, end_col);
}

std::string sv_get_seltext(const text_editor& ed) {
    if (!ed.has_selection()) return "";
    int sl, el, sc, ec;
    sv_get_selection(ed, sl, el, sc, ec);
    // The end column is exclusive: columns 2 to 5 take three characters starting at the third.
    if (sl == el)
        return mid_chars(ed.line(sl), static_cast<size_t>(sc) + 1, static_cast<size_t>(ec - sc));
    std::string out = chars_from(ed.line(sl), sc);
    for (int l = sl + 1; l < el; ++l) out += crlf + ed.line(l);
    return out + crlf + chars_before(ed.line(el), ec);
}

// Works on whole lines, both end lines included, however little of them is selected. The positions
// are read before the edits and shifted afterwards to fit the changed text.
void comment_lines(text_editor& ed, bool comment) {
    int caret_line = ed.caret_line(), caret_col = ed.caret_col();
    int sc = 0, sl = caret_line, ec = 0, el = caret_line;
    const bool selected = ed.has_selection();
    if (selected) {
        ed.get_selection(sc, sl, ec, el);
        if (el < sl) {
            std::swap(sl, el);
            std::swap(sc, ec);
        }
    }
    for (int l = sl; l <= el; ++l) {
        // The try is inside the loop, so a line that fails is traced and the remaining lines are
        // still done.
        try {
            if (comment)
                ed.insert_text(0, l, "--");
            else if (ed.line(l).compare(0, 2, "--") == 0)
                ed.delete_text(l, 0, 2);
        } catch (const std::exception& e) {
            trace_error("comment_lines", e.what());
        }
    }
    // Moves a column by the two characters of "--": 5 becomes 7 when commenting and 3 when
    // uncommenting. Columns 0 and 1 stay put when uncommenting, so none goes negative.
    auto shift = [comment](int& c) {
        if (comment)
            c += 2;
        else if (c > 1)
            c -= 2;
    };
    shift(caret_col);
    shift(sc);
    shift(ec);
    // The caret is placed first and the selection last, so that the selection is what the editor
    // is left with.
    ed.set_caret(caret_col, caret_line);
    if (selected) ed.set_selection(sc, sl, ec, el);
}

void comment_block(text_editor& ed) {
    const int line = ed.caret_line(), col = ed.caret_col();
    if (ed.has_selection()) {
        std::string before, after;
        editor_text_around_sel(ed, before, after);
        ed.set_text(before + "/*" + sv_get_seltext(ed) + "*/" + after);
    } else {
        ed.insert_text(col, line, "/**/");
    }
    ed.set_caret(col + 2, line);
}

void UnComment(text_editor& ed) {
    try {
        if (ed.has_selection()) {
            const std::string sel = sv_get_seltext(ed);
            if (sel.size() < 4 || sel.compare(0, 2, "/*") != 0 ||
                sel.compare(sel.size() - 2, 2, "*/") != 0)
                return;
            int sl, el, sc, ec;
            sv_get_selection(ed, sl, el, sc, ec);
            std::string before, after;
            editor_text_around_sel(ed, before, after);
            ed.set_text(before + sel.substr(2, sel.size() - 4) + after);
            ed.set_caret(sc, sl);
            return;
        }
        const int caret_line = ed.caret_line(), caret_col = ed.caret_col();
        int open_line = -1, open_col = 0;
        // Goes upwards from the caret line and stops at the first line with an opening marker. On
        // the caret line the limit is one character past the caret; lines above are searched
        // whole.
        for (int l = caret_line; l >= 0 && open_line < 0; --l) {
            const std::string text = ed.line(l);
            const size_t limit = l == caret_line
                                     ? byte_offset_of_char(text, static_cast<size_t>(caret_col) + 1)
                                     : text.size();
            if (size_t p = find_unquoted_rev(text, limit, "/*")) {
                open_line = l;
                open_col = char_index(text, p);
            }
        }
        if (open_line < 0) return;
        int close_line = -1, close_col = 0;
        for (int l = caret_line; l < ed.line_count() && close_line < 0; ++l) {
            const std::string text = ed.line(l);
            const size_t start =
                l == caret_line ? byte_offset_of_char(text, static_cast<size_t>(caret_col)) + 1 : 1;
            // A start of size + 1 is the end of the line and still valid; beyond that there is
            // nothing to search.
            if (start > text.size() + 1) continue;
            if (size_t p = find_unquoted(text, start, "*/")) {
                close_line = l;
                close_col = char_index(text, p);
            }
        }
        // Nothing has been edited up to here, so the text stays whole unless both markers were
        // found.
        if (close_line < 0) return;
        ed.delete_text(close_line, close_col, close_col + 2);
        ed.delete_text(open_line, open_col, open_col + 2);
        ed.set_caret(std::max(caret_col - 2, 0), caret_line);
    } catch (const std::exception& e) {
        report_error("UnComment", e);
    }
}

// For the lines "ab", "cd", "ef" with only "d" selected, before is "ab", CR LF, "c" and after is
// CR LF, "ef". The line breaks next to the selected lines belong to these pieces, so joining needs
// none added.
void editor_text_around_sel(const text_editor& ed, std::string& before, std::string& after) {
    before.clear();
    after.clear();
    if (!ed.has_selection()) return;
    try {
        int sl, el, sc, ec;
        sv_get_selection(ed, sl, el, sc, ec);
        for (int l = 0; l < sl; ++l) before += ed.line(l) + crlf;
        before += chars_before(ed.line(sl), sc);
        after = chars_from(ed.line(el), ec);
        for (int l = el + 1; l < ed.line_count(); ++l) after += crlf + ed.line(l);
    } catch (const std::exception& e) {
        trace_error("editor_text_around_sel", e.what());
    }
}

std::string editor_sel_or_all(const text_editor& ed, bool& from_sel, int min_len, int line_limit) {
    if (ed.has_selection()) {
        std::string sel = sv_get_seltext(ed);
        // Length is counted in characters, not bytes. A selection that is too short is ignored in
        // favour of the whole text, and line_limit doesn't cut a selection that is used.
        if (static_cast<int>(char_count(sel)) >= min_len) {
            from_sel = true;
            return sel;
        }
    }
    from_sel = false;
    return editor_get_text(ed, line_limit);
}

std::string editor_get_text(const text_editor& ed, int line_limit) {
    // A limit above the line count gives all lines; a negative one gives "".
    const int n = line_limit != 0 ? std::min(line_limit, ed.line_count()) : ed.line_count();
    std::string out;
    for (int l = 0; l < n; ++l) {
        if (l) out += crlf;
        out += ed.line(l);
    }
    return out;
}

void editor_show_linenums(text_editor& ed, bool on) {
    if (!on) {
        ed.set_line_numbers(0, 0);
        return;
    }
    const int count = ed.line_count();
    // 999 lines give width 5, 1000 lines give 4 digits + 2 = 6. The count is taken now, so the
    // margin fits later growth only after another call.
    ed.set_line_numbers(2, count >= 1000 ? static_cast<int>(std::to_string(count).size()) + 2 : 5);
}

// Starts from the selection's start, or from the caret, and scans forward from "(" or backward
// from ")". Lines are converted to UTF-32 so that an index is a character column.
void find_matching_bracket(int select_flag, text_editor& ed, status_text* status) {
    try {
        int sl, el, sc, ec;
        sv_get_selection(ed, sl, el, sc, ec);
        const std::u32string start_line = to_u32(ed.line(sl));
        const char32_t c = static_cast<size_t>(sc) < start_line.size()
                               ? start_line[static_cast<size_t>(sc)]
                               : U' ';
        say(status, "char=" + from_u32(c));
        if (c != U'(' && c != U')') {
            say(status, "To use this function, position the cursor before a bracket");
            return;
        }
        const bool forward = c == U'(';
        const char32_t other = forward ? U')' : U'(';
        // Declared outside the loops because a quoted text may run over several lines. The scan
        // takes the starting bracket to be outside quotes.
        bool in_single = false, in_double = false;
        int depth = 0;
        for (int l = sl; forward ? l < ed.line_count() : l >= 0; l += forward ? 1 : -1) {
            const std::u32string text = l == sl ? start_line : to_u32(ed.line(l));
            // Only the first line starts at the bracket; the others start at their near end. Going
            // backward, an empty line gives -1 and is passed over.
            int i = l == sl ? sc : (forward ? 0 : static_cast<int>(text.size()) - 1);
            for (; forward ? i < static_cast<int>(text.size()) : i >= 0; i += forward ? 1 : -1) {
                const char32_t ch = text[static_cast<size_t>(i)];
                if (ch == U'\'' && !in_double)
                    in_single = !in_single;
                else if (ch == U'"')
                    in_double = !in_double;
                if (in_single || in_double) continue;
                // The starting bracket is counted too, so depth is 1 after the first step. In
                // "(a(b))" from column 0 it goes 1, 2, 1 and reaches 0 at column 5, the match.
                if (ch == c)
                    ++depth;
                else if (ch == other && --depth == 0) {
                    // The selection takes in both brackets, hence the + 1 on whichever is the
                    // later one, as end columns are exclusive.
                    if (select_flag == 1) {
                        if (forward)
                            ed.set_selection(sc, sl, i + 1, l);
                        else
                            ed.set_selection(i, l, sc + 1, sl);
                    } else {
                        ed.set_selection(i, l, i + 1, l);
                        ed.set_caret(i, l);
                    }
                    say(status, "");
                    return;
                }
            }
        }
        say(status, "No matching bracket found");
    } catch (const std::exception&) {
        say(status, "Error scanning for brackets");
    }
}

}  // namespace vyx
