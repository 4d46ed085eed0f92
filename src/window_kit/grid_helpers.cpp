/*
 * Sets up grids around a fill and works on their cells afterwards. grid_init_styles removes the
 * old columns and sets the selection colours, so it comes before the fill; grid_finish_fill then
 * sizes the grid, picks its current row and shows it. Data rows and columns count from 1, and the
 * searches answer 0 for none. Group rows are passed over wherever values are read or a visible row
 * is sought. Number reading depends on the shared decimal_comma setting, and icon styles on the
 * lookup installed through set_image_lookup.
 */
#include "window_kit/grid_helpers.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/result_grids.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "platform/grid_value.h"

namespace vyx {

using namespace platform;

namespace {

std::function<bool(const std::string&)>& image_lookup() {
    static std::function<bool(const std::string&)> lookup;
    return lookup;
}

// With no lookup installed every key counts as present, so grid_get_style then keeps the first key
// it gets.
bool has_image(const std::string& key) {
    return !image_lookup() || image_lookup()(key);
}

void colours(grid_model& grid, const std::string& style, grid_colour back, grid_colour fore) {
    grid_style& s = grid.edit_style(style);
    s.back = back;
    s.fore = fore;
}

}  // namespace

// Stops at the first cell that is not numeric text. A column without data rows answers true, so
// callers that need actual numbers must check for rows themselves.
bool grid_col_is_numeric(const grid_model& grid, std::int32_t col) {
    for (std::int32_t row = 1; row <= grid.row_count(); ++row) {
        if (grid.is_group_row(row)) continue;
        if (!is_numeric_text(grid.cell(row, col))) return false;
    }
    return true;
}

// Matches the caption exactly and returns the first of several equal ones. Column 0 is not
// searched, which leaves 0 free to mean not found.
std::int32_t grid_find_col(const grid_model& grid, const std::string& caption, bool warn) {
    for (std::int32_t col = 1; col <= grid.col_count(); ++col)
        if (grid.column(col).caption == caption) return col;
    if (warn) msgbox("Cannot find column " + caption + " in your grid", msg_icon::warning);
    return 0;
}

void grid_init_styles(grid_model& grid, bool, bool highlight) {
    grid.edit_appearance().tag = "0";
    grid.edit_appearance().editable = false;
    grid.edit_column(0).hidden = true;
    grid.remove_all_columns();
    grid.edit_style(style_name::normal).font.bold = false;
    colours(grid, style_name::inactive_selection, grid_colour::sys(system_colour::button_face),
            colour_black);
    // Only the current cell and the selection take the highlight colours here; the inactive
    // selection keeps the button face set just above.
    if (highlight && alt_sel_colour) {
        colours(grid, style_name::current_cell, grid_colour::sys(system_colour::highlight),
                colour_white);
        colours(grid, style_name::selection, grid_colour::sys(system_colour::highlight),
                colour_white);
        return;
    }
    // Without the highlight all three styles look alike, so the current cell does not stand out
    // from the rest of the selection.
    for (const std::string* name :
         {&style_name::current_cell, &style_name::selection, &style_name::inactive_selection})
        colours(grid, *name, grid_colour::sys(system_colour::button_face), colour_black);
}

namespace {

// The text with "." as the decimal point and "," grouping thousands, as
// the platform reads numbers.
std::string point_form(std::string_view text) {
    // Both signs are swapped in one pass over a copy, since two replacements in turn would merge
    // them: "1.234,5" becomes "1,234.5".
    std::string swapped(text);
    if (decimal_comma)
        for (char& c : swapped) c = c == ',' ? '.' : c == '.' ? ',' : c;
    return swapped;
}

}  // namespace

// Gives no value when the text does not parse, so callers can tell that from a real 0.
std::optional<double> display_number(std::string_view text) {
    if (!decimal_comma) return parse_number(text);
    return parse_number(point_form(text));
}

bool add_display_number(platform::number_sum& sum, std::string_view text) {
    // Converts exactly as display_number does, so a running sum and a single value read the same
    // text alike.
    return decimal_comma ? sum.add(point_form(text)) : sum.add(text);
}

// Works on the first selected range only, and on that range's first column. Hidden rows and group
// rows are left out of every figure. Nulls count as values but not in the average: cells 10, null
// and 20 give 3 values, 1 null, a sum of 30 and an average of 30 / 2 = 15.
void grid_sum_cells(const grid_model& grid) {
    try {
        if (grid.selection().empty()) return;
        const grid_range& range = grid.selection().front();
        std::int32_t col = range.first_col;
        std::int64_t values = 0, nulls = 0;
        double sum = 0;
        for (std::int32_t row = range.first_row; row <= range.last_row; ++row) {
            if (grid.row_hidden(row) || grid.is_group_row(row)) continue;
            std::string value(grid.cell(row, col));
            ++values;
            if (is_null_text(value))
                ++nulls;
            else
                sum += display_number(value).value_or(0);
        }
        // When every value is null, or no row was counted, the average is 0 instead of a division
        // by zero.
        double average = values - nulls > 0 ? sum / static_cast<double>(values - nulls) : 0;
        const std::string crlf = "\r\n";
        msgbox("Column: \t\t" + grid.column(col).caption + crlf + "Number of Values:\t" +
               std::to_string(values) + crlf + "Number of Nulls:\t" + std::to_string(nulls) + crlf +
               "Sum of Values:\t" + number_text(sum) + crlf + "Average Value:\t" +
               number_text(average));
    } catch (const std::exception& e) {
        report_error("grid_sum_cells", e);
    }
}

void grid_set_font(grid_model& grid, const std::string& name, std::int16_t size, bool heading_font,
                   bool large_caption) {
    // Every style gets the font first; the heading and caption settings below then override it, so
    // this loop must stay ahead of them.
    for (const std::string& style : grid.style_names()) {
        grid_style& s = grid.edit_style(style);
        s.font.name = name;
        s.font.size = size;
    }
    if (grid.appearance().heading_visible) grid.edit_appearance().heading_height = min_row_height;
    if (heading_font) {
        for (const std::string* style : {&style_name::caption, &style_name::heading}) {
            grid_style& s = grid.edit_style(*style);
            s.font.name = default_font_name;
            s.font.size = default_font_size;
        }
    }
    // Comes after the heading fonts because both set the caption's size: with both flags on, the
    // caption keeps the default font name but ends at size 14.
    if (large_caption) {
        grid_style& c = grid.edit_style(style_name::caption);
        c.font.size = 14;
        c.font.bold = true;
        c.alignment = align::left;
        c.fore = colour_blue;
        c.back = colour_yellow;
    }
    grid.edit_style(style_name::current_cell).font.strikethrough = false;
}

void set_image_lookup(std::function<bool(const std::string& key)> lookup) {
    image_lookup() = std::move(lookup);
}

std::string grid_get_style(grid_model& grid, int group, const std::string& code) {
    try {
        std::string name = "icon" + code;
        // A style made by an earlier call is reused, so the picture search runs only once for each
        // code.
        if (grid.has_style(name)) return name;
        grid_style& style = grid.edit_style(name);
        std::string key = get_type_icon(group, code);
        if (!has_image(key)) {
            // A key of several words is tried again without its first word, so "big table" would
            // become "table". The size check keeps a blank at the very end from leaving an empty
            // key.
            std::size_t blank = key.find(' ');
            if (blank != std::string::npos && blank + 1 < key.size()) key = key.substr(blank + 1);
            if (key == " " || !has_image(key)) {
                if (debug_on)
                    write_debug("No icon in dbamdi.su.ListImages for object " + key +
                                " type=" + code);
                key = "unknown";
            }
        }
        style.picture = key;
        return name;
    } catch (const std::exception& e) {
        report_error("grid_get_style", e);
        return "";
    }
}

// The row limits, redraw and visibility are set whether or not fit is asked for; column widths,
// row heights and the current row change only with it. The row is passed on unchecked, so it must
// be one the grid accepts.
void grid_finish_fill(grid_model& grid, bool fit, std::int32_t row) {
    grid.edit_appearance().min_row_height = min_row_height;
    if (fit) {
        grid.autosize_columns(1.4);
        if (variable_row_height) {
            grid.edit_appearance().max_row_height = max_row_height;
            grid_set_row_heights(grid, true, min_row_height);
        } else {
            grid_set_row_heights(grid, false, min_row_height);
        }
        grid.set_current(row, grid.current_col());
        grid.set_top_row(row);
    }
    // Redraw is switched on after the sizing and positioning, so the steps in between are not
    // painted one by one.
    grid.set_redraw(true);
    grid.edit_appearance().visible = true;
    // The heading row fits its contents.
    grid.edit_appearance().heading_height = 0;
}

void grid_set_db_rowheight(grid_model& grid) {
    try {
        // Equal minimum and maximum heights pin uniform rows to db_row_height; otherwise each row
        // is fitted to its contents. A failure is only traced, and the user sees no message.
        if (grid.appearance().uniform_row_height) {
            grid.edit_appearance().min_row_height = db_row_height;
            grid.edit_appearance().max_row_height = db_row_height;
        } else {
            grid.fit_row_heights(1, grid.row_count());
        }
    } catch (const std::exception& e) {
        trace_error("grid_set_db_rowheight", e.what());
    }
}

void grid_set_limits(grid_model& grid) {
    grid_appearance& look = grid.edit_appearance();
    look.min_col_width = 100;
    look.max_col_width = max_col_width;
    look.min_row_height = min_row_height;
    grid.edit_column(0).width = 600;
}

// The start row itself may be the answer, so a caller stepping on from row 5 passes 6. A start
// below 1 is raised to 1.
std::int32_t grid_next_visible_row(const grid_model& grid, std::int32_t start) {
    for (std::int32_t row = std::max(1, start); row <= grid.row_count(); ++row)
        if (!grid.row_hidden(row) && !grid.is_group_row(row)) return row;
    return 0;
}

std::int32_t grid_keep_current_shown(grid_model& grid) {
    const std::int32_t row = grid.current_row();
    // A row that is out of range or still visible is returned as it is, and the current cell does
    // not move.
    if (row < 1 || row > grid.row_count() || !grid.row_hidden(row)) return row;
    const std::int32_t shown = grid_next_visible_row(grid, 1);
    // The column is kept but raised to at least 1; when no row is visible, both row and column
    // become 0.
    grid.set_current(shown, shown > 0 ? std::max<std::int32_t>(1, grid.current_col()) : 0);
    return shown;
}

// Mirror of grid_next_visible_row: stepping back from row 5 means passing 4, and a start past the
// end is lowered to the last row.
std::int32_t grid_prev_visible_row(const grid_model& grid, std::int32_t start) {
    for (std::int32_t row = std::min(start, grid.row_count()); row >= 1; --row)
        if (!grid.row_hidden(row) && !grid.is_group_row(row)) return row;
    return 0;
}

}  // namespace vyx
