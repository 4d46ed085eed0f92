/*
 * Holds a query being built as tables, columns, select entries, conditions and joins, and keeps
 * them consistent as tables come and go. The other lists refer to a table by its slot number in
 * tabs, which stays fixed while the table is in the query. sql_tab_xref lists the used slots in
 * order and has to run after a slot is filled or emptied, because the naming methods go through
 * it. Lists start at 1 with entry 0 unused, and their counts, not the vector sizes, say how much
 * is valid. Removal marks entries first and then compacts the list.
 */
#include "qbuilder/qb_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "catalog/select_columns.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/names.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "qbuilder/qb_lists.h"
#include "qbuilder/qb_tabpos.h"
#include "sqltext/ident_quote.h"
#include "sqltext/view_as.h"

namespace vyx {

namespace {

const std::string no_text;

}  // namespace

// max_query_tables of 0 gives 30 tables, 5 gives 10 and 500 gives 300. The per-table vectors get
// their full size at once, so slot numbers up to the limit can index them without growth.
query_model::query_model(int db)
    : dbnum(db),
      max_tables_(max_query_tables > 0 ? std::clamp(max_query_tables, 10, 300) : 30),
      max_cols_(cache_size > 0 ? cache_size : 500) {
    tabs.assign(at(max_tables_) + 1, qb_table_rec{});
    cols.assign(at(max_tables_) + 1, {});
    tabxref.assign(at(max_tables_) + 1, 0);
    fklist.assign(at(max_tables_) + 1, {});
    collist.assign(1, col_expr_rec{});
    wherelist.assign(1, where_rec{});
    joinlist.assign(1, qbjoin_rec{});
    set_tabpos(*this, "");
    init_queryinfo_rec(qi);
}

void query_model::clear() {
    for (auto& t : tabs) t = qb_table_rec{};
    for (auto& c : cols) c.clear();
    for (auto& f : fklist) f.clear();
    tabs_count = tabs_count_actual = 0;
    collist_count = wherelist_count = joinlist_count = 0;
    collist.assign(1, col_expr_rec{});
    wherelist.assign(1, where_rec{});
    joinlist.assign(1, qbjoin_rec{});
    view_name.clear();
    parse_notes.clear();
    sql_tab_xref();
}

void query_model::sort_columns(int t) {
    // Entry 0 is left out of the sort. Sorting changes column numbers, which select entries and
    // conditions hold, so it has to come before they refer to the table, as in sql_addtable.
    if (at(t) >= cols.size() || cols[at(t)].size() < 2) return;
    std::stable_sort(cols[at(t)].begin() + 1, cols[at(t)].end(),
                     [](const qb_col_cell& a, const qb_col_cell& b) {
                         return to_lower(a.col_name) < to_lower(b.col_name);
                     });
}

bool query_model::in_use(int t) const {
    // tabs_count is the highest slot, not the number of tables, so slots below it can be empty; an
    // empty table_sql marks them.
    return t >= 1 && t <= tabs_count && !tabs[at(t)].table_sql.empty();
}

const std::string& query_model::correl(int t) const {
    return in_use(t) ? tabs[at(t)].corr_name : no_text;
}

const std::string& query_model::colname(int t, int c) const {
    if (t < 1 || at(t) >= cols.size() || c < 1 || at(c) >= cols[at(t)].size()) return no_text;
    return cols[at(t)][at(c)].col_name;
}

void query_model::load_columns() {
    splitsql_getallcols(dbnum, ui, tabs_count, tabs, cols, "");
}

bool query_model::sql_addtable(const std::string& name) {
    if (tabs_count_actual >= max_tables_) {
        msgbox("Limit of " + std::to_string(max_tables_) + " tables reached, table ignored");
        return false;
    }
    // Takes the lowest free slot, so other tables keep their numbers. With slots 1 and 3 used, the
    // new table gets 2 and tabs_count stays 3.
    int slot = 1;
    while (slot <= tabs_count && in_use(slot)) ++slot;
    if (slot > tabs_count) tabs_count = static_cast<std::int16_t>(slot);
    ++tabs_count_actual;
    new_tabnum = static_cast<std::int16_t>(slot);
    qb_table_rec& t = tabs[at(slot)];
    t = qb_table_rec{};
    cols[at(slot)].clear();
    fklist[at(slot)].clear();
    t.dbnum = static_cast<std::int16_t>(dbnum);
    const std::string text = trim_blanks(name);
    if (text.rfind("(", 0) != 0) {
        std::string owner, obj, database;
        split_qualified_name(user_naming_rules(), dbnum, text, owner, obj, true, database);
        t.table_name = text;
        t.bare_name = obj;
        t.name_quoted = true;
        t.table_sql = table_list_sql(user_naming_rules(), dbnum, text);
        const conn_info& c = conns[dbnum];
        // from_name leaves the owner out when the object belongs to the connected user. On
        // is_mssyb connections a database given in the name has to be kept, so there only the
        // owner part is left empty.
        if (!iequals(owner, c.db_user))
            t.from_name = t.table_sql;
        else if (!database.empty() && c.is_mssyb)
            t.from_name = qualify_name(user_naming_rules(), dbnum, "", obj, true, database);
        else
            t.from_name = quote_name(user_naming_rules(), dbnum, obj);
    } else {
        t.table_name = t.table_sql = t.from_name = text;
        t.expr_text = strip_parens(text);
    }
    // Needed before the naming below, because get_correlname finds the earlier tables through
    // tabxref.
    sql_tab_xref();
    // A single plain table needs no correlation name, but a second table makes both need one. The
    // loop therefore visits all slots, leaves names already set, and counts k over used slots to
    // match tabxref.
    if (tabs_count_actual > 1 || !t.expr_text.empty()) {
        int k = 0;
        for (int s = 1; s <= tabs_count; ++s) {
            if (!in_use(s)) continue;
            ++k;
            if (tabs[at(s)].corr_name.empty())
                tabs[at(s)].corr_name = get_correlname(tabs[at(s)].table_name, k);
        }
    }
    load_columns();
    if (opt.optsql_sortcols) sort_columns(slot);
    if (opt.optsql_newcols) {
        const int before = collist_count;
        splitsql_expand_star(dbnum, slot, tabs, cols, collist, collist_count);
        for (int i = before + 1; i <= collist_count; ++i) collist[at(i)].ascending = true;
    }
    return true;
}

void query_model::sql_delete_table(int tnum) {
    if (!in_use(tnum)) return;
    tabs[at(tnum)].table_sql.clear();
    tabs[at(tnum)].table_name.clear();
    --tabs_count_actual;
    // Emptying a slot in the middle leaves a gap, since moving tables down would change the
    // numbers other lists hold.
    if (tnum == tabs_count) --tabs_count;
    sql_tab_xref();
    // Each list has its own removal mark: tnum1 0 for joins, indentlevel -1 for conditions, tab_no
    // -1 for select entries. The rebuild that follows drops the marked entries.
    for (int j = 1; j <= joinlist_count; ++j)
        if (joinlist[at(j)].tnum1 == tnum || joinlist[at(j)].tnum2 == tnum)
            joinlist[at(j)].tnum1 = 0;
    sql_rebuild_joinlist();
    for (int w = 1; w <= wherelist_count; ++w)
        if (wherelist[at(w)].tnum == tnum) wherelist[at(w)].indentlevel = -1;
    sql_rebuild_wherelist();
    for (int i = 1; i <= collist_count; ++i)
        if (collist[at(i)].tab_no == tnum) collist[at(i)].tab_no = -1;
    for (auto& c : cols[at(tnum)]) c.in_select = false;
    sql_rebuild_collist();
}

bool query_model::addto_colexpressions(int tnum, int cnum) {
    if (collist_count >= max_cols_ || !in_use(tnum)) return false;
    qb_col_cell& cell = qb_cell(cols, tnum, cnum);
    cell.in_select = true;
    col_expr_rec x;
    x.tab_no = static_cast<std::int16_t>(tnum);
    x.col_no = static_cast<std::int16_t>(cnum);
    x.show = true;
    const std::string& corr = tabs[at(tnum)].corr_name;
    x.expr = (corr.empty() ? "" : quote_name(user_naming_rules(), dbnum, corr) + ".") +
             quote_name(user_naming_rules(), dbnum, cell.col_name);
    ++collist_count;
    collist.resize(at(collist_count) + 1);
    collist[at(collist_count)] = x;
    return true;
}

int query_model::sql_tabnum(const std::string& name) const {
    for (int t = 1; t <= tabs_count; ++t)
        if (in_use(t) && tabs[at(t)].table_name == name) return t;
    return 0;
}

int query_model::sql_get_colnum(int tnum, const std::string& name) const {
    if (!in_use(tnum)) return 0;
    const int n = tabs[at(tnum)].col_count;
    for (int c = 1; c <= n; ++c)
        if (colname(tnum, c) == name) return c;
    return 0;
}

int query_model::sql_find_column_in_expression_list(const std::string& s, int& whatmatched) const {
    const std::string t = trim_blanks(s);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole text has to be a number to count as a position: 3 picks entry 3, while 3a is
    // compared as text. A number beyond the list, such as 7 of 5, is also compared as text.
    if (!t.empty() && end && *end == '\0') {
        const long n = std::lround(v);
        if (n >= 1 && n <= collist_count) {
            whatmatched = 1;
            return static_cast<int>(n);
        }
    }
    // whatmatched tells the kind of hit: 1 position, 0 expression, 2 aux_text. It is left
    // unchanged when the result is 0, so read it only after a hit.
    for (int i = 1; i <= collist_count; ++i) {
        if (iequals(t, trim_blanks(collist[at(i)].expr))) {
            whatmatched = 0;
            return i;
        }
        if (!collist[at(i)].aux_text.empty() && iequals(t, trim_blanks(collist[at(i)].aux_text))) {
            whatmatched = 2;
            return i;
        }
    }
    return 0;
}

void query_model::sql_tab_xref() {
    // With slots 1 and 3 in use, tabxref[1] is 1 and tabxref[2] is 3. Entries beyond
    // tabs_count_actual are not cleared and must not be read.
    int k = 0;
    for (int t = 1; t <= tabs_count; ++t)
        if (in_use(t)) tabxref[at(++k)] = static_cast<std::int16_t>(t);
}

namespace {

template <class List, class Removed>
void compact(List& list, int& count, Removed removed) {
    // Entries move down in place and keep their order; kept never passes i, so no unread entry is
    // overwritten. The vector is not shortened, so code that appends resizes it to the count.
    int kept = 0;
    for (int i = 1; i <= count; ++i)
        if (!removed(list[at(i)])) list[at(++kept)] = list[at(i)];
    count = kept;
}

}  // namespace

void query_model::sql_rebuild_collist() {
    compact(collist, collist_count, [](const col_expr_rec& x) { return x.tab_no == -1; });
}

void query_model::sql_rebuild_wherelist() {
    compact(wherelist, wherelist_count, [](const where_rec& w) { return w.indentlevel == -1; });
}

void query_model::sql_rebuild_joinlist() {
    compact(joinlist, joinlist_count, [](const qbjoin_rec& j) { return j.tnum1 == 0; });
}

bool query_model::add_where(const where_rec& w) {
    if (wherelist_count >= max_where_conditions) {
        msgbox("Limit of 200 Where clauses hit");
        return false;
    }
    ++wherelist_count;
    wherelist.resize(at(wherelist_count) + 1);
    wherelist[at(wherelist_count)] = w;
    return true;
}

std::string query_model::bare_of(const qb_table_rec& t) const {
    if (!t.bare_name.empty() || t.table_name.rfind("(", 0) == 0) return t.bare_name;
    std::string owner, name, catalog;
    split_qualified_name(user_naming_rules(), dbnum, t.table_name, owner, name, true, catalog);
    return name;
}

std::string query_model::get_correlname(const std::string& table_name, int seq) const {
    std::string owner, name, catalog;
    const bool expression = table_name.rfind("(", 0) == 0;
    if (expression)
        name = table_name;
    else
        split_qualified_name(user_naming_rules(), dbnum, table_name, owner, name, true, catalog);
    if (name.empty()) name = table_name;
    const int len = static_cast<int>(name.size());
    std::string base;
    switch (opt.optsql_tabid) {
        case 0: {
            const int n = opt.optsql_tabid_chars > 0 ? opt.optsql_tabid_chars : 3;
            // The start is pulled back so that n characters fit: customers with n 3 and offset 2
            // gives sto, while offset 8 is cut to 6 and gives ers. A name shorter than n is taken
            // whole.
            const int start = std::max(0, std::min(opt.optsql_tabid_offset, len - n));
            base = expression ? "exp" : name.substr(at(std::min(start, len)), at(n));
            break;
        }
        case 1:
        case 2:
            base = expression ? "exp" : name;
            break;
        case 3:
            base = seq >= 1 && seq <= 26 ? std::string(1, static_cast<char>('a' + seq - 1))
                                         : "t" + std::to_string(seq);
            break;
        case 4: {
            const int n = opt.optsql_tabid_chars_end > 0 ? opt.optsql_tabid_chars_end : 3;
            // Counts from the end, with start 1-based: customers with n 3 gives start 7 and ers;
            // an end offset of 2 gives start 5 and ome.
            const int start = std::max(1, len - n - opt.optsql_tabid_offset_end + 1);
            base = expression ? "exp" : name.substr(at(std::min(start - 1, len)), at(n));
            break;
        }
        default:
            break;
    }
    // Unique among the tables before this one.
    std::string candidate = base;
    auto taken = [&](const std::string& c) {
        for (int k = 1; k < seq && k <= tabs_count_actual; ++k) {
            const qb_table_rec& t = tabs[at(tabxref[at(k)])];
            // Without table ids a table is known by its own name.
            const std::string& other =
                t.corr_name.empty() && opt.optsql_tabid == 2 ? bare_of(t) : t.corr_name;
            if (opt.optsql_qualcase ? iequals(other, c) : other == c) return true;
        }
        return false;
    };
    // The number goes onto base, not onto the last try: ord, ord1, ord2. An empty base skips the
    // search and is returned as it is.
    for (int counter = 1; !candidate.empty() && taken(candidate); ++counter)
        candidate = base + std::to_string(counter);
    // In this mode a table goes by its own name; only a clash, such as a second orders, gets a
    // name like orders1.
    if (opt.optsql_tabid == 2 && candidate == base) return "";
    return candidate;
}

void query_model::do_change_correl_options() {
    if (tabs_count_actual == 1 && tabs[at(tabxref[1])].corr_name.empty()) return;
    for (int k = 1; k <= tabs_count_actual; ++k) tabs[at(tabxref[at(k)])].corr_name.clear();
    // Runs in tabxref order because each name is checked against the new names of the tables
    // before it.
    for (int k = 1; k <= tabs_count_actual; ++k) {
        qb_table_rec& t = tabs[at(tabxref[at(k)])];
        t.corr_name = get_correlname(t.table_name, k);
    }
}

std::string query_model::format_tabname(int tnum) const {
    if (!in_use(tnum)) return "";
    return tabs[at(tnum)].table_name + " " + tabs[at(tnum)].corr_name;
}

std::string query_model::sql_format_correlname(int tnum, int numtabs) const {
    if (!in_use(tnum)) return "";
    const std::string q = quote_name(user_naming_rules(), dbnum, tabs[at(tnum)].corr_name, true);
    if (!q.empty()) return q;
    return numtabs >= 2 ? tabs[at(tnum)].table_sql : "";
}

std::string query_model::sql_format_colname(int tnum, int cnum, const std::string& cfunc) const {
    // Without a column the template is applied to an empty text, which serves functions such as
    // count(*) that name no column.
    if (tnum < 1 || cnum < 1 || !in_use(tnum))
        return cfunc.empty() ? "" : apply_func_template(cfunc, "");
    const qb_table_rec& t = tabs[at(tnum)];
    return gen_col_ref(dbnum, colname(tnum, cnum), t.corr_name, cfunc, t.table_sql,
                       tabs_count_actual, opt.optsql_colcase);
}

void query_model::va_tab(list_sink& list) const {
    // A list with entries is taken as filled already, so a caller that wants it renewed has to
    // clear it first.
    if (list.count() > 0) return;
    for (int t = 1; t <= tabs_count; ++t)
        if (in_use(t)) list.append(tabs[at(t)].table_name, t);
}

std::string query_model::flatten_tablist() const {
    std::string out;
    for (int k = 1; k <= tabs_count_actual; ++k) {
        const int t = tabxref[at(k)];
        // Each of the three fields ends with the separator, the last one too, so two tables give
        // six separators.
        out += tabs[at(t)].table_name + '\x01' + tabs[at(t)].corr_name + '\x01' +
               std::to_string(t) + '\x01';
    }
    return out;
}

}  // namespace vyx
