/*
 * Signs a connection on and then drives the explorer's own queries without a window, so that tests
 * can check a profile as plain data. Sign-on comes first, because the walk reads the profile group
 * and the schema term from the connection's slot. From there control goes down three levels: type
 * nodes, the lists under each node, and the details of chosen rows, with the schema and object
 * names found at one level passed into the requests of the next. A failed query is recorded and
 * the walk goes on, so one run gathers the failures of the whole profile.
 */
#pragma once
// Walks every node, list and detail that a connection's profile offers, as
// the explorer does: schema nodes under a type node, each list of the
// node's menu2 set, and for the first object of each type every detail of
// its menu3 set. Records what went wrong and what was shown.
#include <map>
#include <string>
#include <vector>

#include "../catalog/catalog_fixture.h"
#include "catalog/sysq_displays.h"
#include "catalog/system_query.h"
#include "catalog/table_contents.h"
#include "connect/inifiles.h"
#include "connect/profile_tables.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "explorer/explorer_profile.h"

namespace vyx::test {

struct profile_walk {
    std::vector<std::string> failures;
    // The key is the node's text, a slash and the list's caption. A list that returned no rows
    // still has an entry, with an empty vector.
    std::map<std::string, std::vector<std::string>> listed;  // list caption: names
    // Also steers the walk: an object whose "name/Columns" is already here is not walked again.
    std::map<std::string, std::string> shown;                // "name/detail": first cell or text
    std::vector<std::string> schemas;
};

// Signs slot dbnum on with the shipped profile of its DBMS (not the ODBC
// catalog) in auto-commit mode; "" or the sign-on's error.
inline std::string sign_on_with_profile(int dbnum, const std::string& conn_str,
                                        const std::string& dsn) {
    // These settings are global and are not put back here, so they still hold after the sign-on
    // returns.
    auto_commit = true;
    catalog_via_odbc = "N";
    set_default_inifiles(false);
    do_conn_args a;
    a.dbnum = dbnum;
    a.conn_str = conn_str;
    a.dsn = dsn;
    return do_conn(a).message();
}

// With position 0, rfind tests only the start of the text, so a status that merely contains the
// phrase further on does not count as failed.
inline bool failed(const std::string& status) {
    return status.rfind("Query failed with: ", 0) == 0;
}

// Details run for the first object of each type and for every object named
// in focus.
inline profile_walk walk_profile(int dbnum, const std::string& schema,
                                 const std::vector<std::string>& focus = {}) {
    profile_walk w;
    const int group = conns[dbnum].profile_group;
    for (const explorer_type_node& node : explorer_type_nodes(group)) {
        const prof_menu1_entry& entry = prof_query_list[group][node.position];
        std::string creator, creator_id, status;
        if (node.schemas && !conns[dbnum].schema_term.empty()) {
            memory_tree tree;
            sysinfo_request r;
            r.mode = sysq_mode::tree_children;
            r.queryno = entry.query;
            r.dbnum = dbnum;
            r.dbgroup = group;
            r.tree = &tree;
            r.node_index = node.position;
            GetSystemInfo(r, status);
            if (failed(status)) w.failures.push_back(node.text + ": " + status);
            // The given schema where the node lists it, else its first one.
            for (const std::string& key : tree.order) {
                w.schemas.push_back(node.text + "/" + tree.nodes[key].text);
                // The first node fills the empty creator and a later match replaces it: with nodes
                // a, b, c and schema b, a is taken first, then b, and c changes nothing. The tag
                // must be taken along with the text, since both go into the later requests.
                if (creator.empty() || tree.nodes[key].text == schema) {
                    creator = tree.nodes[key].text;
                    creator_id = tree.nodes[key].tag;
                }
            }
            if (creator.empty()) w.failures.push_back(node.text + ": no schema nodes");
        }
        for (const explorer_menu_item& list : menu2_items(group, entry.menu_set)) {
            platform::grid_model grid;
            setup_system_grid(grid, list.queryno, group);
            sysinfo_request r;
            r.grid = &grid;
            r.mode = sysq_mode::middle_grid;
            r.queryno = list.queryno;
            r.dbnum = dbnum;
            r.dbgroup = group;
            r.creator = creator;
            r.creator_id = creator_id;
            r.show_prefix = !creator.empty();
            // A list's own object type wins over that of its node.
            r.objtype = list.objtype.empty() ? node.objtype : list.objtype;
            GetSystemInfo(r, status);
            const std::string where = node.text + "/" + list.caption;
            if (failed(status)) w.failures.push_back(where + ": " + status);
            std::vector<std::string>& names = w.listed[where];
            std::map<std::string, bool> type_done;
            for (std::int32_t row = 1; row <= grid.row_count(); ++row) {
                const std::string name = trim_blanks(std::string(grid.cell(row, 1)));
                names.push_back(name);
                const std::string code(grid.row_key(row));
                // Looking up a new code inserts it as false, so the first row of each type is
                // wanted.
                bool wanted = !type_done[code];
                for (const std::string& f : focus) wanted = wanted || f == name;
                // The test goes by name alone, so a same-named object met later in another list is
                // skipped too. The skip comes before type_done is set, which leaves the type open
                // for its next row.
                if (!wanted || w.shown.count(name + "/Columns")) continue;
                // Set before the details are looked up, so a type without any is reported once and
                // not for each of its rows, objects in focus aside.
                type_done[code] = true;
                const std::string name_id =
                    trim_blanks(std::string(grid.cell(row, grid.col_count())));
                // The row key, not the list's object type, picks the detail menu, as one list can
                // mix types.
                const int set = get_menu3_from_objtype(group, code, 0);
                if (set == 0) {
                    w.failures.push_back(where + ": no details for type " + code);
                    continue;
                }
                for (const explorer_menu_item& detail : menu3_items(group, set)) {
                    if (detail.caption == "-") continue;
                    platform::grid_model right;
                    memory_viewer viewer;
                    std::string first;
                    // Drops the menu's mnemonic mark: "&Columns" is stored as "Columns", the
                    // spelling that the skip test above looks for.
                    const std::string at = name + "/" + replace_all(detail.caption, "&", "");
                    if (prof_queries[group][detail.queryno].kind == "D") {
                        std::string out;
                        const std::string caption =
                            get_tab_cont(&right, dbnum, "S", {"", creator, name}, "", out, 30, {},
                                         creator_id, name_id);
                        first = caption;
                        // Table contents report through the caption: any other beginning is taken
                        // as the error text.
                        if (caption.rfind("Sample contents of ", 0) != 0)
                            w.failures.push_back(at + ": " + caption);
                    } else {
                        setup_system_grid(right, detail.queryno, group);
                        sysinfo_request d;
                        d.grid = &right;
                        d.mode = sysq_mode::right_grid;
                        d.queryno = detail.queryno;
                        d.dbnum = dbnum;
                        d.dbgroup = group;
                        d.creator = creator;
                        d.creator_id = creator_id;
                        d.name = name;
                        d.name_id = name_id;
                        d.viewer = &viewer;
                        GetSystemInfo(d, status);
                        if (failed(status)) w.failures.push_back(at + ": " + status);
                        // Viewer text goes before grid cells. A first row of id, 4, integer gives
                        // "id|integer", a one-column grid gives its cell twice, and no rows give
                        // "".
                        first = !viewer.text.empty() ? viewer.text
                                : right.row_count() > 0
                                    ? std::string(right.cell(1, 1)) + "|" +
                                          std::string(right.cell(1, right.col_count()))
                                    : "";
                    }
                    // Stored even when the detail failed or came back empty, so the presence of a
                    // key says only that the detail was tried.
                    w.shown[at] = first;
                }
            }
        }
    }
    return w;
}

inline bool has(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& x : v)
        if (x == s) return true;
    return false;
}

}  // namespace vyx::test
