#include "exec/parm_lists.h"

#include <algorithm>

#include "core/startup.h"
#include "core/text_basics.h"

namespace vyx {

void resize_query_parms(int size) {
    size = std::max(size, 0);
    auto grow = [size](auto& list) { list.resize(static_cast<size_t>(size) + 1); };
    grow(query_parm_values);
    grow(query_parm_nulls);
    grow(parm_dirs);
    grow(parm_types);
    grow(parm_given);
    grow(query_parm_files);
    parm_capacity = size;
}

void preset_file_parm(int n, const std::string& path) {
    if (n < 1) return;
    if (n > parm_capacity) resize_query_parms(n + 10);
    if (!parms_preset) {
        for (int k = 1; k <= parm_capacity; ++k) {
            const auto i = static_cast<std::size_t>(k);
            parm_given[i] = 0;
            parm_dirs[i] = parm_dir::in;
            parm_types[i].clear();
            query_parm_files[i] = 0;
        }
        parms_preset = true;
    }
    const auto i = static_cast<std::size_t>(n);
    query_parm_values[i] = path;
    query_parm_nulls[i] = 0;
    query_parm_files[i] = 1;
    parm_given[i] = -1;
}

bool typed_parm_is_null(const std::string& value) {
    return iequals(value, "NULL") || iequals(value, "(null)");
}

void set_typed_parm_value(int n, const std::string& value) {
    const auto i = static_cast<std::size_t>(n);
    query_parm_values[i] = value;
    query_parm_nulls[i] = typed_parm_is_null(value) ? 1 : 0;
}

void clear_parm_file_marks() {
    std::fill(query_parm_files.begin(), query_parm_files.end(), 0);
}

void reset_parm_lists() {
    parm_capacity = 0;
    query_parm_values.clear();
    query_parm_nulls.clear();
    parm_dirs.clear();
    parm_types.clear();
    parm_given.clear();
    query_parm_files.clear();
}

}  // namespace vyx
