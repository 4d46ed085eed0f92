#pragma once
// What the Database Explorer reads from its connection's profile group: the
// object-type nodes of the tree (menu1), the lists a node offers (menu2),
// the details an object type offers (menu3), and the filter text that the
// Specify Filter dialog edits.
//
// No window state; UI thread only.
#include <string>
#include <vector>

namespace vyx {

// A node of the object tree: key "T" + position, text the caption without
// "&", tag the object type.
struct explorer_type_node {
    int position = 0;  // 1..25 in menu1
    std::string key, text, objtype;
    bool schemas = false;  // lists schema nodes first where the DBMS has schemas
};

// The menu1 entries shown (build_tv): query above 0 and defined. An entry
// with a show-if condition shows as if the condition held until the admin
// engine evaluates them.
std::vector<explorer_type_node> explorer_type_nodes(int group);

// The picture key of a tree node of object type objtype: the type's own
// (get_type_icon); a digit 1 to 8 that names an object cross reference
// takes the type its first pair gives; "" when the node has no type or its
// cross reference is not defined.
std::string type_node_icon(int group, const std::string& objtype);

// An item of a menu2 set or a menu3 set (a caption "-" is a separator).
struct explorer_menu_item {
    int index = 0;  // 1-based item number in its set
    std::string caption;
    int queryno = 0;
    std::string objtype;
};
// The items with a query; with every_entry, also the entries of the set
// that have a caption or a query text but no query number (queryno 0).
std::vector<explorer_menu_item> menu2_items(int group, int set, bool every_entry = false);
std::vector<explorer_menu_item> menu3_items(int group, int set, bool every_entry = false);

// The first menu3 set of the group that serves otype, else fallback
// (get_menu3_from_objtype).
int get_menu3_from_objtype(int group, const std::string& otype, int fallback);

}  // namespace vyx
