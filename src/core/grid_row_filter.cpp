/*
 * Turns a typed filter into one grid condition, applies it and counts the rows still visible for
 * the status text. do_filter reads the leading marks itself; parse_filter and compose_filter read
 * and write the same marks as separate parts and touch no grid. An error in the filter work is
 * reported, and the refresh and status text still follow.
 */
#include "core/grid_row_filter.h"

#include <exception>

#include "core/errors.h"
#include "core/plural_text.h"
#include "core/result_grids.h"
#include "core/text_basics.h"

namespace vyx {

using namespace platform;

namespace {

// Filtered rows look like normal rows: passing rows take "FilteredRow".
void filtered_rows_look_normal(grid_model& grid) {
    grid_style normal;
    if (const grid_style* n = grid.style(style_name::normal)) normal = *n;
    grid_style& f = grid.edit_style(style_name::filtered_row);
    f.back = normal.back;
    f.fore = normal.fore;
    f.font.name = normal.font.name;
    f.font.size = normal.font.size;
    f.font.bold = false;
}

}  // namespace

void do_filter(const std::string& filter_text, grid_model& grid, status_text* status,
               std::int16_t column, std::int32_t& shown) {
    // Set before the try, so an error ahead of the count leaves 0.
    shown = 0;
    try {
        std::string text = filter_text;
        bool negate = false;
        bool pattern = false;
        if (!text.empty() && text[0] == '-') {
            negate = true;
            text.erase(0, 1);
        }
        // Tested once the "-" is gone, so "-.ab" negates a start match, while ".-ab" looks for
        // values that start with "-ab".
        if (!text.empty() && text[0] == '.') {
            pattern = true;
            // The typed stars are escaped before the pattern's own are added: ".a*b" becomes "^
            // *a\*b.*".
            text = replace_all(text.substr(1), "*", "\\*");
            if (!text.empty()) text = "^ *" + text + ".*";
        }
        std::string key = column == -1 ? "" : grid.column(column).key;
        filtered_rows_look_normal(grid);
        grid_clear_filter(grid);
        // The old filter is already cleared, so a lone "-" adds no condition and leaves the grid
        // unfiltered.
        if (!text.empty()) {
            grid.add_filter_condition(
                {"f", key, pattern ? filter_op::like : filter_op::contains, text, negate});
            grid.apply_filter(filter_action::hide_failing);
        }
        for (std::int32_t row = 1; row <= grid.row_count(); ++row)
            if (!grid.row_hidden(row)) ++shown;
    } catch (const std::exception& e) {
        report_error("do_filter", e);
    }
    grid.refresh();
    if (!status) return;
    std::string count = plural_text("object", grid.row_count(), false);
    if (filter_text.empty())
        status->set_text(count + " displayed");
    else
        status->set_text(count + " (" + std::to_string(shown) + " displayed)");
}

filter_spec parse_filter(const std::string& filter) {
    filter_spec spec;
    std::string rest = filter;
    if (!rest.empty() && rest[0] == '-') {
        spec.negate = true;
        rest.erase(0, 1);
    }
    if (!rest.empty() && rest[0] == '.') {
        spec.start_only = true;
        rest.erase(0, 1);
    }
    spec.text = rest;
    return spec;
}

std::string compose_filter(const filter_spec& spec) {
    std::string value = spec.text;
    // The "." goes on before the "-", which puts "-" first, where parse_filter looks for it.
    if (!value.empty() && spec.start_only) value = "." + value;
    if (spec.negate) value = "-" + value;
    return value;
}

}  // namespace vyx
