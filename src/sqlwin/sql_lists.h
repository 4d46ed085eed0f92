#pragma once
// The SQL window's keyword and operator lists: the user's keyword file
// "sqlkeywords.txt" in the data folder (keywords first, then a line
// "<opslist>", then operators; at most 1000 lines; entries trimmed; an
// empty line in the middle an empty entry), or, when that file is missing
// or empty, the built-in lists.
//
// UI thread only.
#include <string>
#include <vector>

#include "qbuilder/qb_lists.h"

namespace vyx {

struct sql_word_lists {
    std::vector<std::string> keywords, operators;
};

// The keyword file's path.
std::string sql_keywords_path();

// The lists from the keyword file, or the built-in ones. Errors:
// "load_keywords" (the built-in lists are used then).
sql_word_lists load_sql_word_lists();
// The built-in lists only (their non-empty entries).
sql_word_lists builtin_sql_word_lists();

// The text an operator list entry inserts: "<newline>" a line end, "<tab>"
// a tab, anything else itself.
std::string operator_text(const std::string& entry);

// New SQL windows list their columns in alphabetic order (the last window's
// choice; not saved).
inline bool sort_cols_default = false;

// type_pattern_fits, column_function_list and column_constant_list are the
// query builder's list helpers (qbuilder/qb_lists.h).

// What a click on an entry of the values list inserts. kind "C": the entry
// (a constant) as it stands. Otherwise (a value of a column of ODBC type
// sql_type) its literal, "IS NULL" for a null value, and with to_date the
// entry inside an Oracle TO_DATE expression.
std::string value_insert_text(int dbnum, const std::string& entry, const std::string& kind,
                              int sql_type, bool to_date);

}  // namespace vyx
