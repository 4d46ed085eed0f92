#pragma once
// The SQL generator: writes a query model back as SQL for the model's
// connection under its options (keyword case, line breaks with bodies from
// column 10, 60-character select lines, comma or INNER JOIN joins, ANSI or
// native outer joins, ORDER BY and GROUP BY by name, number or alias,
// "select *" for whole tables, statement types S, I, V and O). Lines end in
// LF. It never refuses: what makes the statement invalid is said in lines
// beginning "--Note: " in front of it.
//
// UI thread only (reads the connection table).
#include <string>

namespace vyx {

class query_model;

// The whole statement; "" when the query has no table or while the model is
// being rebuilt (query_model::rebuilding).
std::string gensql_db(const query_model& m);
// The select-list entries of a summary query that neither group the rows
// nor summarise a column (no GROUP BY position, no function).
int summary_faults(const query_model& m);

// One clause: blank, delim, the keyword in case mode key_mode padded so its
// body starts indent characters on, blank, the trimmed body. "" for an
// empty body.
std::string gensql_clause(const std::string& keyword, const std::string& body, int indent,
                          const std::string& delim, int key_mode);

// The WHERE (or, with having, the HAVING) conditions, each after its AND or
// OR laid out as a clause keyword; with usenums each condition is shown as
// its number in the condition list.
std::string build_wheretext_new(const query_model& m, bool usenums, int indent,
                                const std::string& delim, bool having);

}  // namespace vyx
