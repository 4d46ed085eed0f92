#pragma once
// Small text helpers other windows rely on: the "View As" list of viewer
// programs for long values (from setting Options/FileTypes), the reader of
// the flattened table list the query builder hands to its clause dialogs
// and the SQL text of a table of it, and the column template expander
// ("sum(:)" with a column).
//
// UI thread only (view_as_list is shared state).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

struct naming_rules;

struct view_as_entry {
    std::string desc;   // the caption in the "View as...." menu
    std::string ftype;  // the file type the value is written as (no dot)
    std::string prog;   // the program that opens it; empty: the desktop's choice
    bool is_default = false;
};

constexpr int max_view_as = 10;
// Entries 1 to 10 (element 0 unused).
inline std::array<view_as_entry, max_view_as + 1> view_as_list;

// Rebuilds view_as_list from the setting: pieces cut at ";" outside quotes,
// each "description,file type[+],program" ("+" marks the default); piece i
// fills entry i; a piece without a "," or beginning with one leaves its
// entry empty; pieces after the tenth are ignored.
void sendto_parse(const std::string& setting);

// One table of a query as the clause dialogs see it.
struct dialog_table {
    std::string corr_name;
    std::string table_name;  // or "(" expression ")"
    std::int16_t table_no = 0;
};

// Reads a flattened table list (per table: name, chr(1), correlation name,
// chr(1), table number, chr(1)) into tables, at most capacity of them; a
// triple with an empty name is passed over; a number of 0 becomes the
// element's own position. Returns the count.
int unflatten_tablist(const std::string& list, std::vector<dialog_table>& tables, int capacity);

// A table's name as such a list holds it ([catalog.][schema.]name as the
// object picker gave it or a statement's FROM entry wrote it, its parts
// read as split_qualified_name reads them as typed; or "(" a query ")") as
// SQL text for the connection: each part quoted where it needs it, a query
// as it stands. It names the table the query builder's FROM names.
std::string table_list_sql(const naming_rules& names, int dbnum, const std::string& table_name);

// The template with the column text put in place of its colons outside
// quoted text, at most five of them; an empty template gives the column
// text. Colons in the column text are never replaced.
std::string apply_func_template(const std::string& tmpl, const std::string& column);

}  // namespace vyx
