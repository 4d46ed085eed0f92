#include "admin/admin_window_open.h"

#include <map>
#include <string>
#include <vector>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_template.h"
#include "connect/conn_trace.h"
#include "connect/connect_hooks.h"
#include "connect/profile_files.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

std::map<std::string, adm_window_opener>& openers() {
    static std::map<std::string, adm_window_opener> table;
    return table;
}

// A signed-on connection of the group (the lowest number); 0 when none.
int conn_of_group(int dbgroup) {
    for (int d = 1; d <= max_connections; ++d)
        if (conn_in_use(d) && conns[d].profile_group == dbgroup) return d;
    return 0;
}

// A caption expanded from a template whose names are not given yet reads
// "Trigger  on ." or "Index  on cmp2": the words are kept, the marks left
// around a missing name ("." "''@''" "()") go, as does a joining word that
// ends the caption ("on", "of") with nothing after it.
std::string tidy_caption(const std::string& expanded) {
    std::vector<std::string> words;
    std::string word;
    const auto close_word = [&] {
        // A name whose schema is missing starts with the dot that joined them.
        while (!word.empty() && word.front() == '.') word.erase(0, 1);
        while (!word.empty() && word.back() == '.') word.pop_back();
        if (word.find_first_not_of(".'\"@()") != std::string::npos) words.push_back(word);
        word.clear();
    };
    for (char ch : expanded) {
        if (ch == ' ' || ch == '\t')
            close_word();
        else
            word += ch;
    }
    close_word();
    while (words.size() > 1 && (words.back() == "on" || words.back() == "of")) words.pop_back();
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

}  // namespace

const std::vector<std::string>& adm_window_kinds() {
    static const std::vector<std::string> kinds{"sing", "index", "pk",   "fk",
                                                "tab",  "mult",  "comp", "auth"};
    return kinds;
}

bool adm_known_window_kind(const std::string& kind) {
    for (const auto& k : adm_window_kinds())
        if (k == kind) return true;
    return false;
}

void adm_register_window(const std::string& kind, adm_window_opener opener) {
    if (opener)
        openers()[kind] = std::move(opener);
    else
        openers().erase(kind);
}

bool adm_window_available(const std::string& kind) {
    return openers().count(kind) != 0;
}

bool adm_show_object(const adm_open_request& request) {
    if (!adm_entry_ok(request.dbgroup, request.action)) return false;
    adm_open_request r = request;
    const adm_action& a = adm_entry(request.dbgroup, request.action);
    r.window_type = a.window_type;
    if (r.mode.empty()) r.mode = "prop";
    auto it = openers().find(a.window_type);
    if (it != openers().end()) {
        it->second(r);
        return true;
    }
    if (a.window_type.empty() || a.window_type == "none" || adm_known_window_kind(a.window_type))
        return false;
    msgbox("Unknown window type \"" + a.window_type + "\" in admin action " +
           std::to_string(request.action) + " (" + a.action_name + ")");
    return false;
}

int adm_mode_num(const std::string& mode) {
    if (mode == "prop") return 1;
    if (mode == "new") return 2;
    if (mode == "alt") return 3;
    if (mode == "redef") return 4;
    if (mode == "oth") return 5;
    return 2;
}

std::string adm_window_caption(int dbnum, admobj* obj, const std::string& mode, bool drop) {
    std::string prefix;
    if (drop)
        prefix = "Drop ";
    else if (mode == "new")
        prefix = "Create ";
    else if (mode == "alt")
        prefix = "Alter ";
    else if (mode == "redef")
        prefix = "Redefine ";
    else if (mode == "prop")
        prefix = "Properties of ";
    if (!obj || !valid_dbnum(dbnum)) return rtrim_blanks(prefix);
    return conns[dbnum].conn_name + " - " +
           tidy_caption(prefix + adm_gen(user_naming_rules(), dbnum, obj->Caption, obj));
}

bool adm_is_drop(int dbgroup, int action, const std::string& mode) {
    return mode == "oth" && adm_entry_ok(dbgroup, action) &&
           adm_entry(dbgroup, action).menu_group == "drop";
}

std::vector<adm_menu_item> adm_sql_actions(int dbgroup) {
    std::vector<adm_menu_item> items;
    const int dbnum = conn_of_group(dbgroup);
    if (dbnum == 0) return items;
    adm_ensure_loaded(dbnum);
    // Every action is looked at: one whose window cannot open here takes no
    // place of the menu's ten.
    for (int n : adm_get_actions_for_type(dbgroup, dbnum, "sql", adm_max_actions)) {
        const adm_action& a = adm_entry(dbgroup, n);
        // A compare needs the explorer's object and filter: not offered here.
        if (a.window_type != "comp" && adm_window_available(a.window_type))
            items.push_back({n, a.action_name});
    }
    return items;
}

void adm_reset_state() {
    adm_reset_groups();
    adm_unknown_formats_told.clear();
}

void install_admin_services() {
    register_state_reset(adm_reset_state);
    conn_hooks().admin_group_reset = adm_group_reset;
    hooks().adm_install_files = [] {
        const std::string folder = profile_dir();
        for (const auto& name : adm_copy_shipped_files(shipped_data_dir(), folder))
            write_debug("adm_install_files", name, folder);
    };
    hooks().adm_format = [](int dbnum, const std::string& value, const std::string& format) {
        return adm_format(user_naming_rules(), dbnum, value, format, nullptr);
    };
}

}  // namespace vyx
