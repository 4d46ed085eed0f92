#include "script/column_helpers.h"

#include "catalog/catalog_state.h"
#include "sqltext/sql_types.h"

namespace vyx {
namespace {

const col_info* column(int slot, int col) {
    if (slot < 1 || slot > colinfo_slots || col < 1) return nullptr;
    const auto& cols = colinfo[static_cast<std::size_t>(slot)];
    if (static_cast<std::size_t>(col) >= cols.size()) return nullptr;
    return &cols[static_cast<std::size_t>(col)];
}

}  // namespace

std::string get_coltype_text(int slot, int col) {
    const col_info* c = column(slot, col);
    return c ? get_type_text(c->col_type, c->col_len, c->col_scale) : std::string();
}

std::string get_coltype_text_chk(int slot, int col) {
    return slot <= 0 || col <= 0 ? std::string() : get_coltype_text(slot, col);
}

void show_col_status(const std::array<status_text*, 3>& panels, int slot, int col) {
    const col_info* c = column(slot, col);
    if (!c) return;
    const std::string texts[] = {c->col_name, get_coltype_text(slot, col), c->col_remarks};
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i]) panels[i]->set_text(texts[i]);
}

void show_col_text(status_text& label, int slot, int col) {
    const col_info* c = column(slot, col);
    if (!c) return;
    label.set_text(c->col_name + " " + get_coltype_text(slot, col) + " " + c->col_remarks);
}

}  // namespace vyx
