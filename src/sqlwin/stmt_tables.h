#pragma once
// The tables of the statement in a SQL window: read from the FROM list of
// the statement's parse, each with its correlation name, and which of them
// is the window's current table.
//
// UI thread only (the parser reads the connection table).
#include <string>
#include <vector>

namespace vyx {

struct stmt_table {
    std::string table;   // as written ("(...)" for a derived table)
    std::string correl;  // its correlation name
    // correl + chr(1) + table, the form the window's table list keeps.
    std::string entry() const { return correl + '\x01' + table; }
    // "(expression)" for a derived table, else the table.
    std::string display() const;
};

struct stmt_tables {
    std::vector<stmt_table> tables;  // in FROM order, at most max_tables
    int current = 0;                 // 1-based: the window's current table; 0 none
};

// The text to analyse for the tables of a window's text: one or two words
// name a table (with a correlation name): "select * from " + the text;
// longer texts, and short statements ("select 1", "commit": the first word
// begins a statement kind), are returned as they are.
std::string table_query_text(const std::string& text);

// The tables of sql (a SELECT) on connection dbnum, at most max_tables.
stmt_tables analyse_tables(int dbnum, const std::string& sql, const std::string& query_table,
                           int max_tables);

// True when table is the window's current table: compared without regard to
// case; a table written with a "." is compared with the whole current
// table, one without with the current table's part after its first ".".
bool is_current_table(const std::string& table, const std::string& query_table);

// A stored entry (correl + chr(1) + table) back into its parts.
stmt_table split_table_entry_text(const std::string& entry);

}  // namespace vyx
