#pragma once
// The rules of the User-Defined Parameters window: its rows (name and
// value as the user edits them, each row remembering the parameter it was
// loaded from), the check of the rows, and OK's rebuild of user_parms, the
// parameters file and the settings.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

// One row of the window.
struct user_parm_row {
    std::string name;
    std::string value;
    // The entry of user_parms the row was loaded from (0: a new row).
    int source = 0;
};

// A row for each parameter of user_parms.
std::vector<user_parm_row> user_parm_rows();

// "" when the rows can be kept; else why not: an empty or repeated name,
// or a value with a line break (the file holds one parameter a line).
std::string refuse_user_parm_rows(const std::vector<user_parm_row>& rows);

// OK: user_parms from the rows (a row whose name did not change keeps its
// parameter's description, password mark and picker), the parameters file
// written, parms_on and parm_char with their settings. "" when done, else
// the refusal or the write failure, and nothing is changed.
std::string save_user_parm_rows(const std::vector<user_parm_row>& rows, bool enabled,
                                const std::string& indicator);

}  // namespace vyx
