#pragma once
// The value viewer's source grid: where the current cell stands, the four
// movement tools, the status line, and what the view shows for a cell (a
// sample of the file for a long value kept in a file).
//
// UI thread only (reading a value file lets window events run).
#include <cstddef>
#include <cstdint>
#include <string>

namespace vyx {

namespace platform {
class grid_model;
}

// Which movement tools are enabled for the grid's current cell (data rows
// 1..rows, data columns 1..columns).
struct grid_moves {
    bool down = false, up = false, left = false, right = false;
};
grid_moves grid_move_state(const platform::grid_model& grid);

// Moves the grid's current cell one step ("down", "up", "left", "right");
// at an edge, or for another key, the cell stays.
void grid_move(platform::grid_model& grid, const std::string& key);

// The status line: "Row " + row + " of " + the current column's heading
// with a grid; then, with show_length, the text's length ("Text length is
// 42 bytes", "First 100000 bytes shown" from 100000 characters on).
std::string msg_status_line(const platform::grid_model* grid, bool show_length,
                            std::size_t text_chars);

// The text of a cell's whole value: what the fetch kept of a value it cut
// for display (grid_model::cell_whole_value), else the cell's text; "" for
// a cell outside the grid.
std::string cell_value_text(const platform::grid_model& grid, std::int32_t row, std::int32_t col);

// What the view shows for a cell text.
struct cell_view {
    std::string text;
    std::string value_file;  // the long-value file behind the value, or ""
    std::string status;      // replaces the status line when not empty
};
// A cell that names a long-value file of a result (lob_value_path) shows
// the file's first 100000 bytes ("Sample of file P shown. File size is N
// bytes"), or "File P does not exist" in the view and the status line, or
// "Unable to access file P" and the reason; any other text shows as it is.
cell_view load_cell(const std::string& cell);

// The text popup's length message: "Text length: 3 characters", "Text
// length: 1 character", "Text length: no characters".
std::string detail_length_text(const std::string& text);

}  // namespace vyx
