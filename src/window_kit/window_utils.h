#pragma once
// Shared window utilities: copies to the clipboard with a status message,
// copying grid cells, the common viewer for long texts and files (and the
// text rules it applies), help topics and the maker's pages. The helpers
// for building windows are in window_helpers.h.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

class QAction;

namespace vyx {

class status_text;
namespace platform {
class grid_model;
}

// Puts the text on the clipboard and says so: "Nothing copied" for an empty
// text, else "N bytes copied to clipboard". status may be null.
void clipboard_copy_msg(const std::string& text, status_text* status);
// Shows the length of the clipboard's text: "N bytes copied".
void clipboard_show_len(status_text* status);

// Copies the selected cells: one cell directly ("One cell copied to the
// clipboard"), several through the Copy Options dialog (its opener), whole
// columns selected by their headings from row 1.
void grid_copy_cells(platform::grid_model& grid, status_text* status, QWidget* owner, bool trim,
                     bool copy_graphics);
// The Copy Options dialog: copies the grid's selected cells and returns the
// status text ("" when nothing was copied). Installed by its owner; while
// none is installed the selected cells are copied tab-separated.
void set_copy_options_dialog(
    std::function<std::string(platform::grid_model& grid, QWidget* owner, bool trim, bool graphics)>
        dlg);

// What the message and value viewer is asked to show.
struct viewer_request {
    std::string text;  // line ends made CR LF, NULs made "^"
    std::string caption;
    bool wrap = true, can_save = false, label_mode = false, show_length = false;
    platform::grid_model* source_grid = nullptr;
    bool can_copy_sql = false;
    int dbnum = 0;
    bool fixed_pitch = false;
    int width = 0;  // twips; 0 keeps the viewer's width
};
// Every LF made CR LF, then every pair of CRs in a row made one CR (one
// scan from the left): CR LF line ends stay, bare LFs become CR LF.
std::string viewer_line_ends(const std::string& text);
// The text with each NUL character made "^".
std::string nul_to_caret(const std::string& text);

// The viewer window, installed by its owner; while none is installed a
// plain text window shows the text.
void set_msgbox_viewer(std::function<void(const viewer_request&)> viewer);

// Shows a text in the common viewer, modally. The caller's text gets CR LF
// line ends; a text holding NUL characters is announced first.
void show_msgbox(std::string& text, QWidget* owner = nullptr, const std::string& caption = "",
                 bool wrap = true, bool can_save = false, bool label_mode = false,
                 bool show_length = false, platform::grid_model* source_grid = nullptr,
                 bool can_copy_sql = false, int dbnum = 0, bool fixed_pitch = false, int width = 0);
// Shows a file's first 100000 bytes in the viewer; nothing for a missing file.
void show_file(const std::string& path, QWidget* owner, bool fixed_pitch);

// Opens the help at a topic over a window (hwnd 0: the main window, written
// back); "Unable to find Help File " and the path when it is missing; the
// page's path, for the user to open, when no browser starts.
void show_help(std::int32_t topic, std::int32_t& hwnd);
// Opens the maker's pages: "H" home, "F" forum, "U" updates, else a mail to
// the maker. "Couldn't start browser" when that fails.
void go_home(std::int32_t hwnd, const std::string& page_code);

// The address each page code opens.
std::string home_address(const std::string& page_code);

// Print Data ("dbasgprint") for a grid, modal over owner, with the title
// printed above it (a caption's size and alignment for it, see
// grid_print_form_state). False when no print window is installed.
bool print_grid_data(QWidget* owner, platform::grid_model& sg, const std::string& title,
                     std::int16_t title_size = -1, std::int16_t title_align = 0);

// Shows View As entry 1..10 on its menu item: the entry's caption, ticked
// when it is the default; an unused entry's item is hidden.
void show_view_as_item(QAction* item, int entry);

}  // namespace vyx
