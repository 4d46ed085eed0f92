#pragma once
// Select lists with their tables' columns: loading the columns of a FROM
// entry through the column lookup, expanding "*" and "name.*" into the columns
// they stand for, and cutting a parsed SELECT into the text before its
// select list, its FROM part, its tail and its (expanded) select items.
// The query builder and the Data Display window own the arrays (see
// sqltext/qb_records.h).
//
// UI thread only.
#include <string>
#include <vector>

#include "catalog/sysq_run.h"
#include "sqltext/qb_records.h"
#include "sqltext/query_info.h"

namespace vyx {

using qb_tables = std::vector<qb_table_rec>;
using col_exprs = std::vector<col_expr_rec>;

// Loads the columns of table tnum (catalog, schema, name; or table_text,
// "(" subquery ")" for a subquery) into its cells; with reset_selection
// each column's in_select is cleared.
void load_table_columns(int dbnum, int tnum, const std::string& catalog, const std::string& schema,
                        const std::string& name, bool reset_selection, const sysq_ui& ui,
                        qb_tables& tables, qb_col_cells& cells, const std::string& table_text);

// Appends one expression per select item; "name.*" is expanded into the
// columns of the table of that correlation or table name.
void splitsql_collist(int dbnum, const sysq_ui& ui, const std::string& select_list, int table_count,
                      qb_tables& tables, qb_col_cells& cells, col_exprs& exprs, int& count);

// Loads the columns of every used table not loaded yet.
void splitsql_getallcols(int dbnum, const sysq_ui& ui, int table_count, qb_tables& tables,
                         qb_col_cells& cells, const std::string& default_schema);

// Loads the columns of one named table, trying fall-back schemas (and at
// last describing "select * from" the name); sets its full_name.
void splitsql_getallcols_onetab(int dbnum, int tnum, const sysq_ui& ui, qb_tables& tables,
                                qb_col_cells& cells, bool clear_marks,
                                const std::string& default_schema);

// Loads the columns of a subquery entry by describing it.
void splitsql_getcols_subquery(int dbnum, int tnum, const sysq_ui& ui, qb_tables& tables,
                               qb_col_cells& cells);

// Appends the table's columns as expressions (correlation name + "." +
// column, quoted where needed), or one "*" / "corr.*" when it has none.
void splitsql_expand_star(int dbnum, int tnum, qb_tables& tables, qb_col_cells& cells,
                          col_exprs& exprs, int& count);

// The statement of qi (filled by splitsql_queryinfo from the same text) in
// parts: head ("SELECT "), the FROM part (from the word FROM to WHERE,
// GROUP BY, HAVING or ORDER BY), the tail (from GROUP BY, HAVING or ORDER
// BY), and the select items with every "*" expanded (at most max_items
// when above 0).
void sql_splitup_into_parts(int dbnum, const query_info& qi, const sysq_ui& ui, std::string& head,
                            std::string& from_text, std::string& tail, int& count,
                            std::vector<std::string>& items, int max_items = 0);

}  // namespace vyx
