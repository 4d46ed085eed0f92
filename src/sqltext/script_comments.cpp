/*
 * Copies a script token by token, deciding for each "--" comment whether it is dropped or kept as
 * a statement. The stripping function runs first, and the splitting function then cuts its result
 * into statements. Both derive the dialect from dbnum, so a script must go through both with the
 * same connection number.
 */
#include "sqltext/script_comments.h"

#include <array>

#include "core/conn_table.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "sqltext/sql_scanner.h"
#include "sqltext/text_parts.h"

namespace vyx {

namespace {

// Upper case, since directive_function returns its word that way and the comparison is exact.
const std::array<const char*, 3> counted_directives{"PARMS", "OUTPUT", "USE"};

// The function word of a directive line: between "--vyx" and the first ","
// (empty when the line has none).
std::string directive_function(const std::string& line) {
    // Callers pass a line that starts with the five characters "--vyx", so a comma is at 5 or
    // later and the length cannot underflow: "--vyx use, x" has it at 9 and gives "USE".
    std::size_t comma = line.find(',');
    return comma == npos ? "" : to_upper(trim(line.substr(5, comma - 5)));
}

bool at_line_start(const std::string& text, std::size_t pos) {
    return pos == 0 || text[pos - 1] == '\n';
}

}  // namespace

std::string script_strip_comments(const std::string& text, int dbnum, int& directive_count) {
    const bool oracle = valid_dbnum(dbnum) && conns[dbnum].dbms_type == "O";
    std::string out;
    out.reserve(text.size());
    sql_scanner scanner(text, dialect_of(dbnum));
    sql_token_span tok;
    while (true) {
        const std::size_t pos = scanner.pos();
        // Tested before a token is taken, and only outside a literal or block comment, so that a
        // body line starting with "rem " stays.
        if (oracle && !scanner.state().inside() && pos < text.size() && at_line_start(text, pos) &&
            sqltext::istarts_with(std::string_view(text).substr(pos), "rem ")) {
            std::size_t lf = text.find('\n', pos);
            scanner.seek(lf == npos ? text.size() : lf + 1);
            continue;
        }
        if (!scanner.next(tok)) break;
        const std::string piece = text.substr(tok.begin, tok.end - tok.begin);
        if (tok.kind != sql_token::line_comment) {
            out += piece;
            continue;
        }
        const bool has_lf = tok.end < text.size();
        if (sqltext::istarts_with(piece, "--vyx")) {
            const std::string function = directive_function(piece);
            // QUERYINFO falls through and goes like an ordinary comment. A directive without a
            // comma has an empty function word, so it is kept but not counted.
            if (function != "QUERYINFO") {
                for (const char* f : counted_directives) {
                    if (function == f) ++directive_count;
                }
                // A directive that ends the text is copied as it stands, with no ";" added.
                if (!has_lf) {
                    out += piece;
                    continue;
                }
                std::string line = trim(rtrim_white(piece));
                // A ";" already there comes off first so that it is not doubled.
                if (!line.empty() && line.back() == ';')
                    line = trim(line.substr(0, line.size() - 1));
                out += line + ";";
                scanner.seek(tok.end + 1);
                continue;
            }
        }
        // A comment goes with its line end.
        if (has_lf) scanner.seek(tok.end + 1);
    }
    return out;
}

std::vector<std::string> split_script_statements(const std::string& text, int dbnum) {
    std::vector<std::string> statements;
    for (const std::string& piece : sql_split(text, ";", dialect_of(dbnum))) {
        std::string s = trim(rtrim_white(ltrim_white(piece)));
        if (!s.empty()) statements.push_back(s);
    }
    return statements;
}

}  // namespace vyx
