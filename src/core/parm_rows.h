#pragma once
// The rows of a statement's "?" markers as the Enter Query Parameters
// dialog shows them and a query file's header keeps them.
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

// One row, for one marker: the description beside it, the value entered,
// the type text ("pwd" masks the entry), the column size, and a picker (a
// query whose rows or a list whose items offer values, or DATE, TIME,
// TIMESTAMP).
struct parm_row {
    std::string caption;
    std::string value;
    std::string kind;
    std::string select;
    std::int32_t size = 0;
};

// The rows of a statement's markers: element 0 for marker 1.
using parm_rows = std::vector<parm_row>;

}  // namespace vyx
