/*
 * Reads the loaded profile tables of one group and turns them into what the explorer shows: tree
 * nodes for object types, their icons, and the entries of the list and detail menus. Unusable
 * table entries are left out, but the rest keep their table position, so a result can be traced
 * back to its entry. An invalid group gives an empty result or the caller's fallback.
 */
#include "explorer/explorer_profile.h"

#include <algorithm>

#include "connect/profile_tables.h"
#include "core/result_grids.h"
#include "core/text_basics.h"

namespace vyx {

std::vector<explorer_type_node> explorer_type_nodes(int group) {
    std::vector<explorer_type_node> nodes;
    if (!valid_group(group)) return nodes;
    for (int i = 1; i <= max_menu1_entries; ++i) {
        const prof_menu1_entry& e = prof_query_list[group][i];
        if (e.query < 1 || e.query > max_prof_queries) continue;
        const prof_query& q = prof_queries[group][e.query];
        if (q.sql.empty() || q.col_count < 1) continue;
        explorer_type_node n;
        n.position = i;
        // The key uses the table position, not the count of nodes: if entry 2 is skipped, entry 3
        // is still "T3".
        n.key = "T" + std::to_string(i);
        n.text = replace_all(e.caption, "&", "");
        n.objtype = e.obj_type;
        n.schemas = e.schema_flag == "Y";
        nodes.push_back(n);
    }
    return nodes;
}

std::string type_node_icon(int group, const std::string& objtype) {
    if (!valid_group(group) || objtype.empty() || objtype == "X") return "";
    std::string code = objtype;
    // A single digit in range is a reference, not a type: "2" looks up cross-reference entry 2 and
    // takes the icon of its first value.
    if (objtype.size() == 1 && objtype[0] >= '1' && objtype[0] <= '0' + max_objxrefs) {
        const prof_objxref_entry& x = prof_objxref[group][objtype[0] - '0'];
        if (x.number < 1) return "";
        code = x.values[0];
        if (code.empty()) return "";
    }
    return get_type_icon(group, code);
}

std::vector<explorer_menu_item> menu2_items(int group, int set, bool every_entry) {
    std::vector<explorer_menu_item> items;
    if (!valid_group(group) || set < 1 || set > max_menu2_blocks) return items;
    const prof_menu2_block& m = prof_menu2[group][set];
    if (m.title.empty()) return items;
    // An entry without a query is kept only on request and if it has a caption; its query number
    // is then given as 0.
    for (int i = 1; i <= max_menu2_items; ++i)
        if (m.queries[i] > 0 || (every_entry && !m.captions[i].empty()))
            items.push_back({i, m.captions[i], std::max<int>(m.queries[i], 0), m.obj_types[i]});
    return items;
}

std::vector<explorer_menu_item> menu3_items(int group, int set, bool every_entry) {
    std::vector<explorer_menu_item> items;
    if (!valid_group(group) || set < 1 || set > max_menu3_blocks) return items;
    const prof_menu3_block& m = prof_menu3[group][set];
    if (m.title.empty()) return items;
    for (int i = 1; i <= max_menu3_items; ++i) {
        // Queries are held as text here; the numeric check comes first because std::stod throws on
        // text that is no number.
        const int q = is_numeric_text(m.queries[i]) ? static_cast<int>(std::stod(m.queries[i])) : 0;
        if (q > 0 || (every_entry && !m.captions[i].empty()))
            items.push_back({i, m.captions[i], std::max(q, 0), m.item_types[i]});
    }
    return items;
}

int get_menu3_from_objtype(int group, const std::string& otype, int fallback) {
    // An empty type must stop here, or it would match the first blank type slot. Otherwise the
    // lowest matching set wins.
    if (!valid_group(group) || otype.empty()) return fallback;
    for (int s = 1; s <= max_menu3_blocks; ++s)
        for (int t = 1; t <= 5; ++t)
            if (prof_menu3[group][s].obj_types[t] == otype) return s;
    return fallback;
}

}  // namespace vyx
