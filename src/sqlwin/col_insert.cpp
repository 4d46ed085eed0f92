/*
 * Inserts a column name into the SQL editor with the commas, blanks or parenthesis that its
 * surroundings call for. addcolname_new asks column_insert_parts for the text around the name,
 * then do_paste replaces the selection, with paste_lead adding blanks in front. The decision uses
 * the characters beside the selection and, failing that, the last clause word on the current line
 * and the one above. Text is handled as UTF-32, so columns count characters and not bytes.
 */
#include "sqlwin/col_insert.h"

#include <array>

#include "core/text_basics.h"
#include "core/utf8.h"
#include "sqlwin/editor_stmt.h"
#include "window_kit/edit_helpers.h"

namespace vyx {
namespace {

std::u32string upper32(const std::string& s) {
    return to_u32(upper_text(s));
}

std::u32string ltrim32(const std::u32string& s) {
    std::size_t b = s.find_first_not_of(U' ');
    return b == std::u32string::npos ? std::u32string() : s.substr(b);
}

std::u32string rtrim32(const std::u32string& s) {
    std::size_t e = s.find_last_not_of(U' ');
    return e == std::u32string::npos ? std::u32string() : s.substr(0, e + 1);
}

bool ends_with(const std::u32string& s, const std::u32string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

enum class clause { none, select, order_by, group_by, set, where, from };

struct clause_word {
    const char32_t* word;
    clause kind;
};
// The blanks around each word make it match as a whole word only; column_insert_parts pads its
// context with blanks so that words at either end match too.
const std::array<clause_word, 6> clause_words{{{U" SELECT ", clause::select},
                                               {U" ORDER BY ", clause::order_by},
                                               {U" GROUP BY ", clause::group_by},
                                               {U" SET ", clause::set},
                                               {U" WHERE ", clause::where},
                                               {U" FROM ", clause::from}}};

// The clause whose word occurs last in the context (the earlier word of
// the list on equal places); the word itself (trimmed) in word.
clause current_clause(const std::u32string& context, std::u32string& word) {
    clause best = clause::none;
    std::size_t best_pos = 0;
    for (const clause_word& w : clause_words) {
        std::size_t p = context.rfind(w.word);
        if (p == std::u32string::npos) continue;
        // The strict comparison keeps the earlier list entry on equal places, and the test for
        // none lets a word at position 0 be taken.
        if (best == clause::none || p > best_pos) {
            best = w.kind;
            best_pos = p;
            std::u32string t(w.word);
            word = t.substr(1, t.size() - 2);
        }
    }
    return best;
}

}  // namespace

insert_parts column_insert_parts(const text_editor& ed) {
    insert_parts parts;
    // A selected "*" is replaced by the bare name.
    if (sv_get_seltext(ed) == "*") return parts;
    int sl, el, sc, ec;
    sv_get_selection(ed, sl, el, sc, ec);
    const std::u32string start_line = to_u32(ed.line(sl));
    const std::u32string end_line = to_u32(ed.line(el));
    // The start column may lie beyond the end of the line, so the length is limited to what the
    // line has.
    std::u32string before = upper32(from_u32(ltrim32(start_line.substr(
        0, std::min<std::size_t>(start_line.size(), static_cast<std::size_t>(sc))))));
    const char32_t next =
        static_cast<std::size_t>(ec) < end_line.size() ? end_line[static_cast<std::size_t>(ec)] : 0;
    // With only blanks before the selection, the line above decides, so a name on a new line can
    // still follow a comma or a clause word.
    if (before.empty() && sl > 0) before = upper32(ed.line(sl - 1));
    char32_t last = 0, lastnb = 0;
    if (before.size() >= 2) {
        last = before.back();
        std::u32string t = rtrim32(before);
        lastnb = t.empty() ? 0 : t.back();
    }
    // The last nonblank character settles these cases without looking at the clause. After "sum("
    // the name gets ")" unless one follows already. After "a," at the line's end it gets a blank
    // in front and ", " behind.
    switch (lastnb) {
        case U'.':
            return parts;
        case U'=':
            parts.prefix = last == U' ' ? "" : " ";
            return parts;
        case U'(':
            parts.suffix = next == U')' ? "" : ")";
            return parts;
        case U',':
            parts.prefix = last == U' ' ? "" : " ";
            parts.suffix = next == U',' ? "" : next == U' ' ? "," : ", ";
            return parts;
        default:
            break;
    }
    std::u32string context = before;
    if (sl > 0) context = upper32(ed.line(sl - 1)) + U" " + context;
    // The padding stands in for the blanks that the clause words require at the start and end.
    context = U" " + context + U" ";
    std::u32string word;
    const clause c = current_clause(context, word);
    // These clauses hold comma-separated lists, so a name after "select a" is given ", " in front.
    // In WHERE, FROM or no known clause both parts stay empty.
    if (c == clause::select || c == clause::order_by || c == clause::group_by || c == clause::set) {
        parts.prefix = ", ";
        parts.suffix = next == U' ' ? "" : " ";
        const std::u32string trimmed = rtrim32(ltrim32(context));
        // Directly after the clause word the name is the first of its list and takes no comma.
        if (ends_with(trimmed, word)) parts.prefix.clear();
        if (c == clause::select && ends_with(trimmed, U"DISTINCT")) {
            // DISTINCT has 8 characters. The one before it must be a blank or "(", so a column
            // whose name merely ends in DISTINCT still gets its comma.
            const std::size_t at = trimmed.size() - 8;
            if (at > 0 && (trimmed[at - 1] == U'(' || trimmed[at - 1] == U' '))
                parts.prefix.clear();
        }
    }
    return parts;
}

std::string paste_lead(const std::string& line, int col, const std::string& text,
                       bool always_blank) {
    const std::u32string l = to_u32(line);
    const std::size_t at = col > 0 ? static_cast<std::size_t>(col) : 0;
    std::string lead;
    char32_t before = U' ';
    // Beyond the line's end the gap is filled with blanks: "ab" with column 5 gives three. The
    // character before then counts as a blank, so no further one is added.
    if (at > l.size()) {
        lead.assign(at - l.size(), ' ');
    } else if (at > 0) {
        before = l[at - 1];
    }
    bool blank = before != U' ' && before != U'\n';
    if (blank && !always_blank)
        blank =
            before != U'\'' && before != U'%' && before != U'.' && before != U'(' && before != U'=';
    // A comma or a lone ")" attaches to the text before it even when always_blank is set; padding
    // for the gap is kept.
    if ((!text.empty() && text[0] == ',') || text == ")") blank = false;
    return blank ? lead + " " : lead;
}

void do_paste(text_editor& ed, const std::string& text, bool always_blank) {
    int sl, el, sc, ec;
    sv_get_selection(ed, sl, el, sc, ec);
    const std::string insert = paste_lead(ed.line(sl), sc, text, always_blank) + text;
    sv_delete_sel(ed);
    // The padding is already in the text to insert, so a start column past the line's end is
    // pulled back to that end.
    const int col = std::min(sc, static_cast<int>(char_count(ed.line(sl))));
    ed.insert_text(col, sl, insert);
    // The caret goes after the inserted text.
    const std::u32string ins = to_u32(insert);
    // After a line break the caret column counts only what follows the last one: "ab", a break and
    // "cd" has size 5 and the break at 2, so the caret goes to column 2 of the next line.
    const std::size_t nl = ins.rfind(U'\n');
    int lines = 0;
    for (char32_t ch : ins)
        if (ch == U'\n') ++lines;
    if (nl == std::u32string::npos)
        ed.set_caret(col + static_cast<int>(ins.size()), sl);
    else
        ed.set_caret(static_cast<int>(ins.size() - nl - 1), sl + lines);
}

void addcolname_new(text_editor& ed, const std::string& cname) {
    // The parts are worked out before do_paste, which deletes the selection they depend on.
    const insert_parts p = column_insert_parts(ed);
    do_paste(ed, p.prefix + cname + p.suffix, false);
}

}  // namespace vyx
