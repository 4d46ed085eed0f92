#pragma once
// The explorer's runner of saved query files (Display Table, Export Data
// and the right grid's sample of a query favourite): the file's SELECT
// statements run in turn, the second and later ones landing in the result
// of the first. Looking at a file must never change the database or run
// the program's own actions, so only plain SELECT statements (not SELECT
// ... INTO) and the parameter directives run; the first other statement
// ends the file with non_select_refused.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "catalog/catalog_targets.h"
#include "exec/data_window.h"
#include "output/export_options.h"
#include "platform/grid_model.h"

namespace vyx {

class status_text;

inline const std::string non_select_refused = "SQL not run as contains a non-Select statement";

// A statement of a query file may run: a plain SELECT (a WITH whose parts
// all select), or a directive that only sets parameters (QUERYPARM,
// SETPARM, PARMS).
bool query_statement_allowed(int dbnum, const std::string& stmt, bool is_directive);

struct query_cont_call {
    platform::grid_model* grid = nullptr;  // the grid to fill; none: a Data Display window
    int dbnum = 0;
    std::string mode = "S";  // in/out: "S", "Y", "A" or "FP"
    std::string queryname;   // the file's full path
    std::string shortname;
    std::int32_t row_limit = 0;  // 30: a sample
    status_text* stat = nullptr;
    abort_button abort;
    bool showmsg = false;           // the refusal in a warning box too
    text_viewer* viewer = nullptr;  // receives the file's text
    // The caller's sequence the file's exports join; none: each stands alone.
    export_sequence* exports = nullptr;
    std::string result;    // out: the last run's message or the refusal
    int ran = 0;           // out: statements run
    bool refused = false;  // out
};

// Runs the file; returns the caption ("Sample contents of " or "Contents
// of " + shortname), the file's read error, or the last run's message.
std::string get_query_cont(query_cont_call& q);

}  // namespace vyx
