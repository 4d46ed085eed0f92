/*
 * Turns a group's admin definitions into plain rows of text and writes single edits back. Each
 * setter checks the number, then the text, and only then touches the tables, so a message returned
 * means nothing was changed. The tables hold the only copy: edits stay in memory until the
 * generate step writes the files. A parameter is read from a built object but written back as a
 * whole definition line, which goes through the same checks as a line typed by hand.
 */
#include "admin/admin_config.h"

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// Code first, name second. Both lookups below search this table and hand back a text they do not
// find, so an unlisted code survives the trip to the editor and back.
const char* const type_names[][2] = {{"a", "auth"},      {"an", "auth-name"},
                                     {"u", "auth-user"}, {"t", "auth-usertype"},
                                     {"s", "schema"},    {"n", "name"}};

std::string entry_label(int dbgroup, int entry) {
    return "action " + std::to_string(entry) + " (" + adm_entry(dbgroup, entry).action_name + ")";
}

// An empty result means the text is accepted; what names the place in the message.
std::string refused(const std::string& what, const std::string& text) {
    if (text.find(';') == std::string::npos) return "";
    return "The " + what + " cannot hold a \";\": the definition file separates its fields with it";
}

}  // namespace

std::string adm_special_type_name(const std::string& code) {
    for (const auto& t : type_names)
        if (code == t[0]) return t[1];
    return code;
}

std::string adm_special_type_code(const std::string& name) {
    for (const auto& t : type_names)
        if (name == t[1]) return t[0];
    return name;
}

std::vector<adm_config_entry> adm_config_entries(int dbgroup) {
    std::vector<adm_config_entry> out;
    const adm_group_tables& t = adm_tables(dbgroup);
    // Entries count from 1. The second limit keeps the index inside the table whatever
    // action_count says.
    for (int i = 1; i <= t.action_count && i <= adm_max_actions; ++i) {
        const adm_action& a = t.actions[static_cast<size_t>(i)];
        adm_config_entry e;
        e.entry = i;
        std::string keys;
        // Empty keys are left out of the joined text: "a", "", "b" shows as "a,b".
        for (int k = 0; k < a.key_count && k < 5; ++k)
            if (!a.keys[static_cast<size_t>(k)].empty())
                keys += (keys.empty() ? "" : ",") + a.keys[static_cast<size_t>(k)];
        // The order must match adm_config_field, whose first value is 1: keys is fields[0], image
        // is fields[5].
        e.fields = {keys, a.action_name, a.window_type, a.menu_group, a.show_if, a.image};
        e.lines = a.line_count;
        e.user = a.from_user_file;
        out.push_back(std::move(e));
    }
    return out;
}

std::string adm_config_set_field(int dbgroup, int entry, adm_config_field field,
                                 const std::string& text) {
    if (!adm_entry_ok(dbgroup, entry)) return "There is no entry " + std::to_string(entry);
    // Tested before the switch, so one check serves every field.
    if (std::string e = refused(entry_label(dbgroup, entry), text); !e.empty()) return e;
    adm_action& a = adm_entry(dbgroup, entry);
    switch (field) {
        case adm_config_field::keys:
            // The keys arrive as one text and are handed on for splitting; the other fields are
            // stored as typed.
            adm_set_action_keys(dbgroup, entry, text);
            break;
        case adm_config_field::name:
            a.action_name = text;
            break;
        case adm_config_field::window_type:
            a.window_type = text;
            break;
        case adm_config_field::menu_group:
            a.menu_group = text;
            break;
        case adm_config_field::show_if:
            a.show_if = text;
            break;
        case adm_config_field::image:
            a.image = text;
            break;
    }
    return "";
}

std::string adm_config_set_line(int dbgroup, int entry, int line, const std::string& text) {
    if (!adm_entry_ok(dbgroup, entry)) return "There is no entry " + std::to_string(entry);
    if (line < 1 || line > adm_max_lines) return "There is no line " + std::to_string(line);
    const std::string what = entry_label(dbgroup, entry) + " line " + std::to_string(line);
    if (std::string e = refused(what, text); !e.empty()) return e;
    adm_action& a = adm_entry(dbgroup, entry);
    a.set_line(line, text);
    if (line > a.line_count && !text.empty()) a.line_count = line;
    return "";
}

std::string adm_config_set_query(int dbgroup, int number, bool user, const std::string& text) {
    if (number < 1 || number > adm_max_queries)
        return "There is no query " + std::to_string(number);
    if (std::string e = refused("query " + std::to_string(number), text); !e.empty()) return e;
    adm_group_tables& t = adm_tables(dbgroup);
    (user ? t.user_queries : t.main_queries)[static_cast<size_t>(number)] = text;
    // One limit serves both lists, so a high number in the user queries raises it for the main
    // queries too.
    if (number > t.max_query && !text.empty()) t.max_query = number;
    return "";
}

std::string adm_config_set_ddl(int dbgroup, int number, const std::string& text) {
    if (number < 1 || number > adm_max_ddl) return "There is no DDL line " + std::to_string(number);
    if (std::string e = refused("DDL line " + std::to_string(number), text); !e.empty()) return e;
    adm_group_tables& t = adm_tables(dbgroup);
    t.ddl[static_cast<size_t>(number)] = text;
    // Grows only, as with the lines of an entry; an emptied last line still counts.
    if (number > t.ddl_count && !text.empty()) t.ddl_count = number;
    return "";
}

adm_config_object adm_config_object_of(int dbgroup, int dbnum, int entry) {
    adm_config_object out;
    if (!adm_entry_ok(dbgroup, entry)) return out;
    admobj o;
    adm_build_options opt;
    opt.get_subobjects = false;
    opt.ignore_showif = true;
    // An entry that cannot be built gives the same empty result as a number that does not exist.
    if (!o.get_parms(dbgroup, dbnum, entry, opt)) return out;
    out.obj_parms = o.Obj_Pass_parms;
    // Parameter k stands on the k-th line that begins with "(".
    const adm_action& a = adm_entry(dbgroup, entry);
    std::vector<int> lines;
    for (int j = 1; j <= a.line_count; ++j)
        if (!a.line(j).empty() && a.line(j)[0] == '(') lines.push_back(j);
    for (int k = 1; k <= o.parm_count(); ++k) {
        const admparm& p = o.parm(k);
        adm_config_parm c;
        c.line = static_cast<size_t>(k - 1) < lines.size() ? lines[static_cast<size_t>(k - 1)] : 0;
        // Schema and name parameters are shown in a form of their own: section 1 whatever the
        // object holds, and compare "c" as "y". These shown values are what goes into the line
        // when any field of the parameter is edited.
        const bool name_parm = p.Special_Type == "s" || p.Special_Type == "n";
        // The order here, in adm_parm_field_names and in the call in adm_config_set_parm must stay
        // the same, since fields are matched by position alone.
        c.fields = {p.parmname,
                    p.id,
                    p.source,
                    p.parmtype,
                    p.DataVals,
                    p.DefaultVal,
                    p.mand ? "1" : "0",
                    p.ReadOnly ? "1" : "0",
                    p.datatype,
                    std::to_string(name_parm ? 1 : p.SectionNo),
                    p.Desc,
                    p.Format_Parm,
                    p.Alter_SQL,
                    p.showparm,
                    adm_special_type_name(p.Special_Type),
                    p.ShowIf,
                    p.Enabled,
                    p.Alt_Enabled,
                    name_parm && p.Do_Compare == "c" ? "y" : p.Do_Compare,
                    p.warn,
                    p.crit};
        out.parms.push_back(std::move(c));
    }
    return out;
}

std::string adm_config_set_parm(int dbgroup, int entry, const adm_config_parm& parm) {
    const auto& f = parm.fields;
    // The line is rebuilt from all 21 fields, not just the edited one. Field 14, the special type,
    // is the only one translated, from its shown name back to its code.
    const std::string line = adm_build_parm_line(
        f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13],
        adm_special_type_code(f[14]), f[15], f[16], f[17], f[18], f[19], f[20]);
    if (parm.line < 1) return "The parameter has no line in " + entry_label(dbgroup, entry);
    // A ";" in any field ends up in the built line and is refused there.
    return adm_config_set_line(dbgroup, entry, parm.line, line);
}

std::string adm_config_generate(int dbgroup, const std::string& main_path,
                                const std::string& user_path) {
    // The main file goes first, and its failure ends the work before the user file is touched.
    // Without a user path the main file alone counts as success.
    if (std::string e = adm_save_info(dbgroup, main_path, false); !e.empty()) return e;
    if (user_path.empty()) return "";
    return adm_save_info(dbgroup, user_path, true);
}

}  // namespace vyx
