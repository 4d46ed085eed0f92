/*
 * Applies column, row and colour settings to a grid model that the caller owns. Columns are
 * reached by number from 1 through edit_column, and grid-wide looks through edit_appearance; the
 * changes are made in place on the references these return. What a column gets depends on its type
 * class and on shared options such as typed_sort, grid_num_format and num_justify, read at the
 * time of the call, so a later option change needs another call. The last routine is separate and
 * writes the SQL font options to the settings.
 */
#include "core/grid_columns.h"

#include <algorithm>
#include <cmath>

#include "core/options.h"
#include "core/settings.h"
#include "core/splitters.h"
#include "core/startup.h"
#include "core/utf8.h"
#include "platform/grid_value.h"

namespace vyx {

using namespace platform;

void grid_set_columns(grid_model& grid, const std::string& headings, const std::string& widths,
                      bool keys) {
    std::vector<std::string> heads, sizes;
    // The split items are read from index 1, in step with the grid's column numbers.
    int count = split_simple(headings, ",", 25, heads, true);
    // The columns must exist before edit_column is called on them below.
    grid.set_col_count(count);
    for (int i = 1; i <= count; ++i) {
        grid_column& c = grid.edit_column(i);
        c.caption = heads[static_cast<std::size_t>(i)];
        if (keys) c.key = lower_text(c.caption);
    }
    int given = split_simple(widths, ",", 25, sizes, true);
    // The smaller count is the limit: with three headings and two widths the third column keeps
    // its width, and surplus widths are ignored.
    for (int i = 1; i <= std::min(count, given); ++i) {
        const std::string& w = sizes[static_cast<std::size_t>(i)];
        grid.edit_column(i).width =
            w.empty() ? 100 : static_cast<twips>(std::lround(leading_number(w)));
    }
}

// Looks at the class and num_justify alone; unlike grid_set_col_types it does not consult
// typed_sort and leaves the column's data type as it was.
void grid_set_col_type(grid_model& grid, std::int32_t col, const std::string& type_class) {
    grid_column& c = grid.edit_column(col);
    c.style.alignment = align::left;
    if (type_class == "N")
        c.sort = sort_type::numeric;
    else if (type_class == "D" || type_class == "T")
        c.sort = sort_type::date;
    else
        c.sort = sort_type::text;
    if (type_class == "N" && num_justify == 1) c.style.alignment = align::right;
}

void grid_set_col_types(grid_model& grid, bool typed_sort_flag,
                        const std::vector<result_col_class>& cols) {
    // Both the caller's flag and the user's option must be on; otherwise numbers and dates fall
    // back to the numeric and date sorts.
    bool by_type = typed_sort_flag && typed_sort;
    for (std::int32_t i = 1; i <= grid.col_count(); ++i) {
        // A column beyond the end of cols keeps this default, whose empty class leads to the text
        // branch.
        result_col_class info;
        if (static_cast<std::size_t>(i) <= cols.size())
            info = cols[static_cast<std::size_t>(i - 1)];
        grid_column& c = grid.edit_column(i);
        c.style.alignment = align::left;
        // Resets a type left by an earlier result; numeric columns are then switched to decimal
        // below.
        if (grid_num_format) c.type = value_type::text;
        const std::string& k = info.type_class;
        if (k == "N") {
            c.sort = by_type ? sort_type::by_type : sort_type::numeric;
            if (grid_num_format) {
                c.type = value_type::decimal;
                // Precision 7 and scale 2 give five "#", then "0." and two zeros: "#####0.00".
                // Requiring scale below precision keeps the repeat count positive; a negative one
                // would turn into a huge size. For other scales the format is not touched.
                if (info.scale > 0 && info.scale < info.precision)
                    c.style.format =
                        std::string(static_cast<std::size_t>(info.precision - info.scale), '#') +
                        "0." + std::string(static_cast<std::size_t>(info.scale), '0');
            }
            if (num_justify == 1) c.style.alignment = align::right;
        } else if (k == "D" || k == "T" || k == "S") {
            // Timestamps sort by their values as dates do (as text, the
            // years BC and those past 9999 fell out of order).
            c.sort = by_type ? sort_type::by_type : sort_type::date;
        } else {
            c.sort = sort_type::text;
        }
    }
}

void grid_set_row_heights(grid_model& grid, bool variable, twips min_height) {
    grid_appearance& look = grid.edit_appearance();
    if (variable) {
        look.uniform_row_height = false;
        look.min_row_height = min_height;
        // Done after the minimum is set, so that the fitting works with the new value.
        grid.fit_row_heights(1, grid.row_count());
        return;
    }
    look.uniform_row_height = true;
    look.row_height = default_row_height;
}

void grid_two_tone(grid_model& grid, bool on) {
    const grid_style* current = grid.style(style_name::current_cell);
    // The even rows are white, so a white current cell would not stand out on them. A grid without
    // a current-cell style counts as not white.
    bool white = current && current->back == colour_white;
    grid_appearance& look = grid.edit_appearance();
    look.two_tone = on && !white;
    if (!look.two_tone) return;
    // The option holds a colour as 0x00BBGGRR.
    look.two_tone_even = colour_white;
    // Red is in the low byte: 0x00FFE0C0 gives red 192, green 224 and blue 255.
    look.two_tone_odd = grid_colour::rgb(two_tone_colour & 255, (two_tone_colour >> 8) & 255,
                                         (two_tone_colour >> 16) & 255);
}

void grid_show_lines(grid_model& grid, bool on) {
    grid_appearance& look = grid.edit_appearance();
    look.grid_lines = on;
    if (on) {
        look.grid_line_colour = grid_colour::sys(system_colour::button_face);
        look.back_colour = grid_colour::sys(system_colour::app_workspace);
    } else {
        // The line colour is left alone, since it is set again when lines are turned on.
        look.back_colour = grid_colour::sys(system_colour::window);
    }
}

void grid_col_dropdown(grid_model& grid, std::int32_t col, bool editable, bool) {
    grid_column& c = grid.edit_column(col);
    c.has_dropdown = true;
    c.dropdown_editable = editable;
}

// Writes the three values as text, with bold as "1" or "0"; the font variables themselves are not
// changed.
void save_sql_font() {
    Save_Setting(app_name, "Fonts", "sqlname", sql_font_name);
    Save_Setting(app_name, "Fonts", "sqlsize", std::to_string(sql_font_size));
    Save_Setting(app_name, "Fonts", "sqlbold", sql_font_bold ? "1" : "0");
}

}  // namespace vyx
