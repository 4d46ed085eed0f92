/*
 * Tells what kind of statement an SQL text is, so that callers can tell reading from changing. A
 * WITH statement is cut into its bodies and its main statement, and the kinds of these parts
 * decide the kind of the whole; statement_kind and statement_kind_of call each other for this.
 * Texts of several statements are split at the semicolons, judged one by one and summed up in a
 * kinds_outcome. The remaining functions answer narrower questions, mostly from the scanner's
 * tokens. No state is kept between calls.
 */
#include "exec/stmt_kind.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/conn_table.h"
#include "core/text_basics.h"
#include "sqltext/query_info.h"
#include "sqltext/sql_scanner.h"

namespace vyx {
namespace {

bool is_comment_or_blank(sql_token k) {
    return k == sql_token::blank || k == sql_token::line_comment || k == sql_token::block_comment;
}

std::string word_of(const std::string& text, const sql_token_span& t) {
    return to_upper(text.substr(t.begin, t.end - t.begin));
}

// Whether the word token is the upper-case word given, in any case (the
// first word of every statement is read so: not copied).
bool word_is(const std::string& text, const sql_token_span& t, std::string_view upper) {
    if (t.end - t.begin != upper.size()) return false;
    for (std::size_t k = 0; k < upper.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(text[t.begin + k])) != upper[k]) return false;
    return true;
}

// Words that may follow a common table expression's body before the next
// one or the main statement (PostgreSQL's SEARCH and CYCLE clauses).
bool is_cte_clause_word(const std::string& w) {
    return equals_literal(w, "SEARCH") || equals_literal(w, "CYCLE");
}

// These words end a SEARCH or CYCLE clause. Without the list, the clause's own words, such as
// DEPTH or SET, could not be told from the start of the main statement.
bool is_main_verb(const std::string& w) {
    return equals_literal(w, "SELECT") || equals_literal(w, "INSERT") ||
           equals_literal(w, "UPDATE") || equals_literal(w, "DELETE") ||
           equals_literal(w, "MERGE") || equals_literal(w, "VALUES") || equals_literal(w, "TABLE");
}

}  // namespace

// WITH a AS (SELECT 1) DELETE FROM t gives the body "SELECT 1", without its parentheses, and the
// main "DELETE FROM t", which runs to the end of the text. Both parts stay empty when the first
// word is not WITH, and callers use that as the test for a WITH statement.
with_parts split_with_statement(int dbnum, const std::string& sql) {
    with_parts parts;
    const sql_dialect d = dialect_of(dbnum);
    // A statement that begins with another word is read no further.
    if (const std::string_view w = word_at_start(sql, d);
        !w.empty() && !word_equals_upper(w, "WITH"))
        return parts;
    // Reached when the first word is WITH, or when word_at_start found none; in that case the loop
    // below looks for the word itself, past opening parentheses too.
    sql_scanner scanner(sql, d);
    sql_token_span t;
    // The first word must be WITH.
    while (scanner.next(t)) {
        if (is_comment_or_blank(t.kind)) continue;
        if (t.kind == sql_token::symbol && sql[t.begin] == '(') continue;
        if (t.kind != sql_token::word || !word_is(sql, t, "WITH")) return parts;
        break;
    }
    int depth = 0;
    bool body_next = false;   // the next "(" at depth 0 opens a body
    bool after_body = false;  // a body has just closed
    bool in_clause = false;   // inside SEARCH or CYCLE
    bool in_body = false;
    std::size_t body_start = 0;
    while (scanner.next(t)) {
        if (!is_code(t.kind) || t.kind == sql_token::blank) continue;
        // For a token that is not a symbol c is '\0', so the tests for parentheses and commas pass
        // it by.
        const char c = t.kind == sql_token::symbol ? sql[t.begin] : '\0';
        if (depth > 0) {
            if (c == '(') ++depth;
            // The depth falls only on a closing parenthesis, and in_body is looked at once it
            // reaches 0. A column list, as in a(x, y), closes here too but leaves no body.
            if (c == ')' && --depth == 0 && in_body) {
                parts.bodies.push_back(sql.substr(body_start, t.begin - body_start));
                in_body = false;
                after_body = true;
            }
            continue;
        }
        if (c == '(') {
            // After a body, a parenthesis outside a SEARCH or CYCLE clause opens a parenthesized
            // main statement, not another body.
            if (after_body && !in_clause) {
                parts.main = sql.substr(t.begin);
                return parts;
            }
            depth = 1;
            in_body = body_next;
            body_start = t.end;
            body_next = false;
            continue;
        }
        if (c == ',') {
            after_body = in_clause = body_next = false;
            continue;
        }
        if (t.kind != sql_token::word) continue;
        const std::string w = word_of(sql, t);
        // Right after a body, any word but SEARCH or CYCLE begins the main statement. Inside such
        // a clause words are passed over until a main verb comes: in CYCLE id SET c USING p
        // SELECT, main begins at SELECT.
        if (after_body && !(in_clause && !is_main_verb(w))) {
            if (is_cte_clause_word(w)) {
                in_clause = true;
                continue;
            }
            parts.main = sql.substr(t.begin);
            return parts;
        }
        // Every other word clears the flag, so MATERIALIZED has to set it again: in AS NOT
        // MATERIALIZED ( it goes true, false, true before the body opens.
        body_next = equals_literal(w, "AS") || equals_literal(w, "MATERIALIZED");
    }
    return parts;
}

// The main statement's kind wins unless it is SEL; then the first body of another kind decides. So
// WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d takes the kind of its DELETE. Bodies
// without a main statement give UNK.
std::string statement_kind_of(int dbnum, const std::string& parsed_kind, const with_parts& parts) {
    if (parts.main.empty() && parts.bodies.empty()) return parsed_kind;
    std::string kind = parts.main.empty() ? std::string("UNK") : statement_kind(dbnum, parts.main);
    if (!equals_literal(kind, "SEL")) return kind;
    for (const std::string& body : parts.bodies) {
        std::string k = statement_kind(dbnum, body);
        if (!equals_literal(k, "SEL")) return k;
    }
    return kind;
}

// The recursion through statement_kind_of ends because each body and main statement is shorter
// than the text it was cut from. A WITH nested in a body is judged the same way.
std::string statement_kind(int dbnum, const std::string& sql) {
    query_info qi;
    // Only the kind is read.
    splitsql_queryinfo(dbnum, sql, qi, false, false);
    return statement_kind_of(dbnum, qi.stmt_kind, split_with_statement(dbnum, sql));
}

// Any kind but SEL counts as a change, so a WITH statement whose main part was not found (UNK)
// does as well.
bool with_changes_data(int dbnum, const std::string& sql) {
    const with_parts parts = split_with_statement(dbnum, sql);
    return (!parts.main.empty() || !parts.bodies.empty()) && statement_kind(dbnum, sql) != "SEL";
}

std::vector<std::string> statement_kinds(int dbnum, const std::string& sql,
                                         const std::string& whole_kind) {
    std::vector<std::string> kinds;
    // Text without a ";" is one statement: it is not split again.
    if (sql.find(';') == std::string::npos) {
        if (sql.find_first_not_of(" \t") != std::string::npos)
            kinds.push_back(whole_kind.empty() ? statement_kind(dbnum, sql) : whole_kind);
        return kinds;
    }
    const std::vector<std::string> pieces = sql_split(sql, ";", dialect_of(dbnum));
    for (const std::string& piece : pieces) {
        if (trim(piece).empty()) continue;
        // whole_kind describes the entire text, so it may stand for a piece only when the split
        // gave back that text unchanged.
        const bool whole = !whole_kind.empty() && pieces.size() == 1 && piece == sql;
        kinds.push_back(whole ? whole_kind : statement_kind(dbnum, piece));
    }
    return kinds;
}

namespace {

bool changes_objects_kind(const std::string& kind) {
    return equals_literal(kind, "CRE") || equals_literal(kind, "DRO") ||
           equals_literal(kind, "ALT");
}

}  // namespace

kinds_outcome statement_kinds_outcome(int dbnum, const std::string& sql,
                                      const std::string& whole_kind) {
    kinds_outcome out;
    // The first kind other than SEL stays the strictest, while changes_objects looks at every
    // kind: SEL, UNK, DRO give UNK and true.
    auto note = [&out](const std::string& kind) {
        if (equals_literal(out.strictest, "SEL") && !equals_literal(kind, "SEL"))
            out.strictest = kind;
        if (changes_objects_kind(kind)) out.changes_objects = true;
    };
    // The text of one statement (no ";") gives its kind alone.
    if (sql.find(';') == std::string::npos) {
        if (sql.find_first_not_of(" \t") == std::string::npos) return out;
        if (whole_kind.empty())
            note(statement_kind(dbnum, sql));
        else
            note(whole_kind);
        return out;
    }
    for (const std::string& kind : statement_kinds(dbnum, sql, whole_kind)) note(kind);
    return out;
}

// Parses the whole text on each call; a caller that also needs changes_objects gets both from one
// statement_kinds_outcome.
std::string strictest_kind(int dbnum, const std::string& sql) {
    return statement_kinds_outcome(dbnum, sql).strictest;
}

bool changes_objects(int dbnum, const std::string& sql) {
    return statement_kinds_outcome(dbnum, sql).changes_objects;
}

// The text must be nothing but the command, give or take comments and semicolons. COMMIT WORK; is
// a commit, but ROLLBACK TO sp is none, as its third word stops the scan. BEGIN TRANSACTION passes
// the word checks and is none by its first word.
transaction_end transaction_end_of(int dbnum, const std::string& sql) {
    sql_scanner scanner(sql, dialect_of(dbnum));
    sql_token_span t;
    std::vector<std::string> words;
    while (scanner.next(t)) {
        if (is_comment_or_blank(t.kind)) continue;
        if (t.kind == sql_token::symbol && sql[t.begin] == ';') continue;
        if (t.kind != sql_token::word || words.size() == 2) return transaction_end::none;
        words.push_back(word_of(sql, t));
    }
    if (words.empty()) return transaction_end::none;
    if (words.size() == 2 && !equals_literal(words[1], "WORK") &&
        !equals_literal(words[1], "TRANSACTION") && !equals_literal(words[1], "TRAN"))
        return transaction_end::none;
    return equals_literal(words[0], "COMMIT")     ? transaction_end::commit
           : equals_literal(words[0], "ROLLBACK") ? transaction_end::rollback
                                                  : transaction_end::none;
}

bool has_parameter_markers(int dbnum, const std::string& sql) {
    // A cheap search spares most texts the scan, which is needed because a question mark in a
    // comment is no marker.
    if (sql.find('?') == std::string::npos) return false;
    sql_scanner scanner(sql, dialect_of(dbnum));
    sql_token_span t;
    while (scanner.next(t))
        if (t.kind == sql_token::symbol && sql[t.begin] == '?') return true;
    return false;
}

// Looks for STDIN as the next word after FROM. Tokens other than words do not touch previous, so a
// comment between the two changes nothing. COPY t FROM STDIN is true; COPY t TO STDOUT runs to the
// end and is false.
bool copies_from_client(int dbnum, const std::string& sql) {
    const sql_dialect d = dialect_of(dbnum);
    if (const std::string_view w = word_at_start(sql, d);
        !w.empty() && !word_equals_upper(w, "COPY"))
        return false;
    sql_scanner scanner(sql, d);
    sql_token_span t;
    std::string previous;
    bool first = true;
    while (scanner.next(t)) {
        if (t.kind != sql_token::word) continue;
        if (first && !word_is(sql, t, "COPY")) return false;
        const std::string w = word_of(sql, t);
        first = false;
        if (equals_literal(previous, "FROM") && equals_literal(w, "STDIN")) return true;
        previous = w;
    }
    return false;
}

bool directive_changes_data(const std::string& line) {
    // The first five characters are dropped unread, and a line no longer than that gives an empty
    // name. The name ends at the first comma or, without one, at the end of the line: "load, x"
    // and "load;" after the prefix both give LOAD.
    std::string rest = trim(line.size() > 5 ? line.substr(5) : "");
    std::string name = to_upper(trim(rest.substr(0, rest.find(','))));
    if (!name.empty() && name.back() == ';') name.pop_back();
    return equals_literal(name, "LOAD") || equals_literal(name, "DATACOMP");
}

}  // namespace vyx
