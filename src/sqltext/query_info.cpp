/*
 * Classifies one SQL statement by its leading word and, for a SELECT, cuts it into clauses by
 * keyword search. The parser works on a cleaned copy: it drops everything from a top-level UNION
 * on, settles procedure calls early, finds the first SELECT, then looks for the later keywords in
 * SQL order, starting from the last one found. Clause positions and texts come from that same
 * copy, so once a position is recorded the copy may be shortened only at its end. The public parse
 * functions share one guarded parse and differ in quote rewriting and the union message.
 */
#include "sqltext/query_info.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "sqltext/from_list.h"
#include "sqltext/sql_scanner.h"
#include "sqltext/text_parts.h"

namespace vyx {

namespace {

const char* const union_message =
    "Your SQL consists of multiple Select statements Unioned together. VYX will only process "
    "the first Select statement";

// A quoted identifier in the connection's own quotes, in double quotes.
std::string as_double_quoted(std::string_view ident, char close) {
    std::string out = "\"";
    // The loop leaves out the first and last characters, so ident must hold both of its quotes;
    // the caller checks tok.closed for this.
    for (std::size_t i = 1; i + 1 < ident.size(); ++i) {
        char c = ident[i];
        // A doubled closing quote stands for one character, and a double quote inside must be
        // doubled in the new form: [a]]b] becomes "a]b", and `a"b` becomes "a""b". The i + 2 bound
        // keeps the final closing quote from being taken as half of a pair.
        if (c == close && i + 2 < ident.size() && ident[i + 1] == close) ++i;
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The statement cleaned for the clause search: "--" comments removed,
// blanks, tabs and line ends outside quotes made blanks, trimmed, one
// trailing ";" dropped; with rewrite, identifiers in the connection's
// quotes put in double quotes.
std::string clean_statement(const std::string& stmt, const sql_dialect& d, bool rewrite) {
    std::string out;
    out.reserve(stmt.size());
    sql_scanner scanner(stmt, d);
    sql_token_span tok;
    while (scanner.next(tok)) {
        std::string_view text(stmt.data() + tok.begin, tok.end - tok.begin);
        if (tok.kind == sql_token::line_comment) continue;
        if (tok.kind == sql_token::blank) {
            // One blank per byte, not one per run. Line ends have to become blanks because the
            // clause searches expect them around a keyword, as in " FROM ".
            out.append(text.size(), ' ');
        } else if (rewrite && tok.kind == sql_token::quoted_ident && d.ident_open != 0 &&
                   text[0] == d.ident_open && tok.closed) {
            out += as_double_quoted(text, d.ident_close);
        } else {
            out.append(text);
        }
    }
    // Trimmed in place: a statement may be a hundred megabytes.
    const std::size_t last = out.find_last_not_of(' ');
    // For a text of nothing but blanks last is npos, and erase(0) empties it; the min on the next
    // line then keeps the second erase within an empty string.
    out.erase(last == std::string::npos ? 0 : last + 1);
    out.erase(0, std::min(out.find_first_not_of(' '), out.size()));
    // Has to follow the trim: in "select 1; " the semicolon is the last character only once the
    // blank is gone.
    if (!out.empty() && out.back() == ';') out.pop_back();
    return out;
}

// The first word of the statement, past blanks, comments and opening
// parentheses, in upper case.
std::string leading_word(const std::string& text, const sql_dialect& d) {
    sql_scanner scanner(text, d);
    sql_token_span tok;
    while (scanner.next(tok)) {
        if (tok.kind == sql_token::word)
            return to_upper(text.substr(tok.begin, tok.end - tok.begin));
        // Line comments are not in this list because clean_statement has already removed them.
        bool skip = tok.kind == sql_token::blank || tok.kind == sql_token::block_comment ||
                    (tok.kind == sql_token::symbol && text[tok.begin] == '(');
        if (!skip) break;
    }
    return "";
}

// The first word of the statement as it stands, as leading_word reads it
// of the cleaned statement ("--" comments are passed over like blanks);
// "{" when a "{" comes first, "" when neither does.
std::string leading_word_uncleaned(const std::string& text, const sql_dialect& d) {
    // Shortcut for a text that opens with a word; the scan below handles leading comments,
    // parentheses and "{".
    if (const std::string_view w = word_at_start(text, d); !w.empty())
        return to_upper(std::string(w));
    sql_scanner scanner(text, d);
    sql_token_span tok;
    bool first = true;
    while (scanner.next(tok)) {
        if (tok.kind == sql_token::word)
            return to_upper(text.substr(tok.begin, tok.end - tok.begin));
        if (tok.kind == sql_token::blank || tok.kind == sql_token::line_comment) continue;
        // "{" counts only while nothing but blanks and line comments came before it. Those vanish
        // in cleaning, so this agrees with the test of cleaned[0] in parse; after a block comment
        // or "(" it is an ordinary symbol and ends the scan.
        if (first && tok.kind == sql_token::symbol && text[tok.begin] == '{') return "{";
        first = false;
        bool skip = tok.kind == sql_token::block_comment ||
                    (tok.kind == sql_token::symbol && text[tok.begin] == '(');
        if (!skip) break;
    }
    return "";
}

// The statement kind of a leading word: the first row of stmt_kind_table
// whose prefix starts the word (a prefix shorter than five characters must
// be the whole word).
std::string kind_of_word(const std::string& word) {
    for (const stmt_kind& row : stmt_kind_table) {
        // A word shorter than the prefix compares unequal, and rows without a prefix are skipped,
        // so an empty word ends up as "UNK".
        if (row.prefix.empty() || word.compare(0, row.prefix.size(), row.prefix) != 0) continue;
        if (row.prefix.size() >= 5 || word.size() == row.prefix.size()) return row.kind;
    }
    return "UNK";
}

// The called procedure's name: "{", an optional "?=", and CALL or EXEC
// skipped; the name ends at a blank, "(" or "}".
std::string procedure_name(std::string text) {
    // Trimming after each step lets the next test look at the first character. "{?=call pkg.p(1)}"
    // shrinks to "?=call pkg.p(1)}", "call pkg.p(1)}" and "pkg.p(1)}", and the cut at "(" leaves
    // "pkg.p".
    if (!text.empty() && text[0] == '{') text = trim_blanks(text.substr(1));
    if (!text.empty() && text[0] == '?') {
        std::size_t eq = text.find('=');
        if (eq != npos) text = trim_blanks(text.substr(eq + 1));
    }
    if (sqltext::istarts_with(text, "call ") || sqltext::istarts_with(text, "exec "))
        text = trim_blanks(text.substr(5));
    std::size_t end = text.find_first_of(" (}");
    return trim_blanks(end == npos ? text : text.substr(0, end));
}

enum class clause : std::uint8_t { select, from, where, group, having, order };

// A keyword found in the cleaned text. pos is that of the keyword's first letter, except for FROM,
// where it is the blank before it; the offsets in fill_clauses depend on this difference.
struct clause_pos {
    clause which;
    std::size_t pos;  // 1-based; 0 when absent
};

// The segment of each clause found: from its position up to the next one.
void fill_clauses(const std::string& cleaned, const std::array<clause_pos, 6>& found,
                  query_info& qi) {
    const std::size_t end = cleaned.size() + 1;
    for (const clause_pos& c : found) {
        if (c.pos == 0) continue;
        // The segment ends at the nearest later clause, whatever its place in the array; absent
        // clauses have pos 0 and never qualify.
        std::size_t next = end;
        for (const clause_pos& o : found) {
            if (o.pos > c.pos && o.pos < next) next = o.pos;
        }
        std::string seg = cleaned.substr(c.pos - 1, next - c.pos);
        // Text of the segment from its n-th character, counted from 1. The size check covers a
        // keyword that ends the statement: "select * from" gives an empty from_text.
        auto from_char = [&](std::size_t n) {
            return trim_blanks(seg.size() >= n ? seg.substr(n - 1) : "");
        };
        switch (c.which) {
            case clause::select:
                qi.select_list = from_char(8);
                // "SELECT " takes seven characters, so with SELECT at position 1 the list starts
                // at 8.
                qi.select_list_pos = static_cast<std::int32_t>(c.pos + 7);
                break;
            case clause::from:
                // The segment is " FROM t" with its leading blank, so five characters are passed
                // over.
                qi.from_text = from_char(6);
                break;
            case clause::where:
                qi.where_clause = trim_blanks(seg);
                break;
            case clause::group:
                qi.group_by_list = from_char(9);
                break;
            case clause::having:
                qi.having_text = from_char(7);
                break;
            case clause::order: {
                // ORDER and BY are removed in two steps with a trim between them, so extra blanks
                // between the two words do no harm.
                std::string rest = from_char(6);
                qi.order_by_list = trim_blanks(rest.size() >= 2 ? rest.substr(2) : "");
                break;
            }
        }
    }
}

// Resets the record before a parse. The "S" and "SEL" set here are starting values: an UPDATE
// leaves parse with stmt_type still "S", so stmt_kind is what tells it from a SELECT.
void clear_parse_fields(query_info& qi, int dbnum, const std::string& stmt, bool keep_text) {
    qi.select_pos = qi.from_pos = qi.having_pos = qi.order_pos = qi.where_pos = qi.group_pos = 0;
    qi.table_count = 0;
    qi.is_complex = false;
    for (std::string* s : {&qi.select_list, &qi.from_text, &qi.where_clause, &qi.order_by_list,
                           &qi.group_by_list, &qi.having_text, &qi.into_text, &qi.first_table_sql,
                           &qi.table_list, &qi.first_table, &qi.wrapper_sql}) {
        s->clear();
    }
    qi.has_group_by = qi.is_call = qi.is_distinct = false;
    // Swapping with a temporary releases the old buffer, which clear() need not do.
    if (keep_text)
        qi.sql = stmt;
    else
        std::string().swap(qi.sql);
    qi.dbnum = static_cast<std::int16_t>(dbnum);
    qi.stmt_type = "S";
    qi.stmt_kind = "SEL";
}

void set_kind_of_word(query_info& qi, const std::string& word, bool have_conn, int dbnum) {
    qi.stmt_kind = kind_of_word(word);
    // have_conn is tested before conns is indexed, so an invalid dbnum never reaches the table.
    if (equals_literal(qi.stmt_kind, "EXP") && have_conn &&
        (equals_literal(conns[dbnum].dbms_type, "R") ||
         equals_literal(conns[dbnum].dbms_type, "Y"))) {
        qi.stmt_kind = "SEL";
    }
}

void parse(int dbnum, const std::string& stmt, query_info& qi, bool show_union_msg,
           bool rewrite_quotes, bool keep_text) {
    if (debug_on) write_debug("splitsql_queryinfo", std::to_string(dbnum), flatten_text(stmt, 100));
    clear_parse_fields(qi, dbnum, stmt, keep_text);
    const bool have_conn = valid_dbnum(dbnum);
    const bool rewrite = rewrite_quotes && have_conn;
    // A statement that holds neither word anywhere (an INSERT of values, an
    // UPDATE, DDL) has no clause to find: its kind is its first word, read
    // from the text as it stands, without the cleaned copy (a script of many
    // small statements parses each).
    if (!occurs_either_ci(stmt, "select", "union")) {
        // Calls go on to the full path because procedure_name works on the cleaned text. The word
        // test above also hits inside literals and names, which costs only the longer path.
        const std::string word = leading_word_uncleaned(stmt, dialect_of(dbnum));
        if (!equals_literal(word, "{") && !equals_literal(word, "CALL") &&
            !equals_literal(word, "EXEC")) {
            set_kind_of_word(qi, word, have_conn, dbnum);
            return;
        }
    }
    std::string cleaned = clean_statement(stmt, dialect_of(dbnum), rewrite);
    // After the rewrite only double-quoted identifiers are left.
    const sql_dialect d = dialect_of(dbnum, !rewrite);
    // With parens set, text inside parentheses is passed over, so a subquery's FROM or WHERE does
    // not end the outer clause.
    const sql_find_options in_parens{.parens = true, .ignore_case = true};
    const sql_find_options anywhere{.ignore_case = true};

    std::size_t u = sql_find(cleaned, " union ", 0, d, in_parens);
    if (u != npos) {
        // Cutting at the end leaves the positions of the first SELECT unchanged.
        cleaned.erase(u);
        if (show_union_msg) msgbox(union_message, msg_icon::information);
    }
    const std::string word = leading_word(cleaned, d);
    if ((!cleaned.empty() && cleaned[0] == '{') || equals_literal(word, "CALL") ||
        equals_literal(word, "EXEC")) {
        qi.is_call = qi.is_complex = true;
        qi.stmt_kind = "PROC";
        qi.proc_name = procedure_name(cleaned);
        return;
    }
    set_kind_of_word(qi, word, have_conn, dbnum);
    // The text searched ends in a blank; the cleaned text is kept apart
    // only for a statement with a SELECT.
    std::string search = std::move(cleaned);
    // The added blank lets a keyword that ends the statement match a pattern with a blank after
    // it, such as "SELECT ".
    search += ' ';
    // Searched at any depth so that a SELECT inside another statement is found: "insert into t (a)
    // select b from c" gives select_pos 19 and the wrapper "insert into t (a) $sql".
    std::size_t sel = sql_find(search, "SELECT ", 0, d, anywhere);
    if (sel == npos) return;
    cleaned.assign(search, 0, search.size() - 1);
    qi.select_pos = static_cast<std::int32_t>(sel + 1);
    if (sel > 0) {
        std::size_t b = search.find_last_not_of(' ', sel - 1);
        qi.stmt_type = "O";
        qi.wrapper_sql = cleaned.substr(0, sel) + "$sql";
        // A SELECT in parentheses ends at the matching ")". "create view v as (select a from t)
        // with check option" gives the wrapper "create view v as ($sql) with check option", and
        // the text from ")" on is cut off so that it does not land in the last clause. Without a
        // closing parenthesis the rest of the text counts as the SELECT.
        if (b != npos && cleaned[b] == '(') {
            std::size_t q = sql_find(search, ")", b + 1, d, {.parens = true});
            if (q != npos && q > 0) {
                qi.wrapper_sql = cleaned.substr(0, sel) + "$sql" + cleaned.substr(q);
                cleaned.erase(q);
                search = cleaned + " ";
            }
        }
    }
    std::array<clause_pos, 6> found{{{clause::select, sel + 1},
                                     {clause::from, 0},
                                     {clause::where, 0},
                                     {clause::group, 0},
                                     {clause::having, 0},
                                     {clause::order, 0}}};
    std::size_t from = sql_find(search, " FROM ", sel, d, in_parens);
    qi.from_pos = static_cast<std::int32_t>(from != npos ? from + 1 : search.size());
    if (from != npos) found[1].pos = from + 1;
    // Without FROM the search starts at the final blank, so no later clause is found and the
    // remaining text stays in select_list.
    std::size_t start = from != npos ? from : search.size() - 1;
    // Tries the spellings in turn and records the first that is found. p is the 0-based index of
    // the blank before the keyword, so p + 2 is the 1-based position of its first letter. Moving
    // start makes the next clause be looked for only behind this one; an absent clause leaves
    // start alone.
    auto locate = [&](std::initializer_list<const char*> words, clause_pos& slot,
                      std::int32_t& field, bool moves_start) {
        for (const char* w : words) {
            std::size_t p = sql_find(search, w, start, d, in_parens);
            if (p == npos) continue;
            if (moves_start) start = p;
            slot.pos = p + 2;
            field = static_cast<std::int32_t>(slot.pos);
            return;
        }
    };
    locate({" WHERE ", " WHERE("}, found[2], qi.where_pos, true);
    locate({" GROUP "}, found[3], qi.group_pos, true);
    locate({" HAVING "}, found[4], qi.having_pos, true);
    locate({" ORDER "}, found[5], qi.order_pos, false);
    fill_clauses(cleaned, found, qi);

    if (!qi.group_by_list.empty()) qi.has_group_by = qi.is_complex = true;
    if (sqltext::istarts_with(qi.select_list, "DISTINCT ")) {
        qi.select_list = trim_blanks(qi.select_list.substr(9));
        std::size_t dp = to_upper(search).find(" DISTINCT ");
        // dp is the 0-based index of the blank before DISTINCT, and the pattern is ten characters
        // long: "select distinct a" has dp 6, so the list starts at position 17.
        if (dp != npos) qi.select_list_pos = static_cast<std::int32_t>(dp + 1 + 10);
        qi.is_distinct = true;
    }
    // INTO stands between the select list and FROM, so it arrives as part of select_list and is
    // split off here. The "I" and "INS" replace whatever type and kind were set before, including
    // "O".
    std::size_t into = sql_find(qi.select_list, " INTO ", 0, d, anywhere);
    if (into != npos) {
        qi.into_text = trim_blanks(qi.select_list.substr(into + 6));
        qi.select_list = trim_blanks(qi.select_list.substr(0, into));
        qi.stmt_type = "I";
        qi.stmt_kind = "INS";
    }
    splitsql_tablist_simple(dbnum, qi.from_text, qi.table_count, qi.first_table, qi.first_table_sql,
                            qi.table_list, &qi.first_table_parts);
    // Any count but one, zero included, makes the query complex, as does a single entry that is a
    // subquery.
    if (qi.table_count != 1 || (!qi.first_table_sql.empty() && qi.first_table_sql[0] == '('))
        qi.is_complex = true;
}

void parse_guarded(int dbnum, const std::string& stmt, query_info& qi, bool show_union_msg,
                   bool rewrite_quotes, bool keep_text = true) {
    // Running out of memory on a huge statement is also a std::exception and is reported here like
    // other errors.
    try {
        parse(dbnum, stmt, qi, show_union_msg, rewrite_quotes, keep_text);
    } catch (const std::exception& e) {
        report_error("splitsql_queryinfo", e);
    }
}

}  // namespace

// Unlike the reset inside parse, this also empties proc_name, the spare fields and
// select_list_pos, which would otherwise carry over when a record is reused.
void init_queryinfo_rec(query_info& qi) {
    qi = query_info{};
}

void splitsql_queryinfo(int dbnum, const std::string& stmt, query_info& qi, bool show_union_msg,
                        bool keep_text) {
    parse_guarded(dbnum, stmt, qi, show_union_msg, true, keep_text);
}

std::string queryinfo_clean_text(int dbnum, const std::string& stmt) {
    // No quote rewrite here, so a bracketed or backquoted name keeps its length and its
    // characters.
    return clean_statement(stmt, dialect_of(dbnum), false);
}

void splitsql_queryinfo_keep_quotes(int dbnum, const std::string& stmt, query_info& qi) {
    // Without the rewrite the parse cleans the statement exactly as queryinfo_clean_text does, so
    // the recorded positions can be used directly in that text. The union message is off.
    parse_guarded(dbnum, stmt, qi, false, false);
}

}  // namespace vyx
