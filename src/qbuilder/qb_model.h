#pragma once
// The query model of one Build Query window: the query's tables with their
// correlation names and columns, the select list, the conditions, the joins
// and the table boxes' positions, with the options that shape its SQL. The
// parser (qb_parser.cpp) fills it from SQL text, the generator
// (qb_generator.cpp) writes it back; the joins (qb_joins.cpp) and the
// queryinfo line (qb_tabpos.cpp) work on it too.
//
// Each builder window owns one model; nothing of it is shared. Slots and
// list entries count from 1 (element 0 unused). Storage is sized from
// max_query_tables and cache_size when the model is made, and every
// addition checks its bound: a refused addition gives its limit message and
// leaves the model as it was.
//
// UI thread only (reads the connection table, talks through the host).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/select_columns.h"
#include "catalog/sysq_run.h"
#include "qbuilder/qb_options.h"
#include "sqltext/qb_records.h"
#include "sqltext/query_info.h"
#include "sqltext/udr_lines.h"

namespace vyx {

// The model's positions are ints; its arrays take a size_t index.
inline std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// One condition of WHERE or HAVING.
struct where_rec {
    std::string colval;   // the value; the whole condition for a free-text one
    std::string colval2;  // BETWEEN's upper bound
    std::string clause_id, parent_id;
    std::string andor;                // "AND" or "OR": the connector to the condition before
    std::int16_t tnum = 0, cnum = 0;  // 0: a free-text condition
    std::string cfunc;                // function template around the column
    std::string op;                   // "=", "LIKE", "CONTAINS", "STARTS WITH", "IN", ...
    std::int16_t indentlevel = 0;     // bracket depth while parsing; -1: to be removed
    std::int16_t lbrackets = 0, rbrackets = 0;
    bool having = false;
    bool opnot = false;
    bool joinflag = false;  // the parser's mark: the condition is a join pair
};

// One join between two tables of the query, up to ten column pairs.
struct qbjoin_rec {
    std::int16_t tnum1 = 0;  // 0: to be removed
    std::array<std::string, max_join_cols + 1> cols1;
    std::array<std::int16_t, max_join_cols + 1> cnums1{};
    std::int16_t tnum2 = 0;
    std::array<std::string, max_join_cols + 1> cols2;
    std::array<std::int16_t, max_join_cols + 1> cnums2{};
    std::int16_t npairs = 0;
    std::string jtype;    // "Inner", "Left", "Right", "Full"
    std::string jsource;  // "dbs", "qry", "def", "udr"
    std::array<std::string, max_join_cols + 1> ops, lfuncs, rfuncs;
    std::string udr_text, udr_tail;
};

// One box position from a query file.
struct tabpos_rec {
    std::int16_t left = 0, top = 0, height = 0, width = 0;
    bool given = false;
};

constexpr int max_where_conditions = 200;

class list_sink;

class query_model {
  public:
    // A model for connection dbnum, sized from max_query_tables (clamped to
    // 10..300; 30 when unset) and cache_size (500 when unset).
    explicit query_model(int dbnum);

    int dbnum;
    qb_options opt;
    sysq_ui ui;  // progress and Abort for catalog reads
    // The window that owns the model is rebuilding it from a statement: the
    // generator gives "" and the diagram draws no join lines until it ends.
    bool rebuilding = false;

    int max_tables() const { return max_tables_; }
    int max_columns() const { return max_cols_; }
    int max_joins() const { return max_tables_ + 10; }

    // Tables: slots 1..tabs_count handed out, tabs_count_actual in use.
    qb_tables tabs;
    qb_col_cells cols;
    std::int16_t tabs_count = 0;
    std::int16_t tabs_count_actual = 0;
    std::vector<std::int16_t> tabxref;  // the slots in use, in order
    std::vector<tabpos_rec> tabpos;
    std::int16_t new_tabnum = 0;  // the slot sql_addtable just filled

    col_exprs collist;
    int collist_count = 0;
    std::vector<where_rec> wherelist;
    int wherelist_count = 0;
    std::vector<qbjoin_rec> joinlist;
    int joinlist_count = 0;
    // Known relationships of each slot (foreign keys both ways), read once.
    std::vector<std::vector<join_entry>> fklist;

    // The statement: "S" select, "I" select into, "V" create view, "O"
    // another statement around the SELECT ($sql in wrapper).
    query_info qi;
    std::string stmt_type = "S";
    std::string into_table, view_name, wrapper;
    bool distinct = false;
    bool summary = false;
    bool view_collist = false;
    // A statement the parser could not read as a query, kept whole: the
    // generator gives it back as it stands.
    std::string verbatim;
    // What the last parse could not place or kept as text, one line each.
    std::vector<std::string> parse_notes;

    bool in_use(int t) const;
    const std::string& correl(int t) const;

    // Adds a table (or "(" SELECT ")" as a table expression) in the first
    // free slot: correlation names, columns from the catalog, the columns
    // into the select list when optsql_newcols. False (with "Limit of N
    // tables reached, table ignored") when the query is full.
    bool sql_addtable(const std::string& name);
    // Removes the table with its joins, conditions and select-list entries.
    void sql_delete_table(int tnum);
    // Appends column cnum of table tnum to the select list; false when full.
    bool addto_colexpressions(int tnum, int cnum);
    // The first slot whose table name equals name exactly; 0.
    int sql_tabnum(const std::string& name) const;
    // The first column of table tnum named name exactly; 0 when none.
    int sql_get_colnum(int tnum, const std::string& name) const;
    // The select-list entry an ORDER BY or GROUP BY item names (by number:
    // whatmatched 1; expression: 0; alias: 2); 0 when none.
    int sql_find_column_in_expression_list(const std::string& s, int& whatmatched) const;
    void sql_tab_xref();
    void sql_rebuild_collist();
    void sql_rebuild_wherelist();
    void sql_rebuild_joinlist();
    // Appends a condition; false (with "Limit of 200 Where clauses hit")
    // when the list is full.
    bool add_where(const where_rec& w);

    // Correlation names by the table-id options; see qb_model.cpp.
    std::string get_correlname(const std::string& table_name, int seq) const;
    // Every named table gets its correlation name anew (nothing changes
    // for a single table without one).
    void do_change_correl_options();
    // The box caption: table name, one blank, correlation name.
    std::string format_tabname(int tnum) const;
    // The prefix of table tnum's columns in the generated SQL.
    std::string sql_format_correlname(int tnum, int numtabs) const;
    // Column cnum of table tnum as the generated SQL names it, template applied.
    std::string sql_format_colname(int tnum, int cnum, const std::string& cfunc) const;
    const std::string& colname(int tnum, int cnum) const;
    // Puts table t's columns in alphabetic order (letter case ignored); only
    // before anything refers to them by number.
    void sort_columns(int t);

    // The flattened table list of the clause dialogs: per table its name
    // ("(" statement ")" for an expression), chr(1), correlation name,
    // chr(1), slot, chr(1).
    std::string flatten_tablist() const;
    // Fills an empty value list with the tables in use: the slot as the
    // value, the table name as the text; a list that holds items stays.
    void va_tab(list_sink& list) const;

    // Clears tables, lists and joins (the parser's first step).
    void clear();

  private:
    int max_tables_;
    int max_cols_;
    void load_columns();
    // The table's name without owner or database.
    std::string bare_of(const qb_table_rec& t) const;
};

}  // namespace vyx
