#pragma once
// The Edit and Print menus that both compare windows give their results
// grid: Select All (Ctrl+A), Copy Cells (Ctrl+C) and Print Data (Ctrl+P),
// with their keys working wherever the window has the focus.
//
// UI thread only.
#include <functional>
#include <string>

class QAbstractButton;
class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QWidget;

namespace vyx {

class status_text;
namespace platform {
class grid_widget;
class grid_model;
}  // namespace platform

struct grid_menus {
    QMenu* edit = nullptr;
    QMenu* print = nullptr;
};

// Adds the menus to the bar. Print Data shows the grid print window with
// the text print_title gives; nothing when that window is not built.
// The "..." and "View" buttons of a report file box: a save-file choice
// (all files, or text files first) and the file shown in the viewer.
void connect_report_file_buttons(QWidget* owner, QAbstractButton* choose, QAbstractButton* view,
                                 QLineEdit* box);

// Shows the grid print window for the grid with the title; nothing when
// that window is not built.
void print_grid(platform::grid_model& grid, const std::string& title);

grid_menus add_grid_menus(QMenuBar* bar, QWidget* window, platform::grid_widget* grid,
                          status_text* status, const char* select_caption, const char* copy_caption,
                          std::function<std::string()> print_title);

}  // namespace vyx
