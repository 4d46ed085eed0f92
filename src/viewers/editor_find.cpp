/*
 * Searches an editor line by line on decoded characters, so every column here counts characters
 * and not bytes. editor_find starts from the selection and leaves the match as the new selection;
 * editor_replace relies on that, since it replaces a selection that still matches and then
 * searches again. All searching goes through find_in_line and match_at, which hold the case and
 * whole-word rules.
 */
#include "viewers/editor_find.h"

#include <algorithm>
#include <cctype>

#include "core/utf8.h"
#include "window_kit/text_editor.h"

namespace vyx {

namespace {

constexpr std::size_t recent_max = 10;

// The limit of 128 keeps isalnum within the range it accepts. From there on a character counts
// when its lower and upper forms differ, so one without case ends a word.
bool word_char(char32_t c) {
    return c == U'_' || (c < 128 && std::isalnum(static_cast<int>(c))) ||
           (c >= 128 && lower_char(c) != upper_char(c));
}

bool same(char32_t a, char32_t b, bool match_case) {
    return match_case ? a == b : lower_char(a) == lower_char(b);
}

bool match_at(const std::u32string& line, std::size_t pos, const std::u32string& what,
              const find_options& o) {
    if (what.empty() || pos + what.size() > line.size()) return false;
    for (std::size_t i = 0; i < what.size(); ++i)
        if (!same(line[pos + i], what[i], o.match_case)) return false;
    // In "cat_1 cat" a whole-word "cat" fails at 0, where "_" follows, and matches at 6, where the
    // line ends.
    if (o.whole_word) {
        if (pos > 0 && word_char(line[pos - 1])) return false;
        const std::size_t end = pos + what.size();
        if (end < line.size() && word_char(line[end])) return false;
    }
    return true;
}

struct place {
    int line = 0, col = 0;
};
bool before(place a, place b) {
    return a.line < b.line || (a.line == b.line && a.col < b.col);
}

// The first match at or after col in the line (down), or the last one that
// ends at or before col (up); -1 when none.
int find_in_line(const std::u32string& line, int col, const std::u32string& what,
                 const find_options& o) {
    const int len = static_cast<int>(line.size()), n = static_cast<int>(what.size());
    if (o.down) {
        for (int p = std::max(col, 0); p + n <= len; ++p)
            if (match_at(line, static_cast<std::size_t>(p), what, o)) return p;
    } else {
        for (int p = std::min(col, len) - n; p >= 0; --p)
            if (match_at(line, static_cast<std::size_t>(p), what, o)) return p;
    }
    return -1;
}

}  // namespace

bool editor_find(text_editor& ed, const std::string& what_text, const find_options& o) {
    const std::u32string what = to_u32(what_text);
    if (what.empty() || what.find(U'\n') != std::u32string::npos) return false;
    place a, b;
    ed.get_selection(a.col, a.line, b.col, b.line);
    // The ends are put in text order first, so that the search leaves from the far side of the
    // current match and does not find it again.
    if (before(b, a)) std::swap(a, b);
    const place from = o.down ? b : a;
    const int lines = ed.line_count();
    for (int step = 0; step <= lines; ++step) {
        const int l =
            o.down ? (from.line + step) % lines : ((from.line - step) % lines + lines) % lines;
        const std::u32string line = to_u32(ed.line(l));
        // The starting line from the selection, then whole lines, then the
        // starting line once more from its other end (the wrap).
        const int col = step == 0 ? from.col : o.down ? 0 : static_cast<int>(line.size());
        const int p = find_in_line(line, col, what, o);
        if (p < 0) continue;
        ed.set_selection(p, l, p + static_cast<int>(what.size()), l);
        return true;
    }
    return false;
}

bool editor_replace(text_editor& ed, const std::string& what_text, const std::string& with,
                    const find_options& o) {
    const std::u32string what = to_u32(what_text);
    place a, b;
    ed.get_selection(a.col, a.line, b.col, b.line);
    if (before(b, a)) std::swap(a, b);
    bool replaced = false;
    if (a.line == b.line && b.col - a.col == static_cast<int>(what.size()) &&
        match_at(to_u32(ed.line(a.line)), static_cast<std::size_t>(a.col), what, o)) {
        // The editor calls differ in order: delete_text takes the line first, insert_text and
        // set_selection the column.
        ed.delete_text(a.line, a.col, b.col);
        ed.insert_text(a.col, a.line, with);
        const int end = a.col + static_cast<int>(char_count(with));
        // The caret goes past the new text for a downward search and before it for an upward one,
        // so replacing "a" with "aa" does not match its own result.
        ed.set_selection(o.down ? end : a.col, a.line, o.down ? end : a.col, a.line);
        replaced = true;
    }
    editor_find(ed, what_text, o);
    return replaced;
}

int editor_replace_all(text_editor& ed, const std::string& what_text, const std::string& with,
                       const find_options& o) {
    const std::u32string what = to_u32(what_text);
    if (what.empty() || what.find(U'\n') != std::u32string::npos) return 0;
    find_options fwd = o;
    fwd.down = true;
    int count = 0;
    // Lines go from last to first, so line breaks in the replacement cannot shift a line still to
    // be searched.
    for (int l = ed.line_count() - 1; l >= 0; --l) {
        const std::u32string line = to_u32(ed.line(l));
        std::vector<int> hits;
        // The hits are collected before the line is edited, so replaced text is not searched.
        // Stepping by the length keeps them apart: "aa" in "aaaa" gives 0 and 2.
        for (int p = 0; (p = find_in_line(line, p, what, fwd)) >= 0;
             p += static_cast<int>(what.size()))
            hits.push_back(p);
        // Right to left, so the columns of the earlier hits stay valid.
        for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
            ed.delete_text(l, *it, *it + static_cast<int>(what.size()));
            ed.insert_text(*it, l, with);
        }
        count += static_cast<int>(hits.size());
    }
    if (count > 0) ed.set_caret(0, 0);
    return count;
}

void recent_list_add(std::vector<std::string>& list, const std::string& text) {
    if (text.empty() || (!list.empty() && list.front() == text)) return;
    // The old entry is erased before the insert, so a repeated text does not push another one off
    // the end.
    if (auto it = std::find(list.begin(), list.end(), text); it != list.end()) list.erase(it);
    list.insert(list.begin(), text);
    if (list.size() > recent_max) list.resize(recent_max);
}

}  // namespace vyx
