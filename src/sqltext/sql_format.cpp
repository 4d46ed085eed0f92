/*
 * Formats a statement by reducing it to one line, choosing a layout from its first words and
 * passing it to the builder for that layout. The result is accepted only if its tokens match those
 * of the input. A refusal is thrown as format_refusal and becomes the message, while other
 * exceptions go to report_error; both paths return the input.
 */
#include "sqltext/sql_format.h"

#include <array>
#include <stdexcept>

#include "core/errors.h"
#include "core/splitters.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "sqltext/format_parts.h"

namespace vyx {

namespace {

using sqltext::format_refusal;

enum class layout_kind { none, select, insert, view };

struct layout_row {
    layout_kind kind;
    const char* proc;       // the name errors are reported under
    std::size_t max_chars;  // the longest one-line form laid out
};

// Each kind except none needs a row here: format_sql looks its row up and uses it without a null
// check.
const std::array<layout_row, 3> layouts{{
    {layout_kind::select, "format_sql_sel", 32000},
    {layout_kind::insert, "format_sql_insert", 10000},
    {layout_kind::view, "format_sql_view", 32000},
}};

// Which layout a statement gets, by its first words.
layout_kind kind_of(const std::string& one_line, const sql_dialect& d) {
    std::vector<std::string> words = sql_split(one_line, " ", d);
    // A word past the end reads as "", so short statements need no length checks.
    auto word = [&](std::size_t i) { return i < words.size() ? to_lower(words[i]) : ""; };
    if (word(0) == "select") return layout_kind::select;
    if (word(0) == "insert") return layout_kind::insert;
    if (word(0) != "create") return layout_kind::none;
    std::string second = word(1);
    // In "create or replace view v" the deciding word is the fourth, at index 3.
    if (second == "or" && word(2) == "replace") second = word(3);
    return second == "view" ? layout_kind::view : layout_kind::none;
}

// The tokens of a text as a comparable sequence: blanks and "--" comments
// left out, words in upper case, everything else as written.
std::string token_sequence(const std::string& text, const sql_dialect& d) {
    std::string out;
    sql_scanner scanner(text, d);
    sql_token_span tok;
    while (scanner.next(tok)) {
        if (tok.kind == sql_token::blank || tok.kind == sql_token::line_comment) continue;
        std::string piece = text.substr(tok.begin, tok.end - tok.begin);
        // The separator keeps token borders visible: without it "a b" and "ab" would compare
        // equal. Upper case lets a layout change the case of words without failing the check.
        out += (tok.kind == sql_token::word ? to_upper(piece) : piece) + '\x01';
    }
    return out;
}

std::string build_layout(layout_kind kind, int dbnum, const std::string& one_line,
                         const sql_dialect& d) {
    switch (kind) {
        case layout_kind::select:
            return sqltext::format_select(dbnum, one_line, d);
        case layout_kind::insert:
            return sqltext::format_insert(dbnum, one_line, d);
        case layout_kind::view:
            return sqltext::format_view(dbnum, one_line, d);
        case layout_kind::none:
            break;
    }
    return one_line;
}

}  // namespace

std::string format_sql(int dbnum, const std::string& text, std::string& msg) {
    msg.clear();
    // Done on the whole text, literals included, before anything is scanned. The final token check
    // compares with this copy, so the replacement does not count as lost text.
    const std::string input = replace_all(text, "\xC2\xA0", " ");
    const sql_dialect d = dialect_of(dbnum);
    std::string one_line = sql_one_line(input, d);
    const layout_kind kind = kind_of(one_line, d);
    if (kind == layout_kind::none) {
        msg = "SQL not formatted, as not a SELECT, INSERT or CREATE VIEW statement";
        return input;
    }
    const layout_row* row = nullptr;
    for (const layout_row& r : layouts) {
        if (r.kind == kind) row = &r;
    }
    try {
        // Searched in the input, where line breaks still show how far a comment reaches.
        if (sql_find_line_comment(input, d) != std::string::npos) {
            throw format_refusal{
                "it holds a \"--\" comment, which would take the rest of the statement with "
                "it once the statement is on one line"};
        }
        // Counts characters, not bytes, and includes a closing ";". A SELECT of exactly 32000
        // characters passes, one of 32001 is refused.
        if (char_count(one_line) > row->max_chars) {
            throw format_refusal{"it is longer than " + std::to_string(row->max_chars) +
                                 " characters"};
        }
        // A closing ";" is kept out of the layout and put back after it.
        std::string closing;
        if (!one_line.empty() && one_line.back() == ';') {
            closing = ";";
            one_line = trim_blanks(one_line.substr(0, one_line.size() - 1));
        }
        std::string out = build_layout(kind, dbnum, one_line, d);
        // Returns the input rather than one_line, so the user's own line breaks survive; msg stays
        // empty.
        if (out == one_line) return input;  // nothing to lay out
        if (!closing.empty()) {
            // The ";" goes before any trailing line ends: "from t" CR LF becomes "from t;" CR LF,
            // not a ";" on a line of its own.
            std::size_t end = out.size();
            while (end > 0 && (out[end - 1] == '\r' || out[end - 1] == '\n')) --end;
            out.insert(end, closing);
        }
        // Must follow the reinsertion of the ";", because the input's tokens include it.
        if (token_sequence(out, d) != token_sequence(input, d))
            throw format_refusal{"the layout would not keep all of its text"};
        return out;
    } catch (const format_refusal& r) {
        msg = "SQL not formatted, as " + r.reason;
        return input;
    } catch (const std::exception& e) {
        // Reported under the chosen layout's name, such as "format_sql_insert".
        report_error(row->proc, e);
        return input;
    }
}

std::string get_vyxfile_name(const std::string& value) {
    // Nine is the length of the "<vyxfile>" mark, so "<vyxfile>a.txt" gives "a.txt".
    return is_vyxfile(value) ? value.substr(9) : "";
}

}  // namespace vyx
