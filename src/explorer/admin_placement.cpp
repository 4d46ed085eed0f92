/*
 * Works out from lists of admin actions which toolbar buttons, drop-downs and menu entries to
 * show, and returns them as plain values without touching a window. Both toolbar planners first
 * lay down their tools, hidden and in order, then go through the actions once and place them by
 * Menu-Group. plan_admin_toolbar adds a closing pass for what is known only after the last action,
 * such as whether a group becomes a button or a drop-down.
 */
#include "explorer/admin_placement.h"

#include <utility>

#include "core/profile_objects.h"
#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {

const admin_tool* admin_toolbar_plan::find(const std::string& key) const {
    for (const admin_tool& t : tools)
        if (t.key == key) return &t;
    return nullptr;
}

std::string admin_type_word(int dbgroup, const std::string& code) {
    // The group is an index into prof_objs below, so one out of range gets its code back
    // unchanged.
    if (code.empty() || dbgroup < 1 || dbgroup > max_profile_groups) return code;
    for (int i = 1; i <= max_prof_objs; ++i) {
        const prof_obj& o =
            prof_objs[static_cast<std::size_t>(dbgroup)][static_cast<std::size_t>(i)];
        if (o.code == code && !o.name.empty()) return to_lower(o.name);
    }
    return code;
}

bool admin_group_shown(const std::string& menu_group) {
    static const char* const shown[] = {"new", "action", "prop", "ddl",
                                        "alt", "drop",   "auth", "comp"};
    for (const char* g : shown)
        if (menu_group == g) return true;
    return false;
}

admin_toolbar_plan plan_admin_toolbar(const std::string& objtype,
                                      const std::vector<admin_type_action>& actions) {
    admin_toolbar_plan plan;
    for (const char* key : {"newtab", "prop", "alter", "editfile", "rename", "cancel", "tools",
                            "ddl", "security", "compare"})
        plan.tools.emplace_back().key = key;
    // A key missing from the list above would give the first tool, so each key used below must
    // also stand there. The references returned stay valid because no tool is added after this
    // point.
    auto tool = [&plan](const std::string& key) -> admin_tool& {
        for (admin_tool& t : plan.tools)
            if (t.key == key) return t;
        return plan.tools.front();
    };
    bool prop = false;
    if (objtype == "query" || objtype == "grd") {
        tool("editfile").visible = objtype == "query";
        tool("rename").visible = true;
        tool("cancel").tip = "Delete file";
        tool("cancel").visible = true;
        // Counts as found, so that the disabled "prop" button shown for types without actions does
        // not appear for files.
        plan.actions_found = true;
    } else {
        for (const admin_type_action& a : actions) {
            const std::string& g = a.menu_group;
            const auto add_entry = [&](const char* key, const char* prefix) {
                admin_tool_entry& e = tool(key).entries.emplace_back();
                e.key = prefix + std::to_string(a.number);
                e.caption = a.caption;
                e.image = a.image;
                e.number = a.number;
            };
            const auto set_button = [&](const char* key) {
                admin_tool& t = tool(key);
                t.number = a.number;
                t.tip = a.caption;
                t.visible = true;
            };
            if (g == "new") {
                add_entry("newtab", "new");
                plan.actions_found = true;
            } else if (g == "action") {
                add_entry("tools", "act");
                plan.actions_found = true;
            } else if (g == "ddl") {
                add_entry("ddl", "ddl");
                plan.actions_found = true;
            } else if (g == "auth") {
                add_entry("security", "sec");
                plan.actions_found = true;
            } else if (g == "prop") {
                set_button("prop");
                prop = plan.actions_found = true;
            } else if (g == "alt") {
                set_button("alter");
                plan.actions_found = true;
            } else if (g == "drop") {
                set_button("cancel");
                plan.actions_found = true;
            } else if (g == "comp") {
                admin_tool& t = tool("compare");
                t.number = a.number;
                t.visible = true;
            }
        }
    }
    // One entry becomes a plain button that runs its action; two or more become a drop-down with
    // no action of its own. A lone "new12" gives newtab the number 12 and an empty list. The
    // entry's values must be taken before the list is cleared.
    for (const char* key : {"newtab", "security", "ddl"}) {
        admin_tool& t = tool(key);
        if (t.entries.size() == 1) {
            t.number = t.entries.front().number;
            t.tip = t.entries.front().caption;
            t.entries.clear();
            t.visible = true;
        } else if (t.entries.size() > 1) {
            t.number = 0;
            t.dropdown = t.visible = true;
        }
    }
    // Unlike the three tools above, this one stays a drop-down even with a single entry.
    admin_tool& tools = tool("tools");
    tools.dropdown = tools.visible = !tools.entries.empty();
    // When nothing was placed, "prop" shows without an action, and is disabled for that reason.
    if (!plan.actions_found) {
        admin_tool& p = tool("prop");
        p.visible = true;
        p.enabled = false;
        p.tip.clear();
    } else if (!prop) {
        tool("prop").visible = false;
    }
    return plan;
}

admin_toolbar_plan plan_database_tools(const std::vector<admin_type_action>& actions) {
    admin_toolbar_plan plan;
    for (const char* key : {"sep", "newtab", "prop", "alter", "cancel", "tools"})
        plan.tools.emplace_back().key = key;
    // The numbers are positions in the list above, as is the 5 used for "tools", so a change to
    // that order must be made here too.
    static const std::pair<const char*, std::size_t> buttons[] = {
        {"new", 1}, {"prop", 2}, {"alt", 3}, {"drop", 4}};
    for (const admin_type_action& a : actions) {
        if (a.menu_group == "action") {
            admin_tool& t = plan.tools[5];
            t.entries.push_back({"tools" + std::to_string(a.number), a.caption, a.image, a.number});
            t.dropdown = t.visible = true;
            plan.actions_found = true;
            continue;
        }
        for (const auto& [group, position] : buttons) {
            if (a.menu_group != group) continue;
            admin_tool& t = plan.tools[position];
            t.number = a.number;
            t.tip = a.caption;
            t.visible = plan.actions_found = true;
        }
    }
    plan.tools[0].visible = plan.actions_found;
    return plan;
}

std::vector<admin_type_action> plan_create_menu(const std::vector<admin_type_action>& actions) {
    std::vector<admin_type_action> out;
    // Taken by value because the caption is shortened and the entry then moved into out; the
    // caller's list stays as it was.
    for (admin_type_action a : actions) {
        // Cut before the comparison, so that "New Table" and a later "table" count as one name,
        // listed as "Table".
        if (a.caption.compare(0, 4, "New ") == 0) a.caption.erase(0, 4);
        bool seen = false;
        for (const admin_type_action& b : out) seen = seen || iequals_text(b.caption, a.caption);
        if (!seen) out.push_back(std::move(a));
    }
    return out;
}

}  // namespace vyx
