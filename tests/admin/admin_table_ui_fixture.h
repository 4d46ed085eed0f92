#pragma once
// The admin table window tests' cell edit, made the way the column grids
// report one, and their column lookup.
#include <string>

#include "admin_table_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"

namespace vyx::test {

// Before edit, before update (which may refuse the text), the cell, after edit.
inline void edit_cell(platform::grid_widget* g, int row, int col, const std::string& text) {
    bool cancel = false;
    emit g->before_edit(row, col, cancel);
    emit g->before_update(row, col, text, cancel);
    if (cancel) return;
    g->model().set_cell(row, col, text);
    emit g->after_edit(row, col);
}

// The column with that caption, 0 when none.
inline int col_of(platform::grid_widget* g, const std::string& caption) {
    for (int c = 1; c <= g->model().col_count(); ++c)
        if (g->model().column(c).caption == caption) return c;
    return 0;
}

}  // namespace vyx::test
