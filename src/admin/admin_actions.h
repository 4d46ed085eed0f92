#pragma once
// The admin actions the SQL window and the Database Explorer offer, and
// what they hand the admin engine when the user picks one. Both call these
// directly; the one slot left, admin_hooks(), tells the explorer that a
// connection's objects changed (the explorer links the admin library, so
// the admin windows cannot call it).
//
// UI thread only.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vyx {

// One admin action of a profile group.
struct admin_action {
    int number = 0;  // 1..250
    std::string caption;
};

// An admin action as the explorer places it.
struct admin_type_action {
    int number = 0;
    std::string caption;
    std::string menu_group;  // "new", "action", "prop", "ddl", "alt", "drop", "auth", "comp"
    std::string image;       // its picture key
};

// The eight values passed to the admin window, in the engine's order:
// creator, tname, fullname, creator_id, tname_id, sql, switchdb, tname_id2.
using adm_pass_list = std::array<std::string, 8>;

struct admin_services {
    // Told after an admin window's statements ran on a connection with at
    // least one success (a table dropped, renamed, created): the lists of
    // that connection's objects are read again. Empty: nothing lists them.
    std::function<void(int dbnum)> objects_changed;
};

admin_services& admin_hooks();

// Action numbers the admin definitions can hold.
constexpr int max_admin_action = 250;
// The Create menu lists at most this many actions.
constexpr int max_create_items = 10;

// The Create menu's entries for a group: its first ten "sql" actions whose
// windows exist, each captioned "&" + the action's caption. None while no
// connection of the group is signed on.
std::vector<admin_action> create_menu_actions(int group);

// An action's mode: its "mode" value, "prop" when it has none.
std::string admin_action_mode(int group, int action);

// The actions connection dbnum is offered for an object type (at most max,
// user entries in place of those they replace, ShowIf holding), and its
// create actions; the group's definitions are read on first use.
std::vector<admin_type_action> admin_actions_for_type(int group, int dbnum,
                                                      const std::string& objtype, int max);
std::vector<admin_type_action> admin_new_actions(int group, int dbnum, int max);

// Opens the admin window the action names for the group and connection,
// with the pass values and mode (no object type, list mode 0, no explorer
// window), and the calling explorer's filter text (the compare window's
// name filter; "" from elsewhere).
void open_admin_action(int group, int dbnum, const adm_pass_list& pass, int action,
                       const std::string& mode, const std::string& filter);

// What a SQL window passes: the query table's owner as creator, and the
// whole editor text as both fullname and sql; the other five empty.
adm_pass_list sql_window_pass_values(const std::string& tab_creator, const std::string& text);

}  // namespace vyx
