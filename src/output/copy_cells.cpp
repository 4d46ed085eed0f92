/*
 * Turns a grid range into delimited text and translates between delimiter names and characters.
 * One table serves the name list and both lookups, so they stay in step. The cell text is built in
 * two parts, an optional header and the data rows, which share one list of visible columns so that
 * headings line up with values. Nothing here touches the clipboard itself; the append helper only
 * joins strings it is given.
 */
#include "output/copy_cells.h"

#include <algorithm>
#include <utility>

#include "core/plural_text.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// Table order is the order of copy_delim_names. The last entry pairs with no characters, so an
// empty value maps back to "<enter a value>".
const std::vector<std::pair<std::string, std::string>>& delims() {
    static const std::vector<std::pair<std::string, std::string>> table = {{"Comma", ","},
                                                                           {"Space", " "},
                                                                           {"Tab", "\t"},
                                                                           {"LineFeed", "\r\n"},
                                                                           {"<enter a value>", ""}};
    return table;
}

std::string span(const char* one, const char* many, std::int32_t first, std::int32_t last) {
    if (first == last) return std::string(one) + " " + std::to_string(first);
    return std::string(many) + " " + std::to_string(first) + " to " + std::to_string(last);
}

// An empty result means the picture has no word, and copy_cells_text then keeps the cell's own
// text.
std::string picture_word(const std::string& key) {
    if (key == "ok") return "OK";
    if (key == "notok") return "Different";
    if (key == "notcomp") return "Not Compared";
    if (key == "zero") return "No Objects";
    return "";
}

}  // namespace

const std::vector<std::string>& copy_delim_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& d : delims()) n.push_back(d.first);
        return n;
    }();
    return names;
}

std::string copy_delim_chars(const std::string& text) {
    for (const auto& d : delims())
        if (d.first == text) return d.second;
    return text;
}

std::string copy_delim_name(const std::string& value) {
    for (const auto& d : delims())
        if (d.second == value) return d.first;
    return value;
}

std::string copy_selection_text(const platform::grid_range& r) {
    // Both ends are inclusive, hence the + 1: rows 3 to 7 and columns 2 to 4 give 5 * 3 = 15. The
    // cast makes the multiplication 64-bit, since a large selection could exceed 32 bits.
    const std::int64_t cells =
        static_cast<std::int64_t>(r.last_row - r.first_row + 1) * (r.last_col - r.first_col + 1);
    return "Selection: " + span("Row", "Rows", r.first_row, r.last_row) + ", " +
           span("Col", "Cols", r.first_col, r.last_col) + " (" + plural_text("cell", cells, true) +
           ")";
}

std::string copy_cells_text(const platform::grid_model& grid, const platform::grid_range& r,
                            const copy_choice& c) {
    // Columns and rows count from 1, so a range starting at 0 or running past the grid is clamped
    // to real cells.
    const std::int32_t first_col = std::max(1, r.first_col);
    const std::int32_t last_col = std::min(r.last_col, grid.col_count());
    std::vector<std::int32_t> cols;
    for (std::int32_t col = first_col; col <= last_col; ++col)
        if (!grid.column(col).hidden) cols.push_back(col);
    const std::string quote = c.quote ? "'" : "";
    std::string out;
    if (c.header) {
        for (size_t i = 0; i < cols.size(); ++i)
            out += (i ? c.col_delim : "") + grid.column(cols[i]).caption;
        out += c.row_delim;
    }
    std::string rows;
    for (std::int32_t row = std::max(1, r.first_row); row <= std::min(r.last_row, grid.row_count());
         ++row) {
        if (grid.row_hidden(row) || grid.is_group_row(row)) continue;
        for (size_t i = 0; i < cols.size(); ++i) {
            std::string v(grid.cell(row, cols[i]));
            if (c.trim) v = rtrim_blanks(v);
            // Runs after trimming, so a status word replaces the cell's value entirely; quotes are
            // then put around whichever was chosen.
            if (c.graphics) {
                std::string word = picture_word(grid.effective_style(row, cols[i]).picture);
                if (!word.empty()) v = word;
            }
            rows += (i ? c.col_delim : "") + quote + v + quote;
        }
        rows += c.row_delim;
    }
    // Every copied row ended with a delimiter, so the last one is cut: "a\r\nb\r\n" becomes
    // "a\r\nb". The size test matters when no row was copied, because the unsigned subtraction
    // would wrap to a huge length.
    if (rows.size() >= c.row_delim.size()) rows.resize(rows.size() - c.row_delim.size());
    return out + rows;
}

std::string copy_append_text(const std::string& clipboard, const std::string& row_delim,
                             const std::string& text) {
    // The delimiter goes in only between old and new text, so a first copy doesn't start with a
    // blank row.
    return clipboard.empty() ? text : clipboard + row_delim + text;
}

}  // namespace vyx
