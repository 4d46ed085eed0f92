#pragma once
// How the pivot reads the numbers it is given as text: slot bounds from the
// options or a spec file, and pivot values written into SQL.
//
// Pure functions; any thread.
#include <string>

namespace vyx {

// A bound as a number: the whole text when it is a number ("," groups
// thousands), else its leading number (0 when there is none).
double plain_number(const std::string& text);

// True when the text may stand bare in SQL as a number: an optional sign,
// digits with at most one decimal point, an optional exponent.
bool is_sql_number(const std::string& text);

}  // namespace vyx
