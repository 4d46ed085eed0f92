#pragma once
// FROM-list parsing: the table entries of a FROM clause with their
// correlation names, one entry split into its name parts, and the FROM
// clause cut into the pieces the formatter puts on separate lines.
//
// UI thread only (reads the connection table and max_query_tables).
#include <cstdint>
#include <string>
#include <vector>

#include "sqltext/ident_quote.h"

namespace vyx {

// The FROM clause's entries (joins included, join conditions dropped).
// count: the number of entries, never above max_query_tables (when that is
// set); list: per entry its SQL name, chr(1), its correlation name, chr(1);
// first / first_sql: the first entry's qualified name without quotes and its
// SQL name; first_parts (when given) the first entry by its parts as the
// database holds them (a bare part in the case the DBMS folds it to).
// dbnum 0: count 0 and nothing else changes. Errors are reported as
// "splitsql_tablist_simple".
void splitsql_tablist_simple(int dbnum, const std::string& from_text, std::int16_t& count,
                             std::string& first, std::string& first_sql, std::string& list,
                             object_name* first_parts = nullptr);

// One table entry: an optional database, schema, the table and a
// correlation name (with or without AS), or a subquery in parentheses with
// its correlation name. Quotes are the connection's and double quotes.
// corr keeps its value unless the entry yields one. qualified: the name
// without quoting; sql_name: quoted where needed when the entry was written
// with quotes (quoted is then set), or "(" subquery ")".
void split_table_entry(int dbnum, std::string& entry, std::string& database, std::string& corr,
                       std::string& schema, std::string& table, bool& quoted,
                       std::string& qualified, std::string& sql_name);

// Cuts a FROM clause into pieces: at commas outside quotes and parentheses
// (each piece but the last keeps its comma) and before each JOIN with its
// join words. Pieces are not trimmed. Returns false when the clause has more
// than max_pieces pieces (pieces then holds the first max_pieces).
bool splitsql_table_list(const std::string& from_text, int max_pieces,
                         std::vector<std::string>& pieces);

}  // namespace vyx
