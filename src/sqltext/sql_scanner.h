#pragma once
// The SQL scanner: cuts SQL text into tokens (blanks, words, symbols,
// string literals, quoted identifiers, comments) by the rules of one DBMS.
// The statement splitter, the SELECT parser, the FROM-list reader, the
// formatter and the comment stripper all read SQL through it, so they agree
// on what is quoted and what is a comment. The editor's colouring is meant
// to read the same tokens.
//
// Offsets are 0-based byte offsets into UTF-8 text; every character the
// scanner decides on is ASCII, so an offset never falls inside a multi-byte
// character. Thread-safe: no shared state (dialect_of reads the connection
// table, which is UI-thread state).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyx {

enum class sql_token : std::uint8_t {
    blank,           // blanks, tabs, CR, LF, FF, VT
    word,            // letters, digits, "_", "$", "#", "@" and every non-ASCII byte
    symbol,          // any other character, one at a time
    string_literal,  // '...', a doubled quote inside it (E'...' on PostgreSQL)
    quoted_ident,    // "..." or the DBMS's own identifier quotes ([...], `...`)
    dollar_literal,  // $$...$$ or $tag$...$tag$ (PostgreSQL)
    line_comment,    // "--" (or MySQL's "#") up to the line feed (the LF is not part of it)
    block_comment,   // /* ... */, not nested
};

// True for tokens that are SQL text proper: neither quoted nor comment.
constexpr bool is_code(sql_token k) {
    return k <= sql_token::symbol;
}
// True for tokens that carry quoted text (literals and quoted identifiers).
constexpr bool is_quoted(sql_token k) {
    return k == sql_token::string_literal || k == sql_token::quoted_ident ||
           k == sql_token::dollar_literal;
}

// The lexical rules of one DBMS.
struct sql_dialect {
    // MySQL: inside '...' a backslash escapes the character after it.
    bool backslash_escapes = false;
    // PostgreSQL: $$...$$ and $tag$...$tag$ are string literals.
    bool dollar_quotes = false;
    // PostgreSQL: E'...' (or e'...') is a literal in which a backslash
    // escapes the character after it.
    bool escape_strings = false;
    // MySQL: "#" outside literals begins a comment up to the end of the line.
    bool hash_comments = false;
    // A further pair of identifier quotes besides "..." (such as [ and ], or
    // ` and `); 0 for none.
    char ident_open = 0;
    char ident_close = 0;
};

// The dialect of connection dbnum: backslash escapes and "#" comments on
// MySQL ("Y"), dollar quotes and E'...' literals on PostgreSQL ("P"), and, with ident_quotes, the
// connection's own identifier quotes when they are not the double quote or a blank. dbnum 0 (or
// outside 1 to 20) gives the plain rules.
sql_dialect dialect_of(int dbnum, bool ident_quotes = true);

// What is still open at the end of a piece of text (a literal, a quoted
// identifier or a block comment that runs on), handed to the scanner of the
// next piece (the statement splitter scans line by line).
struct sql_lex_state {
    // string_literal, quoted_ident, dollar_literal or block_comment while one
    // is open; blank otherwise.
    sql_token open = sql_token::blank;
    char close = 0;   // quoted_ident: its closing quote
    std::string tag;  // dollar_literal: its "$tag$"
    // string_literal: a backslash escapes the character after it (E'...').
    bool escapes = false;
    bool inside() const { return open != sql_token::blank; }
    // Inside a literal or a quoted identifier (a block comment not counted).
    bool in_quotes() const { return is_quoted(open); }
};

struct sql_token_span {
    sql_token kind = sql_token::blank;
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last byte
    // False when a literal, quoted identifier or block comment runs past the
    // end of the text (the scanner's state then says what is open).
    bool closed = true;
};

class sql_scanner {
  public:
    sql_scanner(std::string_view text, const sql_dialect& dialect, sql_lex_state state = {},
                std::size_t pos = 0);
    // The next token from the current position; false at the end of the text.
    bool next(sql_token_span& token);
    std::size_t pos() const { return pos_; }
    // Goes on from pos, outside any literal or comment.
    void seek(std::size_t pos);
    const sql_lex_state& state() const { return state_; }

  private:
    void scan_open(sql_token_span& token);
    std::string_view text_;
    sql_dialect dialect_;
    sql_lex_state state_;
    std::size_t pos_;
};

struct sql_find_options {
    bool parens = false;       // only outside nested (...)
    bool brackets = false;     // only outside nested [...]
    bool ignore_case = false;  // ASCII letters compared without regard to case
};

// The offset of the first occurrence of word at or after from that starts
// in SQL text proper (outside literals, quoted identifiers and comments) and,
// as asked, outside parentheses or square brackets; npos when there is none
// (also when a literal opened before it is never closed). The scan starts at
// from outside any literal. Searching ")" with parens finds the one that
// closes the level the search started in.
std::size_t sql_find(std::string_view text, std::string_view word, std::size_t from,
                     const sql_dialect& dialect, sql_find_options options = {});

// Whether word (not empty) occurs anywhere in text, in any letter case,
// whatever tokens it stands in: where it does not, no search of the
// statement's code finds it.
bool occurs_anywhere_ci(std::string_view text, std::string_view word);
// Whether first or second (neither empty) occurs anywhere in text, as
// occurs_anywhere_ci finds each: words that begin with a letter are looked
// for in one pass over the text.
bool occurs_either_ci(std::string_view text, std::string_view first, std::string_view second);

// The pieces between the occurrences of delimiter found as sql_find finds
// them, untrimmed; at least one piece (the whole text when there is none).
std::vector<std::string> sql_split(std::string_view text, std::string_view delimiter,
                                   const sql_dialect& dialect, sql_find_options options = {});
// sql_split at commas outside parentheses, each piece trimmed of blanks;
// an empty text gives no piece.
std::vector<std::string> sql_split_list(std::string_view text, const sql_dialect& dialect);

// The conditions of the CHECK clauses of a CREATE TABLE statement, those of
// columns and of the table alike, in the order written: each the text
// between its parentheses, on one line (sql_one_line). A clause whose
// parentheses do not close is left out.
std::vector<std::string> sql_check_conditions(std::string_view create_table,
                                              const sql_dialect& dialect);

// The text on one line: each run of blanks, tabs and line ends outside
// literals, quoted identifiers and comments becomes one blank, and none is
// left at either end; everything else is kept as written.
std::string sql_one_line(std::string_view text, const sql_dialect& dialect);

// The offset of the first "--" comment in SQL text proper; npos when none.
std::size_t sql_find_line_comment(std::string_view text, const sql_dialect& dialect);

// How often character c stands in SQL text proper.
std::size_t sql_count_code(std::string_view text, char c, const sql_dialect& dialect);

// True for the bytes that make up words: letters, digits, "_", "$", "#",
// "@" and every non-ASCII byte. Inline: the scanner asks it of every byte
// of a word.
inline bool is_sql_word_byte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '#' || c == '@' || c >= 0x80;
}

// The word the scanner reads first of text when text begins with an ASCII
// letter that begins a word there (the first word of nearly every
// statement), found without a scan; empty when text begins otherwise (a
// blank, a comment, a parenthesis, an E'...' literal, the dialect's own
// identifier quote), where only the scanner can tell what comes first.
std::string_view word_at_start(std::string_view text, const sql_dialect& dialect);

// Whether the word is the upper-case word given, in any ASCII letter case.
bool word_equals_upper(std::string_view word, std::string_view upper);

}  // namespace vyx
