#include "connect/profile_tables.h"

namespace vyx {

void reset_group(int group) {
    if (!valid_group(group)) return;
    prof_hdr[group] = prof_header{};
    prof_queries.reset(group);
    prof_menu1_title[group].clear();
    prof_query_list.reset(group);
    prof_menu1_count[group] = 0;
    prof_menu2.reset(group);
    prof_menu3.reset(group);
    prof_menu4.reset(group);
    prof_menu4_count[group] = 0;
    prof_tablist.reset(group);
    prof_types.reset(group);
    prof_type_count[group] = 0;
    prof_displaycol.reset(group);
    prof_displaycol_count[group] = 0;
    prof_funcs.reset(group);
    prof_func_count[group] = 0;
    prof_consts.reset(group);
    prof_const_count[group] = 0;
    prof_objs[group].fill(prof_obj{});
    prof_objxref.reset(group);
}

void reset_profile_tables() {
    for (int g = 1; g <= max_profile_groups; ++g) reset_group(g);
    default_profile_lines.fill(std::string());
    default_profile_count = 0;
}

}  // namespace vyx
