/*
 * Works out places and sizes from plain numbers and returns them, leaving the widgets to the
 * caller. The layout pass treats heights and widths as two separate parts, either of which can be
 * skipped, and the bottom lists are placed from left to right, each from the one before. The two
 * drag functions answer with the new size or with nothing for a refused drag.
 */
#include "sqlwin/sql_layout.h"

#include <algorithm>
#include <cstdint>

namespace vyx {
namespace {

constexpr int min_panel = 1800, min_editor = 500, min_available = 2000, min_width = 1000;

// The divider drag works on 16-bit whole numbers.
int as_short(int v) {
    // Held to the range before the cast: 40000 becomes 32767 instead of wrapping round to -25536.
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

}  // namespace

sql_layout_out sql_layout_pass(const sql_layout_in& in) {
    sql_layout_out out;
    const int available = in.scale_height - in.editor_top - 600;
    out.editor_top = out.ss_top = in.band_top + in.band_height + 50;
    if (available > min_available) {
        int panel = std::max(in.panel_height, min_panel);
        const bool panel_shown = in.grid_shown || in.listbox_pos == 0;
        int editor = panel_shown ? available - panel : available;
        // With 2100 available and a panel of 1800 the editor would get 300; it is raised to 500
        // and the panel drops to 1600, below its usual least height.
        if (editor < min_editor) {
            editor = min_editor;
            panel = available - min_editor;
        }
        out.heights = true;
        if (editor != in.editor_height) out.editor_height = editor;
        out.ss_height = editor - 100;
        out.divv_height = editor;
        out.div_top = out.editor_top + editor;
        out.panel_top = out.div_top + 20;
        out.panel_height = panel;
        out.grid_top = in.div_height - 40;
    }
    // Heights worked out above are still returned; just the widths stay unset.
    if (in.scale_width < min_width) return out;
    const int editor_width =
        in.ss_visible ? in.scale_width - 500 - in.ss_width : in.scale_width - 300;
    out.widths = true;
    if (editor_width != in.editor_width) out.editor_width = editor_width;
    out.div_width = editor_width;
    out.divv_left = editor_width - 40;  // the editor stands at the left edge
    out.ss_left = out.divv_left + in.divv_width;
    out.panel_width = in.scale_width - 300;
    return out;
}

bottom_lists_out bottom_lists_layout(int panel_width, int panel_height, int strip_height,
                                     int sql_width, int op_width) {
    bottom_lists_out out;
    out.list_height = panel_height - strip_height;
    if (out.list_height <= 200) return out;
    out.laid_out = true;
    // With a panel 10000 wide and lists of 2000 each, the columns get (10000 - 4000 - 200) / 2 =
    // 2900. The values then start at 7050 and get 2850.
    out.col_width = std::clamp((panel_width - sql_width - op_width - 200) / 2, 100, 3500);
    out.sql_left = 0;
    out.col_left = out.sql_left + sql_width + 50;
    out.op_left = out.col_left + out.col_width + 50;
    out.val_left = out.op_left + op_width + 50;
    const int rest = panel_width - out.val_left - 100;
    if (rest > 100) out.val_width = rest;
    return out;
}

std::optional<int> panel_drag(int panel_height, int y, int window_height) {
    // A positive y makes the panel smaller: 3000 dragged by -500 gives 3500.
    const int panel = as_short(panel_height - y);
    if (window_height - 1500 - panel <= 300 || panel < 1900) return std::nullopt;
    return panel;
}

std::optional<int> tabs_drag(int ss_width, int x) {
    if (ss_width - x > 100) return ss_width - x;
    return std::nullopt;
}

}  // namespace vyx
