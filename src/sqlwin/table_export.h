#pragma once
// The Export data to Table dialog's engine: the target table it proposes
// and the load options it sets before running the Data Loader with a
// query as the source.
//
// UI thread only (reads the connection table).
#include <string>

#include "loader/load_options.h"

namespace vyx {

// What the dialog holds.
struct table_export_choice {
    int dbnum = 0;           // the source connection
    std::string sql;         // the statement whose rows are loaded
    std::string target_dbs;  // "in Database": the target connection's name
    std::string table;       // the target table
    std::string tablespace;
    bool create = true, drop = false, del = false, review = false;
};

// query_table + "_new", or "newtable" without a query table.
std::string export_table_default(const std::string& query_table);

// last after load_defaults, then the target, the query source and the four
// choices.
load_options table_export_options(const table_export_choice& c, const load_options& last);

}  // namespace vyx
