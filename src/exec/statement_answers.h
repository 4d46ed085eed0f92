#pragma once
// What a script's statements answered, for the directives after them to
// read: the last row a statement fetched ($result(n)) and the values the
// last call that returned parameters gave back ($parm(n)).
//
// A holder belongs to whoever runs the statements and reads the answers (a
// batch run, a SQL window, the Run window's script) and travels in the
// statement's call (sql_call::answers) and in a directive's
// (directive_outcome::answers). The program's own statements and the
// statements of other windows carry none, so they never change what a
// script reads.
#include <cstddef>
#include <string>
#include <vector>

#include "odbc/parameters.h"

namespace vyx {

struct statement_answers {
    // The values of the last row of the last result a statement of the
    // holder's fetched, 1 to its column count (element 0 unused), NULL as
    // the fetch's null text; empty when that result had no row.
    std::vector<std::string> last_row;
    // The values the last call that returned parameters gave back, 1 to its
    // parameter count (element 0 unused).
    std::vector<std::string> returned_parms;

    // Keeps the values of parms as the ones the last call returned.
    void keep_returned(const parm_list& parms) {
        returned_parms.assign(parms.size(), std::string());
        for (std::size_t i = 1; i < parms.size(); ++i) returned_parms[i] = parms[i].value;
    }
};

}  // namespace vyx
