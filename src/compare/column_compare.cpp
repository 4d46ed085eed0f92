/*
 * Pairs the columns of two tables and reports where the pairs differ. do_compare reads both column
 * lists, turns an absent table or an exception into the returned text, and hands the lists to
 * compare_column_lists, which walks them side by side. One walk serves both outputs: it builds the
 * summary text, and when a grid is given it also writes and colours a row per pair. Lists are
 * 1-based with element 0 unused, and grid columns are numbered from 0 here but from 1 in the grid
 * model, so the offsets matter.
 */
#include "compare/column_compare.h"

#include <algorithm>
#include <exception>
#include <numeric>

#include "catalog/colinfo.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"

namespace vyx {
namespace {

using platform::grid_colour;

struct colour_style {
    const char* name;
    grid_colour back, fore;
};
// Indexed directly by the cell_colour codes, so the order must stay plain, diff, match.
const colour_style colour_styles[] = {
    {"CompPlain", grid_colour::rgb(255, 255, 255), grid_colour::rgb(0, 0, 0)},
    {"CompDiff", grid_colour::rgb(255, 0, 0), grid_colour::rgb(255, 255, 255)},
    {"CompMatch", grid_colour::rgb(0, 255, 0), grid_colour::rgb(0, 0, 0)},
};

// Grid columns of one side's column (0-based, as the compare numbers them).
constexpr int side_cols = 5;
constexpr int verdict_col = 10;

// The positions 1..n of a column list, by name (any case) when asked.
std::vector<std::size_t> col_order(const std::vector<col_info>& cols, bool by_name) {
    // Element 0 of a column list holds no column, so a list of 4 elements gives the order 1, 2, 3.
    // The empty case is tested first because size() - 1 would wrap round to a huge count.
    std::vector<std::size_t> order(cols.empty() ? 0 : cols.size() - 1);
    std::iota(order.begin(), order.end(), std::size_t{1});
    if (by_name)
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return icompare_text(cols[a].col_name, cols[b].col_name) < 0;
        });
    return order;
}

// Writes cells first + 1 to first + 5: with first 0 that is 1 to 5 for table 1, with side_cols it
// is 6 to 10 for table 2. A scale of 0 is left blank.
void fill_side(platform::grid_model& grid, std::int32_t row, int first, const col_info& c) {
    grid.set_cell(row, first + 1, c.col_name);
    grid.set_cell(row, first + 2, c.col_type);
    grid.set_cell(row, first + 3, std::to_string(c.col_len));
    grid.set_cell(row, first + 4, c.col_scale == 0 ? std::string() : std::to_string(c.col_scale));
    grid.set_cell(row, first + 5, c.col_nulls);
}

// The attributes in which two columns differ ("name,type,len,scale, nulls,"
// before trimming); each one's two cells coloured red in grid mode.
std::string differing_attributes(const col_info& a, const col_info& b, platform::grid_model* grid,
                                 std::int32_t row) {
    const std::string t1 = to_upper(trim(a.col_type)), t2 = to_upper(trim(b.col_type));
    struct check {
        bool differs;
        const char* text;
        int col;
    };
    // Types and lengths are compared in reduced form, so CHARACTER against CHAR is no type
    // difference, and two TIMESTAMP columns of length 10 and 26 both count as length 0. The last
    // number is the attribute's 0-based column on side 1; adding side_cols gives its twin, so a
    // scale difference colours columns 3 and 8.
    const check checks[] = {
        {!iequals_text(trim(a.col_name), trim(b.col_name)), "name,", 0},
        {normalise_type_name(t1) != normalise_type_name(t2), "type,", 1},
        {get_compare_len(t1, a.col_len) != get_compare_len(t2, b.col_len), "len,", 2},
        {a.col_scale != b.col_scale, "scale, ", 3},
        {a.col_nulls != b.col_nulls, "nulls,", 4},
    };
    std::string list;
    for (const check& c : checks) {
        if (!c.differs) continue;
        list += c.text;
        if (grid) {
            set_cell_colour(*grid, row, c.col, cell_colour::diff);
            set_cell_colour(*grid, row, c.col + side_cols, cell_colour::diff);
        }
    }
    return strip_suffix(trim(list), ",");
}

void add_summary_line(std::string& summary, const char* head, const std::string& list) {
    if (list.empty()) return;
    if (!summary.empty()) summary += "\r\n";
    summary += head + strip_suffix(trim(list), ",");
}

// A table's columns; only element 0 when it was not found.
std::vector<col_info> columns_of(int dbnum, const std::string& schema, const std::string& table,
                                 std::string catalog, const sysq_ui& ui) {
    return get_colinfo(dbnum, "", schema, table, catalog, "", "", ui, false, false, false,
                       "do_compare", true)
        .cols;
}

}  // namespace

void set_cell_colour(platform::grid_model& grid, std::int32_t row, int col, int code) {
    // The code is used as an array index below, so this test must come first.
    if (code < cell_colour::plain || code > cell_colour::match) return;
    const colour_style& s = colour_styles[code];
    // The style is created in the grid on first use and shared by name by the cells coloured
    // later.
    if (!grid.has_style(s.name)) {
        platform::grid_style& style = grid.edit_style(s.name);
        style.back = s.back;
        style.fore = s.fore;
    }
    if (row < 1 || row > grid.row_count() || col < 0 || col >= grid.col_count()) return;
    grid.set_cell_style(row, col + 1, s.name);
}

std::string normalise_type_name(const std::string& type_name) {
    // The upper-case copy serves the prefix tests only; an unmatched name returns in its own case.
    // Callers that want a case-blind comparison must upper-case both names first, as
    // differing_attributes does.
    const std::string upper = to_upper(type_name);
    if (upper.rfind("TIMES", 0) == 0) return "TIMESTAMP";
    if (upper.rfind("CHAR", 0) == 0) return "CHAR";
    if (upper.rfind("VARCH", 0) == 0) return "VARCHAR";
    return type_name;
}

std::int32_t get_compare_len(const std::string& upper_type, std::int32_t length) {
    if (upper_type.rfind("TIME", 0) == 0 || upper_type.rfind("DATE", 0) == 0) return 0;
    return length;
}

std::string compare_column_lists(const std::vector<col_info>& cols1,
                                 const std::vector<col_info>& cols2, bool by_colno,
                                 platform::grid_model* grid, bool* different) {
    const std::vector<std::size_t> o1 = col_order(cols1, !by_colno),
                                   o2 = col_order(cols2, !by_colno);
    // Room for the worst case, in which no column finds a partner; the count is cut to the rows
    // really used after the loop.
    if (grid) grid->set_row_count(static_cast<std::int32_t>(o1.size() + o2.size()));
    std::string only1, only2, differ;
    bool any_diff = false;
    std::size_t i1 = 0, i2 = 0;
    std::int32_t row = 0;
    while (i1 < o1.size() || i2 < o2.size()) {
        bool use1 = i1 < o1.size(), use2 = i2 < o2.size();
        // By name this is a merge of two sorted lists: the smaller name goes alone, equal names go
        // together. A, C against B, C gives the rows A (Not in Tab2), B (Not in Tab1) and C
        // paired. It relies on col_order sorting with the same icompare_text. By number both sides
        // advance together, and only the longer list's tail stands alone.
        if (use1 && use2 && !by_colno) {
            const int c = icompare_text(cols1[o1[i1]].col_name, cols2[o2[i2]].col_name);
            use1 = c <= 0;
            use2 = c >= 0;
        }
        ++row;
        if (grid && use1) fill_side(*grid, row, 0, cols1[o1[i1]]);
        if (grid && use2) fill_side(*grid, row, side_cols, cols2[o2[i2]]);
        std::string result;
        if (!use1) {
            result = "Not in Tab1";
            only2 += cols2[o2[i2]].col_name + ", ";
            if (grid) set_cell_colour(*grid, row, side_cols, cell_colour::diff);
        } else if (!use2) {
            result = "Not in Tab2";
            only1 += cols1[o1[i1]].col_name + ", ";
            if (grid) set_cell_colour(*grid, row, 0, cell_colour::diff);
        } else {
            result = differing_attributes(cols1[o1[i1]], cols2[o2[i2]], grid, row);
            // By number the two names may differ, so the summary gives the position instead, such
            // as "Column 3".
            if (!result.empty())
                differ +=
                    (by_colno ? "Column " + std::to_string(o1[i1]) : cols1[o1[i1]].col_name) + ", ";
        }
        if (!result.empty()) any_diff = true;
        if (grid) {
            set_cell_colour(*grid, row, verdict_col,
                            result.empty() ? cell_colour::match : cell_colour::plain);
            grid->set_cell(row, verdict_col + 1, result.empty() ? "OK" : result);
        }
        // At least one of the two is true on each pass, which is what ends the loop.
        if (use1) ++i1;
        if (use2) ++i2;
    }
    if (grid) grid->set_row_count(row);
    if (different) *different = any_diff;
    std::string summary;
    add_summary_line(summary, "Cols not in Table2: ", only1);
    add_summary_line(summary, "Cols not in Table1: ", only2);
    add_summary_line(summary, "Cols different: ", differ);
    return summary.empty() ? "OK" : summary;
}

std::string do_compare(int dbnum1, const std::string& schema1, int dbnum2,
                       const std::string& schema2, const std::string& first_table,
                       const std::string& second_table, const std::string& dbname2, bool by_colno,
                       const column_compare_ui& out) {
    try {
        const std::vector<col_info> cols1 = columns_of(dbnum1, schema1, first_table, "", out.ui);
        const std::vector<col_info> cols2 =
            columns_of(dbnum2, schema2, second_table, dbname2, out.ui);
        if (out.grid && out.ui.stat) out.ui.stat->set_text("");
        // A list with at most element 0 means the table was not found. Returning here leaves the
        // grid's rows as they were, so a caller that reuses a grid has to empty it first.
        if (cols1.size() <= 1)
            return "Table " + first_table + " does not exist in schema " + schema1;
        if (cols2.size() <= 1)
            return "Table " + second_table + " does not exist in schema " + schema2;
        bool different = false;
        std::string summary = compare_column_lists(cols1, cols2, by_colno, out.grid, &different);
        if (out.grid) {
            // The second name is given only when it differs from the first; the same table name in
            // two schemas gives just "Table T compares OK".
            std::string verdict = different ? "Tables are different"
                                  : first_table != second_table
                                      ? "Table " + first_table + " compares OK to " + second_table
                                      : "Table " + first_table + " compares OK";
            if (out.ui.stat) out.ui.stat->set_text(verdict);
            current_host().restore_cursor();
        }
        return summary;
    } catch (const std::exception& e) {
        // A failure comes back through the same string as the summary, so only "OK" tells the
        // caller that the tables match.
        report_error("do_compare", e);
        return e.what();
    }
}

}  // namespace vyx
