#include "output/grid_source.h"

#include <utility>

namespace vyx {

grid_source::grid_source(const platform::grid_model& grid,
                         const std::vector<export_column>& described, std::string time_zone)
    : grid_(grid), time_zone_(std::move(time_zone)) {
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) {
        const platform::grid_column& gc = grid.column(c);
        if (gc.hidden) continue;
        export_column col = static_cast<size_t>(c) <= described.size()
                                ? described[static_cast<size_t>(c - 1)]
                                : export_column{};
        col.name = gc.caption;
        cols_.push_back(col);
        map_.push_back(c);
    }
}

source_status grid_source::next(std::vector<export_cell>& cells, std::string& message) {
    message.clear();
    if (++row_ > grid_.row_count()) return source_status::end;
    if (grid_.is_group_row(row_) || grid_.row_hidden(row_)) return source_status::skipped;
    cells.resize(map_.size());
    for (size_t j = 0; j < map_.size(); ++j) {
        // A binary value the grid shows cut is written whole; the grid
        // knows its NULLs, so a text that reads like the null text is text.
        const std::string_view whole = grid_.cell_whole_value(row_, map_[j]);
        cells[j].text.assign(whole.empty() ? grid_.cell(row_, map_[j]) : whole);
        cells[j].null = grid_.cell_null(row_, map_[j]);
    }
    return source_status::row;
}

}  // namespace vyx
