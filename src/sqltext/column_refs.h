#pragma once
// Column references in select-list items: which column of which FROM
// entry an expression names (as written, qualified by a correlation or
// table name, quoted or not), what function surrounds it and what alias
// the item carries. The query builder rebuilds its model with these; the
// catalog layer loads the columns of the entries first (select_columns.h).
//
// UI thread only (reads the connection table; reports through the host).
#include <cstdint>
#include <string>
#include <vector>

#include "sqltext/qb_records.h"

namespace vyx {

// Finds in expr (upper: expr in upper case) the first reference to a
// column of the tables 1..table_count (tables first, then columns, in
// order; an unqualified name two tables share goes to the lower table).
// On a match: tnum and cnum, and cfunc the expression with the reference
// replaced by ":" ("" when that is all). False when none is found.
bool sql_get_column_in_string(int dbnum, const std::string& expr, const std::string& upper,
                              std::int16_t& tnum, std::int16_t& cnum, std::string& cfunc,
                              int table_count, const std::vector<qb_table_rec>& tables,
                              const qb_col_cells& cells);

// Analyses one select-list (or GROUP BY, ORDER BY) item: its alias (after
// AS, before "=", or a last word after a function), the column it names
// (marked in_select) and the function around it. The item loses its alias.
void sql_analyse_colitem(int dbnum, std::string& item, std::int16_t& tnum, std::int16_t& cnum,
                         std::string& cfunc, std::string& alias, int table_count,
                         const std::vector<qb_table_rec>& tables, qb_col_cells& cells);

// Runs sql_analyse_colitem over expressions 1..item_count that have no
// table number and no function yet.
void sql_analyse_collist(int dbnum, int table_count, const std::vector<qb_table_rec>& tables,
                         qb_col_cells& cells, std::vector<col_expr_rec>& exprs, int item_count);

// A type name with a leading SIGNED or UNSIGNED moved behind it
// ("UNSIGNED INT" gives "INT UNSIGNED"); other names unchanged.
std::string move_sign_word(const std::string& type_name);

}  // namespace vyx
