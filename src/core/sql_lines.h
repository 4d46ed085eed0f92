#pragma once
// SQL text line by line: where a statement ends in a line, comments, one-line
// and wrapped forms, string literals for a connection, "already exists"
// errors, and the parameter directive line written with generated statements.
//
// Positions are 1-based byte positions (see core/text_scan.h); lengths that
// users see (compact_sql, split_to_len, wrap_list) count characters.
// dbnum 0 means no connection. UI thread only.
#include <cstddef>
#include <string>
#include <vector>

namespace vyx {

// Position of the statement delimiter in one line, 0 when it holds none.
// The three flags carry the quote and block-comment state from line to line.
// With the "/" option only a line beginning "/" (not "/*") ends a statement
// (result 1); with the "go" option only a line beginning "go" (any case;
// result 1 forward, 2 backward, delim_len 2); otherwise the delimiter
// option's character outside quotes and comments ("--" ends the search).
// Scanning backward first takes the line's "--" comment off, in line too.
std::size_t get_sql_line(int dbnum, std::string& line, std::size_t start, bool forward,
                         bool& in_double, bool& in_single, bool& in_comment,
                         std::size_t& delim_len);

// The line without its trailing "--" comment (one inside quotes or next to
// a block comment stays). A comment line gives "" and is_comment; a "--vyx"
// line comes back unchanged with is_directive.
std::string sql_remove_comment(int dbnum, const std::string& line, bool& is_comment,
                               bool& is_directive);
// The text without its leading comment and blank lines (joined with CR LF
// when any were dropped; unchanged when the first line is a statement line).
std::string remove_comments_from_start_of_sql(const std::string& text);
// The text without any "--" comment (outside quotes), each with its line end.
std::string strip_dash_comments(const std::string& text);

// The text on one line: tabs, CR and LF outside quotes become blanks, runs of
// blanks outside quotes shrink to one, leading blanks go; with drop_comments
// block and "--" comments are left out. The walk stops once the result holds
// max_len characters (0: no limit). Lengths count characters, not bytes.
std::string compact_sql(const std::string& text, int max_len, bool drop_comments);
// Whether compact_sql(text, max_len, false) gives the text back as it stands
// (a short one-line statement): such a text can be used without the copy.
bool is_compact_sql(const std::string& text, int max_len);

// Explain output tidied: each line's text after its last "]", an empty line
// before each "FROM TABLE" line, empty lines left out, CR LF after each.
// Uses the shared word list.
std::string clean_explain_text(const std::string& text);

// The statement delimiter in force, to put between statements: CR LF "/",
// CR LF "go", or the delimiter option.
std::string get_stmt_delim();

// Lines longer than max_len characters broken after their last blank or
// comma within the limit (else after max_len characters); empty lines go.
std::string split_to_len(const std::string& text, std::size_t max_len);

// items[1..count] joined with ", " into lines of at most width characters
// (the first line width - indent, as the caller's text stands before it);
// later lines begin with indent - 1 blanks. Lines joined with CR LF.
std::string wrap_list(const std::vector<std::string>& items, std::size_t count, std::size_t width,
                      std::size_t indent);

// An SQL string literal: quotes doubled; on MySQL backslashes doubled too;
// on Informix a text with "'" goes in double quotes instead.
std::string quote_literal(int dbnum, const std::string& text);

// True when the type name (upper case, without blanks around it) names a
// binary type: BINARY, VARBINARY, BYTEA, IMAGE, RAW and their sized and long
// forms, and every name ending in BLOB.
bool is_binary_type_name(const std::string& name);

// True when the error text means "object already exists" on that DBMS.
bool is_exists_error(int dbnum, const std::string& error_text);

// "--vyx parms,parmno=" n ",value=" v [",dtype=\"" t "\"" when the type class
// is "E" and t is not empty]. A value that the directive reader could not
// read back exactly (a ",", quote, parenthesis, ";", line end, tab, "%"-escape
// marker or blanks at either end) is written escaped: "<vyxesc>" followed by
// the value with those characters as "%" and two hex digits. The directive
// interpreter reads the value back with decode_parms_value.
std::string gen_parms_line(int parmno, const std::string& value, const std::string& type_class,
                           const std::string& data_type);
// The value of a PARMS directive as written: an escaped value decoded,
// any other value unchanged.
std::string decode_parms_value(const std::string& value);

}  // namespace vyx
