/*
 * Turns one entry of a looked-up column list into display text; a shared bounds check makes a bad
 * column number give empty text or leave the panels and label unchanged.
 */
#include "script/column_helpers.h"

#include "catalog/catalog_state.h"
#include "sqltext/sql_types.h"

namespace vyx {
namespace {

// Element 0 of cols is never handed out: with four elements, columns 1 to 3 are found and 4 gives
// null. The pointer refers into cols, so it must not outlive it.
const col_info* column(const std::vector<col_info>& cols, int col) {
    if (col < 1 || static_cast<std::size_t>(col) >= cols.size()) return nullptr;
    return &cols[static_cast<std::size_t>(col)];
}

}  // namespace

std::string get_coltype_text(const std::vector<col_info>& cols, int col) {
    const col_info* c = column(cols, col);
    return c ? get_type_text(c->col_type, c->col_len, c->col_scale) : std::string();
}

std::string get_coltype_text_chk(const std::vector<col_info>& cols, int col) {
    return col <= 0 ? std::string() : get_coltype_text(cols, col);
}

void show_col_status(const std::array<status_text*, 3>& panels, const std::vector<col_info>& cols,
                     int col) {
    const col_info* c = column(cols, col);
    if (!c) return;
    const std::string texts[] = {c->col_name, get_coltype_text(cols, col), c->col_remarks};
    // A null panel is skipped without shifting the texts of the others.
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i]) panels[i]->set_text(texts[i]);
}

void show_col_text(status_text& label, const std::vector<col_info>& cols, int col) {
    const col_info* c = column(cols, col);
    if (!c) return;
    label.set_text(c->col_name + " " + get_coltype_text(cols, col) + " " + c->col_remarks);
}

}  // namespace vyx
