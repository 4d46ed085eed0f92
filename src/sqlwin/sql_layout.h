#pragma once
// The SQL window's layout arithmetic: where the editor, the helper tab
// control, the two dividers and the bottom panel go, how the lists stand in
// the bottom panel, and whether a divider drag is allowed. All values are
// twips (15 per pixel at 96 dpi); the window converts at the widgets.
//
// Pure functions, no widgets; any thread.
#include <optional>

namespace vyx {

inline constexpr int twips_per_pixel = 15;
inline constexpr int to_twips(int pixels) {
    return pixels * twips_per_pixel;
}
inline constexpr int to_pixels(int twips) {
    return twips / twips_per_pixel;
}

// What the layout pass reads of the window.
struct sql_layout_in {
    int scale_height = 0, scale_width = 0;  // the window's client area
    int band_top = 0, band_height = 0;      // the tool band area
    int editor_top = 0;                     // the editor's current top
    int editor_height = 0, editor_width = 0;
    int panel_height = 0;  // the bottom panel's current height
    int ss_width = 0;      // the helper tab control
    bool ss_visible = false;
    int divv_width = 0;  // the vertical divider
    int div_height = 0;  // the horizontal divider
    bool grid_shown = false;
    int listbox_pos = 0;  // 0 bottom, 1 right, 2 none
};

// What the pass sets. A part that was skipped keeps heights (or widths)
// false; the editor's height and width are only set when they change.
struct sql_layout_out {
    int editor_top = 0, ss_top = 0;
    bool heights = false;
    std::optional<int> editor_height;  // set only when it differs
    int ss_height = 0, divv_height = 0, div_top = 0, panel_top = 0, panel_height = 0, grid_top = 0;
    bool widths = false;
    std::optional<int> editor_width;  // set only when it differs
    int div_width = 0, divv_left = 0, ss_left = 0, panel_width = 0;
};

// The layout pass of an active SQL window. The available height is the
// client height less the editor's current top less 600; at 2000 or less the
// heights stay. The bottom panel is at least 1800 high and the editor at
// least 500 (the panel gives way). Below a width of 1000 the widths stay.
sql_layout_out sql_layout_pass(const sql_layout_in& in);

// The helper lists in the bottom panel, left to right with gaps of 50.
struct bottom_lists_out {
    bool laid_out = false;  // false: the list height is 200 or less
    int list_top = 50, list_height = 0;
    int col_width = 0;  // the column list: between 100 and 3500
    int sql_left = 0, col_left = 0, op_left = 0, val_left = 0;
    std::optional<int> val_width;  // the rest of the panel, when more than 100
};
bottom_lists_out bottom_lists_layout(int panel_width, int panel_height, int strip_height,
                                     int sql_width, int op_width);

// A drag of the divider between editor and bottom panel by y: the new panel
// height, or nothing when the panel would be below 1900 or the window would
// keep 300 or less (window height - 1500 - panel).
std::optional<int> panel_drag(int panel_height, int y, int window_height);

// A drag of the divider between editor and tab control by x: the tab
// control's new width, or nothing when it would be 100 or less.
std::optional<int> tabs_drag(int ss_width, int x);

}  // namespace vyx
