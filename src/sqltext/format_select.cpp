// The SELECT layout: select items (with CASE), INTO, FROM pieces, WHERE and
// HAVING conditions, GROUP BY and ORDER BY lists; and the UNION parts.
#include <algorithm>

#include "core/text_basics.h"
#include "core/utf8.h"
#include "sqltext/format_parts.h"
#include "sqltext/from_list.h"
#include "sqltext/query_info.h"
#include "sqltext/sql_format.h"
#include "sqltext/text_parts.h"

namespace vyx {

namespace {

using sqltext::format_refusal;
using sqltext::indent9;

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// Characters after the last line break of the text (its length less one when
// it has none).
std::size_t current_column(const std::string& out) {
    std::size_t lf = out.rfind('\n');
    if (lf != npos) return char_count(out.substr(lf + 1));
    std::size_t n = char_count(out);
    return n > 0 ? n - 1 : 0;
}

// The first word and the rest of a condition.
void split_first_word(const std::string& cond, std::string& word, std::string& rest) {
    std::size_t b = cond.find(' ');
    word = b == npos ? cond : cond.substr(0, b);
    rest = b == npos ? "" : cond.substr(b + 1);
}

std::string keyword_line(const std::string& cond, std::size_t depth, std::size_t width) {
    std::string word;
    std::string rest;
    split_first_word(cond, word, rest);
    // Fills the word up to width: at 9, "and" gets six blanks; at 4, "or" gets two. A word that
    // reaches the width still gets one blank.
    std::size_t pad = width > word.size() ? width - word.size() : 1;
    return blanks(depth) + to_upper(word) + blanks(pad) + rest;
}

std::vector<std::string> conditions(const std::string& text, const std::string& what) {
    bool complete = true;
    std::vector<std::string> list = split_conditions(text, sqltext::max_layout_items, &complete);
    if (!complete) {
        // A list cut at the limit would drop conditions from the statement, so it is refused.
        throw format_refusal{"the " + what + " clause has more than " +
                             std::to_string(sqltext::max_layout_items) + " conditions"};
    }
    return list;
}

std::string where_lines(const std::string& where, const sql_dialect& d) {
    // The clause comes with its keyword, and the five letters of WHERE are cut off here.
    // having_lines gets its text without one.
    std::vector<std::string> conds = conditions(trim_blanks(where.substr(5)), "WHERE");
    std::string out = "WHERE    " + (conds.empty() ? "" : conds[0]);
    long parens = 0;
    for (std::size_t i = 1; i < conds.size(); ++i) {
        // Adds up the parentheses still open after all earlier conditions. For "(a = 1 or b = 2)
        // and c = 3" the sum is 1 at the OR and 0 again at the AND.
        parens += static_cast<long>(sql_count_code(conds[i - 1], '(', d)) -
                  static_cast<long>(sql_count_code(conds[i - 1], ')', d));
        long depth = 4 * parens;
        // At one level, 5 blanks and a keyword filled to 4 put the operand at column 9, under
        // those of the unindented lines; 4 blanks would leave it one short.
        if (depth == 4) depth = 5;
        if (depth < 0) depth = 0;
        out += crlf + keyword_line(conds[i], static_cast<std::size_t>(depth), depth == 0 ? 9 : 4);
    }
    return out;
}

std::string having_lines(const std::string& having) {
    std::vector<std::string> conds = conditions(having, "HAVING");
    std::string out = "HAVING   " + (conds.empty() ? "" : conds[0]);
    // Unlike in WHERE, parentheses do not indent the conditions here.
    for (std::size_t i = 1; i < conds.size(); ++i) out += crlf + keyword_line(conds[i], 0, 9);
    return out;
}

// "GROUP BY " or "ORDER BY " and the items joined with ", ", wrapped: 70
// characters on the first line (the keyword not counted), 80 on later
// lines (their nine leading blanks counted).
std::string wrapped_list(const std::string& keyword, const std::string& list,
                         const sql_dialect& d) {
    std::vector<std::string> items =
        sqltext::layout_items(list, d, sqltext::max_layout_items, keyword + "list");
    std::string out = keyword;
    std::string line;
    bool first_line = true;
    bool line_has_item = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t budget = first_line ? 70 : 80;
        // The 2 stands for the ", " after the item. With three items of 30 characters the line
        // grows to 32 and 64; the third would make 96, over 70, so it starts the next line.
        if (char_count(line) + char_count(items[i]) + 2 > budget) {
            if (line_has_item) {
                // The finished line already ends in its ", ", so only the break is added. The new
                // line starts with nine blanks, which is why they count towards its 80.
                out += line + crlf;
                line = indent9;
                first_line = false;
            } else if (first_line) {
                line = indent9;
            }
        }
        line += items[i];
        if (i + 1 < items.size()) line += ", ";
        line_has_item = true;
    }
    return out + line;
}

// Copies the text token by token and puts breaks before WHEN, ELSE and END. indents holds the
// column of each open CASE by level, and brk is the line break for the innermost one.
std::string case_layout(const std::string& text, int indent, const sql_dialect& d) {
    // Old line breaks are taken out first, so they do not mix with the new ones.
    const std::string one = sql_one_line(text, d);
    std::vector<std::size_t> indents{0, static_cast<std::size_t>(std::max(indent, 0))};
    std::size_t level = 0;
    std::string brk = crlf + blanks(indents[1]);
    std::string out;
    sql_scanner scanner(one, d);
    sql_token_span tok;
    while (scanner.next(tok)) {
        const std::string piece = one.substr(tok.begin, tok.end - tok.begin);
        // Only word tokens are compared with the keywords; other kinds are copied through.
        if (tok.kind == sql_token::word) {
            const std::string word = to_lower(piece);
            if (word == "case") {
                ++level;
                if (indents.size() <= level) indents.resize(level + 1, 0);
                // Measured before the word itself is added, so it is the column where the inner
                // CASE starts. The outermost CASE uses the indent passed in.
                if (level >= 2) indents[level] = current_column(out);
                brk = crlf + blanks(indents[level]);
            } else if (word == "when" || word == "else") {
                // Five blanks are the length of "case ", so with an indent of 9 each WHEN starts
                // at column 14.
                out += brk + blanks(5);
            } else if (word == "end") {
                // The break is written with the indent of the CASE being closed; only then does
                // the level drop and brk return to the outer one.
                out += brk;
                if (level > 0) --level;
                // An END without a CASE leaves the level at 0, and the break falls back to the
                // indent passed in.
                brk = crlf + blanks(level >= 1 ? indents[level] : indents[1]);
            }
        }
        out += piece;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// An item that begins with CASE gets the CASE layout; others stay as written.
std::string case_item(const std::string& item, int indent, const sql_dialect& d) {
    if (!sqltext::istarts_with(trim_blanks(item), "case ")) return item;
    return case_layout(item, indent, d);
}

// Has the query taken apart into qi and writes its clauses in a fixed order. Each keyword is
// filled to nine characters, so that lines starting with indent9 stand under the first entry.
// Clauses with no text are left out, and each one brings its own line break in front.
std::string format_select_one(int dbnum, const std::string& text, const sql_dialect& d) {
    query_info qi;
    splitsql_queryinfo_keep_quotes(dbnum, text, qi);
    std::string out = "SELECT   ";
    if (qi.is_distinct) out += "Distinct ";
    std::vector<std::string> items =
        sqltext::layout_items(qi.select_list, d, sqltext::max_layout_items, "select list");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += crlf + indent9;
        out += case_item(items[i], i == 0 ? 0 : 9, d);
        if (i + 1 < items.size()) out += ",";
    }
    // The statement's own INTO target, as it was written.
    const std::string& into_sql = qi.into_text;
    if (!into_sql.empty()) out += crlf + "INTO     " + into_sql;
    std::vector<std::string> pieces;
    if (!splitsql_table_list(qi.from_text, sqltext::max_from_pieces, pieces)) {
        throw format_refusal{"the FROM clause has more than " +
                             std::to_string(sqltext::max_from_pieces) + " parts"};
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        out += crlf + (i == 0 ? "FROM     " : indent9) + pieces[i];
    }
    if (!qi.where_clause.empty()) out += crlf + where_lines(qi.where_clause, d);
    if (!qi.group_by_list.empty()) out += crlf + wrapped_list("GROUP BY ", qi.group_by_list, d);
    if (!qi.having_text.empty()) out += crlf + having_lines(qi.having_text);
    if (!qi.order_by_list.empty()) out += crlf + wrapped_list("ORDER BY ", qi.order_by_list, d);
    return out;
}

}  // namespace

std::string format_sql_case(const std::string& text, int indent) {
    return case_layout(text, indent, sql_dialect{});
}

// Splits inside parentheses too, which where_lines relies on for its indents. Each condition after
// the first keeps its AND or OR as its first word. A max_count of 0 or less means no limit, and
// complete may be null.
std::vector<std::string> split_conditions(const std::string& text, int max_count, bool* complete) {
    const sql_dialect d;
    const sql_find_options ic{.ignore_case = true};
    std::vector<std::string> list;
    if (complete) *complete = true;
    std::size_t start = 0;
    while (true) {
        std::size_t a = sql_find(text, " and ", start, d, ic);
        if (a != npos) {
            std::size_t between = sql_find(text, " between ", start, d, ic);
            // The first AND after a BETWEEN belongs to it. In "a between 1 and 5 and b = 2" the
            // AND at 11 is passed over and the split falls at 17.
            if (between != npos && between < a) a = sql_find(text, " and ", a + 1, d, ic);
        }
        std::size_t o = sql_find(text, " or ", start, d, ic);
        if (a == npos && o == npos) {
            std::string last = trim_blanks(start < text.size() ? text.substr(start) : "");
            if (!last.empty()) {
                if (max_count > 0 && static_cast<int>(list.size()) >= max_count) {
                    if (complete) *complete = false;
                } else {
                    list.push_back(last);
                }
            }
            return list;
        }
        // npos is the largest value, so the smaller of the two is the nearer connective even when
        // one is absent.
        std::size_t e = std::min(a, o);
        if (max_count > 0 && static_cast<int>(list.size()) >= max_count) {
            if (complete) *complete = false;
            return list;
        }
        list.push_back(trim_blanks(text.substr(start, e - start)));
        // Steps over the blank only: the connective stays with the next condition, and without its
        // blank it is not found again.
        start = e + 1;
    }
}

namespace sqltext {

std::vector<std::string> layout_items(const std::string& list, const sql_dialect& d, int max_items,
                                      const std::string& what) {
    std::vector<std::string> items = sql_split_list(list, d);
    // A list of exactly max_items entries still passes.
    if (max_items > 0 && static_cast<int>(items.size()) > max_items) {
        throw format_refusal{"the " + what + " has more than " + std::to_string(max_items) +
                             " items"};
    }
    return items;
}

std::string format_select(int dbnum, const std::string& one_line, const sql_dialect& d) {
    // Unions inside parentheses, as in a subquery, do not split the statement.
    std::vector<std::string> parts =
        sql_split(one_line, " union ", d, {.parens = true, .ignore_case = true});
    if (static_cast<int>(parts.size()) > max_union_parts) {
        throw format_refusal{"it unions more than " + std::to_string(max_union_parts) +
                             " SELECT statements"};
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string part = trim_blanks(parts[i]);
        std::size_t s = sql_find(part, "select", 0, d, {.ignore_case = true});
        // What stands before SELECT is kept: for "union all select b" the part is "all select b",
        // and the prefix "all " is written after "UNION ". A part with no SELECT is all prefix and
        // goes out as it is.
        const std::string prefix = s == npos ? part : part.substr(0, s);
        const std::string body = s == npos ? "" : part.substr(s);
        if (i > 0)
            out += crlf + "UNION " + prefix + crlf;
        else
            out += prefix;
        if (!body.empty()) out += format_select_one(dbnum, body, d);
    }
    return out;
}

}  // namespace sqltext

}  // namespace vyx
