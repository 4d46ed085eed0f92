/*
 * Finds text in the grid, either by moving to the next matching cell or by filtering rows, and
 * also edits the WHERE condition and describes the selection. Both searches take their text from
 * the shared data_find_text, and the filter adds data_find_text2 when it is set. findit stops at
 * one cell and leaves the filter alone, whereas findit2 replaces the filter conditions and
 * restyles or hides rows. Most results come back as text for the caller to show, with an empty
 * string when there is nothing to say.
 */
#include "datawin/find_rows.h"

#include <algorithm>

#include "core/errors.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "datawin/datawin_state.h"
#include "datawin/totals.h"
#include "platform/grid_pattern.h"
#include "platform/grid_value.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

using namespace platform;

namespace {

// Folds ASCII letters only. Bytes of other UTF-8 characters pass unchanged, so accented letters
// match only in the same case.
char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Characters (not continuation bytes) before byte offset n.
std::size_t chars_before(std::string_view s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < n && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++chars;
    return chars;
}

}  // namespace

bool find_condition_test::test(std::string_view value, int tag) {
    // Empty cells fail before any text is compared. The tag picks the text: 0 for the first,
    // anything else for the second.
    if (value.empty()) return false;
    return contains_text(value, tag == 0 ? data_find_text : data_find_text2);
}

// Compares bytes but answers in characters, counted from 1, with 0 for no match. Finding "bar" in
// "Café Bar" matches at byte offset 6; five characters precede it, so the result is 6.
std::size_t find_text_position(std::string_view value, std::string_view text) {
    if (text.empty() || text.size() > value.size()) return 0;
    for (std::size_t i = 0; i + text.size() <= value.size(); ++i) {
        std::size_t k = 0;
        while (k < text.size() && fold(value[i + k]) == fold(text[k])) ++k;
        if (k == text.size()) return chars_before(value, i) + 1;
    }
    return 0;
}

std::string findit(grid_model& grid, std::int32_t startrow, std::int32_t startcol,
                   status_text* status) {
    try {
        if (startrow < 1) return "";
        const std::int32_t cols = grid.col_count();
        // A start past the last column means the next row: with 5 columns, row 3 column 6 becomes
        // row 4 column 1. A caller can thus continue by passing the column after the last hit.
        if (startcol > cols) {
            ++startrow;
            startcol = 1;
        }
        bool said = false;
        for (std::int32_t row = startrow; row <= grid.row_count(); ++row) {
            // The status text waits for a row number divisible by 10 and is set once, so a short
            // search may finish without touching it.
            if (row % 10 == 0 && status && !said) {
                status->set_text("Finding rows......");
                said = true;
            }
            // Hidden rows are passed over, so rows a filter has hidden are not found. The search
            // ends at the last row and does not wrap round.
            if (grid.is_group_row(row) || grid.row_hidden(row)) continue;
            // startcol applies to the first row only; later rows begin at column 1.
            for (std::int32_t col = row == startrow ? std::max(startcol, 1) : 1; col <= cols;
                 ++col) {
                if (grid.column(col).hidden) continue;
                std::size_t pos = find_text_position(grid.cell(row, col), data_find_text);
                if (pos == 0) continue;
                grid.set_current(row, col);
                return "String '" + data_find_text + "' found at row " + std::to_string(row) +
                       " column " + std::to_string(col) + " (byte " + std::to_string(pos) + ")";
            }
        }
        return "String '" + data_find_text + "' not found";
    } catch (const std::exception& e) {
        report_error("findit", e);
        return "";
    }
}

std::string findit2(grid_model& grid, int style, find_condition_test& test) {
    if (style < 0) return "";
    // Old conditions go first, so a new search does not pile up on the previous one.
    grid.remove_filter();
    filter_condition f;
    f.name = "f";
    f.op = filter_op::custom;
    f.tag = 0;
    // The condition holds the caller's object by address, so test must outlive its use by the
    // grid's filter.
    f.test = &test;
    grid.add_filter_condition(f);
    std::string text = "Search condition: " + data_find_text;
    if (!data_find_text2.empty()) {
        f.name = "f2";
        f.tag = 1;
        grid.add_filter_condition(f);
        text += " and " + data_find_text2;
    }
    text += ". Note: hit Shift+F5 to show all rows";
    // Both branches set back, fore and bold on this one style, so nothing remains from an earlier
    // search in the other mode.
    grid_style& filtered = grid.edit_style(style_name::filtered_row);
    if (style == 1) {
        const grid_style* normal = grid.style(style_name::normal);
        filtered.back = normal ? normal->back : grid_colour{};
        filtered.fore = normal ? normal->fore : grid_colour{};
        filtered.font.bold = false;
        grid.apply_filter(filter_action::hide_failing);
        // The totals row need not contain the search text, so it is shown again after the filter
        // has hidden failing rows.
        if (const std::int32_t totals = totals_row(grid)) grid.set_row_hidden(totals, false);
    } else {
        filtered.back = grid_colour::rgb(255, 255, 221);
        filtered.fore = grid_colour::rgb(0, 0, 136);
        filtered.font.bold = true;
        grid.apply_filter(filter_action::style_passing);
    }
    grid.set_top_row(1);
    return text;
}

bool has_row_filter(const grid_model& grid) {
    return !grid.filter_conditions().empty();
}

namespace {

// Where the condition of a WHERE clause starts.
std::size_t condition_start(const std::string& where_clause) {
    if (where_clause.empty()) return 0;
    // The search starts after the five letters of "where": in "where  a=1" the condition begins at
    // offset 7. A clause with nothing after the keyword gives its own length, hence an empty
    // condition.
    const std::size_t start = where_clause.find_first_not_of(' ', 5);
    return start == std::string::npos ? where_clause.size() : start;
}

}  // namespace

std::string where_condition(const std::string& where_clause) {
    return where_clause.substr(condition_start(where_clause));
}

// Returns false and leaves the clause alone when the conditions differ only in outer spaces.
// Otherwise the existing keyword and spacing are kept: "WHERE  a=1" with filter "b=2" becomes
// "WHERE  b=2". An empty filter removes the whole clause.
bool apply_search_condition(std::string& where_clause, const std::string& sqlfilter) {
    if (trim(where_condition(where_clause)) == trim(sqlfilter)) return false;
    const std::string prefix =
        where_clause.empty() ? "where " : where_clause.substr(0, condition_start(where_clause));
    where_clause = sqlfilter.empty() ? "" : prefix + sqlfilter;
    return true;
}

// Describes the first range only, and a single cell gives no text. Rows 2 to 5 in column 3 read
// "Selection: Rows 2 to 5, Col 3".
std::string selection_message(const grid_model& grid) {
    if (grid.selection().empty()) return "";
    const grid_range& r = grid.selection().front();
    const bool rows = r.first_row != r.last_row, cols = r.first_col != r.last_col;
    if (!rows && !cols) return "";
    std::string text = "Selection: ";
    text += rows ? "Rows " + std::to_string(r.first_row) + " to " + std::to_string(r.last_row)
                 : "Row " + std::to_string(r.first_row);
    text += cols ? ", Cols " + std::to_string(r.first_col) + " to " + std::to_string(r.last_col)
                 : ", Col " + std::to_string(r.first_col);
    return text;
}

std::string selection_sum_text(const grid_model& grid) {
    double sum = 0;
    int count = 0;
    for (const grid_range& r : grid.selection())
        for (std::int32_t row = std::max(1, r.first_row);
             row <= std::min(r.last_row, grid.row_count()); ++row) {
            // Group rows and hidden rows are left out, so the sum covers only data rows on show.
            if (grid.is_group_row(row) || grid.row_hidden(row)) continue;
            for (std::int32_t col = std::max(1, r.first_col);
                 col <= std::min(r.last_col, grid.col_count()); ++col)
                if (std::optional<double> v = display_number(grid.cell(row, col))) {
                    sum += *v;
                    ++count;
                }
        }
    // With a single number the sum would merely repeat the cell, so at least two are required.
    if (count < 2) return "";
    std::string text = number_text(sum);
    if (decimal_comma) std::replace(text.begin(), text.end(), '.', ',');
    return "Sum=" + text;
}

}  // namespace vyx
