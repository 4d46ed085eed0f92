#pragma once
// The edits the Build Query window makes to its query model: ORDER BY and
// GROUP BY numbering by clicks, removal of select-list entries, row moves
// of the select list and of the conditions (by the grids' row keys), the
// AND/OR and bracket clicks of the conditions, the column pairs of the
// Modify Join dialog with Auto Join, related tables, the diagram's join
// line hit test and the Query Assistant's texts and sizes. The window calls
// these and redraws; none of them regenerates the SQL.
//
// UI thread only (reads the catalog, talks through the host).
#include <string>
#include <utility>
#include <vector>

#include "core/status_text.h"

namespace vyx {

class query_model;
struct qbjoin_rec;

// ---- Select list ----

enum class seq_kind { order_by, group_by };

// Lowers by one every ORDER BY (GROUP BY) position above n; nothing for n <= 0.
void cols_decrease_seq(query_model& m, seq_kind k, int n);
// Marks entry n removed (the caller runs sql_rebuild_collist): its column
// leaves the query and the positions above its own close the gap.
void cols_remove(query_model& m, int n);
// Removes every entry of table t and clears its columns' marks.
void sql_colselnone(query_model& m, int t);
// Appends every column of table t not yet in the select list (silently
// stops when the list is full).
void colselall(query_model& m, int t);
// Takes column c of table t out of the select list (every entry on it).
void set_col_exclude(query_model& m, int t, int c);

// A mouse click on the Order By (Group By) cell of entry n: left numbers the
// entry last or swaps it with the next position, right lowers it or takes
// it out. True when an entry changed.
bool seq_click(query_model& m, int n, seq_kind k, bool left);
// The Delete key on the cell: the entry leaves the ORDER BY (GROUP BY) and
// the positions above close the gap. True when it was in it.
bool seq_delete(query_model& m, int n, seq_kind k);
// Asc/Desc of a sorted entry switched; false for an unsorted one.
bool toggle_asc(query_model& m, int n);
// An Order By text typed into the grid: "" none, "2_" descending 2, "3+"
// or "3" ascending 3.
void parse_order_text(const std::string& text, int& seq, bool& ascending);

// The select list in a new order: order[i] is the entry number that now
// stands at position i + 1 (a grid's row keys after a row drag). Numbers
// that are missing keep their entries after the others.
void reorder_collist(query_model& m, const std::vector<int>& order);
// The same for the conditions (WHERE and HAVING alike, by clause number).
void reorder_wherelist(query_model& m, const std::vector<int>& order);

// ---- Conditions ----

// Condition n's connector switched between AND and OR; false for the first
// condition or another text.
bool toggle_andor(query_model& m, int n);
// One more (increase) or one less opening (open) or closing bracket; a
// decrease below none is refused (false).
bool change_brackets(query_model& m, int n, bool open, bool increase);

// ---- Joins ----

// One row of the Modify Join dialog's grid.
struct join_pair_row {
    std::string col1, col2;
    int cnum1 = 0, cnum2 = 0;
    std::string op, lfunc, rfunc;
};

inline const std::string join_pair_limit_msg = "A join can hold at most 10 column pairs";

// Copies the complete rows (both column names given) into j as its pairs
// ("=" for an empty operator). More than ten complete rows are refused:
// the limit message is returned and j keeps its pairs. "" on success.
std::string set_join_pairs(qbjoin_rec& j, const std::vector<join_pair_row>& rows);

// Auto Join: the pairs of from-column and to-column positions (1-based)
// whose names are equal (letter case counts), in from-column order, the
// first equal to-column each, at most ten.
std::vector<std::pair<int, int>> auto_join_pairs(const std::vector<std::string>& from,
                                                 const std::vector<std::string>& to);

// Adds every table related to table t by its foreign keys and remembered
// joins, with the join, up to the table limit; the slots added, in order.
// Says "Select a table first ..." for no table and "Did not find any
// tables related to ..." when there is none.
std::vector<int> add_related_tables(query_model& m, int t, status_text* stat);
// Joins table slot t to another table of the query by the first
// relationship known between them (a foreign key or a remembered
// relationship) that the query does not join yet; false when there is none.
bool join_by_known_relationship(query_model& m, int t, status_text* stat);

// ---- Table expressions ----

// The prompt New Table Expression starts from.
extern const std::string table_expression_prompt;
// Adds the SELECT text as a table expression when describing it gives
// columns: "" then (the slot in m.new_tabnum); otherwise the message
// "Your SQL is not valid. Table Expression will not be added" with the
// statement's error, and the model is unchanged.
std::string add_table_expression(query_model& m, const std::string& text);
// Table t's expression replaced by text when that gives columns ("");
// otherwise the warning "Warning: Expression not changed as is not valid"
// with the error, and the old expression with its columns stays.
std::string edit_table_expression(query_model& m, int t, const std::string& text);
// The expression of table t without its parentheses; "" for a table.
std::string table_expression_text(const query_model& m, int t);

// Marks the key columns of every table whose key was not read yet.
void sql_getpks(query_model& m);

// ---- Diagram and Query Assistant ----

// True when (x, y) lies less than 100 from the segment (x1, y1)-(x2, y2);
// all values twips.
bool near_segment(double x1, double y1, double x2, double y2, double x, double y);

// The Query Assistant's advice for the diagram, by the state of the query.
struct diagram_tip_text {
    std::string text;
    int lines = 1;
    std::string owner;
    int width = 50;  // 100s of twips
};
diagram_tip_text diagram_tip(const query_model& m);

// The Query Assistant's description of column c of table t: the table,
// the column with its type and remarks (one line, at most 50 characters),
// where it stands in the select list with its name, function, order and
// group positions, and its first condition. Lines end in "\n".
diagram_tip_text column_helper(const query_model& m, int t, int c);

// The Query Assistant's check of a summary query: "SUMMARY query syntax is
// OK", or the rule with the count of entries that break it. Empty text for
// a query without tables.
diagram_tip_text summary_tip(const query_model& m);

// The tip window's size in twips for a width in 100s of twips and a count
// of lines, each side limited to what a window can take (32767).
struct tip_size {
    int width = 0, height = 0;
};
tip_size query_tip_size(int width, int lines);

// The status text of column c of table t: name, type and description,
// joined by sep.
std::string set_col_msg(const query_model& m, int t, int c, const std::string& sep = " ");
// The hint of a cell of the columns grid (grid column col, row row > 0)
// whose row stands for select-list entry entry; ordered and grouped: the
// row's "Order By" and "Group By" cells are not empty.
std::string get_cols_msg(const query_model& m, int col, int row, int entry, bool ordered,
                         bool grouped);
// The hint of a cell of the conditions grid.
std::string get_where_msg(int col, int row);

}  // namespace vyx
