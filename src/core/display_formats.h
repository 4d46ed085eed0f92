#pragma once
// Display forms of file times and catalog values, and the object types
// treated like tables.
//
// UI thread only.
#include <string>

#include "core/date_time.h"

namespace vyx {

// "hh:nn (Today)" for a time today, else "hh:nn (dd mmm yy)".
std::string format_file_time(date_time t);

// A catalog value in the display form the profile names:
//   "ifbit(mask,set text,not set text)" (any case): the set text when every
//     bit of mask is set in the value (a whole number), else the other;
//   "fmt80..." (any case): the value in lines of 80 characters;
//   any other word: the admin engine's format of that name.
std::string format_col_value(int dbnum, const std::string& value, const std::string& format);

// True for the object types offered row display and table actions: "T",
// "V", "S", "Z", "J", "K", "C", "SN", "ST" and "NN" (exact).
bool is_table_like(const std::string& code);

}  // namespace vyx
