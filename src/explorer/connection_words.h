#pragma once
// The settings of a connection as the Database Properties window shows
// them: each attribute of the driver's output connection string on a line
// of its own, under the name a user writes in a connection string.
#include <string>

namespace vyx {

// The attributes of conn_str ("a=1;b=2") one a line (CR LF between), with
// psqlODBC's two-character names written out ("A7=100" gives "Fetch=100")
// and its packed switches ("CX=") as one line each. Other drivers' names
// stay as they are. Masks nothing: the caller masks the password.
std::string connection_settings_in_words(const std::string& conn_str);

}  // namespace vyx
