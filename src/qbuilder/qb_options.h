#pragma once
// The query builder's options: how the generator writes a query (letter
// case, line breaks, join syntax, ORDER BY and GROUP BY references, table
// ids) and how the builder behaves (column order, new table boxes, table
// positions in saved queries). Each builder window holds its own set; the
// settings store keeps the defaults for windows opened later (section
// Options: "gui", one character per option, and the table-id and box-size
// keys).
//
// UI thread only (the settings store).
#include <cstdint>
#include <string>

namespace vyx {

struct qb_options {
    int optsql_colcase = 0;       // column names: 0 as is, 1 lower, 2 upper, 3 sentence
    int optsql_tabcase = 0;       // table names, the same codes
    int optsql_keycase = 1;       // keywords: 0 lower, 1 upper, 2 sentence
    int optsql_innerjoin = 0;     // 0 "Tab1, Tab2", 1 "Tab1 Inner Join Tab2"
    int optsql_outerjoin = 0;     // 0 LEFT/RIGHT/FULL OUTER JOIN, 1 the DBMS's native form
    int optsql_brkkey = 1;        // each clause on a new line, bodies from column 10
    int optsql_brkwhere = 1;      // each WHERE condition on a new line
    int optsql_qual = 1;          // tables under their fully qualified catalog name
    bool optsql_qualcase = true;  // aliases are not quoted for their letter case
    bool optsql_savepos = false;  // saved queries begin with the queryinfo line
    int optsql_brkcol = 1;        // select list: 0 one line, 1 lines of 60, 2 every column
    int optsql_brktab = 1;        // each FROM table on a new line
    int optsql_ordname = 1;       // ORDER BY items by 0 name, 1 number, 2 alias
    int optsql_groupname = 0;     // GROUP BY items, the same codes
    bool optsql_selast = true;    // "select *" when a whole table is selected
    int optsql_brkon = 0;         // ON clauses introduced by the table separator
    int optsql_tabid =
        0;  // 0 First, 1 Unqualified name, 2 No table id, 3 Sequential letter, 4 Last
    int optsql_tabid_chars = 3;           // First: characters taken (1 to 20)
    int optsql_tabid_offset = 0;          // First: characters skipped (0 to 20)
    int optsql_tabid_chars_end = 3;       // Last: characters taken
    int optsql_tabid_offset_end = 0;      // Last: characters left at the end
    bool optsql_newcols = true;           // a new table brings its columns into the select list
    bool optsql_sortcols = false;         // columns listed in alphabetic order
    std::int32_t optsql_boxwidth = 2000;  // a new table box, twips
    std::int32_t optsql_boxheight = 2500;
};

// The "gui" setting's default: the 18 characters of the defaults above.
inline const std::string default_gui_options = "001001111110110010";

// Reads the 18 characters of a "gui" value: a digit gives its value, a
// missing or other character 0; characters 9, 13, 16 and 18 are true only
// for "1", character 17 is true unless it is "0".
void decode_gui_options(const std::string& gui, qb_options& o);
// The "gui" value of the options (digits, "1"/"0" for the switches).
std::string encode_gui_options(const qb_options& o);

// Reads the defaults from the settings store; on a SQLBase connection
// (DBMS code "B") outer joins are always native. A table-id length stored
// as 0 reads as 3. A value that is not a number is reported as
// "load_options" and the options read before it keep their new values.
void load_options(int dbnum, qb_options& o);
// Writes the options as the defaults (TabidOpt with a blank before it).
void save_options(const qb_options& o);

}  // namespace vyx
