#pragma once
// Explorer displays of a table's keys, indexes and a procedure's
// parameters, each read fresh from the catalog (no cache) into the grid
// whose columns the system query set up. Each returns "" or why its read
// failed.
//
// UI thread only.
#include <string>

#include "core/naming_rules.h"
#include "platform/grid_model.h"

namespace vyx {

// The row-identifying columns: one per row in column 1.
std::string get_odbc_pk(const naming_rules& names, int dbnum, platform::grid_model& grid,
                        std::string schema, std::string table, const std::string& catalog);

// Foreign keys. Direction "D": the dependent tables, each
// row the child's schema (after five blanks), the child, the parent's key
// columns and the child's key columns; any other direction: the parent
// tables the same way round. With more than 4, 5, 6 grid columns also the
// key name, the delete rule and the update rule. Lists of columns are the
// names each after one blank.
std::string get_odbc_fk(const naming_rules& names, int dbnum, platform::grid_model& grid,
                        std::string schema, std::string table, const std::string& direction);

// Indexes: schema (qualifier), name, "Y"/"N" unique, columns.
std::string get_odbc_index(int dbnum, platform::grid_model& grid, std::string schema,
                           std::string table);

// Procedure parameters: name, kind ("UNKNOWN", "IN", "INOUT", "RESULT",
// "OUT", "RC" for 0 to 5, else "? (" + code + ")"), type, "Y"/"N" mark.
std::string get_odbc_procparm(int dbnum, platform::grid_model& grid, const std::string& schema,
                              const std::string& proc, const std::string& catalog);

}  // namespace vyx
