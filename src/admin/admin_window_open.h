#pragma once
// Opening admin windows: one table of window kinds (the action's
// window_type), each with the opener that its window registers. A kind
// whose window is not built has no opener, and actions of that kind are
// not offered. The Database Explorer, the SQL window and the table window
// call adm_show_object.
//
// UI thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vyx {

struct admobj;

// The table window's hand-over to the object window in dialog use: the
// table's column names, each followed by chr(2), and the related object's
// flattened entry (given for Modify, emptied by New, set by OK; "" after
// the dialog means nothing to store). The table window makes one for each
// dialog; the open request carries it.
struct adm_relobj_handover {
    std::string col_list;
    std::string entry;
};

// What an opener is handed: the entry, the eight passed values (schema,
// name, fullname, schema id, name id, sql, database, second name id), the
// mode word, the object type word (empty from the SQL window), the lookup
// flag (the table window picking a related object) and the window kind.
struct adm_open_request {
    int dbgroup = 0;
    int dbnum = 0;
    int action = 0;
    std::array<std::string, 8> pass;
    std::string mode;
    std::string objtype;
    bool lookup = false;
    std::string window_type;
    std::string filter_text;  // the calling explorer's filter (compare window)
    // With lookup: what the table window and the object window hand over.
    std::shared_ptr<adm_relobj_handover> relobj;
};
using adm_window_opener = std::function<void(const adm_open_request&)>;

// The window kinds: "sing", "index", "pk", "fk" (object window), "tab"
// (table window), "mult" (multi-object), "comp" (compare), "auth"
// (authorities).
const std::vector<std::string>& adm_window_kinds();
bool adm_known_window_kind(const std::string& kind);
// A window registers its opener for each kind it shows; an empty opener
// removes it.
void adm_register_window(const std::string& kind, adm_window_opener opener);
bool adm_window_available(const std::string& kind);

// Opens the window of the action. "none" and the like open nothing; a kind
// that is not in the table is reported naming the entry; a known kind with
// no window registered opens nothing. Returns true when a window was opened.
bool adm_show_object(const adm_open_request& request);

// Modes: "prop" 1, "new" 2, "alt" 3, "redef" 4, "oth" 5, other words 2.
int adm_mode_num(const std::string& mode);
// conn_name + " - " + the mode's prefix + the expanded Caption; a drop
// action names itself: "Drop " + the Caption.
std::string adm_window_caption(int dbnum, admobj* obj, const std::string& mode, bool drop = false);
// A drop action: one of the "drop" menu group, opened in mode "oth".
bool adm_is_drop(int dbgroup, int action, const std::string& mode);

// The SQL window's Create menu: every "sql" action of the group whose
// window exists, read on first use.
struct adm_menu_item {
    int number = 0;
    std::string caption;
};
std::vector<adm_menu_item> adm_sql_actions(int dbgroup);

// Installs the admin engine's services in the hooks of the sign-on and the
// display formats, and its state reset.
void install_admin_services();

// Empties every group's tables and the list of generated statements.
void adm_reset_state();

}  // namespace vyx
