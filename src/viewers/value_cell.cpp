/*
 * Works out what the value viewer shows for the current cell of a grid, without touching any
 * widget. The movement functions share one test of the edges, so a tool that is enabled is also
 * one that moves. cell_value_text fetches the fullest text the grid has for a cell, and load_cell
 * then decides whether that text is the value itself or names a file to sample.
 */
#include "viewers/value_cell.h"

#include "core/dirs.h"
#include "core/files.h"
#include "core/plural_text.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "platform/grid_model.h"

namespace vyx {

namespace {
constexpr std::int64_t sample_bytes = 100000;
}  // namespace

grid_moves grid_move_state(const platform::grid_model& grid) {
    grid_moves m;
    // Rows and columns count from 1. In an empty grid whose current cell is 0, 0 the four flags
    // come out false.
    const auto row = grid.current_row(), col = grid.current_col();
    m.down = row < grid.row_count();
    m.up = row > 1;
    m.left = col > 1;
    m.right = col < grid.col_count();
    return m;
}

void grid_move(platform::grid_model& grid, const std::string& key) {
    // Asks the same function that enables the tools; at an edge, or for an unknown key,
    // set_current is not called.
    const grid_moves m = grid_move_state(grid);
    auto row = grid.current_row(), col = grid.current_col();
    if (key == "down" && m.down)
        ++row;
    else if (key == "up" && m.up)
        --row;
    else if (key == "left" && m.left)
        --col;
    else if (key == "right" && m.right)
        ++col;
    else
        return;
    grid.set_current(row, col);
}

std::string msg_status_line(const platform::grid_model* grid, bool show_length,
                            std::size_t text_chars) {
    std::string line;
    if (grid) {
        const auto col = grid->current_col();
        // Without a valid current column the heading is left empty instead of reading a column
        // that does not exist.
        const std::string heading =
            col >= 1 && col <= grid->col_count() ? grid->column(col).caption : "";
        line = "Row " + std::to_string(grid->current_row()) + " of " + heading;
    }
    if (!show_length) return line;
    // The separator is needed only behind the grid part; without a grid the line starts with the
    // length.
    if (!line.empty()) line += ". ";
    if (text_chars >= static_cast<std::size_t>(sample_bytes))
        return line + "First " + std::to_string(sample_bytes) + " bytes shown";
    return line + "Text length is " +
           plural_text("byte", static_cast<std::int64_t>(text_chars), false);
}

std::string cell_value_text(const platform::grid_model& grid, std::int32_t row, std::int32_t col) {
    if (row < 1 || row > grid.row_count() || col < 1 || col > grid.col_count()) return {};
    const std::string_view whole = grid.cell_whole_value(row, col);
    // Falls back to the displayed text when no whole value was kept. The result is a copy, so it
    // does not depend on the grid's storage.
    return std::string(whole.empty() ? grid.cell(row, col) : whole);
}

cell_view load_cell(const std::string& cell) {
    cell_view v;
    v.value_file = lob_value_path(cell);
    // An ordinary value leaves status empty, which tells the caller to build its usual status
    // line.
    if (v.value_file.empty()) {
        v.text = cell;
        return v;
    }
    const std::string& path = v.value_file;
    if (!fileexists(path)) {
        // value_file stays set here and in the next failure, so the caller still knows which file
        // the cell names.
        v.text = v.status = "File " + path + " does not exist";
        return v;
    }
    // Reads no more than the sample, however large the file is.
    read_outcome r = read_file(path, sample_bytes, true);
    if (!r.ok()) {
        v.text = "Unable to access file " + path + crlf + r.error;
        v.status = "Unable to access file " + path;
        return v;
    }
    v.text = std::move(r.text);
    // The size is asked of the file itself, so it gives the full size and not that of the sample.
    v.status = "Sample of file " + path + " shown. File size is " +
               std::to_string(file_size(path)) + " bytes";
    return v;
}

std::string detail_length_text(const std::string& text) {
    return "Text length: " +
           plural_text("character", static_cast<std::int64_t>(char_count(text)), true);
}

}  // namespace vyx
