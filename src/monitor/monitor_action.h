#pragma once
// The commands of the System Monitor's action buttons: an SQL statement, or
// a DB2 command when the template begins "db2 ". "<k>" stands for column k
// of the selected row and "<0>" for the answer to the button's prompt.
//
// The values never become template text: each placeholder is held apart
// while the template is expanded (once), then the value goes in escaped
// for where it stands: inside '...' with its quotes doubled, inside "..."
// with its double quotes doubled, elsewhere as a quoted literal. A DB2
// command refuses a value holding ";" or a line break.
//
// UI thread only.
#include <string>
#include <vector>

#include "core/status_text.h"

namespace vyx {

struct admobj;

struct mon_command {
    std::string text;   // the command as it runs ("db2 " removed)
    bool db2 = false;   // runs through the DB2 command line processor
    std::string error;  // why it cannot run; "" when it can
};

// row: the selected row's values, column 1 first. Parameters of obj get
// the row's values. answer: the prompt's answer for "<0>", or nullptr.
mon_command mon_build_command(int dbnum, admobj& obj, const std::string& tmpl,
                              const std::vector<std::string>& row, const std::string* answer);
// The prompt text: the template expanded, values shown as they are.
std::string mon_build_prompt(int dbnum, admobj& obj, const std::string& tmpl,
                             const std::vector<std::string>& row);
// The status line text of a command that ran.
inline constexpr char mon_command_ok[] = "Command run OK";

// Runs the command on the connection: an SQL statement through the admin
// runner (a result, such as that of a SELECT calling a function, is read
// and passed over), a DB2 command through the DB2 command line processor,
// waiting for it. Returns the status line text: "Command run OK" or the
// error.
std::string mon_run_command(int dbnum, const mon_command& cmd, status_text* status);
// The confirmation question: the entry's caption and the command as it runs.
std::string mon_confirm_text(const std::string& caption, const std::string& parm1,
                             const mon_command& cmd);

}  // namespace vyx
