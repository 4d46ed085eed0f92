#pragma once
// The SELECT clause parser and the query-information record: what kind of
// statement a text is, whether it calls a procedure, and for a SELECT its
// clauses, where they start, its FROM list and whether it is a plain
// one-table query. No syntax check: the text is cut at clause keywords that
// stand in SQL text proper (outside literals, quoted identifiers, comments)
// and outside parentheses.
//
// UI thread only (reads the connection table, the statement-kind table and
// may show the union message through the host).
#include <cstdint>
#include <string>

#include "sqltext/ident_quote.h"

namespace vyx {

// The parse of one statement. Positions are 1-based byte positions in
// the cleaned text (the statement without "--" comments, tabs and line ends
// made blanks, trimmed, one trailing ";" dropped); 0 means absent.
struct query_info {
    std::string sql;              // the statement as passed
    std::int16_t dbnum = 0;       // the connection (0: none)
    std::string stmt_type;        // "S" SELECT, "I" SELECT ... INTO, "O" a SELECT inside
                                  // another statement ("V" is the query builder's)
    std::string stmt_kind;        // "SEL", "INS", ... from stmt_kind_table; "PROC"; "UNK"
    bool is_call = false;         // a procedure call ("{", "CALL ", "EXEC ")
    std::string proc_name;        // the called procedure
    std::string spare1, spare2;   // not set by the parser
    std::string wrapper_sql;      // stmt_type "O": the statement with "$sql" for the SELECT
    std::int16_t spare_flag = 0;  // not set by the parser
    bool has_group_by = false;
    bool is_distinct = false;
    std::string into_text;          // SELECT ... INTO target
    std::string from_text;          // the FROM clause without FROM, joins included
    std::string select_list;        // without SELECT and DISTINCT
    std::string where_clause;       // the WHERE clause with its keyword
    std::string group_by_list;      // without GROUP BY
    std::string having_text;        // without HAVING
    std::string order_by_list;      // without ORDER BY
    std::int16_t table_count = 0;   // FROM entries
    bool is_complex = false;        // anything but a SELECT over one plain table without GROUP BY
    std::string first_table;        // first FROM entry, qualified, without quotes
    std::string first_table_sql;    // first FROM entry as SQL ("(" subquery ")" for one)
    object_name first_table_parts;  // first FROM entry by its parts (a plain table)
    std::int32_t select_pos = 0;
    std::int32_t from_pos = 0;  // the blank before FROM; without FROM the search text's length
    std::int32_t having_pos = 0;
    std::int32_t order_pos = 0;
    std::int32_t where_pos = 0;
    std::int32_t group_pos = 0;
    std::int32_t select_list_pos = 0;
    std::string table_list;  // per entry: SQL name, chr(1), correlation name, chr(1)
};

// Every text empty, every number and flag 0.
void init_queryinfo_rec(query_info& qi);

// Parses one statement into qi. Clears the fields it sets; proc_name, the
// spares and (until a SELECT sets it) select_list_pos keep their values.
// Only the first SELECT of a UNION is analysed; with show_union_msg the user
// is told so. dbnum 0: no quote rewrite, no kind override, no FROM list
// (table_count 0, so the query counts as complex). Errors are reported as
// "splitsql_queryinfo"; the record keeps what was set. Without keep_text
// the record's sql stays empty (its storage freed): a record that no window
// reads holds no copy of a statement that may be a hundred megabytes.
void splitsql_queryinfo(int dbnum, const std::string& stmt, query_info& qi, bool show_union_msg,
                        bool keep_text = true);

// The text the record's positions count in: the statement without "--"
// comments, line ends and tabs made blanks, trimmed, one trailing ";"
// dropped (identifier quotes as written).
std::string queryinfo_clean_text(int dbnum, const std::string& stmt);

// How the formatter parses: the connection's identifier quotes are kept as
// written (the scanner knows them) instead of being made double quotes.
void splitsql_queryinfo_keep_quotes(int dbnum, const std::string& stmt, query_info& qi);

}  // namespace vyx
