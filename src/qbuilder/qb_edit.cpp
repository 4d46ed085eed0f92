/*
 * Changes the in-memory query model on behalf of the query builder: the select list with its sort
 * and group positions, the conditions, the joins and the table expressions. It also builds the
 * hint texts that describe the model's state. The model's lists and its table and column numbers
 * count from 1, so 0 can stand for "none" in positions and lookups. Taking out a select-list entry
 * goes in two steps: it is first marked with tab_no -1, and sql_rebuild_collist is called once the
 * marking is done. Functions returning bool report whether they changed or joined something, while
 * those that check their input return a message that is empty when there is no complaint.
 */
#include "qbuilder/qb_edit.h"

#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/name_schema.h"
#include "catalog/primary_key.h"
#include "catalog/select_columns.h"
#include "connect/odbc_conn.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/names.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_joins.h"
#include "qbuilder/qb_lists.h"
#include "qbuilder/qb_model.h"

namespace vyx {

namespace {

// Returns a reference, so callers read and write the position through it and the same code serves
// both sorting and grouping. 0 means the entry has no position.
std::int16_t& seq_of(col_expr_rec& x, seq_kind k) {
    return k == seq_kind::order_by ? x.order_seq : x.group_seq;
}

// Entry 0 is refused because slot 0 of the list is only a filler that keeps the numbering from 1.
bool valid_entry(const query_model& m, int n) {
    return n >= 1 && n <= m.collist_count;
}

// The leading number of a text (12ab gives 12, ab gives 0).
int leading_number(const std::string& s) {
    // strtol stops at the first character that does not fit and gives 0 when there is no number at
    // all, so other text counts as "no position".
    return static_cast<int>(std::strtol(trim(s).c_str(), nullptr, 10));
}

// Puts the entries named in order first and the rest after them in their old sequence. With count
// 4 and order {3, 1, 3, 9} the result is 3, 1, 2, 4. Each entry from 1 to count comes out exactly
// once, so the caller's count stays right.
template <typename Rec>
void reorder(std::vector<Rec>& list, int count, const std::vector<int>& order) {
    // Starts with one blank record for slot 0, so the first entry pushed lands at 1.
    std::vector<Rec> out(1);
    std::vector<bool> taken(at(count) + 1, false);
    for (int n : order) {
        // Numbers outside the list and repeats are passed over; a repeat would put the same entry
        // in twice.
        if (n < 1 || n > count || taken[at(n)]) continue;
        taken[at(n)] = true;
        out.push_back(list[at(n)]);
    }
    // Entries that order leaves out are appended rather than lost.
    for (int n = 1; n <= count; ++n)
        if (!taken[at(n)]) out.push_back(list[at(n)]);
    list = std::move(out);
}

}  // namespace

// ---- Select list ----

void cols_decrease_seq(query_model& m, seq_kind k, int n) {
    // An entry without a position leaves no gap. Going on with n = 0 would lower every position in
    // the list by one.
    if (n <= 0) return;
    for (int i = 1; i <= m.collist_count; ++i) {
        std::int16_t& s = seq_of(m.collist[at(i)], k);
        // Only positions above n move: 1, 2, 3, 4 with n = 2 becomes 1, 2, 2, 3. The entry that
        // held n keeps its number, so the caller must clear it or have marked the entry as
        // removed.
        if (s > n) --s;
    }
}

// Marks the entry as removed, clears the column's selected flag and closes the gaps it leaves in
// both sequences. The list keeps its length, so entry numbers stay valid while a caller loops; the
// caller runs sql_rebuild_collist afterwards.
void cols_remove(query_model& m, int n) {
    if (!valid_entry(m, n)) return;
    col_expr_rec& x = m.collist[at(n)];
    // Removing a marked entry again would lower the positions of the others a second time.
    if (x.tab_no == -1) return;
    const int t = x.tab_no, c = x.col_no;
    const int order = x.order_seq, group = x.group_seq;
    x.tab_no = -1;
    // An entry without both a table and a column number has no cell to clear.
    if (t > 0 && c > 0) qb_cell(m.cols, t, c).in_select = false;
    cols_decrease_seq(m, seq_kind::order_by, order);
    cols_decrease_seq(m, seq_kind::group_by, group);
}

// Marks all entries of table t and clears its flags first, then rebuilds the list once instead of
// after each column.
void sql_colselnone(query_model& m, int t) {
    if (!m.in_use(t)) return;
    for (int i = 1; i <= m.collist_count; ++i)
        if (m.collist[at(i)].tab_no == t) m.collist[at(i)].tab_no = -1;
    for (int c = 1; c <= m.tabs[at(t)].col_count; ++c) qb_cell(m.cols, t, c).in_select = false;
    m.sql_rebuild_collist();
}

void colselall(query_model& m, int t) {
    if (!m.in_use(t)) return;
    for (int c = 1; c <= m.tabs[at(t)].col_count; ++c) {
        // Columns already in the query are skipped, so none gets a second entry.
        if (qb_cell(m.cols, t, c).in_select) continue;
        // The first refusal ends the loop; columns added before it stay in.
        if (!m.addto_colexpressions(t, c)) break;
    }
}

void set_col_exclude(query_model& m, int t, int c) {
    for (int i = 1; i <= m.collist_count; ++i) {
        const col_expr_rec& x = m.collist[at(i)];
        // The loop does not stop at a match, since the same column may have several entries.
        // Marking one does not shift the others, so i stays good.
        if (x.tab_no == t && x.col_no == c) cols_remove(m, i);
    }
    // The flag is cleared here even when no entry matched.
    if (m.in_use(t)) qb_cell(m.cols, t, c).in_select = false;
    m.sql_rebuild_collist();
}

// With A, B, C at 1, 2, 3: a left click on A swaps it with B, a right click on C swaps it with B,
// and a right click on A takes it out and leaves B at 1 and C at 2. A left click on an entry
// without a position puts it last. Returns false when nothing changed.
bool seq_click(query_model& m, int n, seq_kind k, bool left) {
    if (!valid_entry(m, n)) return false;
    col_expr_rec& x = m.collist[at(n)];
    const int f = seq_of(x, k);
    // The entry holding position v, other than this one; 0 when none.
    auto holder = [&](int v) {
        for (int i = 1; i <= m.collist_count; ++i)
            if (i != n && seq_of(m.collist[at(i)], k) == v) return i;
        return 0;
    };
    if (left && f == 0) {
        int high = 0;
        for (int i = 1; i <= m.collist_count; ++i)
            high = std::max<int>(high, seq_of(m.collist[at(i)], k));
        // The new entry goes after the highest position in use, or to 1 when there is none.
        seq_of(x, k) = static_cast<std::int16_t>(high + 1);
        if (k == seq_kind::order_by) x.ascending = true;
        return true;
    }
    if (left) {
        const int other = holder(f + 1);
        // Nothing stands at the next position, so the entry is left where it is.
        if (!other) return false;
        seq_of(m.collist[at(other)], k) = static_cast<std::int16_t>(f);
        seq_of(x, k) = static_cast<std::int16_t>(f + 1);
        return true;
    }
    if (f == 0) return false;
    if (f == 1) {
        seq_of(x, k) = 0;
        // The entry itself is already 0 and is passed over; the others close up, so 2 and 3 become
        // 1 and 2.
        for (int i = 1; i <= m.collist_count; ++i) {
            std::int16_t& s = seq_of(m.collist[at(i)], k);
            if (s > 0) --s;
        }
        return true;
    }
    // When the position below is vacant, a sort entry stays put while a group entry moves into it:
    // group position 3 with nothing at 2 becomes 2.
    const int other = holder(f - 1);
    if (other)
        seq_of(m.collist[at(other)], k) = static_cast<std::int16_t>(f);
    else if (k == seq_kind::order_by)
        return false;
    seq_of(x, k) = static_cast<std::int16_t>(f - 1);
    return true;
}

bool seq_delete(query_model& m, int n, seq_kind k) {
    if (!valid_entry(m, n)) return false;
    const int s = seq_of(m.collist[at(n)], k);
    if (s <= 0) return false;
    // Runs before the entry is cleared, with s kept aside. Deleting the second of 1, 2, 3 gives 1,
    // 0, 2.
    cols_decrease_seq(m, k, s);
    seq_of(m.collist[at(n)], k) = 0;
    return true;
}

bool toggle_asc(query_model& m, int n) {
    // A direction can only be flipped on an entry that takes part in the sort.
    if (!valid_entry(m, n) || m.collist[at(n)].order_seq <= 0) return false;
    m.collist[at(n)].ascending = !m.collist[at(n)].ascending;
    return true;
}

// Reads "2+" as position 2 ascending, "2_" as 2 descending and a plain "2" as 2 ascending. Blank
// text gives position 0 and leaves ascending as the caller had it.
void parse_order_text(const std::string& text, int& seq, bool& ascending) {
    const std::string t = trim(text);
    seq = 0;
    if (t.empty()) return;
    const char last = t.back();
    if (last == '+' || last == '_') {
        seq = leading_number(t.substr(0, t.size() - 1));
        ascending = last == '+';
    } else {
        seq = leading_number(t);
        ascending = true;
    }
}

// The order vector holds the old entry numbers in their new sequence.
void reorder_collist(query_model& m, const std::vector<int>& order) {
    reorder(m.collist, m.collist_count, order);
}

// Whole records move, so each condition takes its AND or OR and its bracket counts along.
void reorder_wherelist(query_model& m, const std::vector<int>& order) {
    reorder(m.wherelist, m.wherelist_count, order);
}

// ---- Conditions ----

bool toggle_andor(query_model& m, int n) {
    // The first condition has nothing before it to be linked to, so entry 1 is refused.
    if (n < 2 || n > m.wherelist_count) return false;
    std::string& a = m.wherelist[at(n)].andor;
    // Case and surrounding blanks do not matter: " and " becomes "OR". Text that is neither word
    // is left alone.
    const std::string up = to_upper(trim(a));
    if (up == "AND")
        a = "OR";
    else if (up == "OR")
        a = "AND";
    else
        return false;
    return true;
}

// Changes one side of one condition by one bracket. Whether opening and closing brackets balance
// over the list is not checked here.
bool change_brackets(query_model& m, int n, bool open, bool increase) {
    if (n < 1 || n > m.wherelist_count) return false;
    where_rec& w = m.wherelist[at(n)];
    std::int16_t& b = open ? w.lbrackets : w.rbrackets;
    // Keeps the count from going below zero.
    if (!increase && b <= 0) return false;
    b = static_cast<std::int16_t>(b + (increase ? 1 : -1));
    return true;
}

// ---- Joins ----

std::string set_join_pairs(qbjoin_rec& j, const std::vector<join_pair_row>& rows) {
    // Replaces all column pairs of the join with the rows that name a column on both sides.
    // Half-filled rows are dropped and the rest close up: with rows 1 and 3 complete, row 3
    // becomes pair 2.
    std::vector<const join_pair_row*> complete;
    for (const join_pair_row& r : rows)
        if (!r.col1.empty() && !r.col2.empty()) complete.push_back(&r);
    // Checked before anything is written, so a refused set leaves the join as it was.
    if (complete.size() > static_cast<std::size_t>(max_join_cols)) return join_pair_limit_msg;
    for (std::size_t k = 0; k < complete.size(); ++k) {
        const join_pair_row& r = *complete[k];
        const std::size_t p = k + 1;
        j.cols1[p] = r.col1;
        j.cols2[p] = r.col2;
        j.cnums1[p] = static_cast<std::int16_t>(r.cnum1);
        j.cnums2[p] = static_cast<std::int16_t>(r.cnum2);
        // A blank operator means equality.
        j.ops[p] = trim(r.op).empty() ? "=" : r.op;
        j.lfuncs[p] = r.lfunc;
        j.rfuncs[p] = r.rfunc;
    }
    // Empties the slots past the last pair, so a shorter set leaves nothing of a longer earlier
    // one.
    for (std::size_t p = complete.size() + 1; p <= static_cast<std::size_t>(max_join_cols); ++p) {
        j.cols1[p].clear();
        j.cols2[p].clear();
        j.cnums1[p] = j.cnums2[p] = 0;
        j.ops[p].clear();
        j.lfuncs[p].clear();
        j.rfuncs[p].clear();
    }
    j.npairs = static_cast<std::int16_t>(complete.size());
    return "";
}

// Pairs columns whose names are exactly equal, case included, and gives their numbers counted from
// 1. From {id, dept, name} to {dept, id} gives (1, 2) and (2, 1). A name repeated in the second
// list is matched at its first place, and pairs beyond max_join_cols are left out.
std::vector<std::pair<int, int>> auto_join_pairs(const std::vector<std::string>& from,
                                                 const std::vector<std::string>& to) {
    std::vector<std::pair<int, int>> out;
    for (std::size_t f = 0; f < from.size(); ++f) {
        auto it = std::find(to.begin(), to.end(), from[f]);
        if (it == to.end() || out.size() >= static_cast<std::size_t>(max_join_cols)) continue;
        out.emplace_back(static_cast<int>(f + 1), static_cast<int>(it - to.begin() + 1));
    }
    return out;
}

// Adds a box and a join for each relationship found for table t and returns the slots that
// received both. An empty result without a message means that relationships were found but none
// could be added.
std::vector<int> add_related_tables(query_model& m, int t, status_text* stat) {
    std::vector<int> added;
    if (!m.in_use(t)) {
        msgbox(
            "Select a table first (this function will add all the tables related to the table "
            "you select)");
        return added;
    }
    const std::string name = m.tabs[at(t)].table_name;
    const std::vector<join_entry> found = get_all_joins_for_tab(m, t, {}, stat);
    for (const join_entry& e : found) {
        const std::string related = e.related_table;
        // A table the query cannot take gets neither a join nor a box; the
        // later candidates meet the same limit.
        if (!m.sql_addtable(related)) break;
        const int slot = m.new_tabnum;
        if (!sql_addjoin_fromlist(m, e, slot)) {
            // The table went in but its join did not, so it is taken out again rather than left
            // unjoined.
            m.sql_delete_table(slot);
            continue;
        }
        added.push_back(slot);
    }
    if (found.empty()) msgbox("Did not find any tables related to " + name);
    return added;
}

namespace {

// Whether two names of tables stand for the same table: the catalog names a
// key's tables in full (public.orders) while a table typed into the SQL keeps
// the user's spelling (orders, ORDERS); each is taken as a statement would
// take it.
bool same_table(int dbnum, const std::string& a, const std::string& b) {
    // Equal spellings need no catalog lookup.
    if (a == b) return true;
    const table_name_parts pa = resolve_typed_table(dbnum, a);
    if (!pa.found) return false;
    const table_name_parts pb = resolve_typed_table(dbnum, b);
    // A name that cannot be resolved matches nothing but its own exact spelling.
    if (!pb.found || pa.schema != pb.schema || pa.name != pb.name) return false;
    if (pa.catalog == pb.catalog) return true;
    // On MariaDB a name without its database (as its foreign keys name a
    // table) stands in the current database: "shop.dept" and "dept" are one
    // table there.
    if (pa.catalog.empty() == pb.catalog.empty() || conns[dbnum].dbms_type != "Y") return false;
    // The current database stands in for the missing name: if it is shop, "dept" matches
    // "shop.dept" but not "hr.dept".
    const std::string current = get_info_text(conns[dbnum].hdbc, SQL_DATABASE_NAME);
    return (pa.catalog.empty() ? pb.catalog : pa.catalog) == current;
}

}  // namespace

// Joins table t to a table already in the query, taking the first relationship whose other table
// is present. That one attempt decides the result; later relationships are not tried if it fails.
bool join_by_known_relationship(query_model& m, int t, status_text* stat) {
    if (!m.in_use(t)) return false;
    for (const join_entry& e : get_all_joins_for_tab(m, t, {}, stat)) {
        // Only t's own slot is skipped, so a second box of the same table can still be the partner
        // of a self-relationship. Table expressions are passed over, having no catalog name to
        // compare.
        for (int u = 1; u <= m.tabs_count; ++u)
            if (u != t && m.in_use(u) && m.tabs[at(u)].expr_text.empty() &&
                same_table(m.dbnum, m.tabs[at(u)].table_name, e.related_table))
                return sql_addjoin_fromlist(m, e, u);
    }
    return false;
}

// Marks the primary key columns of each table in use. The columns must be loaded by then: a table
// asked while col_count is 0 gets no marks and is not asked again.
void sql_getpks(query_model& m) {
    for (int i = 1; i <= m.tabs_count; ++i) {
        if (!m.in_use(i)) continue;
        qb_table_rec& r = m.tabs[at(i)];
        if (r.pks_fetched) continue;
        // Set before the lookup, so a table without a key, or one whose lookup fails, is not
        // queried on each call.
        r.pks_fetched = true;
        if (!r.expr_text.empty()) continue;
        std::string owner, name, catalog, full = r.table_name;
        const primary_key key = get_primary_key(m.dbnum, owner, name, catalog, m.ui, true, full);
        for (const std::string& col : key.cols)
            for (int k = 1; k <= r.col_count; ++k)
                if (m.colname(i, k) == col) qb_cell(m.cols, i, k).is_pk = true;
    }
}

// ---- Diagram and Query Assistant ----

bool near_segment(double x1, double y1, double x2, double y2, double x, double y) {
    // Measures from the point to the nearest place on the segment, not on the endless line through
    // it. For a segment from (0, 0) to (1000, 0) and the point (1050, 80), u is 1.05 and is held
    // at 1, so the distance is taken from the end: about 94, which is near.
    const double dx = x2 - x1, dy = y2 - y1;
    const double len2 = dx * dx + dy * dy;
    double px = x1, py = y1;
    // A segment of no length keeps its start as the nearest place, which avoids a division by
    // zero.
    if (len2 > 0) {
        const double u = std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0, 1.0);
        px = x1 + u * dx;
        py = y1 + u * dy;
    }
    return std::hypot(x - px, y - py) < 100.0;
}

// The tests run from the emptiest query to the fullest, and each relies on the earlier ones having
// returned.
diagram_tip_text diagram_tip(const query_model& m) {
    static const std::string add = "DOUBLE CLICK to add a new table to your query.";
    static const std::string where =
        "Click on the WHERE tab to add a search condition to your query.";
    static const std::string cols =
        "Click on the COLUMNS tab to review or change your query columns.";
    const int tables = m.tabs_count_actual;
    if (tables <= 0) return {add, 1, ""};
    if (tables == 1) return {add + "\n" + where + "\n" + cols, 3, "gui"};
    // Linking n tables takes at least n - 1 joins, so three tables pass with two. Only the counts
    // are compared, not which tables the joins connect.
    if (m.joinlist_count >= tables - 1) return {where + "\n" + cols, 3, "gui"};
    // Two tables with no join get the instruction to drag; the warning after it serves three or
    // more tables with too few joins.
    if (tables == 2 && m.joinlist_count == 0)
        return {
            "You must join your tables.\nClick on a column and drag it to a related column in "
            "the other table.",
            2, "gui"};
    return {
        "Warning: you have some tables that are not joined to any other tables.\nFor your "
        "query to be valid, all table must be in a join.",
        2, "gui"};
}

const std::string table_expression_prompt =
    "You use a table expression (also called an \"inline view\") when your data is to come from "
    "an SQL statement, rather than from a Table.\r\nEnter a valid SQL Select statement in this "
    "textbox, or hit Cancel.";

namespace {

// Describes "(" text ")": true when it gives columns; the error otherwise.
bool expression_has_columns(const query_model& m, const std::string& text, std::string& error) {
    std::string catalog;
    // The statement is put in parentheses and described as if it were a table. Getting at least
    // one column back is the test of validity.
    const table_columns columns = get_colinfo(m.dbnum, "(" + text + ")", "", "", catalog, "", "",
                                              m.ui, true, false, false, "");
    if (!columns.empty()) return true;
    error = columns.error;
    return false;
}

}  // namespace

// The statement is described before the model is touched, so one that is not valid adds nothing.
std::string add_table_expression(query_model& m, const std::string& text) {
    std::string error;
    if (!expression_has_columns(m, trim(text), error))
        return "Your SQL is not valid. Table Expression will not be added\r\n" + error;
    if (!m.sql_addtable("(" + trim(text) + ")")) return "";
    return "";
}

// Gives an empty string for an unused slot. edit_table_expression stores this text without the
// outer parentheses, so it can be shown and handed back as it is.
std::string table_expression_text(const query_model& m, int t) {
    if (!m.in_use(t)) return "";
    return m.tabs[at(t)].expr_text;
}

// Checks the new statement, swaps it into the slot, reloads the columns and then renumbers
// everything here that refers to them by number. A statement that fails the check leaves the model
// unchanged.
std::string edit_table_expression(query_model& m, int t, const std::string& text) {
    if (!m.in_use(t) || m.tabs[at(t)].expr_text.empty()) return "";
    std::string error;
    if (!expression_has_columns(m, trim(text), error))
        return "Warning: Expression not changed as is not valid\r\n" + error;
    qb_table_rec& r = m.tabs[at(t)];
    const std::string full = "(" + trim(text) + ")";
    // The select-list entries keep their columns by name where the new
    // statement still has them.
    std::vector<std::string> names;
    // Must run before the columns are cleared, as the old numbers mean nothing afterwards. Column
    // c is names[c - 1].
    for (int c = 1; c <= r.col_count; ++c) names.push_back(m.colname(t, c));
    r.table_name = r.table_sql = r.from_name = r.full_name = full;
    r.expr_text = trim(text);
    r.cols_loaded = false;
    r.col_count = 0;
    m.cols[at(t)].clear();
    splitsql_getcols_subquery(m.dbnum, t, m.ui, m.tabs, m.cols);
    // Sorting comes before the lookups below, so the numbers they store are those of the final
    // column order.
    if (m.opt.optsql_sortcols) m.sort_columns(t);
    for (int i = 1; i <= m.collist_count; ++i) {
        col_expr_rec& x = m.collist[at(i)];
        // Entries of other tables, and those without a valid old column number, have no name to
        // look up.
        if (x.tab_no != t || x.col_no < 1 || at(x.col_no) > names.size()) continue;
        // If the columns id, name, city become name, city, an entry on name goes from 2 to 1, and
        // an entry on id gets 0 and is removed.
        x.col_no = static_cast<std::int16_t>(m.sql_get_colnum(t, names[at(x.col_no) - 1]));
        // col_no is already 0 here, so cols_remove touches no cell but still closes the sort and
        // group gaps.
        if (x.col_no == 0)
            cols_remove(m, i);
        else
            qb_cell(m.cols, t, x.col_no).in_select = true;
    }
    m.sql_rebuild_collist();
    // Joins store column names as well as numbers, so the numbers are looked up again from the
    // names.
    for (int j = 1; j <= m.joinlist_count; ++j) {
        qbjoin_rec& jn = m.joinlist[at(j)];
        for (int p = 1; p <= jn.npairs; ++p) {
            // The two sides are tested separately, so a join with both ends on table t has both
            // renumbered.
            if (jn.tnum1 == t)
                jn.cnums1[at(p)] = static_cast<std::int16_t>(m.sql_get_colnum(t, jn.cols1[at(p)]));
            if (jn.tnum2 == t)
                jn.cnums2[at(p)] = static_cast<std::int16_t>(m.sql_get_colnum(t, jn.cols2[at(p)]));
        }
    }
    return "";
}

// Collects the tip line by line, so that its line count is simply the size of the list. An unknown
// table or column gives an empty tip with 0 lines.
diagram_tip_text column_helper(const query_model& m, int t, int c) {
    if (!m.in_use(t) || c < 1 || c > m.tabs[at(t)].col_count) return {"", 0, "", 50};
    const qb_table_rec& tab = m.tabs[at(t)];
    // The const_cast is there to call qb_cell on a const model; the cell is only read.
    const qb_col_cell& cell = qb_cell(const_cast<query_model&>(m).cols, t, c);
    const std::string rule(35, '-');
    std::vector<std::string> lines;
    // A table expression is shown by its SQL; a table by its full name, or by table_name when that
    // is empty.
    lines.push_back(tab.expr_text.empty() ? (tab.full_name.empty() ? tab.table_name : tab.full_name)
                                          : tab.table_sql);
    if (!tab.corr_name.empty()) lines.push_back(tab.corr_name);
    lines.push_back(rule);
    lines.push_back(cell.col_name + " " + cell.col_type);
    if (!trim(cell.remarks).empty()) {
        // Line breaks are taken out so that the remark stays one line and the line count holds.
        std::string r = replace_all(replace_all(cell.remarks, "\r", ""), "\n", "");
        lines.push_back(r.substr(0, 50));
    }
    int entry = 0;
    // Stops at the first entry, so a column listed twice is described by its earlier position.
    for (int i = 1; i <= m.collist_count && entry == 0; ++i)
        if (m.collist[at(i)].tab_no == t && m.collist[at(i)].col_no == c) entry = i;
    if (cell.in_select && entry > 0) {
        const col_expr_rec& x = m.collist[at(entry)];
        lines.push_back(rule);
        lines.push_back("The column is included in the query at position " + std::to_string(entry));
        if (!x.aux_text.empty()) lines.push_back("Display name: " + x.aux_text);
        if (!x.ref_text.empty()) lines.push_back("Column function: " + x.ref_text);
        if (x.order_seq > 0)
            lines.push_back("Order Position: " + std::to_string(x.order_seq) +
                            (x.ascending ? "+" : "-"));
        if (x.group_seq >= 1) lines.push_back("Group Position: " + std::to_string(x.group_seq));
    } else {
        lines.push_back("The column is not included in the query");
    }
    for (int w = 1; w <= m.wherelist_count; ++w) {
        const where_rec& wr = m.wherelist[at(w)];
        if (wr.tnum != t || wr.cnum != c) continue;
        const std::string text =
            gen_where_clause(m.dbnum, wr, m.sql_format_colname(t, c, ""), m.opt.optsql_keycase);
        if (!text.empty()) {
            lines.push_back(rule);
            lines.push_back("Filter: " + text);
        }
        // Only the first condition on the column is considered, even if it yields no text.
        break;
    }
    diagram_tip_text tip{"", static_cast<int>(lines.size()), "", 50};
    for (const std::string& l : lines) tip.text += (tip.text.empty() ? "" : "\n") + l;
    return tip;
}

diagram_tip_text summary_tip(const query_model& m) {
    if (m.tabs_count_actual <= 0) return {"", 1, "", 30};
    const int n = summary_faults(m);
    if (n == 0) return {"SUMMARY query syntax is OK", 1, "", 30};
    return {
        "For a SUMMARY query, ALL columns must be EITHER:\n"
        "1) a column you are SUMMARISING BY (select this by clicking in GROUP BY)\n"
        "2) a column you are SUMMARISING (for these you must specify a summary FUNCTION)\n"
        "You have " +
            std::to_string(n) + " columns which do not follow this rule.",
        4, "", 70};
}

// Width 50 with 4 lines gives 5000 by 1300. Both results are held between 0 and 32767, so width
// 400 gives 32767 rather than 40000, and a negative line count is taken as 0, giving height 500.
tip_size query_tip_size(int width, int lines) {
    constexpr long most = 32767;
    const long w = std::clamp(static_cast<long>(width) * 100, 0L, most);
    const long h = std::clamp(static_cast<long>(std::max(lines, 0)) * 200 + 500, 0L, most);
    return {static_cast<int>(w), static_cast<int>(h)};
}

std::string set_col_msg(const query_model& m, int t, int c, const std::string& sep) {
    if (!m.in_use(t) || c < 1 || c > m.tabs[at(t)].col_count) return "";
    const auto& row = m.cols[at(t)];
    // col_count may exceed the number of cells held, so the index is checked against the row as
    // well.
    if (at(c) >= row.size()) return "";
    const qb_col_cell& cell = row[at(c)];
    std::string s = cell.col_name + sep + cell.col_type;
    if (!cell.remarks.empty()) s += sep + cell.remarks;
    return s;
}

// The hint depends on the grid column; ordered and grouped choose between the wording for an entry
// with a position and one without. Rows below 1 have no hint.
std::string get_cols_msg(const query_model& m, int col, int row, int entry, bool ordered,
                         bool grouped) {
    if (row < 1) return "";
    switch (col) {
        case 0:
            return "You can change the column order by dragging the columns up and down";
        case 1:
            return "Double-click to edit the column definition.";
        case 2:
            // Unlike row, entry indexes the select list, so it is checked before use.
            if (entry < 1 || entry > m.collist_count) return "";
            return set_col_msg(m, m.collist[at(entry)].tab_no, m.collist[at(entry)].col_no, "\r\n");
        case 3:
            return "Type a function, or select one from the drop-down list";
        case 4:
            return "This sets an alias-name for the column";
        case 5:
            return ordered ? "Right-click to decrease sort-order, or Delete-key for no sort"
                           : "Click to sort by this column";
        case 6:
            return ordered ? "Click to change between Ascending and Descending orders" : "";
        case 7:
            return grouped ? "Right-click to decrease group-by position, or Delete-key for no "
                             "group-by"
                           : "Click to set this as a group-by column";
        case 8:
            return "Indicates whether the column is to displayed. Useful if you need to sort by a "
                   "column, but not display it";
        default:
            return "";
    }
}

std::string get_where_msg(int col, int row) {
    if (row < 1) return "";
    switch (col) {
        case 0:
            return "You can change the order of the where clauses dragging the columns up and down";
        case 1:
            // No hint on the first row, in line with toggle_andor, which refuses entry 1.
            return row > 1 ? "Click to switch between AND and OR" : "";
        case 2:
        case 4:
            return "Click to increase bracket-level, right-click to decrease";
        case 3:
            return "Double-click to edit the Where clause";
        default:
            return "";
    }
}

}  // namespace vyx
