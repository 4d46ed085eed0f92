#pragma once
// The tables related to a displayed table: the foreign keys the database
// declares in both directions and the user-defined relationships of the
// connection's relationship file that touch the table, one level deep,
// without duplicates, up to a fixed capacity.
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "sqltext/udr_lines.h"

namespace vyx {

// The entries an array of relationships holds: max_query_tables + 10.
int relationship_capacity();

// Fills entries (1-based) and count: with redo, the user relationships (and
// all after the first of them) are read again and the foreign keys kept;
// without, the list starts from the declared foreign keys (unless
// related-table information comes from user relationships only).
void get_all_joins(int dbnum, const std::string& table_name, bool redo, std::int16_t& count,
                   std::vector<join_entry>& entries, status_text* stat);

// A new list of the declared foreign keys: first the dependent tables, then
// the parent tables.
void data_getfks(int dbnum, const std::string& table_name, std::int16_t& count,
                 std::vector<join_entry>& entries, status_text* stat);

// Appends the entry unless the list holds one to the same table over the
// same column pairs (the first wins), or the list is full (then silently).
void do_add_join(const join_entry& entry, std::int16_t& count, std::vector<join_entry>& entries);

}  // namespace vyx
