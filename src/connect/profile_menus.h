#pragma once
// What a loaded profile gains before it is used: the built-in menus and
// queries for the explorer's query files and saved results, and the links
// between its menus. The loader calls load_system_sql and then
// link_profile_menus after it has read every line of a profile.
//
// UI thread only.
#include <stdexcept>

namespace vyx {

// The lowest free query number 1 to 200 of the group (sql empty), or 0.
int find_free_query(int group);

// Adds, in the first free object menus and free query numbers, the menu
// "query" (items "SQL Text" and "Contents (first 30 rows)") and the menu
// "grd" (items "SQL Text" and "Details of Saved Results") with their
// queries. Stops quietly at the first menu or query that cannot be placed.
void load_system_sql(int group);

// Raised by link_profile_menus when the menu4 entries need more cross
// references (8) or positions (11) than there are.
class profile_link_error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Gives object menus without an object type the type of the menu1 entry
// that names them; when the profile gave no cross references, builds them
// from the menu4 entries and fills the targets of object-menu items.
void link_profile_menus(int group);

}  // namespace vyx
