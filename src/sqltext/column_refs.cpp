/*
 * Finds the table column that a select-list item names and splits the rest of the item into
 * function text and alias. sql_analyse_collist feeds unresolved items to sql_analyse_colitem,
 * which takes off an alias written with AS or "=", then has sql_get_column_in_string try the
 * columns table by table. That search goes through find_column and test_occurrence, which finds a
 * name in the upper-case text and widens the hit over quotes, link and qualifier. Offsets found in
 * the upper-case text are used on the original, so the two must match position for position.
 * Tables, columns and items count from 1.
 */
#include "sqltext/column_refs.h"

#include <algorithm>
#include <stdexcept>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/names.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_scan.h"

namespace vyx {
namespace {

// The two sets differ only in the double quote, which may border a column name but has to stay
// part of a qualifier. The dot is in neither: a qualifier scan runs through "OWNER.T" in one go,
// and a name followed by a dot is not taken for a column.
const std::string border_set = ", ()=|><\"+-*/&";
const std::string qualifier_set = ", ()=|><+-*/&";

struct quotes {
    char open = '"';
    char close = '"';
};

// Only the first character of each of the connection's quote strings counts; an invalid number or
// an empty string leaves the double quote.
quotes quotes_of(int dbnum) {
    quotes q;
    if (valid_dbnum(dbnum)) {
        if (!conns[dbnum].quote_open.empty()) q.open = conns[dbnum].quote_open[0];
        if (!conns[dbnum].quote_close.empty()) q.close = conns[dbnum].quote_close[0];
    }
    return q;
}

bool in_set(const std::string& set, char c) {
    return set.find(c) != std::string::npos;
}

// One column's search in one expression.
struct column_search {
    // Holds references, so the expression, its upper-case copy and the table must outlive the
    // search.
    int dbnum;
    const std::string& expr;
    const std::string& upper;
    const qb_table_rec& table;
    std::string link;  // Oracle database link of the table ("@NAME"), upper case
    quotes q;
};

// The qualifier ending just before the "." at dot; start receives where it
// begins. Empty when there is none.
std::string qualifier_before(const column_search& s, size_t dot, size_t& start) {
    // Blanks between the qualifier and the dot are skipped. Where "" is returned, start keeps the
    // value the caller gave it.
    size_t last = dot;
    while (last > 0 && s.expr[last - 1] == ' ') --last;
    if (last == 0) return "";
    const char end_char = s.expr[last - 1];
    if (end_char != s.q.close && end_char != '"') {
        // In "SUM(T1.AMT)" the dot is at 6; the scan goes back to the "(" at 3, so start is 4 and
        // the qualifier "T1".
        size_t b = last - 1;
        while (b > 0 && !in_set(qualifier_set, s.expr[b - 1])) --b;
        start = b;
        return unquote_ident(s.dbnum, s.expr.substr(b, last - b));
    }
    const char open = end_char == s.q.close ? s.q.open : '"';
    // Starts one before the closing quote, since with double quotes the opening mark is the same
    // character and the closing one would be found.
    size_t o = s.expr.rfind(open, last >= 2 ? last - 2 : 0);
    if (o == std::string::npos || o + 1 >= last) return "";
    // With an owner in front, the text is returned as written, quotes included, and start moves
    // back to the owner, so that the whole of it is replaced later.
    if (o > 0 && s.expr[o - 1] == '.') {
        size_t b = o - 1;
        while (b > 0 && !in_set(qualifier_set, s.expr[b - 1])) --b;
        start = b;
        return s.expr.substr(b, last - b);
    }
    start = o;
    return s.expr.substr(o + 1, last - o - 2);
}

bool qualifier_matches(const column_search& s, const std::string& qualifier) {
    const qb_table_rec& t = s.table;
    if (iequals(qualifier, t.corr_name)) return true;
    // In the expression the link stands after the column, not in the qualifier, so it is added
    // before the table's names are compared. The correlation name is compared without it.
    const std::string q = qualifier + s.link;
    std::string dq_name = t.table_name;
    // A connection with other quotes may still meet a qualifier in double quotes: for the name
    // [a].[b] this also accepts "a"."b".
    if (s.q.open != '"') {
        std::replace(dq_name.begin(), dq_name.end(), s.q.open, '"');
        std::replace(dq_name.begin(), dq_name.end(), s.q.close, '"');
    }
    return iequals(q, t.table_name) || (s.q.open != '"' && iequals(q, dq_name)) ||
           iequals(q, t.bare_name) || iequals(q, t.full_name);
}

// next_occurrence lets the search go on further right; give_up ends it for this column in this
// table.
enum class verdict { match, next_occurrence, give_up };

// Tests the occurrence of the column at [b, e); widens it to the whole
// reference on a match.
verdict test_occurrence(const column_search& s, const std::string& name, size_t& b, size_t& e) {
    const std::string& u = s.upper;
    const char before = b > 0 ? u[b - 1] : '\0';
    // Quotes are dealt with first, because b must stand on the opening quote before the dot in
    // front of it can be seen. The quoted text must be the whole name: ID does not match in "ID
    // CARD".
    if (before == s.q.open || before == '"') {
        const char close = before == s.q.open ? s.q.close : '"';
        size_t c = u.find(close, b);
        if (c == std::string::npos || u.substr(b, c - b) != name) return verdict::give_up;
        if (e < u.size() && (u[e] == s.q.close || u[e] == '"')) {
            --b;
            ++e;
        }
    }
    // Text from "@" to the next border must equal the table's link; e then moves past it, so the
    // link goes with the reference.
    if (!s.link.empty() && e < u.size() && u[e] == '@') {
        size_t c = e + 1;
        while (c < u.size() && !in_set(qualifier_set, u[c])) ++c;
        if (u.substr(e, c - e) != s.link) return verdict::give_up;
        e = c;
    }
    if (b > 0 && s.expr[b - 1] == '.') {
        size_t start = b - 1;
        if (!qualifier_matches(s, qualifier_before(s, b - 1, start))) return verdict::give_up;
        b = start;
    }
    // An odd number of double quotes after the reference means that it began inside a quoted name:
    // NET in "GROSS NET AMT" leaves one.
    const std::string rest = s.expr.substr(e);
    if (std::count(rest.begin(), rest.end(), '"') % 2 == 1 ||
        std::count(rest.begin(), rest.end(), ']') % 2 == 1)
        return verdict::give_up;
    // The name must stand as a whole word, with the ends of the text counting as borders. In "PAID
    // + ID" the ID at 2 follows an "A" and is passed over; the one at 7 matches.
    const bool border_after = e >= u.size() || in_set(border_set, u[e]);
    const bool border_before = b == 0 || in_set(border_set, u[b - 1]);
    return border_after && border_before ? verdict::match : verdict::next_occurrence;
}

// The reference to the column in the expression: [b, e) or false.
bool find_column(const column_search& s, const std::string& col_name, size_t& b, size_t& e) {
    const std::string name = to_upper(col_name);
    // An empty name would be found at every position.
    if (name.empty()) return false;
    size_t from = 0;
    // At most six occurrences are tested; after that the column counts as not found. b and e may
    // have changed even when the result is false.
    for (int tries = 0; tries < 6; ++tries) {
        size_t at = s.upper.find(name, from);
        if (at == std::string::npos) return false;
        b = at;
        e = at + name.size();
        verdict v = test_occurrence(s, name, b, e);
        if (v == verdict::match) return true;
        if (v == verdict::give_up) return false;
        from = at + 1;
    }
    return false;
}

// Runs from the "@" to the end of table_sql, in upper case because it is compared with the
// upper-case expression.
std::string oracle_link(int dbnum, const qb_table_rec& t) {
    if (!valid_dbnum(dbnum) || conns[dbnum].dbms_type != "O") return "";
    size_t at = t.table_sql.find('@');
    return at == std::string::npos ? "" : to_upper(t.table_sql.substr(at));
}

}  // namespace

// Grows the table and the row as needed, so a later call may move the cells: do not keep the
// reference across calls. tab and col must not be negative, as the casts would turn them into huge
// sizes.
qb_col_cell& qb_cell(qb_col_cells& cells, int tab, int col) {
    if (cells.size() <= static_cast<size_t>(tab)) cells.resize(static_cast<size_t>(tab) + 1);
    auto& row = cells[static_cast<size_t>(tab)];
    if (row.size() <= static_cast<size_t>(col)) row.resize(static_cast<size_t>(col) + 1);
    return row[static_cast<size_t>(col)];
}

bool sql_get_column_in_string(int dbnum, const std::string& expr, const std::string& upper,
                              std::int16_t& tnum, std::int16_t& cnum, std::string& cfunc,
                              int table_count, const std::vector<qb_table_rec>& tables,
                              const qb_col_cells& cells) {
    try {
        const quotes q = quotes_of(dbnum);
        for (int t = 1; t <= table_count && static_cast<size_t>(t) < tables.size(); ++t) {
            const qb_table_rec& table = tables[static_cast<size_t>(t)];
            if (table.table_sql.empty()) continue;
            column_search s{dbnum, expr, upper, table, oracle_link(dbnum, table), q};
            // A table with no row in cells gets an empty one, and so has no columns to try.
            const auto& row = static_cast<size_t>(t) < cells.size() ? cells[static_cast<size_t>(t)]
                                                                    : std::vector<qb_col_cell>{};
            for (int c = 1; c <= table.col_count && static_cast<size_t>(c) < row.size(); ++c) {
                size_t b = 0, e = 0;
                if (!find_column(s, row[static_cast<size_t>(c)].col_name, b, e)) continue;
                // For "SUM(T1.AMT)" the reference is [4, 10), which gives "SUM(:)".
                cfunc = expr.substr(0, b) + ":" + expr.substr(e);
                if (trim_blanks(cfunc) == ":") cfunc.clear();
                tnum = static_cast<std::int16_t>(t);
                cnum = static_cast<std::int16_t>(c);
                return true;
            }
        }
    } catch (const std::exception& e) {
        // An exception is reported and then counts as no match.
        show_error("Error in sql_get_column_in_string " + std::string(e.what()) + "\r\n" + expr);
    }
    return false;
}

namespace {

// Step 6: an alias written after the function without AS.
void trailing_alias(int dbnum, std::string& cfunc, std::string& alias) {
    const quotes q = quotes_of(dbnum);
    // cfunc must not be empty here. Without a closing quote at the end, the last word is an alias
    // only after ":" or ")": "SUM(:) TOTAL" gives TOTAL, while "A + B" stays whole.
    if (cfunc.back() != q.close) {
        size_t blank = cfunc.rfind(' ');
        if (blank == std::string::npos) return;
        std::string before = trim_blanks(cfunc.substr(0, blank));
        if (before.empty() || (before.back() != ':' && before.back() != ')')) return;
        // A CASE may end in ") END", where END would otherwise be taken for an alias.
        if (iequals(cfunc.substr(0, 5), "CASE ")) return;
        alias = cfunc.substr(blank + 1);
        cfunc = before;
        return;
    }
    if (cfunc.size() < 2) return;
    size_t open = cfunc.rfind(q.open, cfunc.size() - 2);
    if (open == std::string::npos) return;
    alias = cfunc.substr(open + 1, cfunc.size() - open - 2);
    cfunc = trim_blanks(cfunc.substr(0, open));
}

}  // namespace

void sql_analyse_colitem(int dbnum, std::string& item, std::int16_t& tnum, std::int16_t& cnum,
                         std::string& cfunc, std::string& alias, int table_count,
                         const std::vector<qb_table_rec>& tables, qb_col_cells& cells) {
    alias.clear();
    cfunc.clear();
    const std::string upper = to_upper(item);
    // find_unquoted counts from 1, with 0 for none. In "AMT AS X" it gives 4: the alias starts at
    // offset 7 and the item keeps its first 4 characters.
    if (size_t p = find_unquoted(upper, 1, " AS ", true); p > 0) {
        alias = trim_blanks(item.substr(p + 3));
        item = item.substr(0, p);
    } else if (size_t eq = find_unquoted(upper, 1, "=", true); eq > 0) {
        std::string left = trim_blanks(item.substr(0, eq - 1));
        // A left side with blanks is no alias unless it is quoted; this keeps the "=" of "CASE
        // WHEN A=1" inside the expression.
        if (!left.empty() && (left[0] == '"' || left.find(' ') == std::string::npos)) {
            alias = left;
            item = trim_blanks(item.substr(eq));
        }
    }
    if (!alias.empty()) alias = unquote_ident(dbnum, alias);
    if (trim_blanks(item) == "*")
        for (int t = 1; t <= table_count && static_cast<size_t>(t) < tables.size(); ++t) {
            if (tables[static_cast<size_t>(t)].table_sql.empty()) continue;
            for (int c = 1; c <= tables[static_cast<size_t>(t)].col_count; ++c)
                qb_cell(cells, t, c).in_select = true;
        }
    // Searches the item after the alias is gone, so an alias spelled like a column is not found.
    // Without a match tnum and cnum keep their values and cfunc becomes the whole item.
    if (sql_get_column_in_string(dbnum, item, to_upper(item), tnum, cnum, cfunc, table_count,
                                 tables, cells))
        qb_cell(cells, tnum, cnum).in_select = true;
    else
        cfunc = unquote_ident(dbnum, item);
    // "AMT X" arrives here as ": X"; the alias X is taken off, and the ":" left over is cleared
    // below as a bare column.
    if (!cfunc.empty() && alias.empty()) trailing_alias(dbnum, cfunc, alias);
    if (cfunc == ":") cfunc.clear();
}

void sql_analyse_collist(int dbnum, int table_count, const std::vector<qb_table_rec>& tables,
                         qb_col_cells& cells, std::vector<col_expr_rec>& exprs, int item_count) {
    if (debug_on) write_debug("sql_analyse_collist");
    for (int i = 1; i <= item_count && static_cast<size_t>(i) < exprs.size(); ++i) {
        col_expr_rec& x = exprs[static_cast<size_t>(i)];
        // An item already resolved has a table number or a function text, so a second run leaves
        // it alone.
        if (!x.ref_text.empty() || x.tab_no != 0) continue;
        sql_analyse_colitem(dbnum, x.expr, x.tab_no, x.col_no, x.ref_text, x.aux_text, table_count,
                            tables, cells);
    }
}

std::string move_sign_word(const std::string& type_name) {
    // mid counts from 1: position 10 is the first character after "UNSIGNED" and its blank. The
    // test is case-sensitive.
    if (type_name.rfind("UNSIGNED", 0) == 0)
        return mid(type_name, 10, type_name.size()) + " UNSIGNED";
    if (type_name.rfind("SIGNED", 0) == 0) return mid(type_name, 8, type_name.size()) + " SIGNED";
    return type_name;
}

}  // namespace vyx
