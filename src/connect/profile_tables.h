#pragma once
// The DBMS profile tables: one set per DBMS group 1 to 10. A group holds the
// profile (system queries, explorer menus, SQL functions and constants, data
// types, object types) that every connection with the same profile file
// shares. The profile loader fills a group; the explorer, the catalog layer,
// the SQL window, the admin windows and the type helpers read it by the
// connection's profile_group.
//
// Every table is indexed from 1 (element 0 exists and is never filled), by
// group first: prof_queries[group][n]. UI thread only.
#include <array>
#include <cstdint>
#include <string>

#include "core/profile_objects.h"
#include "core/profile_types.h"

namespace vyx {

// The object-type list prof_objs (with max_profile_groups and max_prof_objs)
// and the data-type list prof_types are declared by the core, which reads
// them too (the SQL text helpers read the types).
constexpr int max_prof_queries = 200;
constexpr int max_query_cols = 20;
constexpr int max_menu1_entries = 25;
constexpr int max_menu2_blocks = 25;
constexpr int max_menu2_items = 30;
constexpr int max_menu3_blocks = 30;
constexpr int max_menu3_items = 40;
constexpr int max_menu4_sets = 20;
constexpr int max_menu4_entries = 30;
constexpr int max_tablist_entries = 5;
constexpr int max_displaycols = 20;
constexpr int max_prof_funcs = 100;
constexpr int max_prof_consts = 100;
constexpr int max_objxrefs = 8;
constexpr int objxref_pairs = 12;  // positions 0 to 11
constexpr int max_explain_queries = 5;
constexpr int max_explain_values = 20;
constexpr int max_default_profile_lines = 60;

// The header path of a group loaded from the built-in default profile.
inline const std::string builtin_profile_path = "(none)";

struct prof_header {
    // The profile path the group holds: "(none)" for the built-in profile,
    // empty while the group is free. Written by sign-on only.
    std::string cfg_file;
    one_based<std::int16_t, 4> col_queries{};
    one_based<std::string, 4> col_query_marks;
    std::int16_t a_query = 0, b_query = 0, u_query = 0, r_query = 0, w_query = 0;
    bool use_parms = false;
    bool use_proc_query = false;
    std::int16_t proc_query = 0;
    std::int16_t key_query = 0;
    std::int16_t tablist_count = 0;
    std::int16_t explain_query_count = 0;
    one_based<std::int16_t, max_explain_queries> explain_queries{};
    std::int16_t fk_query = 0, dep_query = 0;
    std::string db2advis_cmd, db2exfmt_cmd;
    std::int16_t uniq_query = 0;
    std::string dbms_line;
    std::string dblist_query;
    std::string explain_sql;
    one_based<std::string, max_explain_values> explain_values;
    std::int16_t explainlist_query = 0, explaincost_query = 0;
    // The menu3 sets and queries the loader added after reading (query
    // files, saved results); the profile writer leaves them out.
    std::array<std::int16_t, 2> added_menu3{};
    std::array<std::int16_t, 4> added_queries{};
};

struct prof_query_col {
    std::string heading;
    std::int16_t width = 0;
    std::string format;
};

// A system query. It counts as defined when col_count is at least 1.
struct prof_query {
    std::string sql;    // SQL text, or a catalog selector of the built-in profile
    std::string kind;   // one letter
    std::string kind2;  // " " after clearing
    std::string title;
    std::int16_t col_count = 0;
    one_based<prof_query_col, max_query_cols> cols;
    std::string schema_list;
};

// A first-level explorer list entry (menu1); in use when query is above 0.
struct prof_menu1_entry {
    std::int16_t query = 0;
    std::string caption;
    std::int16_t menu_set = 0;
    std::string obj_type;
    std::string schema_flag;
    std::string showif;
};

// A menu2 block; in use when title is not empty.
struct prof_menu2_block {
    one_based<std::int16_t, max_menu2_items> queries{};
    one_based<std::string, max_menu2_items> captions;
    one_based<std::string, max_menu2_items> obj_types;
    one_based<std::string, max_menu2_items> showifs;
    std::string title;
};

// An object menu (menu3); in use when title is not empty. Item k is in use
// when queries[k] is above "0". item_types holds the item's target: given by
// the profile, or filled from the menu4 entries when the profile gave no
// cross references.
struct prof_menu3_block {
    std::string title;
    one_based<std::string, 5> obj_types;
    std::string marker;                               // "*", "@" or empty
    one_based<std::string, max_menu3_items> queries;  // query numbers as text
    one_based<std::string, max_menu3_items> captions;
    one_based<std::int16_t, max_menu3_items> pop_menus{};  // menu4 set numbers
    one_based<std::string, max_menu3_items> item_types;
    one_based<std::string, max_menu3_items> showifs;
};

struct prof_menu4_entry {
    std::int16_t set_no = 0;
    std::string caption;
    std::int16_t query = 0;
    std::int16_t query2 = 0;  // -1 for none
    std::string text2;
    std::string suffix;  // at most one letter
    // The cross-reference number as text, or the caption for an entry
    // without a second query (written when the profile gave no cross
    // references).
    std::string target;
};

struct prof_tablist_entry {
    std::string name1, name2;
};

struct prof_displaycol_entry {
    std::string col_a, col_b;
};

struct prof_func {
    std::string type_name;
    std::string expr;  // ":" stands for the column
    std::string result_type;
    std::string func_name;
    bool starred = false;
};

struct prof_const {
    std::string type_name;
    std::string value;
    bool starred = false;
};

// An object cross reference; in use when number is above 0.
struct prof_objxref_entry {
    std::int16_t number = 0;
    std::array<std::string, objxref_pairs> keys;
    std::array<std::string, objxref_pairs> values;
};

inline per_group<prof_header> prof_hdr;
inline per_group_tables<one_based<prof_query, max_prof_queries>> prof_queries;
inline per_group<std::string> prof_menu1_title;
inline per_group_tables<one_based<prof_menu1_entry, max_menu1_entries>> prof_query_list;
inline per_group<std::int16_t> prof_menu1_count{};
inline per_group_tables<one_based<prof_menu2_block, max_menu2_blocks>> prof_menu2;
inline per_group_tables<one_based<prof_menu3_block, max_menu3_blocks>> prof_menu3;
inline per_group_tables<one_based<prof_menu4_entry, max_menu4_entries>> prof_menu4;
inline per_group<std::int16_t> prof_menu4_count{};
inline per_group_tables<one_based<prof_tablist_entry, max_tablist_entries>> prof_tablist;
inline per_group_tables<one_based<prof_displaycol_entry, max_displaycols>> prof_displaycol;
inline per_group<std::int16_t> prof_displaycol_count{};
inline per_group_tables<one_based<prof_func, max_prof_funcs>> prof_funcs;
inline per_group<std::int16_t> prof_func_count{};
inline per_group_tables<one_based<prof_const, max_prof_consts>> prof_consts;
inline per_group<std::int16_t> prof_const_count{};
inline per_group_tables<one_based<prof_objxref_entry, max_objxrefs>> prof_objxref;

// The built-in default profile of the connection signed on last
// (load_system_odbc), read by the loader when it is given an empty path.
inline one_based<std::string, max_default_profile_lines> default_profile_lines;
inline std::int16_t default_profile_count = 0;

inline bool valid_group(int group) {
    return group >= 1 && group <= max_profile_groups;
}

// Empties every table of one group, the header path included: the state of
// a group that was never used. Sign-on calls it before it gives a group to a
// new profile, so nothing of an earlier profile survives.
void reset_group(int group);

// Empties every group and the built-in lines (start-up state).
void reset_profile_tables();

}  // namespace vyx
