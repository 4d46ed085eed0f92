#pragma once
// An admin object's values: read from the database through its queries or
// the ODBC catalog, reset to their defaults, passed between windows, packed
// into entry texts and back, and checked before statements are made.
//
// Entry texts keep their separators (chr(1) to chr(4)) apart from the
// values: a value holding one of them is escaped (chr(5) and a digit) when
// it is written into a text and restored when it is read back, so a value
// never splits a row or an entry.
//
// UI thread only.
#include <array>
#include <string>
#include <vector>

#include "admin/admin_query.h"
#include "admin/admin_template.h"
#include "catalog/sysq_run.h"
#include "core/status_text.h"
#include "platform/grid_types.h"
#include "sqltext/naming_rules.h"

namespace vyx {

namespace platform {
class grid_model;
}
struct admobj;
struct admsubobj;

// A row of a result as the row template tags such as "<Q1.name>" read (its
// values, column names and count): adm_gen_options::row.
adm_row query_row(const adm_result& r, const std::vector<std::string>& row);

// A value made safe for an entry text, and back.
std::string adm_escape_value(const std::string& value);
std::string adm_unescape_value(const std::string& value);
// The fields of one row of a rows text (split at chr(3)), each unescaped
// and trimmed; at most max fields.
std::vector<std::string> adm_row_fields(const std::string& row, int max);
// The rows of a rows text (split at chr(4)); an empty last piece is no row.
std::vector<std::string> adm_rows(const std::string& text);

// A catalog call ("OC", "OP", "OI" ...) for the table: every row, looked
// up by the rules given (their naming rules write and read the names).
adm_result adm_get_objvalodbc(const catalog_rules& rules, int dbnum, const std::string& call,
                              const std::string& schema, const std::string& table,
                              const std::string& name);

struct adm_read_options {
    bool all_parms = true;
    bool set_original = true;
    bool show_status = false;
    std::string prefix;
    bool compare_only = false;
};
// Fills the object from the database: its queries, each sub-object's rows,
// and Schema, Tname and fullname. Every row of every query is read, and
// every catalog call made, by the rules given.
void adm_get_object_values_obj(const catalog_rules& rules, int dbgroup, int dbnum, admobj* obj,
                               status_text* status, const adm_read_options& opt = {});
// The sub-object's rows text ("Data not available" when it has no queries).
std::string adm_get_subobj_from_dbs(const catalog_rules& rules, int dbgroup, int dbnum, admobj* sub,
                                    status_text* status);
std::string adm_merge_query_rows(const std::vector<std::string>& slots, int parm_count,
                                 int base_rows);
// Clears the object's values and, unless no_defaults, sets the defaults.
void adm_get_obj_def(const naming_rules& names, int dbnum, admobj* obj, bool no_defaults);
std::string insert_before_order_by(std::string& sql, const std::string& clause);

// Passed values (schema, name, fullname, schema id, name id, sql, database,
// second name id).
using adm_pass_values = std::array<std::string, 8>;
void adm_pass_parms(admobj* obj, const adm_pass_values& pass);
void adm_set_objparms(admobj* obj, const adm_pass_values& values);
// ObjParms 1 to 5 become the five texts; nothing when obj is none.
void adm_fill_objparms(admobj* obj, const std::array<std::string, 5>& values);
// Once while the program runs, when the connection's group works from the
// default definitions: the warning that some functions may not work.
void adm_default_warning(int dbnum);
// The background of an enabled field (white) or a disabled one.
platform::grid_colour get_enabled_colour(bool enabled);
// Parameter k gets field k of the row (chr(3) separated).
void adm_set_parm_values(const std::string& entry, admobj* obj);
void adm_clear_obj_values(admobj* obj);
bool adm_value_matches(const std::string& value, const std::string& patterns);
std::string adm_expand_public(const std::string& text);
// Copies values by parameter id; sub-object rows by parameter id too, data
// type names translated between the connections' profiles.
void adm_copy_entry(const naming_rules& names, int from_dbnum, int to_dbnum, admobj* from,
                    admobj* to);
// An index copied from a DBMS that keeps index names per table (MariaDB)
// to one that keeps them per schema or database (PostgreSQL, SQLite): the
// name is prefixed by its table's name and "_" unless it begins with them,
// so that the indexes of two tables that share a name both reach the
// target.
void adm_index_name_for_target(const naming_rules& names, int from_dbnum, int to_dbnum,
                               admobj* index);

// Entry texts and grids.
std::string grid_export(const platform::grid_model* grid, const admobj* def,
                        const std::string& field_sep, const std::string& row_sep);
std::string flatten_entry(const admobj* obj);
// Loads an entry into the object (any number of sub-objects); with
// to_grids the sub-object pieces fill the grids, else flattened_object.
void unflatten_entry(admobj* obj, const std::string& entry, bool to_grids);
void adm_popsub(const naming_rules& names, int dbnum, admobj* obj, const std::string& mode);
// A grid's delimited-text load: rows at chr(4), fields at chr(3).
void adm_load_grid(platform::grid_model& grid, const std::string& text);
// The cell of parameter p of a grid row (column p; check boxes as "Y"/"N").
std::string adm_grid_cell(const platform::grid_model& grid, int row, int p);
void adm_flat(admobj* obj);
std::string adm_subobj_summary(const admobj* obj, const std::string& source);

// Checks of what the user entered: a message naming the offenders, "" when
// all is well; pos is the first offender. A check that cannot run fails
// with its error.
std::string check_mand(const admobj* obj, int& pos);
std::string check_num(const admobj* obj, int& pos);
std::string check_mand_gr(const platform::grid_model* grid, const admobj* def, int& pos);
std::string check_num_gr(const platform::grid_model* grid, const admobj* def, int& pos);
// The numeric check of one value about to go into column col of a
// sub-object grid: the message of check_num_gr naming that column's
// parameter, or "". The grid is left as it is (an open cell editor stays).
std::string check_num_cell(const platform::grid_model& grid, const admobj* def, int col,
                           const std::string& value);

}  // namespace vyx

namespace vyx {

struct list_target;
struct admparm;

// A drop-down query text ("<Q12.2(<p.name>),more>", "<S5>") split
// into its SQL, column, further text and three parameter templates. sql is
// empty when it names no query.
struct adm_combo_query {
    std::string sql;
    int column = 1;
    std::string further;
    std::string parm[3];
};
adm_combo_query admin_split_query(int dbgroup, const std::string& spec);

// Fills a drop-down from a parameter's value list: the fixed list, or every
// row of its query (the values behind the items, the query's second column,
// into ext_values when given). Values read are items as they stand: they
// are never expanded as templates. Called when the list is first opened.
void adm_load_combo(const naming_rules& names, int dbnum, int dbgroup, const list_target& list,
                    const std::string& spec, status_text* status, admobj* obj, admparm* parm,
                    std::vector<std::string>* ext_values, const std::string& name);

}  // namespace vyx

namespace vyx {

// Makes the cells of one row of a sub-object grid editable or read-only for
// the mode ("alt": what cannot be altered is read-only on existing rows),
// by the parameters' enabling conditions, and styles them in mode "alt".
void adm_set_ro_one(const naming_rules& names, int dbnum, const std::string& mode,
                    platform::grid_model* grid, admobj* def, int row);

}  // namespace vyx
