#pragma once
// Comments taken out of a script before it is split at ";" (the admin
// object window's scripts): "--" comments go with their line end, each
// "--vyx" directive line is ended with ";" so that it becomes a statement of
// its own, and on Oracle SQL*Plus "rem " lines go. Literals (PostgreSQL's
// dollar-quoted bodies included) and block comments are left as they are.
//
// UI thread only (reads the connection table).
#include <string>
#include <vector>

namespace vyx {

// The script without its comments; directive_count grows by one for each
// directive line whose function is PARMS, OUTPUT or USE.
std::string script_strip_comments(const std::string& text, int dbnum, int& directive_count);

// The statements of a script cut at each ";" in SQL text proper (not in a
// literal, a quoted identifier, a dollar-quoted body or a comment), each
// trimmed of white space; empty ones left out.
std::vector<std::string> split_script_statements(const std::string& text, int dbnum);

}  // namespace vyx
