/*
 * Takes a SQL statement apart into a query_model. load_query cuts off the queryinfo line and what
 * follows the first semicolon, then splitsql runs a fresh parser over the rest. The parser fills
 * the tables and their columns first, then the joins of FROM, the select list, GROUP BY and ORDER
 * BY, and last WHERE and HAVING, because later steps refer to slots, columns and entries made by
 * earlier ones. Comparisons that become joins stay marked in the condition list until their
 * brackets are moved. A statement that can't be read as a query is kept verbatim, and parts left
 * out are noted in parse_notes.
 */
#include "qbuilder/qb_parser.h"

#include <algorithm>
#include <exception>

#include "catalog/select_columns.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/names.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "qbuilder/qb_joins.h"
#include "qbuilder/qb_model.h"
#include "qbuilder/qb_tabpos.h"
#include "sqltext/column_refs.h"
#include "sqltext/from_list.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_scanner.h"
#include "sqltext/text_parts.h"
#include "sqltext/view_text.h"

namespace vyx {
namespace {

constexpr int max_where_depth = 50;
constexpr int max_list_items = 100;

// One condition taken apart.
struct clause_parts {
    std::int16_t t1 = 0, c1 = 0, t2 = 0, c2 = 0;
    std::string f1, f2;  // templates of the two sides
    std::string op;
    std::string val, val2;
    std::string jtype;  // set when the sides are columns of two tables
    bool opnot = false;
    std::string left, right;  // the two sides as written
};

// Operators in the order they are tried: the first one that stands
// anywhere in the condition (outside quotes and parentheses) is taken.
const char* const operators[] = {">=", "<=",     "<>",        "!=",   "*=",   "=*",  "=",   "<",
                                 ">",  " LIKE ", " BETWEEN ", " IS ", " IN ", "(+)", " IN("};

bool ends_with_ci(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && iequals(s.substr(s.size() - tail.size()), tail);
}

std::string without_blanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// The state of one parse. last_depth and where_full are shared by the nested calls of
// interpret_where, so an object serves one statement and splitsql makes a new one each time.
class parser {
  public:
    explicit parser(query_model& model) : m(model), d(dialect_of(model.dbnum)) {}
    void run(const std::string& sql);

  private:
    query_model& m;
    sql_dialect d;
    // 0: no outer join read; 1: written with JOIN words; 2: written as "(+)", "*=" or "=*". The
    // last form met wins, and run turns it into optsql_outerjoin.
    int outer_seen = 0;
    // 1 once the word INNER was read; a bare JOIN leaves it 0.
    int inner_seen = 0;
    // Bracket depth of the condition stored last. The difference to the next one's depth gives the
    // brackets to open or close between them.
    int last_depth = 0;
    // Set at the condition limit; it stops the outer levels of the recursion too.
    bool where_full = false;

    std::size_t find(const std::string& text, const std::string& word, std::size_t from = 0) const {
        return sql_find(text, word, from, d, {.parens = true, .ignore_case = true});
    }
    void note(const std::string& text) { m.parse_notes.push_back(text); }
    bool column_in(const std::string& text, std::int16_t& t, std::int16_t& c,
                   std::string& f) const {
        return sql_get_column_in_string(m.dbnum, text, to_upper(text), t, c, f, m.tabs_count,
                                        m.tabs, m.cols);
    }
    bool unbalanced(const std::string& sql) const;
    void keep_whole(const std::string& sql, const std::string& why);
    int count_from_entries(const std::string& from_text) const;
    void load_columns();
    void add_table(const std::string& entry);
    void read_joins(const std::string& from_text);
    void read_on(const std::string& on_text, int right_table, const std::string& jtype);
    clause_parts interpret(const std::string& text);
    void interpret_where(const std::string& text, int depth, const std::string& prevop, bool having,
                         bool and_only);
    void drop_join_conditions();
    int append_hidden(const std::string& item);
    int list_item(const std::string& item, int& style, bool use_fallback);
    void read_group(const std::string& list);
    void read_order(const std::string& list);
    void read_view();
};

bool parser::unbalanced(const std::string& sql) const {
    sql_scanner scanner(sql, d);
    sql_token_span tok;
    int depth = 0;
    while (scanner.next(tok)) {
        // An unclosed quote or block comment counts as unbalanced; a line comment may simply run
        // to the end of the text.
        if (!tok.closed && tok.kind != sql_token::line_comment) return true;
        if (tok.kind != sql_token::symbol) continue;
        if (sql[tok.begin] == '(') ++depth;
        // A depth below zero is refused at once, so ")(" fails although its counts match.
        if (sql[tok.begin] == ')' && --depth < 0) return true;
    }
    return depth != 0;
}

// Columns of the tables not read yet, in alphabetic order under
// optsql_sortcols (a sorted list sorts to itself).
void parser::load_columns() {
    splitsql_getallcols(m.dbnum, m.ui, m.tabs_count, m.tabs, m.cols, "");
    if (m.opt.optsql_sortcols)
        for (int t = 1; t <= m.tabs_count; ++t) m.sort_columns(t);
}

int parser::count_from_entries(const std::string& from_text) const {
    int n = 0;
    for (const std::string& item : sql_split_list(from_text, d)) {
        ++n;
        // Each comma item is one table plus one for each JOIN in it: "A, B JOIN C ON B.X = C.X, D"
        // has three items and one JOIN, which gives 4.
        for (std::size_t p = find(item, " JOIN "); p != npos; p = find(item, " JOIN ", p + 1)) ++n;
    }
    return n;
}

void parser::keep_whole(const std::string& sql, const std::string& why) {
    // The model is emptied first, so that no half-read tables or lists stand beside the verbatim
    // text.
    m.clear();
    m.stmt_type = "O";
    m.wrapper.clear();
    m.verbatim = sql;
    note(why);
}

// One FROM entry: its SQL name, a blank and its correlation name.
void parser::add_table(const std::string& entry) {
    std::string text = entry, database, corr, schema, table, qualified, sql_name;
    bool quoted = false;
    split_table_entry(m.dbnum, text, database, corr, schema, table, quoted, qualified, sql_name);
    // Checked before a slot is handed out, so a refused table leaves the counts and slots
    // untouched.
    if (m.tabs_count >= m.max_tables()) {
        note("Limit of " + std::to_string(m.max_tables()) + " tables reached, table " + sql_name +
             " left out");
        return;
    }
    const int slot = ++m.tabs_count;
    ++m.tabs_count_actual;
    qb_table_rec& t = m.tabs[at(slot)];
    t = qb_table_rec{};
    t.dbnum = static_cast<std::int16_t>(m.dbnum);
    t.db_part = database;
    t.corr_name = corr;
    t.table_sql = sql_name;
    // A table expression has no owner or bare name: its whole text with the parentheses serves as
    // both names, and expr_text gets the SELECT inside them.
    if (!sql_name.empty() && sql_name[0] == '(') {
        t.table_name = t.from_name = sql_name;
        t.expr_text = strip_parens(sql_name);
        return;
    }
    t.table_name = qualified;
    t.bare_name = table;
    t.name_quoted = quoted;
    // A table of the connected user with no database part is named in FROM without its owner; any
    // other keeps the SQL name it was split into.
    const bool own = iequals(schema, conns[m.dbnum].db_user) && database.empty();
    t.from_name = own ? qualify_name(user_naming_rules(), m.dbnum, "", table, quoted) : sql_name;
}

// The join type words at the end of a segment, cut off it.
std::string take_join_type(std::string& segment, int& inner_seen, int& outer_seen) {
    std::string type;
    bool side = false;
    // Works backwards from the end of the segment, one word at a time, until a word is not a join
    // word. "CUST C LEFT OUTER" gives up OUTER, then LEFT, and leaves "CUST C" with the type
    // "Left".
    while (true) {
        const std::string t = trim_blanks(segment);
        const std::size_t b = t.rfind(' ');
        const std::string word = to_upper(b == npos ? t : t.substr(b + 1));
        if (word == "INNER") {
            inner_seen = 1;
            if (type.empty()) type = "Inner";
        } else if (word == "OUTER") {
            outer_seen = 1;
            if (type.empty()) type = "Outer";
        } else if (word == "LEFT" || word == "RIGHT" || word == "FULL") {
            outer_seen = 1;
            // Replaces a type already set, since OUTER is met before the LEFT, RIGHT or FULL in
            // front of it.
            type = word == "LEFT" ? "Left" : word == "RIGHT" ? "Right" : "Full";
            side = true;
        } else {
            break;
        }
        segment = b == npos ? "" : t.substr(0, b);
    }
    (void)side;
    // A JOIN without a type word is an inner join.
    return type.empty() ? "Inner" : type;
}

// JOIN ... ON: each column pair of an ON clause joins the tables before
// JOIN to the table after it, in that direction.
void parser::read_joins(const std::string& from_text) {
    // Counts the tables in the order of the FROM text. It must run in step with the slots
    // add_table handed out, because read_on compares it with the slots that interpret finds.
    int slot = 0;
    for (const std::string& item : sql_split_list(from_text, d)) {
        std::vector<std::string> segments;
        std::size_t prev = 0;
        for (std::size_t p = find(item, " JOIN "); p != npos; p = find(item, " JOIN ", p + 1)) {
            segments.push_back(item.substr(prev, p - prev));
            prev = p + 6;
        }
        segments.push_back(item.substr(prev));
        std::string jtype = "Inner";
        // Cutting at " JOIN " leaves a join's type at the end of the segment before it: "A LEFT
        // JOIN B ON A.X = B.X" gives "A LEFT" and "B ON A.X = B.X". The type is cut off there,
        // which also keeps it out of that segment's own ON text, and is carried in jtype to the
        // next segment.
        for (std::size_t s = 0; s < segments.size(); ++s) {
            std::string seg = segments[s];
            const std::string next_type =
                s + 1 < segments.size() ? take_join_type(seg, inner_seen, outer_seen) : "";
            ++slot;
            if (s > 0) {
                const std::size_t on = find(seg, " ON ");
                if (on != npos)
                    read_on(trim_blanks(seg.substr(on + 4)), slot, jtype);
                else if (find(seg, " USING ") != npos)
                    note("Left out: the USING clause of " + trim_blanks(seg));
            }
            jtype = next_type;
        }
    }
    m.sql_tab_xref();
}

void parser::read_on(const std::string& on_text, int right_table, const std::string& jtype) {
    for (const std::string& part :
         sql_split(on_text, " AND ", d, {.parens = true, .ignore_case = true})) {
        const std::string cond = trim_blanks(part);
        clause_parts c = interpret(cond);
        bool joined = false;
        // A join pair needs columns of two different tables, one of them the table just joined.
        // Anything else in the ON clause is an ordinary condition and is dealt with below.
        if (c.c1 > 0 && c.c2 > 0 && c.t1 != c.t2 && (c.t1 == right_table || c.t2 == right_table)) {
            // The table after JOIN is the join's second table.
            if (c.t1 == right_table) {
                std::swap(c.t1, c.t2);
                std::swap(c.c1, c.c2);
                std::swap(c.f1, c.f2);
                // Swapping the sides turns a comparison round: with C joined last, "C.X < A.Y"
                // becomes "A.Y > C.X". "=" and "<>" read the same both ways and stay.
                if (c.op == "<")
                    c.op = ">";
                else if (c.op == ">")
                    c.op = "<";
                else if (c.op == "<=")
                    c.op = ">=";
                else if (c.op == ">=")
                    c.op = "<=";
            }
            joined = sql_addjoin_onecol(m, c.t1, c.c1, c.t2, c.c2, jtype, "dbs", c.op, c.f1, c.f2);
        }
        if (joined) continue;
        // For an inner join a condition filters the same rows in ON as in WHERE, so it moves
        // there. For an outer join it would also remove the rows kept without a partner, so it is
        // noted instead. The last argument false keeps the condition from being tried as a join
        // again.
        if (jtype == "Inner") {
            interpret_where(cond, 0, "AND", false, false);
        } else {
            note("Left out: the ON condition " + cond + " of the " + jtype + " join to " +
                 m.tabs[at(right_table)].table_sql);
        }
    }
}

clause_parts parser::interpret(const std::string& text) {
    clause_parts c;
    const std::string t = trim_blanks(text);
    c.val = t;
    std::size_t pos = npos;
    std::string found;
    for (const char* op : operators) {
        // The order of the table decides, not the position in the text: "a <= 5" must meet "<="
        // before "=" or "<", or the value would be cut wrongly.
        pos = sql_find(t, op, 0, d, {.parens = true, .ignore_case = true});
        if (pos != npos) {
            found = op;
            break;
        }
    }
    // Without an operator the whole text stays in val and op is empty, which makes the caller
    // store it as free text.
    if (pos == npos) return c;
    c.op = to_upper(trim_blanks(found));
    c.left = trim_blanks(t.substr(0, pos));
    c.right = trim_blanks(t.substr(pos + found.size()));
    // This operator was found with its parenthesis, which is put back so that strip_parens below
    // sees a complete pair.
    if (found == " IN(") {
        c.op = "IN";
        c.right = "(" + c.right;
    }
    // In "a NOT LIKE 'x'" the NOT ends up at the end of the left side; IS has it behind the
    // operator and is handled next.
    if (ends_with_ci(c.left, " not")) {
        c.opnot = true;
        c.left = trim_blanks(c.left.substr(0, c.left.size() - 4));
    }
    if (c.op == "IS" && c.right.size() > 4 && iequals(c.right.substr(0, 4), "not ")) {
        c.opnot = true;
        c.right = trim_blanks(c.right.substr(4));
    }
    if (!column_in(c.left, c.t1, c.c1, c.f1)) c.f1 = c.left;
    c.val = c.right;
    if (c.op == "BETWEEN") {
        // "1 AND 10" gives val "1" and val2 "10"; the 5 is the length of " AND ".
        const std::size_t a = find(c.right, " AND ");
        if (a != npos) {
            c.val = trim_blanks(c.right.substr(0, a));
            c.val2 = trim_blanks(c.right.substr(a + 5));
        }
    } else if (c.op == "IN") {
        c.val = strip_parens(c.val);
    } else if (c.op == "LIKE" && c.val.size() >= 3 &&
               c.val.compare(c.val.size() - 2, 2, "%'") == 0) {
        // Patterns that only ask for a part of the text become the builder's own operators:
        // '%abc%' turns into CONTAINS with abc, 'abc%' into STARTS WITH with abc. The length of 4
        // makes sure that two separate percent signs are there; '%' alone is 3 long and becomes
        // STARTS WITH an empty value. '%abc' ends without a percent sign and stays LIKE.
        if (c.val.size() >= 4 && c.val.compare(0, 2, "'%") == 0) {
            c.op = "CONTAINS";
            c.val = c.val.substr(2, c.val.size() - 4);
        } else if (c.val[0] == '\'') {
            c.op = "STARTS WITH";
            c.val = c.val.substr(1, c.val.size() - 3);
        }
    }
    if (!column_in(c.right, c.t2, c.c2, c.f2)) {
        c.f2 = c.right;
        return c;
    }
    // A left side that is no column, or two columns of one table, can't be a join; jtype stays
    // empty.
    if (c.t1 == 0 || c.t1 == c.t2) return c;
    c.jtype = "Inner";
    // A template that is nothing but "(+)" marks the side that may lack a partner, so the mark on
    // the right column means a Left join. It is cleared because the join type now carries it.
    if (without_blanks(c.f2) == ":(+)") {
        c.jtype = "Left";
        c.f2.clear();
        outer_seen = 2;
    } else if (without_blanks(c.f1) == ":(+)") {
        c.jtype = "Right";
        c.f1.clear();
        outer_seen = 2;
    } else if (c.op == "*=" || c.op == "=*") {
        // "*=" keeps the rows of its left table, "=*" those of its right one. The join type
        // records this and the comparison becomes a plain "=".
        c.jtype = c.op == "*=" ? "Left" : "Right";
        c.op = "=";
        outer_seen = 2;
    }
    return c;
}

void parser::interpret_where(const std::string& text, int depth, const std::string& prevop,
                             bool having, bool and_only) {
    // Handles one bracket level: the text is cut at its AND and OR words, a piece wholly in
    // brackets is read by a nested call, and any other piece becomes one condition. prevop is the
    // connector the first piece gets. and_only stays true while no level so far contains an OR;
    // only then may a comparison leave the conditions for the join list without changing the
    // result.
    if (text.empty() || where_full) return;
    if (depth > max_where_depth) {
        note("Brackets nested deeper than 50 levels: left out " + text);
        return;
    }
    // BETWEEN's AND is masked so that the range is not cut.
    std::string masked = text;
    for (std::size_t b = find(masked, " BETWEEN "); b != npos;
         b = find(masked, " BETWEEN ", b + 1)) {
        const std::size_t a = find(masked, " AND ", b + 9);
        // Overwriting just the blank before AND hides the word from the search and keeps the
        // length, so offsets found in masked also cut text.
        if (a != npos) masked[a] = '.';
    }
    const bool level_and_only = and_only && find(masked, " OR ") == npos;
    std::string connector = prevop;
    std::size_t pos = 0;
    int seq = 0;
    while (pos <= masked.size()) {
        const std::size_t a = find(masked, " AND ", pos);
        const std::size_t o = find(masked, " OR ", pos);
        // npos is the largest value, so the minimum is the nearer connector, or the end of the
        // text when there is none.
        const std::size_t end = std::min({a, o, masked.size()});
        const std::string word = end == masked.size() ? "" : end == o ? "OR" : "AND";
        const std::string cond = trim_blanks(text.substr(pos, end - pos));
        ++seq;
        // The closing parenthesis that matches the first one must be the last character: "(a + b)
        // * (c + d)" starts and ends with parentheses but is not a group.
        const bool group = cond.size() >= 2 && cond.front() == '(' &&
                           sql_find(cond, ")", 1, d, {.parens = true}) == cond.size() - 1;
        if (group) {
            interpret_where(strip_parens(cond), depth + 1, connector, having, level_and_only);
            if (where_full) return;
            // Closes the brackets between the last condition of the group and this level. In "((a
            // = 1 OR b = 2) AND c = 3)" a is stored at depth 2 with 2 left brackets; b gets 1
            // right bracket when depth 2 returns to depth 1, and c gets 1 when depth 1 returns to
            // depth 0.
            if (last_depth >= depth && m.wherelist_count > 0)
                m.wherelist[at(m.wherelist_count)].rbrackets = static_cast<std::int16_t>(
                    m.wherelist[at(m.wherelist_count)].rbrackets + last_depth - depth);
            last_depth = depth;
        } else if (!cond.empty()) {
            if (m.wherelist_count >= max_where_conditions) {
                m.add_where(where_rec{});  // says "Limit of 200 Where clauses hit"
                note("Limit of 200 Where clauses hit: left out " + text.substr(pos));
                where_full = true;
                return;
            }
            clause_parts c = interpret(cond);
            bool joined = false;
            // Under an OR the comparison is not tried as a join, because a join would apply to
            // every row.
            if (!c.jtype.empty() && level_and_only)
                joined =
                    sql_addjoin_onecol(m, c.t1, c.c1, c.t2, c.c2, c.jtype, "qry", c.op, c.f1, c.f2);
            if (!c.jtype.empty() && !joined) {
                // Kept as a comparison of two columns, written as it stood.
                c = clause_parts{};
                column_in(trim_blanks(cond), c.t1, c.c1, c.f1);
                // The empty operator leads to the free-text branch below. That stores cond whole,
                // with the "(+)" or "*=" that interpret had already translated away.
                c.op = "";
            }
            where_rec w;
            w.andor = connector.empty() && m.wherelist_count == 0 ? "AND" : connector;
            if (w.andor.empty()) w.andor = "AND";
            w.clause_id = std::to_string(seq);
            w.indentlevel = static_cast<std::int16_t>(depth);
            // Left brackets are counted on the way in only; closing ones were added to an earlier
            // condition when its group ended.
            w.lbrackets = static_cast<std::int16_t>(depth >= last_depth ? depth - last_depth : 0);
            w.having = having;
            w.opnot = c.opnot;
            // A join pair is still stored here, because brackets may hang on it;
            // drop_join_conditions takes it out afterwards.
            w.joinflag = joined;
            if (c.t1 > 0 && c.c1 > 0 && !c.op.empty()) {
                w.tnum = c.t1;
                w.cnum = c.c1;
                w.cfunc = c.f1;
                w.op = c.op;
                w.colval = c.val;
                w.colval2 = c.val2;
            } else {
                w.colval = cond;
                // The text in colval still contains its NOT, so the flag would negate it twice.
                w.opnot = false;
            }
            m.add_where(w);
            last_depth = depth;
        }
        connector = word;
        if (end == masked.size()) break;
        pos = end + (word == "OR" ? 4 : 5);
    }
}

// Join conditions live in the join list only; their brackets move to the
// conditions beside them.
void parser::drop_join_conditions() {
    bool any = false;
    for (int i = 1; i <= m.wherelist_count; ++i) {
        where_rec& w = m.wherelist[at(i)];
        if (!w.joinflag) continue;
        const int surplus = w.lbrackets - w.rbrackets;
        // Brackets opened at a join pair move on to the next condition. In "(A.X = B.X AND A.Y =
        // 1)" the pair's left bracket goes to A.Y = 1, which then has one of each. If the next one
        // is a join pair too, the loop passes the surplus on when it gets there.
        if (surplus > 0 && i < m.wherelist_count)
            m.wherelist[at(i + 1)].lbrackets =
                static_cast<std::int16_t>(m.wherelist[at(i + 1)].lbrackets + surplus);
        // Brackets closed at a join pair go back to the nearest condition that stays. Earlier join
        // pairs are skipped because the loop has passed them and would not move the brackets
        // again.
        if (surplus < 0)
            for (int k = i - 1; k >= 1; --k)
                if (!m.wherelist[at(k)].joinflag && m.wherelist[at(k)].indentlevel != -1) {
                    m.wherelist[at(k)].rbrackets =
                        static_cast<std::int16_t>(m.wherelist[at(k)].rbrackets - surplus);
                    break;
                }
        // Only marked here and removed after the loop, so that the positions hold while brackets
        // are moved.
        w.indentlevel = -1;
        any = true;
    }
    if (any) m.sql_rebuild_wherelist();
}

// A GROUP BY or ORDER BY item that is not in the select list, as a hidden
// entry; 0 when the list is full.
int parser::append_hidden(const std::string& item) {
    if (m.collist_count >= m.max_columns()) {
        note("Limit of " + std::to_string(m.max_columns()) + " columns reached: left out " + item);
        return 0;
    }
    col_expr_rec x;
    x.expr = item;
    std::string alias, text = item;
    sql_analyse_colitem(m.dbnum, text, x.tab_no, x.col_no, x.ref_text, alias, m.tabs_count, m.tabs,
                        m.cols);
    // An item that is no plain or wrapped column is kept by its full text.
    if (x.tab_no < 1) x.ref_text = item;
    x.show = false;
    ++m.collist_count;
    // One more than the count, since element 0 is unused.
    m.collist.resize(at(m.collist_count) + 1);
    m.collist[at(m.collist_count)] = x;
    return m.collist_count;
}

// The entry an item names by its column and function, or by its alias.
// exact: same column and function; alias_hit: by alias; fallback: the last
// entry of the same column with another function.
int match_item(const query_model& m, const std::string& item, bool& alias_hit, int& fallback) {
    std::string text = item, func, alias;
    std::int16_t t = 0, c = 0;
    // The analysis gets a copy of the cells, so that looking up an item can't change the model's.
    qb_col_cells cells = m.cols;
    sql_analyse_colitem(m.dbnum, text, t, c, func, alias, m.tabs_count, m.tabs, cells);
    alias_hit = false;
    fallback = 0;
    for (int i = 1; i <= m.collist_count; ++i) {
        const col_expr_rec& x = m.collist[at(i)];
        if (t > 0 && x.tab_no == t && x.col_no == c) {
            if (iequals(x.ref_text, func)) return i;
            fallback = i;
        }
        if (!func.empty() && !x.aux_text.empty() && iequals(x.aux_text, func)) {
            alias_hit = true;
            return i;
        }
    }
    return 0;
}

// The select-list entry a GROUP BY or ORDER BY item names, by number,
// text or alias (style: how it was named), else by its column and function
// (with use_fallback, also an entry of the same column with another
// function); a new hidden entry when none does. 0 when the list is full.
int parser::list_item(const std::string& item, int& style, bool use_fallback) {
    int how = 0;
    int n = m.sql_find_column_in_expression_list(item, how);
    if (n > 0) {
        // The codes match those of optsql_ordname and optsql_groupname (0 name, 1 number, 2
        // alias), and the callers pass these options as style. The last item read therefore
        // decides how the whole clause is written: after "ORDER BY 1, NAME" the option is 0 if
        // NAME matches as a name.
        style = how;
        return n;
    }
    bool alias_hit = false;
    int fallback = 0;
    n = match_item(m, item, alias_hit, fallback);
    style = alias_hit ? 2 : 0;
    if (n == 0 && use_fallback) n = fallback;
    return n > 0 ? n : append_hidden(item);
}

void parser::read_group(const std::string& list) {
    m.opt.optsql_groupname = 0;
    int i = 0;
    for (const std::string& item : sql_split_list(list, d)) {
        if (++i > max_list_items) {
            note("GROUP BY items after the 100th were left out");
            break;
        }
        const int n = list_item(item, m.opt.optsql_groupname, true);
        // An entry named twice keeps its later position.
        if (n > 0) m.collist[at(n)].group_seq = static_cast<std::int16_t>(i);
    }
}

void parser::read_order(const std::string& list) {
    m.opt.optsql_ordname = 0;
    int i = 0;
    for (std::string item : sql_split_list(list, d)) {
        if (++i > max_list_items) {
            note("ORDER BY items after the 100th were left out");
            break;
        }
        // Only a trailing ASC or DESC is the direction.
        bool ascending = true;
        // The blank is part of the test, so a column such as ORDER_DESC is not cut.
        if (ends_with_ci(item, " desc")) {
            ascending = false;
            item = trim_blanks(item.substr(0, item.size() - 5));
        } else if (ends_with_ci(item, " asc")) {
            item = trim_blanks(item.substr(0, item.size() - 4));
        }
        // No fallback to another function of the same column: sorting by UPPER(NAME) is not
        // sorting by NAME, so such an item gets a hidden entry of its own.
        const int n = list_item(item, m.opt.optsql_ordname, false);
        if (n == 0) continue;
        col_expr_rec& x = m.collist[at(n)];
        x.order_seq = static_cast<std::int16_t>(i);
        x.ascending = ascending;
    }
}

void parser::read_view() {
    const std::string w = trim_blanks(prep_view_text(m.dbnum, m.wrapper, "", true, true, false));
    const std::size_t v = find(" " + w, " VIEW ");
    // Any other statement around the SELECT keeps type "O" and its wrapper.
    if (!sqltext::istarts_with(w, "CREATE") || v == npos) return;
    m.stmt_type = "V";
    // The blank put before w shifts positions by one, so v + 5 is the first character after "VIEW
    // ". In "CREATE VIEW V1" v is 7 and the name starts at 12.
    std::string after = trim_blanks(w.substr(v + 5));
    const std::size_t as = find(" " + after, " AS ");
    std::string head = trim_blanks(as == npos ? after : after.substr(0, as));
    const std::size_t open = sql_find(head, "(", 0, d, {.parens = true});
    // The name ends at the column list or at the first blank, whichever comes first.
    m.view_name = trim_blanks(head.substr(0, std::min(open, find(head, " "))));
    m.view_collist = open != npos;
    if (m.view_collist) {
        const std::size_t close = sql_find(head, ")", open + 1, d, {.parens = true});
        const std::string names = head.substr(open + 1, close == npos ? npos : close - open - 1);
        int n = 0;
        // View columns name the select-list entries by position: "V1 (A, B)" gives entry 1 the
        // alias A and entry 2 the alias B. Surplus names are ignored. This relies on running
        // before GROUP BY and ORDER BY, which may append hidden entries.
        for (const std::string& name : sql_split_list(names, d))
            if (++n <= m.collist_count) m.collist[at(n)].aux_text = unquote_ident(m.dbnum, name);
    }
    m.wrapper.clear();
}

void parser::run(const std::string& sql) {
    m.clear();
    m.verbatim.clear();
    if (unbalanced(sql)) {
        keep_whole(sql,
                   "The statement has an unbalanced quote or parenthesis: it is kept as it stands");
        return;
    }
    query_info& qi = m.qi;
    splitsql_queryinfo(m.dbnum, sql, qi, true);
    if (qi.is_call || qi.select_pos == 0) {
        keep_whole(sql, "The statement is not a SELECT: it is kept as it stands");
        return;
    }
    if (sql_find(sql, " union ", 0, d, {.parens = true, .ignore_case = true}) != npos)
        note("Only the first SELECT of the UNION was read");
    m.stmt_type = qi.stmt_type;
    m.wrapper = qi.wrapper_sql;
    m.into_table = qi.into_text;
    m.distinct = qi.is_distinct;
    m.summary = qi.has_group_by || !qi.having_text.empty();
    // table_list is flat: name, chr(1), correlation name, chr(1) for each table. The pairs are
    // joined with a blank into the entry form add_table takes; an incomplete pair at the end is
    // dropped.
    const std::vector<std::string> pairs = [&] {
        std::vector<std::string> out;
        std::size_t p = 0;
        while (p < qi.table_list.size()) {
            std::size_t a = qi.table_list.find('\x01', p);
            std::size_t b = a == npos ? npos : qi.table_list.find('\x01', a + 1);
            if (b == npos) break;
            out.push_back(qi.table_list.substr(p, a - p) + " " +
                          qi.table_list.substr(a + 1, b - a - 1));
            p = b + 1;
        }
        return out;
    }();
    for (const std::string& pair : pairs) add_table(pair);
    m.sql_tab_xref();
    const int listed = count_from_entries(qi.from_text);
    if (listed > m.tabs_count && m.tabs_count >= m.max_tables())
        note("Limit of " + std::to_string(m.max_tables()) + " tables reached: " +
             std::to_string(listed - m.tabs_count) + " table(s) of the FROM list left out");
    load_columns();
    // Needs the columns loaded just before, because the sides of an ON condition are matched
    // against them.
    if (m.tabs_count > 0) read_joins(qi.from_text);
    for (auto& row : m.cols)
        for (auto& cell : row) cell.in_select = false;
    if (trim_blanks(qi.select_list) == "*") {
        for (int t = 1; t <= m.tabs_count; ++t)
            splitsql_expand_star(m.dbnum, t, m.tabs, m.cols, m.collist, m.collist_count);
    } else {
        splitsql_collist(m.dbnum, m.ui, qi.select_list, m.tabs_count, m.tabs, m.cols, m.collist,
                         m.collist_count);
    }
    load_columns();
    sql_analyse_collist(m.dbnum, m.tabs_count, m.tabs, m.cols, m.collist, m.collist_count);
    for (int i = 1; i <= m.collist_count; ++i)
        m.collist[at(i)].ref_text = trim_blanks(m.collist[at(i)].ref_text);
    // After the analysis, which would take the view's column names away.
    if (m.stmt_type == "O") read_view();
    if (qi.has_group_by) read_group(qi.group_by_list);
    if (!trim_blanks(qi.order_by_list).empty()) read_order(qi.order_by_list);
    // The 5 drops the word WHERE, which the clause still carries.
    if (!qi.where_clause.empty())
        interpret_where(trim_blanks(qi.where_clause.substr(5)), 0, "", false, true);
    if (!qi.having_text.empty()) {
        // HAVING starts at bracket depth 0 and is read even when WHERE hit the limit. Its
        // conditions filter groups, so none may become a join.
        last_depth = 0;
        where_full = false;
        interpret_where(trim_blanks(qi.having_text), 0, "", true, false);
    }
    drop_join_conditions();
    // The join syntax options follow the statement only if it has joins; otherwise the window's
    // own choice stays.
    if (m.joinlist_count > 0) {
        if (outer_seen == 1) m.opt.optsql_outerjoin = 0;
        if (outer_seen == 2) m.opt.optsql_outerjoin = 1;
        if (inner_seen == 1) m.opt.optsql_innerjoin = 1;
    }
}

}  // namespace

void splitsql(query_model& m, const std::string& sql) {
    try {
        parser(m).run(sql);
    } catch (const std::exception& e) {
        // The model keeps whatever was filled before the exception.
        msgbox("Error in splitsql_part0: " + std::string(e.what()));
    }
}

void load_query(query_model& m, const std::string& text) {
    std::string sql = text;
    const std::string positions = take_queryinfo_line(sql);
    set_tabpos(m, positions);
    const std::size_t semi = sql_find(sql, ";", 0, dialect_of(m.dbnum));
    std::string rest;
    if (semi != npos) {
        rest = trim_blanks(sql.substr(semi + 1));
        sql.erase(semi);
    }
    splitsql(m, sql);
    // Line breaks behind the semicolon are no second statement and give no note.
    if (!rest.empty() && rest.find_first_not_of(" \r\n\t") != npos)
        m.parse_notes.push_back("Only the first statement was read; left out: " + rest);
}

}  // namespace vyx
