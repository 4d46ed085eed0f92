#pragma once
// The SQL history entry of one statement. It travels with the statement:
// the caller that runs it holds it, hist_new_entry starts it, the statement
// pipeline (or the window that records the run itself) completes it and the
// history writer records it. No entry is shared between two statements, so
// a statement another window runs meanwhile never changes this one's.
//
// UI thread only.
#include <string>

#include "core/date_time.h"

namespace vyx {

struct sql_hist_entry {
    std::string key;  // decimal millisecond tick at the start; identifies the entry
    std::string sql;  // the statement, trimmed
    date_time run_time = zero_date();
    std::string result;
    std::string elapsed;
    std::string saved;      // a saved results file of the entry
    std::string query;      // the query file the statement came from
    std::string querytime;  // that file's time text
    std::string database;   // the connection's name
    std::string expl;       // the explain statement id
    std::string run_from;   // "SQL", "Query Builder", "Inline Edit", ...
};

}  // namespace vyx
