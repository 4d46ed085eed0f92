#include "qbuilder/qb_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "catalog/catalog_state.h"
#include "catalog/primary_key.h"
#include "core/host.h"
#include "core/names.h"
#include "core/text_basics.h"
#include "exec/query_tables.h"
#include "qbuilder/qb_joins.h"
#include "qbuilder/qb_model.h"

namespace vyx {

namespace {

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

std::int16_t& seq_of(col_expr_rec& x, seq_kind k) {
    return k == seq_kind::order_by ? x.order_seq : x.group_seq;
}

bool valid_entry(const query_model& m, int n) {
    return n >= 1 && n <= m.collist_count;
}

// The leading number of a text (12ab gives 12, ab gives 0).
int leading_number(const std::string& s) {
    return static_cast<int>(std::strtol(trim(s).c_str(), nullptr, 10));
}

template <typename Rec>
void reorder(std::vector<Rec>& list, int count, const std::vector<int>& order) {
    std::vector<Rec> out(1);
    std::vector<bool> taken(at(count) + 1, false);
    for (int n : order) {
        if (n < 1 || n > count || taken[at(n)]) continue;
        taken[at(n)] = true;
        out.push_back(list[at(n)]);
    }
    for (int n = 1; n <= count; ++n)
        if (!taken[at(n)]) out.push_back(list[at(n)]);
    list = std::move(out);
}

}  // namespace

// ---- Select list ----

void cols_decrease_seq(query_model& m, seq_kind k, int n) {
    if (n <= 0) return;
    for (int i = 1; i <= m.collist_count; ++i) {
        std::int16_t& s = seq_of(m.collist[at(i)], k);
        if (s > n) --s;
    }
}

void cols_remove(query_model& m, int n) {
    if (!valid_entry(m, n)) return;
    col_expr_rec& x = m.collist[at(n)];
    if (x.tab_no == -1) return;
    const int t = x.tab_no, c = x.col_no;
    const int order = x.order_seq, group = x.group_seq;
    x.tab_no = -1;
    if (t > 0 && c > 0) qb_cell(m.cols, t, c).in_select = false;
    cols_decrease_seq(m, seq_kind::order_by, order);
    cols_decrease_seq(m, seq_kind::group_by, group);
}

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
        if (qb_cell(m.cols, t, c).in_select) continue;
        if (!m.addto_colexpressions(t, c)) break;
    }
}

void set_col_exclude(query_model& m, int t, int c) {
    for (int i = 1; i <= m.collist_count; ++i) {
        const col_expr_rec& x = m.collist[at(i)];
        if (x.tab_no == t && x.col_no == c) cols_remove(m, i);
    }
    if (m.in_use(t)) qb_cell(m.cols, t, c).in_select = false;
    m.sql_rebuild_collist();
}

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
        seq_of(x, k) = static_cast<std::int16_t>(high + 1);
        if (k == seq_kind::order_by) x.ascending = true;
        return true;
    }
    if (left) {
        const int other = holder(f + 1);
        if (!other) return false;
        seq_of(m.collist[at(other)], k) = static_cast<std::int16_t>(f);
        seq_of(x, k) = static_cast<std::int16_t>(f + 1);
        return true;
    }
    if (f == 0) return false;
    if (f == 1) {
        seq_of(x, k) = 0;
        for (int i = 1; i <= m.collist_count; ++i) {
            std::int16_t& s = seq_of(m.collist[at(i)], k);
            if (s > 0) --s;
        }
        return true;
    }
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
    cols_decrease_seq(m, k, s);
    seq_of(m.collist[at(n)], k) = 0;
    return true;
}

bool toggle_asc(query_model& m, int n) {
    if (!valid_entry(m, n) || m.collist[at(n)].order_seq <= 0) return false;
    m.collist[at(n)].ascending = !m.collist[at(n)].ascending;
    return true;
}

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

void reorder_collist(query_model& m, const std::vector<int>& order) {
    reorder(m.collist, m.collist_count, order);
}

void reorder_wherelist(query_model& m, const std::vector<int>& order) {
    reorder(m.wherelist, m.wherelist_count, order);
}

// ---- Conditions ----

bool toggle_andor(query_model& m, int n) {
    if (n < 2 || n > m.wherelist_count) return false;
    std::string& a = m.wherelist[at(n)].andor;
    const std::string up = to_upper(trim(a));
    if (up == "AND")
        a = "OR";
    else if (up == "OR")
        a = "AND";
    else
        return false;
    return true;
}

bool change_brackets(query_model& m, int n, bool open, bool increase) {
    if (n < 1 || n > m.wherelist_count) return false;
    where_rec& w = m.wherelist[at(n)];
    std::int16_t& b = open ? w.lbrackets : w.rbrackets;
    if (!increase && b <= 0) return false;
    b = static_cast<std::int16_t>(b + (increase ? 1 : -1));
    return true;
}

// ---- Joins ----

std::string set_join_pairs(qbjoin_rec& j, const std::vector<join_pair_row>& rows) {
    std::vector<const join_pair_row*> complete;
    for (const join_pair_row& r : rows)
        if (!r.col1.empty() && !r.col2.empty()) complete.push_back(&r);
    if (complete.size() > static_cast<std::size_t>(max_join_cols)) return join_pair_limit_msg;
    for (std::size_t k = 0; k < complete.size(); ++k) {
        const join_pair_row& r = *complete[k];
        const std::size_t p = k + 1;
        j.cols1[p] = r.col1;
        j.cols2[p] = r.col2;
        j.cnums1[p] = static_cast<std::int16_t>(r.cnum1);
        j.cnums2[p] = static_cast<std::int16_t>(r.cnum2);
        j.ops[p] = trim(r.op).empty() ? "=" : r.op;
        j.lfuncs[p] = r.lfunc;
        j.rfuncs[p] = r.rfunc;
    }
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

std::vector<int> add_related_tables(query_model& m, int t, status_text* stat) {
    std::vector<int> added;
    if (!m.in_use(t)) {
        msgbox(
            "Select a table first (this function will add all the tables related to the table "
            "you select)");
        return added;
    }
    const std::string name = m.tabs[at(t)].table_name;
    qb_join_list_count = 0;
    get_all_joins_for_tab(m, t, stat);
    const int found = qb_join_list_count;
    for (int n = 1; n <= found; ++n) {
        const std::string related = qb_join_list[at(n)].related_table;
        // A table the query cannot take gets neither a join nor a box; the
        // later candidates meet the same limit.
        if (!m.sql_addtable(related)) break;
        const int slot = m.new_tabnum;
        if (!sql_addjoin_fromlist(m, n, slot)) {
            m.sql_delete_table(slot);
            continue;
        }
        added.push_back(slot);
    }
    if (found == 0) msgbox("Did not find any tables related to " + name);
    return added;
}

void sql_getpks(query_model& m) {
    for (int i = 1; i <= m.tabs_count; ++i) {
        if (!m.in_use(i)) continue;
        qb_table_rec& r = m.tabs[at(i)];
        if (r.pks_fetched) continue;
        r.pks_fetched = true;
        if (!r.expr_text.empty()) continue;
        std::string owner, name, catalog;
        split_qualified_name(m.dbnum, r.table_name, owner, name, false, catalog);
        std::string full;
        get_primary_key(m.dbnum, 3, owner, name, catalog, m.ui, true, full);
        for (int j = 1; j <= key_count[3]; ++j)
            for (int k = 1; k <= r.col_count; ++k)
                if (m.colname(i, k) == key_cols[3][at(j)]) qb_cell(m.cols, i, k).is_pk = true;
    }
}

// ---- Diagram and Query Assistant ----

bool near_segment(double x1, double y1, double x2, double y2, double x, double y) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double len2 = dx * dx + dy * dy;
    double px = x1, py = y1;
    if (len2 > 0) {
        const double u = std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0, 1.0);
        px = x1 + u * dx;
        py = y1 + u * dy;
    }
    return std::hypot(x - px, y - py) < 100.0;
}

diagram_tip_text diagram_tip(const query_model& m) {
    static const std::string add = "DOUBLE CLICK to add a new table to your query.";
    static const std::string where =
        "Click on the WHERE tab to add a search condition to your query.";
    static const std::string cols =
        "Click on the COLUMNS tab to review or change your query columns.";
    const int tables = m.tabs_count_actual;
    if (tables <= 0) return {add, 1, ""};
    if (tables == 1) return {add + "\n" + where + "\n" + cols, 3, "gui"};
    if (m.joinlist_count >= tables - 1) return {where + "\n" + cols, 3, "gui"};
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

tip_size query_tip_size(int width, int lines) {
    constexpr long most = 32767;
    const long w = std::clamp(static_cast<long>(width) * 100, 0L, most);
    const long h = std::clamp(static_cast<long>(std::max(lines, 0)) * 200 + 500, 0L, most);
    return {static_cast<int>(w), static_cast<int>(h)};
}

std::string set_col_msg(const query_model& m, int t, int c) {
    if (!m.in_use(t) || c < 1 || c > m.tabs[at(t)].col_count) return "";
    const auto& row = m.cols[at(t)];
    if (at(c) >= row.size()) return "";
    const qb_col_cell& cell = row[at(c)];
    std::string s = cell.col_name + " " + cell.col_type;
    if (!cell.remarks.empty()) s += " " + cell.remarks;
    return s;
}

std::string get_cols_msg(int col, int row) {
    if (row < 1) return "";
    switch (col) {
        case 0:
            return "Drag a row up or down to change the order of the columns";
        case 1:
            return "Double-click to modify the column";
        case 2:
            return "The column's name.\nDouble-click in the Table Id column to modify it.";
        case 3:
            return "Type a function, or choose one from the list";
        case 4:
            return "Type the name the column is to have in the result";
        case 5:
            return "Click to add to the ORDER BY, right-click to move it up";
        case 6:
            return "Click to switch between ascending and descending";
        case 7:
            return "Click to add to the GROUP BY, right-click to move it up";
        case 8:
            return "Untick to leave the column out of the select list";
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
