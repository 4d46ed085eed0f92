#pragma once
// The SQL formatter ("Format SQL"): lays a SELECT (with its UNION parts), an
// INSERT or a CREATE VIEW out one clause per line, clause keywords in a left
// column nine characters wide, one select item, FROM piece, condition or
// column per line, CASE expressions broken into WHEN and ELSE lines, INSERT
// values paired with their columns. Line breaks are CR LF.
//
// The layout never loses text: when a limit would cut something off (the
// length of the statement, the number of UNION parts, items, FROM pieces,
// conditions, INSERT columns or value rows, a "--" comment that would end
// the statement once it is on one line), or the layout would not hold every
// token of the statement, the text comes back unchanged with a message that
// says why.
//
// UI thread only (reads the connection table and cache_size).
#include <string>
#include <vector>

namespace vyx {

// The laid-out statement; msg is empty when it was laid out, else the text
// comes back unchanged (no-break spaces made blanks) and msg says why.
// Errors are reported as "format_sql", "format_sql_sel", "format_sql_insert"
// or "format_sql_view".
std::string format_sql(int dbnum, const std::string& text, std::string& msg);

// The CASE layout of a text: WHEN and ELSE on lines of their own five
// blanks in from the CASE's indent, END at the indent; nested CASEs are
// indented from the column where they start. indent: the indent of the
// outermost CASE's lines after the first.
std::string format_sql_case(const std::string& text, int indent);

// The conditions of a WHERE or HAVING text: cut before each AND and OR
// outside quotes (inside parentheses too), an AND of a BETWEEN not counted.
// At most max_count conditions; complete (when given) tells whether all of
// the text was returned.
std::vector<std::string> split_conditions(const std::string& text, int max_count,
                                          bool* complete = nullptr);

// For a cell value kept in a file ("<vyxfile>" + path) the path; else "".
std::string get_vyxfile_name(const std::string& value);

}  // namespace vyx
