#include "catalog/catalog_hooks.h"

namespace vyx {

catalog_services& catalog_hooks() {
    static catalog_services services;
    return services;
}

std::string object_style(platform::grid_model& grid, int group, const std::string& code) {
    if (catalog_hooks().grid_get_style) return catalog_hooks().grid_get_style(grid, group, code);
    return "icon" + code;
}

void set_db_rowheight(platform::grid_model& grid) {
    if (catalog_hooks().grid_set_db_rowheight) catalog_hooks().grid_set_db_rowheight(grid);
}

void set_grid_font(platform::grid_model& grid, const std::string& name, std::int16_t size,
                   bool heading_font, bool large_caption) {
    if (catalog_hooks().grid_set_font)
        catalog_hooks().grid_set_font(grid, name, size, heading_font, large_caption);
}

}  // namespace vyx
