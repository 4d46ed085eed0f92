#pragma once
// The CREATE TABLE of a load's new target table: one column per target
// column, named from tabcols or from the source, typed from the source
// column its load spec refers to (a table or query source through the
// catalog and the type lists, a file or sheet by a scan of its first rows),
// with unique names and the tablespace clause of the target DBMS.
//
// UI thread only.
#include <string>
#include <vector>

#include "catalog/sysq_run.h"
#include "core/status_text.h"
#include "loader/load_options.h"

namespace vyx {

// The CREATE TABLE text; "" when there is nothing to create; for a table or
// query source that cannot be described, "Error: unable to obtain
// information on load source" and the reason. A table or query source is
// described by the catalog following rules.
std::string gen_create(const load_options& options, const std::string& table_sql, int src_dbnum,
                       int target_dbnum, status_text* status, const catalog_rules& rules);

// Type texts (1-based) of the columns of the file or sheet the options name,
// from its first 1000 lines or 100 rows. err: "" or why the source could
// not be read (then the types are those of the lines read before).
std::vector<std::string> get_file_datatypes(const load_options& options, int target_dbnum,
                                            status_text* status, std::string& err);

}  // namespace vyx
