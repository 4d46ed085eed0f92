#pragma once
// An Extended Get Values request, as the dialog hands it back to
// get_vals_ext (exec/get_vals.h).
#include <string>

namespace vyx {

// The connection (0: none), the table as SQL text, the column, the WHERE
// the condition made (or the user typed), the condition's values and opt:
// 0 all values, 1 starts with, 2 contains, 3 is between, 4 is greater than.
struct vals_request {
    int dbnum = 0;
    std::string table, column, where, value1, value2;
    int opt = 0;
};

}  // namespace vyx
