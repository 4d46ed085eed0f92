#include "connect/profile_tables.h"

namespace vyx {

void reset_group(int group) {
    if (!valid_group(group)) return;
    prof_hdr[group] = prof_header{};
    prof_queries[group].fill(prof_query{});
    prof_menu1_title[group].clear();
    prof_query_list[group].fill(prof_menu1_entry{});
    prof_menu1_count[group] = 0;
    prof_menu2[group].fill(prof_menu2_block{});
    prof_menu3[group].fill(prof_menu3_block{});
    prof_menu4[group].fill(prof_menu4_entry{});
    prof_menu4_count[group] = 0;
    prof_tablist[group].fill(prof_tablist_entry{});
    prof_types[group].fill(prof_type{});
    prof_type_count[group] = 0;
    prof_displaycol[group].fill(prof_displaycol_entry{});
    prof_displaycol_count[group] = 0;
    prof_funcs[group].fill(prof_func{});
    prof_func_count[group] = 0;
    prof_consts[group].fill(prof_const{});
    prof_const_count[group] = 0;
    prof_objs[group].fill(prof_obj{});
    prof_objxref[group].fill(prof_objxref_entry{});
}

void reset_profile_tables() {
    for (int g = 1; g <= max_profile_groups; ++g) reset_group(g);
    default_profile_lines.fill(std::string());
    default_profile_count = 0;
}

}  // namespace vyx
