#include "admin/admin_actions.h"

namespace vyx {

admin_services& admin_hooks() {
    static admin_services services;
    return services;
}

std::vector<admin_action> create_menu_actions(int group) {
    std::vector<admin_action> items;
    if (!admin_hooks().sql_actions) return items;
    for (const admin_action& a : admin_hooks().sql_actions(group)) {
        if (static_cast<int>(items.size()) == max_create_items) break;
        items.push_back({a.number, "&" + a.caption});
    }
    return items;
}

std::string admin_action_mode(int group, int action) {
    std::string mode;
    if (admin_hooks().get_oneparm) mode = admin_hooks().get_oneparm(group, action, "mode");
    return mode.empty() ? "prop" : mode;
}

adm_pass_list sql_window_pass_values(const std::string& tab_creator, const std::string& text) {
    adm_pass_list pass{};
    pass[0] = tab_creator;  // creator
    pass[2] = text;         // fullname
    pass[5] = text;         // sql
    return pass;
}

}  // namespace vyx
