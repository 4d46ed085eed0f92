#pragma once
// The tables related to a displayed table: the foreign keys the database
// declares in both directions and the user-defined relationships of the
// connection's relationship file that touch the table, one level deep,
// without duplicates, up to a fixed capacity.
//
// UI thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "sqltext/udr_lines.h"

namespace vyx {

// One relationship as seen from the displayed table (the query builder's
// join list uses the same record).
struct join_entry {
    std::int16_t table_no = 0;
    std::array<std::string, max_join_cols + 1> from_cols;  // the displayed table's, 1 to 10
    std::string related_table;
    std::array<std::string, max_join_cols + 1> to_cols;
    std::int16_t num_cols = 0;
    std::string join_type;  // "Inner" or the relationship's own
    std::string source;     // "dbs" declared foreign key, "udr" user relationship
    std::array<std::string, max_join_cols + 1> col_ops;
    std::array<std::string, max_join_cols + 1> col_expr1, col_expr2;
    std::string join_name;
    bool to_parent = false;  // the related table is the referenced side
    std::string where_text;
};

inline void clear_join_entry(join_entry& e) {
    e = join_entry{};
}

// The entries an array of relationships holds: max_query_tables + 10.
int join_capacity();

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
