#include "exec/parm_lists.h"

#include <algorithm>

namespace vyx {

void resize_query_parms(int size) {
    size = std::max(size, 0);
    auto grow = [size](auto& list) { list.resize(static_cast<size_t>(size) + 1); };
    grow(parm_dlg_captions);
    grow(parm_dlg_values);
    grow(parm_dlg_kinds);
    grow(parm_dlg_selects);
    grow(parm_dlg_flags);
    grow(query_parm_values);
    grow(query_parm_nulls);
    grow(parm_dirs);
    grow(parm_types);
    grow(parm_given);
    parm_capacity = size;
}

void reset_parm_lists() {
    parm_capacity = parm_dlg_count = 0;
    parm_dlg_captions.clear();
    parm_dlg_values.clear();
    parm_dlg_kinds.clear();
    parm_dlg_selects.clear();
    parm_dlg_flags.clear();
    query_parm_values.clear();
    query_parm_nulls.clear();
    parm_dirs.clear();
    parm_types.clear();
    parm_given.clear();
    parms_dialog_answer.clear();
}

}  // namespace vyx
