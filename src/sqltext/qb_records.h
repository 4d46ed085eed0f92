#pragma once
// The records a SELECT is analysed into when the query builder rebuilds its
// model from SQL text, and when the Data Display window cuts the statement
// it shows into pieces: one record per FROM entry, a cell per column of
// each entry, and one column expression per select-list item. The caller
// owns the arrays; every array is 1-based (element 0 unused).
//
// Plain data; thread-safe.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sqltext/udr_lines.h"

namespace vyx {

// One FROM entry.
struct qb_table_rec {
    std::string corr_name;     // correlation name
    std::string table_sql;     // the entry as written, or "(" subquery ")"; "" when unused
    std::string table_name;    // the name used to look the table up (quotes as written)
    std::string bare_name;     // the table name alone
    std::string full_name;     // qualified, quoted where needed
    bool name_quoted = false;  // written quoted: no default schema or case folding
    std::int16_t col_count = 0;
    bool cols_loaded = false;
    // The query builder's own fields.
    std::string db_part;     // the database (catalog) part as written in FROM
    std::string from_name;   // the name written into FROM; the expression for one
    std::string expr_text;   // a table expression's SELECT without its parentheses
    std::int16_t dbnum = 0;  // the table's connection
    bool pks_fetched = false;
    bool fks_fetched = false;
    bool placed = false;  // the generator's mark: already written into FROM
    std::int32_t box_left = 0, box_top = 0;
    std::int16_t box_width = 0, box_height = 0;
};

// One column of one FROM entry.
struct qb_col_cell {
    std::string col_name;
    std::string col_type;  // type with length and scale, for display
    std::string remarks;
    bool is_pk = false;
    bool in_select = false;
};

// cells[table][column], both from 1.
using qb_col_cells = std::vector<std::vector<qb_col_cell>>;

// One select-list item.
struct col_expr_rec {
    std::string expr;         // the item's text
    std::int16_t tab_no = 0;  // table and column it is; 0 for an expression
    std::int16_t col_no = 0;
    std::string ref_text;  // the column function ("SUM(:)")
    std::string aux_text;  // the alias
    std::int16_t group_seq = 0;
    std::int16_t order_seq = 0;
    std::int16_t spare = 0;
    bool show = false;
    bool ascending = true;  // the ORDER BY direction when order_seq > 0
};

// Record initialisers: every text empty, every number and flag 0.
inline void init_qbtab_rec(qb_table_rec& r) {
    r = qb_table_rec{};
}
inline void init_qbcol_rec(qb_col_cell& c) {
    c = qb_col_cell{};
}
inline void init_colexpr_rec(col_expr_rec& e) {
    e = col_expr_rec{};
}
inline void init_join_rec(join_rec& j) {
    j = join_rec{};
}
// Every record of a join array from 1 to its end.
inline void init_join_array(std::vector<join_rec>& joins) {
    for (size_t i = 1; i < joins.size(); ++i) init_join_rec(joins[i]);
}

// A rectangle as the window system reports it.
struct rect32 {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
inline void clear_rect(rect32& r) {
    r = rect32{};
}

// The cell of column col of table tab, grown to fit.
qb_col_cell& qb_cell(qb_col_cells& cells, int tab, int col);

}  // namespace vyx
