/*
 * Links the places that offer admin actions to the group's definition tables. The lookups load the
 * connection's definitions, ask for action numbers and turn each number into a caption, menu group
 * and picture. A picked action comes back as its number, packed with pass values and mode into one
 * open request. The only state held here is the shared hook object.
 */
#include "admin/admin_actions.h"

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_window_open.h"

namespace vyx {
namespace {

// Keeps the order of the numbers given. An action without a picture of its own gets its object
// type as the picture key.
std::vector<admin_type_action> described(int group, const std::vector<int>& numbers) {
    std::vector<admin_type_action> out;
    for (int n : numbers) {
        const adm_action& a = adm_entry(group, n);
        out.push_back({n, a.action_name, a.menu_group,
                       a.image.empty() ? adm_get_action_objtype(group, n) : a.image});
    }
    return out;
}

}  // namespace

admin_services& admin_hooks() {
    // One object for the whole program, made on the first call. It is returned by reference, so a
    // function assigned through one call is what later calls see.
    static admin_services services;
    return services;
}

std::vector<admin_action> create_menu_actions(int group) {
    std::vector<admin_action> items;
    for (const adm_menu_item& a : adm_sql_actions(group)) {
        if (static_cast<int>(items.size()) == max_create_items) break;
        items.push_back({a.number, "&" + a.caption});
    }
    return items;
}

std::string admin_action_mode(int group, int action) {
    const std::string mode = adm_get_oneparm(group, action, "mode");
    return mode.empty() ? "prop" : mode;
}

std::vector<admin_type_action> admin_actions_for_type(int group, int dbnum,
                                                      const std::string& objtype, int max) {
    // Must come before the lookup, which reads the group's tables.
    adm_ensure_loaded(dbnum);
    return described(group, adm_get_actions_for_type(group, dbnum, objtype, max));
}

std::vector<admin_type_action> admin_new_actions(int group, int dbnum, int max) {
    adm_ensure_loaded(dbnum);
    return described(group, adm_get_new_actions(group, dbnum, max));
}

void open_admin_action(int group, int dbnum, const adm_pass_list& pass, int action,
                       const std::string& mode, const std::string& filter) {
    adm_open_request r;
    r.dbgroup = group;
    r.dbnum = dbnum;
    r.action = action;
    r.pass = pass;
    r.mode = mode;
    r.filter_text = filter;
    adm_show_object(r);
}

adm_pass_list sql_window_pass_values(const std::string& tab_creator, const std::string& text) {
    // Indexes are zero-based: owner "A" and text "T" give {"A", "", "T", "", "", "T", "", ""}.
    adm_pass_list pass{};
    pass[0] = tab_creator;  // creator
    pass[2] = text;         // fullname
    pass[5] = text;         // sql
    return pass;
}

}  // namespace vyx
