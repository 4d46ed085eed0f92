/*
 * Turns a query model into the SQL text of its SELECT, or of a SELECT INTO, a view or a wrapped
 * statement. Each call builds a short-lived generator that fixes the layout and join syntax from
 * the options, then produces select list, FROM with joins, conditions, grouping and ordering as
 * separate strings. These are glued together by one clause helper that drops empty parts. Joins
 * may feed both FROM and WHERE, and building FROM and GROUP BY also collects the "--Note" lines,
 * so both must be finished before the text is assembled.
 */
#include "qbuilder/qb_generator.h"

#include <array>
#include <exception>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/names.h"
#include "core/text_basics.h"
#include "qbuilder/qb_lists.h"
#include "qbuilder/qb_model.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

const std::string continuation = "\n         ";  // select-list lines go on in column 10
constexpr std::size_t select_line_max = 60;

// One generation: the layout settings and the notes it collects.
class generator {
  public:
    // Settles every option that affects layout once, so the builders below don't test the options
    // for line breaks after keywords, conditions and tables again. An indent of 9 makes clause
    // bodies start in column 10, in line with the select-list continuation.
    explicit generator(const query_model& model) : m(model), o(model.opt) {
        key_mode = o.optsql_keycase + 1;
        key_indent = o.optsql_brkkey ? 9 : 1;
        key_delim = o.optsql_brkkey ? "\n" : "";
        cond_indent = o.optsql_brkwhere ? 9 : 0;
        cond_delim = o.optsql_brkwhere ? "\n" : "";
        tab_delim = o.optsql_brktab ? "\n" + std::string(at(key_indent), ' ') : "";
        code = valid_dbnum(m.dbnum) ? conns[m.dbnum].dbms_type : "";
        // Only Oracle, SQLBase, Sybase, SQL Server and Informix have a native
        // outer join; Informix always writes its own forms.
        native = o.optsql_outerjoin == 1 &&
                 (code == "O" || code == "B" || code == "E" || code == "M" || code == "I");
        inner_keyword = o.optsql_innerjoin == 1;
        if (code == "I") {
            // Overrides both options: inner joins become a comma list with their condition in
            // WHERE, and left joins use the "outer" prefix in FROM, even when the keyword syntax
            // was chosen.
            native = true;
            inner_keyword = false;
        }
    }

    std::string statement();
    std::string conditions(bool usenums, int indent, const std::string& delim, bool having) const;

  private:
    // Model and its options are held by reference, so a generator must not outlive the model it
    // was made from.
    const query_model& m;
    const qb_options& o;
    int key_mode, key_indent, cond_indent;
    std::string key_delim, cond_delim, tab_delim, code;
    bool native, inner_keyword;
    // Filled as a side effect by from_and_joins and group_list. Each note is a "--" line ending in
    // a line break, so the SELECT can follow directly.
    std::string notes;
    // Holds one text: a later join with a problem replaces it, so several such joins still give a
    // single note.
    std::string join_note;
    // Indexed by table slot (from 1); true once the table stands in the FROM list, which keeps a
    // table shared by several joins from being listed twice.
    std::vector<bool> placed;

    std::string kw(const std::string& word) const { return change_case(word, key_mode); }
    std::string clause(const std::string& word, const std::string& body, int indent,
                       const std::string& delim) const {
        return gensql_clause(word, body, indent, delim, key_mode);
    }
    std::string select_list(std::vector<std::string>& items) const;
    std::vector<std::string> select_items() const;
    std::string tabname(int t) const;
    void from_and_joins(std::string& from, std::string& joinwhere);
    std::string plain_ref(const col_expr_rec& x) const;
    std::string ref_by(const col_expr_rec& x, int entry, int style) const;
    std::string group_list();
    std::string order_list() const;
    void summary_note();
    std::string view_statement(const std::string& stmt) const;
};

// Joins the items with commas and breaks lines by optsql_brkcol: 2 before each item after the
// first, 1 when the line would grow too long, otherwise no breaks. Also lays out the column names
// of a view.
std::string generator::select_list(std::vector<std::string>& items) const {
    std::string out, line;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ", ";
            // The separators count towards the length: with 50 characters on the line, an item of
            // 10 stays (60) and one of 11 goes to the next line (61). An item is not split,
            // however long it is.
            const bool brk =
                o.optsql_brkcol == 2 ||
                (o.optsql_brkcol == 1 && line.size() + items[i].size() > select_line_max);
            if (brk) {
                out += continuation;
                line.clear();
            }
        }
        out += items[i];
        line += items[i] + ", ";
    }
    return out;
}

// Builds the shown entries in list order and, when allowed, folds a table's columns into "*" if
// they stand complete and in table order. Folding is done on the fly, so a table folded earlier
// keeps its star even if a later entry ends the folding.
std::vector<std::string> generator::select_items() const {
    std::vector<std::string> items;
    bool star = o.optsql_selast && !o.optsql_sortcols;
    int run_table = 0, run_last = 0;
    std::size_t run_start = 0;
    const bool view_list = m.stmt_type == "V" && m.view_collist;
    for (int i = 1; i <= m.collist_count; ++i) {
        const col_expr_rec& x = m.collist[at(i)];
        // Hidden entries are left out here but can still sort or group the query. A hidden column
        // in the middle also breaks a run: columns 1 and 3 are not consecutive, so they stay
        // written out.
        if (!x.show) continue;
        // An entry without a table column behind it is a free expression, written from its own
        // text.
        const bool free = x.tab_no < 1 || x.col_no < 1;
        std::string item = free ? trim_blanks(x.ref_text.empty() ? x.expr : x.ref_text)
                                : m.sql_format_colname(x.tab_no, x.col_no, x.ref_text);
        const std::string name = free ? "" : m.colname(x.tab_no, x.col_no);
        // An alias equal to the column name, ignoring case, is redundant unless ref_text is set. A
        // view with a column list names its columns there, so the SELECT needs no aliases.
        if (!x.aux_text.empty() && (!iequals(x.aux_text, name) || !x.ref_text.empty()) &&
            !view_list)
            item += " " + kw("AS") + " " +
                    quote_name(user_naming_rules(), m.dbnum, x.aux_text, o.optsql_qualcase);
        items.push_back(item);
        if (!star) continue;
        // An alias or function would be lost in a star, so such an entry ends folding for the rest
        // of the list.
        if (free || !x.aux_text.empty() || !x.ref_text.empty()) {
            star = false;
        } else if (x.col_no == 1) {
            // Column 1 may open a new run at any time; an unfinished run before it simply stays
            // written out. run_start remembers where the run's first item sits.
            run_table = x.tab_no;
            run_last = 1;
            run_start = items.size() - 1;
        } else if (x.tab_no != run_table || x.col_no != run_last + 1) {
            star = false;
        } else {
            run_last = x.col_no;
        }
        // The run has reached the table's last column: for a table of 3 columns starting at item
        // index 2, the list is cut back to 2 items and the star takes their place. Clearing
        // run_table makes the next entry start with a column 1 or end the folding.
        if (star && run_table > 0 && run_last == m.tabs[at(run_table)].col_count) {
            const std::string prefix = m.sql_format_correlname(run_table, m.tabs_count_actual);
            items.resize(run_start);
            items.push_back(prefix.empty() ? "*" : prefix + ".*");
            run_table = 0;
        }
    }
    return items;
}

std::string generator::tabname(int t) const {
    if (!m.in_use(t)) return "";
    const qb_table_rec& r = m.tabs[at(t)];
    const std::string name = o.optsql_qual && !r.full_name.empty() ? r.full_name : r.from_name;
    return trim_blanks(change_case(name, o.optsql_tabcase) + " " +
                       quote_name(user_naming_rules(), m.dbnum, r.corr_name, true));
}

// Goes through the joins in order, giving each a keyword form (JOIN ... ON in from) or a native
// form (table after a comma, condition in joinwhere). Tables that no join has placed are added
// last. Expects both strings empty on entry.
void generator::from_and_joins(std::string& from, std::string& joinwhere) {
    const std::string on_sep = o.optsql_brkon ? (tab_delim.empty() ? " " : tab_delim) : " ";
    const std::string tab_sep = tab_delim.empty() ? " " : tab_delim;
    // Judged by count alone: 3 tables with 1 join get the note, with 2 joins they don't.
    if (m.joinlist_count < m.tabs_count_actual - 1)
        notes += "--Note: your SQL is not valid as some tables are not joined\n";
    placed.assign(at(m.tabs_count) + 1, false);
    for (int j = 1; j <= m.joinlist_count; ++j) {
        const qbjoin_rec& jn = m.joinlist[at(j)];
        // A join without a first table is an empty slot and contributes nothing.
        if (jn.tnum1 == 0) continue;
        // The join's form.
        bool keyword = false;
        std::string word, mark1, mark2, forced_op;
        bool informix_outer = false;
        const bool plus = code == "B" || code == "O";
        // Native left join in three dialects: "(+)" after the second column, the "outer" prefix
        // before the table, or "*=" in place of the pair's own operator.
        auto native_left = [&] {
            if (plus)
                mark2 = "(+)";
            else if (code == "I")
                informix_outer = true;
            else
                forced_op = "*=";
        };
        // With the keyword option off, an inner join keeps its operators and goes to WHERE; so
        // does a join whose type matches none of these names.
        if (jn.jtype == "Inner") {
            keyword = inner_keyword;
            word = "inner";
        } else if (jn.jtype == "Left") {
            if (!native) {
                keyword = true;
                word = "left outer";
            } else {
                native_left();
            }
        } else if (jn.jtype == "Right") {
            if (!native) {
                keyword = true;
                word = "right outer";
            } else if (plus) {
                mark1 = "(+)";
            } else if (code == "I") {
                join_note = "Informix does not support Right joins with Native join syntax";
            } else {
                forced_op = "=*";
            }
        } else if (jn.jtype == "Full") {
            if (!native) {
                keyword = true;
                word = "full outer";
            } else {
                join_note = "you cannot do Full Outer joins with Native join syntax";
                if (plus)
                    mark2 = "(+)";
                else
                    forced_op = "*=";
            }
        }
        // Its column pairs.
        std::string cond;
        // The second bound keeps the pair arrays from being read past their end should npairs be
        // too large. Operators are written without blanks, as in a.id=b.id, so the word "in" must
        // bring its own.
        for (int p = 1; p <= jn.npairs && p <= max_join_cols; ++p) {
            std::string op = forced_op.empty() ? jn.ops[at(p)] : forced_op;
            if (iequals(op, "in")) op = " " + op + " ";
            const std::string pair =
                m.sql_format_colname(jn.tnum1, jn.cnums1[at(p)], jn.lfuncs[at(p)]) + mark1 + op +
                m.sql_format_colname(jn.tnum2, jn.cnums2[at(p)], jn.rfuncs[at(p)]) + mark2;
            if (p == 1)
                cond = pair;
            else if (keyword)
                cond += on_sep + kw("AND ") + pair;
            else
                cond += clause("AND", pair, cond_indent, cond_delim);
        }
        // The tables it adds to the FROM list.
        std::vector<int> added;
        // The first table listed has no join to hang on, so it opens the FROM list alone; the
        // second table then follows with the keyword or a comma.
        if (from.empty() && m.in_use(jn.tnum1)) {
            from = tabname(jn.tnum1);
            placed[at(jn.tnum1)] = true;
        }
        if (m.in_use(jn.tnum1) && !placed[at(jn.tnum1)]) added.push_back(jn.tnum1);
        if (m.in_use(jn.tnum2) && !placed[at(jn.tnum2)]) added.push_back(jn.tnum2);
        for (int t : added) placed[at(t)] = true;
        // With both tables listed already there is nothing to put after a JOIN keyword, so the
        // condition moves to WHERE.
        if (added.empty()) keyword = false;
        if (!keyword) {
            for (std::size_t k = 0; k < added.size(); ++k)
                from += ", " + tab_delim + (informix_outer && k == 0 ? kw("outer ") : "") +
                        tabname(added[k]);
            joinwhere += joinwhere.empty() ? cond : clause("AND", cond, cond_indent, cond_delim);
        } else {
            // The keyword follows the table listed earlier. When that is the
            // join's second table (its first joins the FROM list only now), a
            // one-sided outer join keeps the first table's rows only written
            // the other way round: "b right outer join a" for a left join from
            // a to b.
            if (added.size() == 1 && added[0] == jn.tnum1) {
                if (jn.jtype == "Left")
                    word = "right outer";
                else if (jn.jtype == "Right")
                    word = "left outer";
            }
            // Neither table is listed yet: the first starts a new comma item and the second is
            // joined to it, as in "a, c inner join d on ...".
            if (added.size() == 2) from += ", " + tab_delim + tabname(added[0]);
            from += tab_sep + kw(word + " join ") + tabname(added.back());
            from += on_sep + kw("on ") + cond;
        }
    }
    if (!join_note.empty())
        notes += "--Note: " + join_note + ". See Options>Join Syntax to change the join syntax\n";
    // tabxref maps the running number of a table in use to its slot, as slot numbers can have
    // gaps.
    for (int k = 1; k <= m.tabs_count_actual; ++k) {
        const int t = m.tabxref[at(k)];
        if (placed[at(t)]) continue;
        // A table without a join is still listed (a cross product, with the
        // note above), so that no table of the query is lost.
        from += (from.empty() ? "" : ", " + tab_delim) + tabname(t);
    }
}

// Writes either the WHERE or the HAVING conditions, which share one list. With usenums each
// condition is shown as its number in that shared list, giving for example "(1 OR 2) AND 3".
std::string generator::conditions(bool usenums, int indent, const std::string& delim,
                                  bool having) const {
    std::string out;
    bool first = true;
    for (int i = 1; i <= m.wherelist_count; ++i) {
        const where_rec& w = m.wherelist[at(i)];
        if (w.having != having) continue;
        std::string text(at(std::max<int>(0, w.lbrackets)), '(');
        text += usenums ? std::to_string(i)
                        : gen_where_clause(m.dbnum, w, m.sql_format_colname(w.tnum, w.cnum, ""),
                                           key_mode);
        text += std::string(at(std::max<int>(0, w.rbrackets)), ')');
        // The connector of the first condition written is ignored, even if that condition is not
        // the first in the list.
        out += first ? text : clause(w.andor, text, indent, delim);
        first = false;
    }
    return out;
}

// True when the conditions hold an OR outside every bracket: appended to
// join conditions with AND they then need brackets of their own.
bool top_level_or(const query_model& m, bool having) {
    int depth = 0;
    bool first = true;
    for (int i = 1; i <= m.wherelist_count; ++i) {
        const where_rec& w = m.wherelist[at(i)];
        if (w.having != having) continue;
        // The depth is tested before this condition's own brackets count, as its connector stands
        // in front of them. "a OR b" is found at depth 0; in "(a OR b)" the depth is already 1.
        if (!first && depth == 0 && iequals(w.andor, "OR")) return true;
        first = false;
        depth += w.lbrackets - w.rbrackets;
    }
    return false;
}

// Text for GROUP BY and ORDER BY when no number or alias is asked for; a free expression is still
// named by its alias if it has one.
std::string generator::plain_ref(const col_expr_rec& x) const {
    if (x.tab_no < 1 || x.col_no < 1)
        return !x.aux_text.empty() ? x.aux_text
                                   : trim_blanks(x.ref_text.empty() ? x.expr : x.ref_text);
    return m.sql_format_colname(x.tab_no, x.col_no, x.ref_text);
}

std::string generator::ref_by(const col_expr_rec& x, int entry, int style) const {
    // Style 1 refers by position among the shown entries: with entry 2 hidden, entry 3 becomes
    // "2". A hidden entry has no such position and falls through to its plain text.
    if (style == 1 && x.show) {
        int pos = 0;
        for (int i = 1; i <= entry; ++i)
            if (m.collist[at(i)].show) ++pos;
        return std::to_string(pos);
    }
    if (style == 2 && !x.aux_text.empty())
        return quote_name(user_naming_rules(), m.dbnum, x.aux_text, o.optsql_qualcase);
    return plain_ref(x);
}

int count_summary_faults(const query_model& m) {
    int n = 0;
    for (int i = 1; i <= m.collist_count; ++i) {
        const col_expr_rec& x = m.collist[at(i)];
        // Counts a table column that is neither grouped nor given a function. Free expressions are
        // not counted, hidden entries are.
        if (x.group_seq == 0 && x.ref_text.empty() && x.tab_no >= 1) ++n;
    }
    return n;
}

void generator::summary_note() {
    const int n = count_summary_faults(m);
    if (n == 0) return;
    notes +=
        "--Note: your SUMMARY query is not correct. ALL columns must be EITHER:\n"
        "--1) a column you are SUMMARISING BY (select this by clicking in GROUP BY)\n"
        "--2) a column you are SUMMARISING (for these you must specify a summary FUNCTION)\n"
        "--You have " +
        std::to_string(n) + " columns which do not follow this rule.\n";
}

std::string generator::group_list() {
    summary_note();
    std::string out;
    const std::string sep = o.optsql_brkcol == 2 ? ",\n" : ", ";
    // Scanning by position puts the entries in grouping order and closes gaps. Entries sharing a
    // position are both written, in list order; positions above 100 are left out.
    for (int s = 1; s <= 100; ++s)
        for (int i = 1; i <= m.collist_count; ++i) {
            const col_expr_rec& x = m.collist[at(i)];
            if (x.group_seq != s) continue;
            out += (out.empty() ? "" : sep) + ref_by(x, i, o.optsql_groupname);
        }
    return out;
}

std::string generator::order_list() const {
    // Sized 101 so that positions 1 to 100 index directly; slot 0 stays empty. Unlike in grouping,
    // of two entries with the same position the later one wins.
    std::array<std::string, 101> slots;
    for (int i = 1; i <= m.collist_count; ++i) {
        const col_expr_rec& x = m.collist[at(i)];
        if (x.order_seq < 1 || x.order_seq > 100) continue;
        slots[at(x.order_seq)] = ref_by(x, i, o.optsql_ordname) + (x.ascending ? "" : kw(" desc"));
    }
    std::string out;
    for (const std::string& s : slots)
        if (!s.empty()) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Puts CREATE VIEW around the finished SELECT. In the optional name list an alias comes before the
// column name, and a free expression without one becomes "unnamed".
std::string generator::view_statement(const std::string& stmt) const {
    std::string list;
    if (m.view_collist) {
        std::vector<std::string> names;
        for (int i = 1; i <= m.collist_count; ++i) {
            const col_expr_rec& x = m.collist[at(i)];
            if (!x.aux_text.empty())
                names.push_back(quote_name(user_naming_rules(), m.dbnum, x.aux_text, true));
            else if (x.tab_no < 1 || x.col_no < 1)
                names.push_back("unnamed");
            else
                names.push_back(change_case(m.colname(x.tab_no, x.col_no), o.optsql_colcase));
        }
        list = (o.optsql_brkcol != 0 ? continuation : "") + "(" + select_list(names) + ") ";
    }
    return kw("CREATE VIEW ") + change_case(m.view_name, o.optsql_tabcase) + " " + list +
           key_delim + kw("AS ") + key_delim + stmt;
}

std::string generator::statement() {
    // Verbatim text wins over the model, even when the query has no tables.
    if (!m.verbatim.empty()) return m.verbatim;
    if (m.tabs_count_actual < 1) return "";
    std::vector<std::string> items = select_items();
    const std::string cols = select_list(items);
    std::string from, joinwhere;
    from_and_joins(from, joinwhere);
    std::string where = conditions(false, cond_indent, cond_delim, false);
    if (!joinwhere.empty()) {
        // AND binds tighter than OR: without the brackets, "j AND a OR b" would also return rows
        // that satisfy b but not the join. With no conditions the AND clause vanishes and the join
        // condition stands alone.
        if (top_level_or(m, false)) where = "(" + where + ")";
        where = joinwhere + clause("AND", where, cond_indent, cond_delim);
    }
    std::string having, group;
    // HAVING conditions and group positions have an effect only in a summary query; otherwise both
    // strings stay empty and their clauses disappear.
    if (m.summary) {
        having = conditions(false, cond_indent, cond_delim, true);
        group = group_list();
    }
    const std::string order = order_list();
    // The blank body gets SELECT past the helper's test for empty bodies and is then trimmed away,
    // leaving the keyword with its padding. The notes must be complete by now.
    std::string stmt = notes + ltrim_blanks(clause("SELECT", " ", key_indent, ""));
    if (m.distinct) stmt += kw("DISTINCT ");
    stmt += cols;
    if (m.stmt_type == "I") stmt += clause("INTO", m.into_table, key_indent, key_delim);
    stmt += clause("FROM", from, key_indent, key_delim);
    stmt += clause("WHERE", where, key_indent, key_delim);
    stmt += clause("GROUP BY", group, key_indent, key_delim);
    stmt += clause("HAVING", having, key_indent, key_delim);
    stmt += clause("ORDER BY", order, key_indent, key_delim);
    if (m.stmt_type == "O") {
        // The statement replaces the first "$sql" (4 characters) of the wrapper; a wrapper without
        // the mark gives an empty result.
        const std::size_t p = m.wrapper.find("$sql");
        if (p == std::string::npos) return "";
        return m.wrapper.substr(0, p) + stmt + m.wrapper.substr(p + 4);
    }
    if (m.stmt_type == "V") return view_statement(stmt);
    return stmt;
}

}  // namespace

std::string gensql_clause(const std::string& keyword, const std::string& body, int indent,
                          const std::string& delim, int key_mode) {
    // Callers rely on this to leave out optional clauses without testing them first.
    if (body.empty()) return "";
    const int n = static_cast<int>(keyword.size());
    // Pads the keyword so the body starts right after indent characters: "FROM" with indent 9 gets
    // 4 fillers plus the fixed blank, 9 in all. A keyword as long as the indent or longer gets
    // just the one blank.
    const int filler = n > 0 && n < indent ? indent - n - 1 : 0;
    return " " + delim + change_case(keyword, key_mode) + std::string(at(filler), ' ') + " " +
           trim_blanks(body);
}

// Takes indent and line break from the caller instead of the model's options; only the keyword
// case still comes from those.
std::string build_wheretext_new(const query_model& m, bool usenums, int indent,
                                const std::string& delim, bool having) {
    return generator(m).conditions(usenums, indent, delim, having);
}

std::string gensql_db(const query_model& m) {
    // While the model is being rebuilt its lists may not agree, so no text is generated. An empty
    // result can also mean no tables, a wrapper without its mark, or an exception, which is
    // reported here and not passed on.
    if (m.rebuilding) return "";
    try {
        return generator(m).statement();
    } catch (const std::exception& e) {
        report_error("gensql", e);
        return "";
    }
}

// Shares the count with the note in the SQL, so both give the same number.
int summary_faults(const query_model& m) {
    return count_summary_faults(m);
}

}  // namespace vyx
