#pragma once
// How the recent query files and tables are offered in the SQL window's
// menus and toolbar drop-downs.
//
// Pure functions; any thread.
#include <string>

namespace vyx {

// A query file's name as listed: inside the query folder (compared without
// regard to case) the part after the folder, with "../" in front when it is
// in a subfolder, without a final ".sql" (any case); elsewhere the whole
// path unchanged.
std::string recent_query_name(const std::string& path, const std::string& folder);

// The menu caption of entry n (1 to 10): "&" + n + ". " + name, and
// "1&0. " + name for the tenth.
std::string recent_menu_caption(int n, const std::string& name);

}  // namespace vyx
