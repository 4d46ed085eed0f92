/*
 * Finds the tables that a window's SQL text refers to. table_query_text makes a bare table name
 * into a query, analyse_tables reads the tables and correlation names from the parse of a query,
 * and is_current_table tells it which of them the window is on. split_table_entry_text undoes
 * stmt_table::entry.
 */
#include "sqlwin/stmt_tables.h"

#include "core/startup.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "sqltext/query_info.h"

namespace vyx {

std::string stmt_table::display() const {
    return !table.empty() && table[0] == '(' ? "(expression)" : table;
}

std::string table_query_text(const std::string& text) {
    std::string t = trim(left_chars(trim(text), 10000));
    int words = 0;
    bool in_word = false;
    for (char c : t) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        // A word counts where a non-blank follows a blank or the start, so "emp e" has two and
        // becomes "select * from emp e".
        if (!blank && !in_word) ++words;
        in_word = !blank;
    }
    if (words < 1 || words > 2) return t;
    // A short statement ("select 1", "commit") names no table.
    const std::string first = to_upper(t.substr(0, t.find_first_of(" \t\r\n")));
    // An empty prefix would match whatever the first word is, so such kinds are passed over.
    for (const stmt_kind& k : stmt_kind_table)
        if (!k.prefix.empty() && first.compare(0, k.prefix.size(), k.prefix) == 0) return t;
    for (const char* word : {"CALL", "EXEC", "EXECUTE", "SHOW", "SET", "BEGIN", "GRANT", "REVOKE"})
        if (first == word) return t;
    // The typed words are the user's own statement text.
    const std::string& typed_sql = t;
    return "select * from " + typed_sql;
}

stmt_tables analyse_tables(int dbnum, const std::string& sql, const std::string& query_table,
                           int max_tables) {
    stmt_tables out;
    query_info qi;
    init_queryinfo_rec(qi);
    splitsql_queryinfo(dbnum, sql, qi, false);
    std::vector<std::string> items;
    std::size_t pos = 0;
    const std::string& list = qi.table_list;
    // The list holds table and correlation name in turn, separated by chr(1), so max_tables tables
    // need up to twice as many pieces: "emp", "e", "dept", "d" are two tables.
    while (pos < list.size() && static_cast<int>(items.size()) < 2 * max_tables) {
        std::size_t end = list.find('\x01', pos);
        items.push_back(list.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    for (std::size_t i = 0;
         i + 1 <= items.size() && static_cast<int>(out.tables.size()) < max_tables; i += 2) {
        stmt_table t;
        t.table = items[i];
        t.correl = i + 1 < items.size() ? items[i + 1] : "";
        if (t.table.empty()) break;
        out.tables.push_back(t);
        // The size after push_back is the 1-based position of t. When several tables match, the
        // last one becomes current.
        if (!query_table.empty() && is_current_table(t.table, query_table))
            out.current = static_cast<int>(out.tables.size());
    }
    return out;
}

bool is_current_table(const std::string& table, const std::string& query_table) {
    // "emp" matches the current table "hr.emp", but "hr.emp" does not match a current table "emp".
    if (table.find('.') != std::string::npos) return iequals_text(table, query_table);
    const std::size_t dot = query_table.find('.');
    const std::string name = dot == std::string::npos ? query_table : query_table.substr(dot + 1);
    return iequals_text(table, name);
}

stmt_table split_table_entry_text(const std::string& entry) {
    stmt_table t;
    const std::size_t sep = entry.find('\x01');
    if (sep == std::string::npos) {
        t.table = entry;
        return t;
    }
    // The correlation name comes first here, the other way round from the parser's list.
    t.correl = entry.substr(0, sep);
    t.table = entry.substr(sep + 1);
    return t;
}

}  // namespace vyx
