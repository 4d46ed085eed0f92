#pragma once
// The Format Data dialog's engine: its grid of one row per column of a
// result grid (caption, alignment, format or "Checkbox", hidden, width,
// sort order; the row's key is the column's key), loading it from the
// result grid in display order and applying it back, and the caption bar
// settings.
//
// UI thread only.
#include <string>

#include "platform/grid_model.h"

namespace vyx {

// Dialog grid columns.
namespace fmt_col {
constexpr int column = 1, alignment = 2, format = 3, hidden = 4, width = 5, sort = 6;
}

// The six columns with their editors (drop-downs, check box, read-only
// captions); rows can be dragged.
void setup_format_grid(platform::grid_model& dlg);

// One row per column of data in display order (hidden columns included).
void load_format_rows(platform::grid_model& dlg, const platform::grid_model& data);

// Writes the rows back: alignment, check box or format, hidden, width
// (when numeric), display position from the row order, sort order; then
// re-sorts when any row has a sort order.
void apply_format_rows(const platform::grid_model& dlg, platform::grid_model& data);

// The caption bar: text, font size, colours and alignment (4, 5, 6 left,
// centre, right; other codes: none chosen).
struct caption_settings {
    std::string text;
    double font_size = 0;
    platform::grid_colour back, fore;
    int alignment = 0;
};

caption_settings read_caption(const platform::grid_model& data);
// The caption text always; the "Caption" style only when the text is not
// empty (alignment only when one of 4, 5, 6).
void apply_caption(platform::grid_model& data, const caption_settings& caption);

// A font size with up to four decimals, no trailing zeros ("8.25", "10").
std::string font_size_text(double size);

// The dialog's texts of the alignment and sort codes, and back.
std::string alignment_text(int code);
int alignment_code(const std::string& text);
std::string sort_order_text(int order);
int sort_order_code(const std::string& text);

}  // namespace vyx
