/*
 * Works out which SQL statement surrounds the caret and offers helpers for the selection, the text
 * of a span and saving the text. mark_lines reads the editor from its first line into one
 * line_marks per line, and sv_find_current_stmt walks these marks forward and backward from the
 * caret. The resulting text_span counts from 1, while the editor and the marks count from 0, so
 * span_text and select_span subtract one again. A new line rule belongs in mark_lines, as the
 * walks see nothing but its marks.
 */
#include "sqlwin/editor_stmt.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "core/host.h"
#include "core/options.h"
#include "core/splitters.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/status_text.h"
#include "core/utf8.h"
#include "exec/query_files.h"
#include "sqltext/sql_scanner.h"
#include "sqltext/stmt_splitter.h"
#include "sqlwin/sqlwin_state.h"
#include "window_kit/edit_helpers.h"

namespace vyx {
namespace {

// One statement delimiter on a line, in characters.
struct delim_at {
    int col = 0;  // 0-based start
    int len = 1;
};

// What the statement finder needs of each line.
struct line_marks {
    bool directive = false;
    // In ascending column order: the forward search takes the first match and the backward search
    // keeps the last.
    std::vector<delim_at> delims;
    int length = 0;      // characters
    int last_text = -1;  // 0-based column of the last character that is not blank
};

bool word_char(char c) {
    return is_sql_word_byte(static_cast<unsigned char>(c));
}

// The scanner and std::string count UTF-8 bytes, the editor characters. In "é;" the semicolon is
// at byte 2 but in column 1.
int chars_in(const std::string& line, std::size_t bytes) {
    return static_cast<int>(char_count(line.substr(0, bytes)));
}

// Scans every line from the first with the lexical state carried on.
std::vector<line_marks> mark_lines(const text_editor& ed, int dbnum, delim_mode mode) {
    const sql_dialect dialect = dialect_of(dbnum);
    sql_lex_state state;
    std::vector<line_marks> marks(static_cast<std::size_t>(ed.line_count()));
    for (int l = 0; l < ed.line_count(); ++l) {
        const std::string line = ed.line(l);
        line_marks& m = marks[static_cast<std::size_t>(l)];
        m.length = static_cast<int>(char_count(line));
        std::size_t nb = line.find_last_not_of(" \t");
        m.last_text = nb == std::string::npos ? -1 : chars_in(line, nb);
        // True when a literal or comment from an earlier line is still open. A "/", "go" or
        // directive at the start of such a line is then plain text.
        const bool open = state.inside();
        if (!open && is_vyx_directive(line)) {
            m.directive = true;
            // Skipping the scanner leaves the state as it was, so a quote in a directive cannot
            // open a literal for the lines below.
            continue;
        }
        if (!open && mode == delim_mode::slash_line && !line.empty() && line[0] == '/' &&
            (line.size() < 2 || line[1] != '*')) {
            m.delims.push_back({0, 1});
            continue;
        }
        // "GO" and "go 5" count as delimiters, "goto" does not, as a word character follows.
        if (!open && mode == delim_mode::go_line && line.size() >= 2 &&
            (line[0] == 'g' || line[0] == 'G') && (line[1] == 'o' || line[1] == 'O') &&
            (line.size() == 2 || !word_char(line[2]))) {
            m.delims.push_back({0, 2});
            continue;
        }
        // Runs in the other modes too, although they record nothing here: the state at the end of
        // this line decides how the next one is read.
        sql_scanner scanner(line, dialect, state);
        sql_token_span t;
        while (scanner.next(t)) {
            if (mode == delim_mode::character && is_code(t.kind) &&
                line.compare(t.begin, sql_delim.size(), sql_delim) == 0)
                m.delims.push_back(
                    {chars_in(line, t.begin), static_cast<int>(char_count(sql_delim))});
        }
        state = scanner.state();
    }
    return marks;
}

text_span whole_text(const text_editor& ed) {
    const int last = std::max(ed.line_count(), 1);
    return {1, 1, last, static_cast<int>(char_count(ed.line(last - 1))) + 1};
}

}  // namespace

void sv_get_sel_bounds(const text_editor& ed, int& start_line, int& end_line, int& start_col,
                       int& end_col) {
    if (!ed.has_selection()) return;
    sv_get_selection(ed, start_line, end_line, start_col, end_col);
    ++start_line;
    ++end_line;
    ++start_col;
    ++end_col;
}

void sv_delete_sel(text_editor& ed) {
    if (!ed.has_selection()) return;
    // Counted from 0, with the end column just past the selection.
    int sl, el, sc, ec;
    sv_get_selection(ed, sl, el, sc, ec);
    if (sl == el) {
        ed.delete_text(sl, sc, ec);
    } else {
        // delete_text works within one line, so a selection over several lines is removed by
        // joining the text on both sides of it.
        std::string before, after;
        editor_text_around_sel(ed, before, after);
        ed.set_text(before + after);
    }
    // The text before the selection has not changed, so its start is still a valid position.
    // set_caret takes the column first.
    ed.set_caret(sc, sl);
}

// Starts from the whole text and narrows each end on its own, so an end without a delimiter stays
// at the edge of the text. Example with ";" as delimiter: in "select 1; select 2;" the delimiters
// are in columns 8 and 18. With the caret in column 12 the span runs from column 10 to 20 counted
// from 1, which takes in the blank after the first semicolon and the second semicolon itself.
text_span sv_find_current_stmt(const text_editor& ed, int dbnum, status_text* status) {
    text_span span = whole_text(ed);
    try {
        const int cl = ed.caret_line(), cc = ed.caret_col();
        const delim_mode mode = current_delim_mode();
        std::vector<line_marks> marks = mark_lines(ed, dbnum, mode);
        if (cl < 0 || cl >= static_cast<int>(marks.size())) return span;
        const auto at = [&marks](int l) -> const line_marks& {
            return marks[static_cast<std::size_t>(l)];
        };
        // Tested before the mode, so a directive stands alone even when no delimiter is in force.
        if (at(cl).directive) return {cl + 1, 1, cl + 1, at(cl).length + 1};
        if (mode == delim_mode::none) return span;
        // Forward: the first delimiter at or after the caret.
        for (int l = cl; l < static_cast<int>(marks.size()); ++l) {
            if (l > cl && at(l).directive) {
                // l counts from 0, so as a number counted from 1 it names the line above the
                // directive.
                span.end_line = l;
                span.end_col = at(l - 1).length + 1;
                break;
            }
            // On the caret's line a delimiter counts from the caret on; on later lines the first
            // one is taken wherever it is.
            std::optional<delim_at> found;
            for (const delim_at& d : at(l).delims)
                if (l > cl || d.col >= cc) {
                    found = d;
                    break;
                }
            if (found) {
                span.end_line = l + 1;
                span.end_col = found->col + found->len + 1;
                break;
            }
        }
        // Backward: the last delimiter before the caret.
        for (int l = cl; l >= 0; --l) {
            if (l < cl && at(l).directive) {
                span.start_line = l + 2;
                span.start_col = 1;
                break;
            }
            // On the caret's line a delimiter must end at or before the caret. A caret right
            // behind a semicolon therefore belongs to the statement that follows.
            std::optional<delim_at> found;
            for (const delim_at& d : at(l).delims)
                if (l < cl || d.col + d.len <= cc) found = d;
            if (!found) continue;
            const int after = found->col + found->len;
            // Blanks behind a delimiter do not start a statement: in "select 1;  " after is 9 and
            // last_text 8, so the span begins on the next line. On the caret's own line it stays
            // there, as the next line would lie beyond the caret.
            if (l == cl || after <= at(l).last_text) {
                span.start_line = l + 1;
                span.start_col = after + 1;
            } else {
                span.start_line = l + 2;
                span.start_col = 1;
            }
            break;
        }
    } catch (const std::exception& e) {
        if (status) status->set_text(std::string("Error getting text ") + e.what());
    }
    return span;
}

std::string span_text(const text_editor& ed, const text_span& span) {
    std::string out;
    for (int l = span.start_line; l <= span.end_line && l <= ed.line_count(); ++l) {
        // Converted so that the span's columns index characters and not bytes.
        std::u32string line = to_u32(ed.line(l - 1));
        const std::size_t from =
            l == span.start_line ? static_cast<std::size_t>(span.start_col - 1) : 0;
        std::size_t to =
            l == span.end_line ? static_cast<std::size_t>(span.end_col - 1) : line.size();
        // An end column beyond the line is cut back to its length. The test of from against to
        // below then keeps substr from throwing on a start beyond the end, and such a line adds
        // only its line break.
        to = std::min(to, line.size());
        if (l > span.start_line) out += "\r\n";
        if (from < to) out += from_u32(line.substr(from, to - from));
    }
    return out;
}

void select_span(text_editor& ed, const text_span& span) {
    ed.set_selection(span.start_col - 1, span.start_line - 1, span.end_col - 1, span.end_line - 1);
}

void sv_save_to_file(const text_editor& ed) {
    try {
        if (last_text_file.empty()) last_text_file = query_dir + "/output.txt";
        file_dialog_request req;
        req.save = true;
        req.filter = "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|SQL Files (*.sql)|*.sql";
        req.filter_index = 2;
        req.file_name = last_text_file;
        std::optional<file_dialog_answer> a = current_host().choose_file(req);
        // Cancel leaves last_text_file alone, though it may just have received the default path
        // above.
        if (!a || a->path.empty()) return;
        last_text_file = a->path;
        std::string file_time;
        if (query_write(last_text_file, file_time, editor_get_text(ed, 0), nullptr, true, false))
            msgbox("Text saved to file " + last_text_file);
    } catch (const std::exception& e) {
        msgbox(std::string("Saved failed.\r\n") + e.what(), msg_icon::error);
    }
}

}  // namespace vyx
