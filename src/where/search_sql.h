#pragma once
// The search language of the Search Table window: the short texts a user
// types per column ("ABC*", "A to D", "not null", ">5", "in (1,2)", "now",
// alternatives separated by commas) turned into one SQL search condition,
// the text that follows WHERE.
//
// Rows of one search column are joined with " and ", the search columns
// (Search1 to Search5) with " or ". A text the language cannot turn into
// sound SQL (an open quote or parenthesis, a range with one end, a
// non-number in a numeric column, a date that does not read, an unknown
// operator) gives an error that names the cell and its text, and no
// condition: nothing broken reaches the database. Values stand for exactly
// themselves: quotes are doubled, and "%", "_" in a "*" pattern are escaped.
//
// UI thread only (reads the connection table and the options).
#include <array>
#include <string>
#include <vector>

#include "sqltext/naming_rules.h"

namespace vyx {

constexpr int search_columns = 5;
constexpr int max_search_alternatives = 100;

// One grid row of the Search Table window.
struct search_row {
    std::string column;                             // the column's name as the catalog gives it
    char type_class = 'C';                          // get_type_class letter: C N D T S B Y
    int type_code = 12;                             // the column's ODBC SQL type code
    std::array<std::string, search_columns> texts;  // Search1 .. Search5
};

// The ODBC type code of a catalog type name on a profile group, with the
// ODBC 3 date, time and timestamp codes (91 to 93, which some drivers list
// first) given as 9 to 11, the codes the literal rules know.
int search_type_code(int group, const std::string& type_name);

// A condition, or the message that says why there is none.
struct search_condition {
    std::string sql;
    std::string error;
    bool ok() const { return error.empty(); }
};

// The condition of one cell: search_col 1..5 of the row. A cell of blanks
// gives the empty condition. The column is named by the rules names.
search_condition gen_sql_one(const naming_rules& names, int dbnum, const search_row& row,
                             int search_col);

// The condition of the whole grid; the first bad cell's error stops it.
search_condition gen_sql(const naming_rules& names, int dbnum, const std::vector<search_row>& rows);

// The one search kept between uses of the window: the connection (by its
// name) and the table (as the opener named it) it was made for, and each
// row's Search1 .. Search5 texts. It comes back only for that table of that
// connection: a table of the same name elsewhere has other columns.
struct kept_search {
    std::string conn;
    std::string table;
    std::vector<std::array<std::string, search_columns>> cells;
};
inline kept_search saved_search;

// The example text the window shows for a row's type class.
std::string search_examples(char type_class);

}  // namespace vyx
