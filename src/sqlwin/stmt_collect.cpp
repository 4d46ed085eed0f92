/*
 * Cuts the text of an editor or a script into the statements to run, and reads the list of files
 * for a run from disk. run_range turns the selection into the range that collect_statements walks;
 * collect_text_statements makes the same walk over a string. Both loop until their stmt_cursor has
 * no more, and pass the pieces through take, which keeps the items in step with the counts behind
 * run_size.
 */
#include "sqlwin/stmt_collect.h"

#include "core/splitters.h"
#include "core/text_basics.h"
#include "exec/text_lines.h"
#include "sqltext/stmt_splitter.h"
#include "sqlwin/editor_stmt.h"
#include "window_kit/edit_helpers.h"

namespace vyx {
namespace {

void take(collected_stmts& out, const std::string& stmt, bool is_directive) {
    const std::string item = trim(stmt);
    if (item.empty()) return;
    out.items.push_back(item);
    out.directive.push_back(is_directive);
    if (!is_directive) return;
    ++out.directives;
    // Two SQL statements, one action line and one other directive make 4 items, 2 directives and 1
    // action, so run_size is 4 + 1 - 2 = 3.
    if (is_vyx_action_line(item)) ++out.actions;
}

}  // namespace

text_range run_range(const text_editor& ed) {
    text_range r;
    if (!ed.has_selection()) return r;
    int sl = 0, el = 0, sc = 0, ec = 0;
    sv_get_sel_bounds(ed, sl, el, sc, ec);
    // Columns 3 to 8 are five characters and count as no selection; 3 to 9 are six and are kept.
    if (sl == el && ec - sc <= 5) return r;
    return {sl, el, sc, ec};
}

collected_stmts collect_statements(const text_editor& ed, int dbnum, const text_range& range,
                                   bool get_all, bool remove_comments) {
    collected_stmts out;
    editor_lines lines(ed);
    stmt_cursor c;
    c.dbnum = dbnum;
    c.editor = &lines;
    c.skip_comments = remove_comments;
    c.start_line = range.start_line;
    c.start_col = range.start_col;
    c.end_line = range.end_line > 0 ? range.end_line : ed.line_count();
    c.end_col = range.end_col;
    c.line_no = range.start_line - 1;
    while (c.more()) {
        c.first_line = 0;
        std::string stmt = get_next_sql_stmt(c);
        take(out, stmt, c.is_directive);
        // Directives that are not actions leave the run size alone, so the loop goes on past them.
        // When it stops here, the second run is already in out.
        if (!get_all && out.run_size() > 1) break;
    }
    return out;
}

collected_stmts collect_text_statements(const std::string& text, int dbnum, int start_line,
                                        bool remove_comments) {
    collected_stmts out;
    // Lines before the start line are passed over; as for the splitter, CR
    // LF, LF or a CR alone ends a line.
    std::size_t pos = 0;
    for (int l = 1; l < start_line && pos != std::string::npos; ++l) {
        pos = text.find_first_of("\r\n", pos);
        if (pos == std::string::npos) break;
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        ++pos;
    }
    if (pos == std::string::npos) return out;
    const std::string rest = text.substr(pos);
    stmt_cursor c;
    c.dbnum = dbnum;
    c.text = rest;
    c.skip_comments = remove_comments;
    while (c.more()) {
        c.first_line = 0;
        std::string stmt = get_next_sql_stmt(c);
        take(out, stmt, c.is_directive);
    }
    return out;
}

std::vector<run_file_line> parse_run_from_file(const std::string& text) {
    std::vector<run_file_line> out;
    for (const std::string& line : text_lines(text)) {
        if (line.compare(0, 6, "<file>") == 0) {
            run_file_line f;
            std::string rest = line.substr(6);
            std::size_t s = rest.find("<startline>");
            if (s == std::string::npos) {
                f.path = trim(rest);
            } else {
                f.path = trim(rest.substr(0, s));
                const std::string n = trim(rest.substr(s + 11));
                f.start_line = is_numeric_text(n) ? static_cast<int>(val_int(n)) : 0;
                if (f.start_line < 1) f.start_line = 1;
            }
            out.push_back(f);
        }
        // At most 1000 files are taken; the lines after that are not looked at.
        if (out.size() >= 1000) break;
    }
    return out;
}

}  // namespace vyx
