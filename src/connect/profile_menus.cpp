#include "connect/profile_menus.h"

#include <climits>
#include <string>

#include "connect/profile_tables.h"
#include "core/errors.h"

namespace vyx {
namespace {

// The first object menu of the group without a title, or 0.
int find_free_menu3(int group) {
    for (int m = 1; m <= max_menu3_blocks; ++m)
        if (prof_menu3[group][m].title.empty()) return m;
    return 0;
}

struct builtin_query {
    const char* caption;
    const char* title;
    const char* sql;
    const char* kind;
    int col_count;
};

struct builtin_menu {
    const char* type;
    builtin_query items[2];
};

const builtin_menu builtin_menus[] = {
    {"query",
     {{"SQL Text", "Text for query", "query", "X", 1},
      {"Contents (first 30 rows)", "Contents of", "query", "D", 1}}},
    {"grd",
     {{"SQL Text", "SQL for", "grd1", "X", 1},
      {"Details of Saved Results", "Details of", "grd2", "S", 2}}},
};

// Places one built-in menu; false when a menu or a query could not be had.
bool add_builtin_menu(int group, const builtin_menu& menu, int menu_index) {
    int m = find_free_menu3(group);
    if (m == 0) return false;
    prof_header& hdr = prof_hdr[group];
    hdr.added_menu3[static_cast<size_t>(menu_index)] = static_cast<std::int16_t>(m);
    prof_menu3_block& block = prof_menu3[group][m];
    block.title = menu.type;
    block.obj_types[1] = menu.type;
    for (int i = 0; i < 2; ++i) {
        const builtin_query& item = menu.items[i];
        block.captions[i + 1] = item.caption;
        int q = find_free_query(group);
        if (q == 0) return false;
        hdr.added_queries[static_cast<size_t>(menu_index * 2 + i)] = static_cast<std::int16_t>(q);
        block.queries[i + 1] = std::to_string(q);
        prof_query& query = prof_queries[group][q];
        query.title = item.title;
        query.sql = item.sql;
        query.col_count = static_cast<std::int16_t>(item.col_count);
        query.kind = item.kind;
        if (item.col_count == 2) {
            query.cols[1].heading = "Parameter";
            query.cols[1].width = 10;
            query.cols[2].heading = "Value";
            query.cols[2].width = 10;
        }
    }
    return true;
}

}  // namespace

int find_free_query(int group) {
    for (int q = 1; q <= max_prof_queries; ++q)
        if (prof_queries[group][q].sql.empty()) return q;
    return 0;
}

void load_system_sql(int group) {
    prof_hdr[group].added_menu3.fill(0);
    prof_hdr[group].added_queries.fill(0);
    try {
        int index = 0;
        for (const builtin_menu& menu : builtin_menus)
            if (!add_builtin_menu(group, menu, index++)) return;
    } catch (const std::exception& e) {
        report_error("load_system_sql", e);
    }
}

void link_profile_menus(int group) {
    for (int i = 1; i <= max_menu1_entries; ++i) {
        const prof_menu1_entry& entry = prof_query_list[group][i];
        int n = entry.menu_set;
        if (n >= 1 && n <= max_menu3_blocks && prof_menu3[group][n].obj_types[1].empty())
            prof_menu3[group][n].obj_types[1] = entry.obj_type;
    }
    auto& xrefs = prof_objxref[group];
    if (!xrefs[1].keys[0].empty()) return;

    int j = 0, k = 0;
    int previous_set = INT_MIN;
    for (int e = 1; e <= prof_menu4_count[group] && e <= max_menu4_entries; ++e) {
        prof_menu4_entry& entry = prof_menu4[group][e];
        if (entry.query2 < 1) {
            entry.target = entry.caption;
            continue;
        }
        if (entry.set_no != previous_set) {
            previous_set = entry.set_no;
            if (++j > max_objxrefs)
                throw profile_link_error("Too many cross references. Limit is " +
                                         std::to_string(max_objxrefs));
            xrefs[j].number = entry.query2;
            k = 0;
        }
        if (++k >= objxref_pairs)
            throw profile_link_error("Too many entries in one cross reference. Limit is " +
                                     std::to_string(objxref_pairs - 1));
        entry.target = std::to_string(j);
        xrefs[j].keys[k] = entry.text2;
        xrefs[j].values[k] = entry.caption;
    }

    for (int m = 1; m <= max_menu3_blocks; ++m) {
        prof_menu3_block& block = prof_menu3[group][m];
        if (block.title.empty()) continue;
        for (int i = 1; i <= max_menu3_items; ++i) {
            int set = block.pop_menus[i];
            if (!block.item_types[i].empty() || set <= 0) continue;
            for (int e = 1; e <= prof_menu4_count[group] && e <= max_menu4_entries; ++e) {
                if (prof_menu4[group][e].set_no == set) {
                    block.item_types[i] = prof_menu4[group][e].target;
                    break;
                }
            }
        }
    }
}

}  // namespace vyx
