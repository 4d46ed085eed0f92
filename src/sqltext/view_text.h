#pragma once
// View definitions as text: prepared for display (a CREATE prefix where the
// catalog keeps only the query, comments and line breaks removed), the
// query part of a definition, and Oracle's TO_CHAR wrapping of interval
// and timestamp columns.
//
// UI thread only (reads the connection table).
#include <string>

namespace vyx {

// The view text for display: "Create View " + view_sql (the view as SQL
// text) + " As " in front for
// SQLBase, Oracle and DB2 iSeries when add_create; "--" comments, then up
// to 100 block comments (outside quotes) removed when remove_comments (an
// unterminated "/*" cuts the rest); CR, LF, TAB and NUL made blanks when
// flatten.
std::string prep_view_text(int dbnum, const std::string& text, const std::string& view_sql,
                           bool remove_comments, bool flatten, bool add_create);

// The query of a view definition: the text after the first " as " (or
// ")as ") unless the DBMS keeps only the query (Oracle, SQLBase, DB2
// iSeries), without a trailing WITH CHECK OPTION / WITH READ ONLY.
std::string get_view_query(int dbnum, const std::string& text);

// On Oracle "TO_CHAR(" + expr + ")" for INTERVAL and TIMESTAMP types; else
// the expression.
std::string wrap_to_char(int dbnum, const std::string& expr, const std::string& type_name);

}  // namespace vyx
