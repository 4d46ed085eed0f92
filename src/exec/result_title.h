#pragma once
// The names of result sets: the caption of the Data Display window that
// shows one and the caption of its button in the window bar.
//
// UI thread only (reads the connection table and the options).
#include <string>

#include "sqltext/query_info.h"

namespace vyx {

// What a result of no table and no query file is called.
inline constexpr const char* unnamed_result = "Results";

// The caption of result set set_no (1 for the first) of the parsed
// statement; short_name receives the button caption. Procedure calls are
// named by proc_title, statements with GROUP BY "Summary of ...", a
// one-table count(*) "Number of rows in ...", others by their first table,
// "Subselect" or "Table join".
std::string result_window_title(int dbnum, const query_info& qi, const std::string& proc_title,
                                int set_no, std::string& short_name);

// The result's name and short name: the query file's name when the
// statement came from one (query_name_from_file), else the title above.
std::string result_name(int dbnum, const query_info& qi, const std::string& queryname,
                        const std::string& proc_title, int set_no, std::string& short_name);

}  // namespace vyx
