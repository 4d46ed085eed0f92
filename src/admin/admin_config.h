#pragma once
// The Administration Configuration editor's rules: a DBMS group's admin
// definitions as rows for its grids (entries, their lines and parameters,
// queries, DDL lines), edits written back into the tables, and the two
// definition files generated from them.
//
// An edited text that holds ";" is refused naming the entry (";" separates
// the fields of the file); nothing changes then. The main file written is
// the connection's own copy in the profile folder (adm_cfg_file).
//
// UI thread only.
#include <array>
#include <string>
#include <vector>

namespace vyx {

// Special types of parameters as the editor names them: "a" "auth",
// "an" "auth-name", "u" "auth-user", "t" "auth-usertype", "s" "schema",
// "n" "name"; any other code shows as it is, and back.
std::string adm_special_type_name(const std::string& code);
std::string adm_special_type_code(const std::string& name);

// The entry grid's columns: keys, name, window type, menu group, ShowIf,
// image (editable), then the number of lines and the file it comes from.
enum class adm_config_field { keys = 1, name, window_type, menu_group, show_if, image };
struct adm_config_entry {
    int entry = 0;
    std::array<std::string, 6> fields;  // in adm_config_field order
    int lines = 0;
    bool user = false;
};
std::vector<adm_config_entry> adm_config_entries(int dbgroup);

// Edits: "" when done, else the message shown (and nothing changed).
std::string adm_config_set_field(int dbgroup, int entry, adm_config_field field,
                                 const std::string& text);
std::string adm_config_set_line(int dbgroup, int entry, int line, const std::string& text);
std::string adm_config_set_query(int dbgroup, int number, bool user, const std::string& text);
std::string adm_config_set_ddl(int dbgroup, int number, const std::string& text);

// The parameters of an entry (built without sub-objects, ShowIf ignored):
// the fields of a parameter line in adm_build_parm_line's order (n, id, s,
// t, v, def, m, ro, d, f, desc, form, asql, show, stype, showif, en, alten,
// comp, warn, crit), stype by its name; line is the entry's line it is on.
constexpr int adm_parm_fields = 21;
inline const char* const adm_parm_field_names[adm_parm_fields] = {
    "n",    "id",   "s",    "t",     "v",      "def", "m",     "ro",   "d",    "f",   "desc",
    "form", "asql", "show", "stype", "showif", "en",  "alten", "comp", "warn", "crit"};
struct adm_config_parm {
    int line = 0;
    std::array<std::string, adm_parm_fields> fields;
};
struct adm_config_object {
    std::vector<adm_config_parm> parms;
    std::string obj_parms;  // Obj_Pass_parms, shown as "Obj Parms"
};
adm_config_object adm_config_object_of(int dbgroup, int dbnum, int entry);
// Writes the parameter back as its line, through adm_build_parm_line.
std::string adm_config_set_parm(int dbgroup, int entry, const adm_config_parm& parm);

// Generate: the main file, then the user file. A refused or failed write
// of the main file leaves both files as they were. "" or the message.
std::string adm_config_generate(int dbgroup, const std::string& main_path,
                                const std::string& user_path);

}  // namespace vyx
