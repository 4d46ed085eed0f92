// The Data Display window's value views: a cell or the statement in the
// common viewer, and "View as...." handing a value to a viewer program.
#include <QAction>
#include <QMenu>

#include "core/dirs.h"
#include "core/errors.h"
#include "core/host.h"
#include "datawin/data_display_window.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqltext/view_as.h"
#include "viewers/value_cell.h"
#include "viewers/viewers_ui.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx {

using namespace platform;

// Shows the current cell of the main grid or, with related, of the related-rows grid. Without a
// current cell there is nothing to show.
void data_display_window::menu_view_cell(bool related) {
    grid_model& g = (related ? sgrel_ : sharpdata_)->model();
    if (g.current_row() < 1 || g.current_col() < 1) return;
    std::string text = cell_value_text(g, g.current_row(), g.current_col());
    show_msgbox(text, this, "", true, true, false, true, &g);
}

void data_display_window::menu_view_sql() {
    std::string text = query.sql_text;
    show_msgbox(text, main_form(), "", true, false, false, false, nullptr);
}

void data_display_window::build_sendto() {
    for (int i = 1; i <= max_view_as; ++i) {
        if (QAction* a = menu_item("s" + std::to_string(i))) show_view_as_item(a, i);
    }
}

// Hands the current cell to viewer program number entry, counted from 1. It passes either a file
// path or the cell's text, never both: once a file is found, the text argument is empty.
void data_display_window::menu_view_as(int entry) {
    try {
        if (entry < 1 || entry > max_view_as) return;
        const grid_model& g = grid();
        if (g.current_row() < 1 || g.current_col() < 1) return;
        const std::string cell = cell_value_text(g, g.current_row(), g.current_col());
        // Only a file the fetch wrote is handed on; any other cell text,
        // one naming a file elsewhere included, goes as text.
        const std::string file = lob_value_path(cell);
        // The cell still names the file after the file itself is gone, so this is checked before a
        // viewer is started.
        if (!file.empty() && !fileexists(file)) {
            msgbox("Cannot find LOB file " + file + ". You should rerun the query",
                   msg_icon::warning);
            return;
        }
        view_as_open(entry, file, file.empty() ? cell : "");
    } catch (const std::exception& e) {
        report_error("s_Click", e);
    }
}

// A long value that has a file opens in the first viewer that is marked as default and has a
// description. Any other cell, and a long value with no such viewer, goes to the common viewer. In
// edit mode a double click is left alone.
void data_display_window::grid_double_click() {
    try {
        const grid_model& g = grid();
        const std::int32_t row = g.current_row();
        if (upd_mode_ || row < 1 || g.current_col() < 1 || g.is_group_row(row)) return;
        if (!lob_value_path(std::string(g.cell(row, g.current_col()))).empty())
            for (int i = 1; i <= max_view_as; ++i)
                if (view_as_list[static_cast<std::size_t>(i)].is_default &&
                    !view_as_list[static_cast<std::size_t>(i)].desc.empty()) {
                    menu_view_as(i);
                    return;
                }
        menu_view_cell(false);
    } catch (const std::exception& e) {
        report_error("grid_dclick", e);
    }
}

void data_display_window::menu_customize_view_as() {
    customize_view_as(main_form());
    // The menu entries are built from the viewer list, so they must be built again after it is
    // edited.
    build_sendto();
}

}  // namespace vyx
