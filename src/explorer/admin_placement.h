#pragma once
// Where the explorer puts admin actions: the admin toolbar above the middle
// grid, rebuilt for the selected object's type (a Menu-Group with one
// action a button, several a drop-down; for "prop", "alt", "drop" and
// "comp" the last action wins), with the file tools of saved query and
// results files; and the Create menu ("New " dropped from the names, each
// name once).
//
// Thread-safe (no shared state), but for admin_type_word, which reads the
// profile tables (UI thread).
#include <string>
#include <vector>

#include "admin/admin_actions.h"

namespace vyx {

struct admin_tool_entry {
    std::string key;  // prefix and action number: "new12", "act3", "ddl7", "sec9"
    std::string caption;
    std::string image;
    int number = 0;
};

struct admin_tool {
    std::string key;  // newtab, prop, alter, editfile, rename, cancel, tools, ddl, security,
                      // compare; on the explorer toolbar also sep
    int number = 0;   // the action a plain button runs (0: none)
    std::string tip;
    bool visible = false;
    bool enabled = true;
    bool dropdown = false;
    std::vector<admin_tool_entry> entries;
};

struct admin_toolbar_plan {
    std::vector<admin_tool> tools;  // in toolbar order
    bool actions_found = false;
    const admin_tool* find(const std::string& key) const;
};

// The admin definitions' word for an explorer object-type code: the name
// the profile's "obj" line gives the code, in lower case ("T" is "table"
// where the profile says "obj;Table;T;"); any other code as it is.
std::string admin_type_word(int dbgroup, const std::string& code);

// Whether the explorer shows actions of the Menu-Group on an object: the
// groups of the admin toolbar ("new", "action", "prop", "ddl", "alt",
// "drop", "auth", "comp"). Others, such as "mon" and "other", are never
// shown there.
bool admin_group_shown(const std::string& menu_group);

// The admin toolbar for objtype ("query" and "grd": a saved query or
// results file) from the engine's actions for that type.
admin_toolbar_plan plan_admin_toolbar(const std::string& objtype,
                                      const std::vector<admin_type_action>& actions);

// The database's actions (object type "DB") on the explorer toolbar above
// the object tree: "newtab", "prop", "alter" and "cancel" run the last
// action of their Menu-Group ("new", "prop", "alt", "drop"), "tools" lists
// every "action" one (entries "tools" + number), and the separator "sep"
// shows when any of them does. Other Menu-Groups are not placed here.
admin_toolbar_plan plan_database_tools(const std::vector<admin_type_action>& actions);

// The Create menu's entries: captions without a leading "New ", a name
// already listed (any case) left out.
std::vector<admin_type_action> plan_create_menu(const std::vector<admin_type_action>& actions);

}  // namespace vyx
