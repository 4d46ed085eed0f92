/*
 * Shows a view's definition either as its text in one cell or as a two-column grid of columns,
 * expressions and clauses. get_viewdef joins the text rows, splits off a trailing WITH part and
 * has splitsql_queryinfo locate the SELECT. Type "Q" then takes the one-cell form, which also goes
 * to the query builder hook, and other types go through show_formatted. Positions from query_info
 * and find_unquoted count from 1 with 0 for not found, while those of std::string count from 0, so
 * the offsets of 1 in this code matter.
 */
#include "catalog/viewdef.h"

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/grid_fill.h"
#include "catalog/select_columns.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_scan.h"
#include "sqltext/ident_quote.h"
#include "sqltext/query_info.h"
#include "sqltext/view_text.h"

namespace vyx {
namespace {

struct view_parts {
    std::string text;       // the view text without its trailing WITH part
    std::string with_part;  // "WITH CHECK OPTION" or ""
};

view_parts view_text_of(int dbnum, const sysq_rows& rows, const std::string& view_sql) {
    std::string text;
    for (std::int32_t r = 1; r <= rows.row_count(); ++r) text += rtrim_blanks(rows.at(r, 1));
    // The semicolon has to go first, because the WITH test below measures from the end of the
    // text.
    if (!text.empty() && text.back() == ';') text.pop_back();
    text = prep_view_text(dbnum, text, view_sql, true, true, true);
    view_parts v{text, ""};
    const size_t w = to_lower(text).rfind(" with ");
    // Only a WITH within the last 25 characters is split off. In a text of 100 characters ending
    // in " with check option", w is 82 and 82 + 1 + 25 reaches 100; a WITH in the middle of the
    // query stays where it is.
    if (w != std::string::npos && w + 1 + 25 >= text.size()) {
        v.with_part = trim(text.substr(w + 1));
        v.text = trim(text.substr(0, w));
    }
    return v;
}

// The WHERE condition cut before each AND, OR and WITH outside quotes and
// parentheses.
std::vector<std::string> where_pieces(std::string rest) {
    std::vector<std::string> pieces;
    for (;;) {
        rest = trim(rest);
        if (rest.empty()) break;
        const std::string upper = to_upper(rest);
        const size_t blank = upper.find(' ');
        size_t best = 0;
        for (const char* word : {" AND ", " OR ", " WITH "}) {
            // A rest without a blank is a single word and cannot hold a connective, so it becomes
            // the last piece.
            if (blank == std::string::npos) break;
            size_t p = find_unquoted(upper, blank + 1, word, true);
            if (p > 0 && (best == 0 || p < best)) best = p;
        }
        if (best == 0) {
            pieces.push_back(rest);
            break;
        }
        // best is the position, from 1, of the blank before the word. For "A=1 AND B=2" it is 4:
        // the piece is "A=1" and the rest "AND B=2", so each connective opens the piece that
        // follows it.
        pieces.push_back(trim(rest.substr(0, best - 1)));
        rest = rest.substr(best);
    }
    return pieces;
}

// Appends rows and counts them. get_viewdef starts the grid at 500 rows, so row 501 extends it to
// 601; the caller has to cut the grid to rows afterwards.
struct view_grid {
    platform::grid_model& grid;
    std::int32_t rows = 0;
    void add(const std::string& a, const std::string& b) {
        if (++rows > grid.row_count()) grid.set_row_count(rows + 100);
        grid.set_cell(rows, 1, a);
        grid.set_cell(rows, 2, b);
    }
};

// The formatted form (any type but "Q").
void show_formatted(int dbnum, view_grid& g, const query_info& qi, const view_parts& v,
                    const table_columns& columns, const sysq_ui& ui) {
    std::string head_unused, from_part, tail;
    int count = 0;
    std::vector<std::string> items;
    sql_splitup_into_parts(dbnum, qi, ui, head_unused, from_part, tail, count, items);
    const std::string text = queryinfo_clean_text(dbnum, v.text);
    // The head ends just before the select list. When the list's position is not known, it ends
    // one character after the word SELECT: with select_pos 1 the head is 7 characters long.
    const std::int32_t head_end =
        qi.select_list_pos < 2 ? qi.select_pos + 6 : qi.select_list_pos - 1;
    std::string head = text.substr(0, std::min<size_t>(static_cast<size_t>(head_end), text.size()));
    std::string second;
    // The AS part is split off before the cut at the parenthesis. "CREATE VIEW V (A, B) AS SELECT"
    // gives "CREATE VIEW V (" and "AS SELECT"; the column names follow as rows of their own.
    const size_t as = to_upper(head).rfind(" AS ");
    if (as != std::string::npos) {
        second = head.substr(as + 1);
        head = head.substr(0, as + 1);
    }
    if (size_t paren = head.find('('); paren != std::string::npos) head = head.substr(0, paren + 1);
    g.add(trim(head), trim(second));
    const int n = columns.count();
    // cols counts from 1 and items from 0, so column i belongs to items[i - 1]. With 3 columns and
    // 1 item, the second and third get an empty definition.
    for (int i = 1; i <= n; ++i)
        g.add(columns.cols[static_cast<size_t>(i)].col_name,
              static_cast<size_t>(i) <= items.size() ? items[static_cast<size_t>(i - 1)] : "");
    if (!from_part.empty()) g.add("", from_part);
    std::string where = trim(qi.where_clause);
    // The first piece is shown without the word WHERE; the later ones keep their AND, OR or WITH.
    if (to_upper(where).rfind("WHERE", 0) == 0) where = trim(where.substr(5));
    for (const std::string& piece : where_pieces(where)) g.add("", piece);
    if (!v.with_part.empty()) g.add("", v.with_part);
    if (!tail.empty()) g.add("", tail);
}

std::string viewer_text(std::string text) {
    // Brings both kinds of line end to CR LF: "\n" becomes "\r\n", and an existing "\r\n" first
    // turns into "\r\r\n", which the second replacement reduces again.
    text = replace_all(text, "\n", "\r\n");
    return replace_all(text, "\r\r", "\r");
}

}  // namespace

std::string get_viewdef(int dbnum, platform::grid_model& grid, int mode, const std::string& type,
                        const std::string& creator, const std::string& name,
                        const std::string& creator_id, const std::string& name_id, bool detail,
                        const sysq_ui& ui, text_viewer* viewer, const sysq_rows& text_rows) {
    (void)detail;
    if (debug_on)
        write_debug("get_viewdef", creator, name, type, std::to_string(text_rows.row_count()));
    std::string error;
    try {
        grid.set_redraw(false);
        grid.set_row_count(500);
        grid.set_col_count(2);
        grid.edit_column(1).caption = "View Columns";
        grid.edit_column(2).caption = "Column Definition";
        grid.edit_column(1).width = 2500;
        grid.edit_column(2).width = 5000;
        view_parts v = view_text_of(
            dbnum, text_rows, sql_object_name(rules_of(ui).names, dbnum, {"", creator, name}));
        query_info qi;
        splitsql_queryinfo(dbnum, v.text, qi, false);
        bool one_cell = true;
        // Besides choosing the placeholder, this guarantees a select_pos of at least 1 below,
        // where select_pos - 1 is used as a length.
        if (trim(v.text).empty() || qi.select_pos == 0 || text_rows.row_count() < 1) {
            grid.set_row_count(1);
            grid.set_col_count(1);
            grid.set_cell(1, 1, "(not a view)");
        } else {
            const std::string before = v.text.substr(0, static_cast<size_t>(qi.select_pos - 1));
            const size_t paren = find_unquoted(before, 1, "(");
            const size_t as = find_unquoted(to_upper(before), 1, " AS ", true);
            std::string cat;
            table_columns columns;
            // A parenthesis counts as a column list only before AS. "CREATE VIEW V (A) AS" has
            // one; in "CREATE VIEW V AS (" the AS at 14 comes before the parenthesis at 18, so
            // there is none.
            if (paren == 0 || (as > 0 && as < paren)) {
                columns = get_colinfo(dbnum, "", creator, name, cat, creator_id, name_id, ui, false,
                                      false, false, "get_viewdef");
                if (!columns.error.empty()) error = columns.error;
                if (type == "Q" && !columns.conn.empty() && as > 0) {
                    std::string list;
                    for (int i = 1; i <= columns.count(); ++i)
                        list += (i > 1 ? ", " : "") + columns.cols[static_cast<size_t>(i)].col_name;
                    // as counts from 1 and is the blank before AS, so as an index it points just
                    // behind that blank: "CREATE VIEW V AS" becomes "CREATE VIEW V (A, B) AS". The
                    // positions in qi no longer fit the text after this; type "Q" does not use
                    // them again.
                    v.text.insert(as, "(" + list + ") ");
                }
            }
            if (type != "Q") {
                // The formatted form needs the columns whether or not the view has its own list.
                // An error here is returned, but the grid is still filled.
                columns = get_colinfo(dbnum, "", creator, name, cat, creator_id, name_id, ui, false,
                                      false, false, "get_viewdef");
                if (!columns.error.empty()) error = columns.error;
                view_grid g{grid};
                show_formatted(dbnum, g, qi, v, columns, ui);
                grid.set_row_count(g.rows);
                one_cell = false;
            } else {
                grid.set_row_count(1);
                grid.set_col_count(1);
                grid.edit_column(1).caption = "View Definition (click to see in full or to copy)";
                grid.edit_appearance().word_wrap = true;
                grid.set_cell(1, 1, trim(v.text));
                if (catalog_hooks().open_query_builder)
                    catalog_hooks().open_query_builder(dbnum, trim(v.text), creator);
            }
        }
        // The cell is read back from the grid, so the viewer shows "(not a view)" as well. The
        // formatted form clears one_cell and does not reach the viewer.
        if (one_cell && viewer && (mode == 3 || (mode == 4 && grid.row_count() > 0))) {
            viewer->set_text(viewer_text(std::string(grid.cell(1, 1))));
            viewer->move_to_top();
        }
    } catch (const std::exception& e) {
        report_error("get_viewdef", e);
        error = e.what();
    }
    // Outside the try block, so the grid is finished and the cursor restored after an exception
    // too.
    finish_list_grid(grid, 1.4);
    current_host().restore_cursor();
    return error;
}

}  // namespace vyx
