/*
 * Prepares statement text for the MariaDB driver and judges whether further results may be asked
 * for after it ran. mariadb_text makes the bytes valid UTF-8 first, then pads a short text, then
 * wraps a leading EXECUTE in a block. That last step and mariadb_more_results_safe both decide
 * from a text_outline, built in one pass of the SQL scanner. with_hex_literals walks the raw bytes
 * by its own quote and comment rules, since it runs on text that is not UTF-8 yet. No state
 * survives a call.
 */
#include "odbc/mariadb_text.h"

#include <cctype>
#include <initializer_list>
#include <vector>

#include "core/text_basics.h"
#include "core/utf8.h"
#include "sqltext/sql_scanner.h"

namespace vyx {
namespace {

constexpr std::size_t shortest_text = 5;

// The cast keeps bytes from 0x80 up from reaching isspace as negative numbers, which it does not
// accept.
bool is_blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// What the rules below read of a statement, through the SQL scanner with
// MariaDB's lexical rules: comments, literals and quoted names are passed
// over.
struct text_outline {
    std::vector<std::string> first_words;  // up to three, upper case
    bool semicolon = false;                // a ";" before the last code token
    bool markers = false;                  // a "?" parameter marker
    std::size_t code_end = 0;              // end of the last code token other than ";"
};

// A ";" is only pending until another code token follows, so a trailing one never sets semicolon.
// For "EXECUTE s; -- x" the words are EXECUTE and S, semicolon stays false and code_end lies just
// after the s.
text_outline outline_of(const std::string& sql) {
    sql_dialect mariadb;
    mariadb.backslash_escapes = true;
    mariadb.ident_open = mariadb.ident_close = '`';
    sql_scanner scanner(sql, mariadb);
    text_outline o;
    bool open_semicolon = false;
    bool words_done = false;
    for (sql_token_span t; scanner.next(t);) {
        if (t.kind == sql_token::blank || t.kind == sql_token::line_comment ||
            t.kind == sql_token::block_comment)
            continue;
        const bool symbol = t.kind == sql_token::symbol;
        if (symbol && sql[t.begin] == ';') {
            open_semicolon = true;
            words_done = true;
            continue;
        }
        o.semicolon |= open_semicolon;
        o.markers |= symbol && sql[t.begin] == '?';
        o.code_end = t.end;
        // Any token that is not a word ends the collection for good, so first_words holds only an
        // unbroken run from the statement's start.
        if (t.kind != sql_token::word) words_done = true;
        if (!words_done && o.first_words.size() < 3)
            o.first_words.push_back(to_upper(sql.substr(t.begin, t.end - t.begin)));
    }
    return o;
}

bool starts_with_words(const text_outline& o, std::initializer_list<const char*> words) {
    std::size_t i = 0;
    // The bounds test comes before the index, so a statement with fewer words than asked for gives
    // false.
    for (const char* w : words)
        if (i >= o.first_words.size() || o.first_words[i++] != w) return false;
    return true;
}

// The statement without what follows its last code token (blanks, ";" and
// comments, which would swallow the block's end), in an anonymous block.
std::string in_anonymous_block(const std::string& sql, const text_outline& o) {
    return "BEGIN NOT ATOMIC " + sql.substr(0, o.code_end) + "; END";
}

std::string hex_literal(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "X'";
    // Read as unsigned, so the shift gives an index from 0 to 15: byte 0xE9 becomes "E9".
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out + "'";
}

// The text with each string literal whose bytes are not UTF-8 written in
// hexadecimal; comments and quoted names are passed over as they stand.
std::string with_hex_literals(const std::string& sql) {
    std::string out;
    out.reserve(sql.size());
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            std::size_t j = i + 1;
            while (j < n) {
                // An escaped character is skipped together with its backslash before the quote
                // tests, so \' does not end the literal.
                if (sql[j] == '\\' && j + 1 < n) {
                    j += 2;
                } else if (sql[j] == c && j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                } else if (sql[j] == c) {
                    break;
                } else {
                    ++j;
                }
            }
            const std::string body = sql.substr(i + 1, j - i - 1);
            // An unterminated literal (j reached n) is copied as it stands, as is a valid one. A
            // body of the single byte 0xE9 comes out as X'E9'.
            if (j < n && !is_valid_utf8(body))
                out += hex_literal(mariadb_literal_bytes(body, c));
            else
                out.append(sql, i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == '`') {
            // A doubled backquote inside a name reads as two names side by side, which copies the
            // same bytes.
            std::size_t j = sql.find('`', i + 1);
            j = j == std::string::npos ? n : j + 1;
            out.append(sql, i, j - i);
            i = j;
        } else if (c == '#' ||
                   (c == '-' && i + 2 < n && sql[i + 1] == '-' && is_blank(sql[i + 2]))) {
            // The newline is left for the next pass. A "--" with no blank after it is not a
            // comment, so a literal after 5--3 is still found.
            std::size_t j = sql.find('\n', i);
            j = j == std::string::npos ? n : j;
            out.append(sql, i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*' &&
                   !(i + 2 < n && (sql[i + 2] == '!' || sql[i + 2] == 'M'))) {
            // A comment; an executable one (/*! ... */, /*M! ... */) is
            // statement text for the server and is read through.
            std::size_t j = sql.find("*/", i + 2);
            j = j == std::string::npos ? n : j + 2;
            out.append(sql, i, j - i);
            i = j;
        } else {
            // The opening of an executable comment also lands here, one character at a time, so
            // literals inside it are still examined.
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string mariadb_literal_bytes(const std::string& body, char quote) {
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // Tested with the caller's quote only: in a body quoted by ', two " stay two characters.
        if (c == quote && i + 1 < body.size() && body[i + 1] == quote) {
            out += quote;
            ++i;
        } else if (c == '\\' && i + 1 < body.size()) {
            const char e = body[++i];
            switch (e) {
                case '0':
                    out += '\0';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'Z':
                    out += '\x1A';
                    break;
                case '%':
                case '_':
                    out += '\\';
                    out += e;
                    break;
                default:
                    out += e;
                    break;
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string mariadb_text(const std::string& sql, bool anonymous_blocks) {
    // Literals turn into hexadecimal before the conversion, while their original bytes are still
    // there; the digits are plain ASCII.
    std::string text = is_valid_utf8(sql) ? sql : utf8_or_latin1(with_hex_literals(sql));
    // "do 1" gains one blank. Returning before the EXECUTE test loses nothing, as that word alone
    // is longer than the limit.
    if (text.size() < shortest_text) return text + std::string(shortest_text - text.size(), ' ');
    if (!anonymous_blocks) return text;
    const text_outline o = outline_of(text);
    if (starts_with_words(o, {"EXECUTE"}) && !o.markers) return in_anonymous_block(text, o);
    return text;
}

bool mariadb_more_results_safe(const std::string& sql) {
    const text_outline o = outline_of(sql);
    // "SELECT 1;" passes because nothing follows its ";", while "SELECT 1; SELECT 2" does not.
    return !o.semicolon || starts_with_words(o, {"BEGIN", "NOT", "ATOMIC"});
}

}  // namespace vyx
