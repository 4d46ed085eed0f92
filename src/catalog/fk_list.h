#pragma once
// The foreign-key list: the keys of a table, towards its parents or from
// its dependents, merged into one record per key (up to 10 column pairs)
// in a list of the caller's; and the profile road that fills a list from
// the profile's foreign-key query.
//
// UI thread only.
#include <string>
#include <vector>

#include "catalog/catalog_state.h"

namespace vyx {

// Adds one column pair of a key to list: to the record of the same key
// (same parent and child catalog, schema and table, same key name), else
// to a new record when the list has room (else a warning, nothing added).
// A pair the record already holds is not added again.
void fk_list_add(int dbnum, const fk_rec& rec, std::vector<fk_rec>& list, const std::string& pk_col,
                 const std::string& fk_col);

// Runs the profile's foreign-key query queryno (its two parameters the
// schema and the table) and adds its rows to the slot: direction "D" lists
// the table's dependents, any other its parents. Does not empty the list.
// Returns false when the query failed. outcome receives the query's outcome
// text: "" or why it failed ("Query failed with: ..."), or "Query returned
// no data".
bool get_FK_system(int dbnum, int group, std::vector<fk_rec>& list, const std::string& schema,
                   const std::string& table, const std::string& direction, int queryno,
                   std::string& outcome);

}  // namespace vyx
