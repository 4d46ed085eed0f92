#pragma once
// What a directive hands back to the statements after it.
#include <optional>
#include <string>

#include "exec/parm_lists.h"
#include "exec/statement_answers.h"
#include "output/export_options.h"

namespace vyx {

class data_window;

struct directive_outcome {
    // in: the presets the caller holds for its next statement, which a
    // PARMS directive adds to (null: the directive's presets are kept for
    // no statement).
    statement_parm_values* parm_presets = nullptr;
    // in: the answers of the caller's statements ($result(n), $parm(n)),
    // which an INCLUDE's script takes and gives back (null: none).
    statement_answers* answers = nullptr;
    // in: the Data Display window that showed the caller's last result,
    // whose window-bar button a RENAMEBUTT names (null: none yet).
    data_window* result_window = nullptr;
    // OUTPUT and EXPORT that set up an export: the options the caller's
    // next results export with.
    std::optional<export_options> export_set_up;
    // INCLUDE: the script file (checked, its path resolved) the caller runs
    // after the directive; empty for none.
    std::string include_file;
    // LAYOUT: the grid layout file (its path resolved) the caller's next
    // result window applies; "" when the directive cleared it. Untouched
    // when the line was no LAYOUT.
    std::optional<std::string> layout_file;
};

}  // namespace vyx
