/*
 * Answers questions about the admin definition tables: which actions to offer for an object type
 * or in the "new" group, which entry defines an object, and whether a condition list lets a
 * connection see an entry. The list functions walk the group's entries from 1 up, drop those whose
 * condition fails through adm_showif, and let a user file entry take over the main entry of the
 * same name found earlier. Table order therefore matters: a main entry must come before the user
 * entry that replaces it. Two of the lookups also write the replaced entry's number into the
 * shared table.
 */
#include "admin/admin_lookup.h"

#include <cmath>

#include "admin/admin_definitions.h"
#include "admin/admin_text.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/text_basics.h"

namespace vyx {

// An image word wins as it stands. Otherwise a "new" action is typed by its "obj=" line and others
// by their lower-cased name, with "primary key" and "pk" both folded to "key".
std::string adm_get_action_objtype(int dbgroup, int entry) {
    const adm_action& a = adm_entry(dbgroup, entry);
    if (!a.image.empty()) return a.image;
    std::string v =
        a.menu_group == "new" ? adm_get_oneparm(dbgroup, entry, "obj") : to_lower(a.action_name);
    if (v == "primary key" || v == "pk") v = "key";
    return v;
}

namespace {

bool action_shown(int dbnum, const adm_action& a) {
    return a.show_if.empty() || adm_showif(dbnum, a.show_if);
}

// The place in the list of a main entry of the same name; -1 when none.
int main_entry_place(int dbgroup, const std::vector<int>& list, const std::string& name) {
    for (size_t k = 0; k < list.size(); ++k) {
        const adm_action& m = adm_entry(dbgroup, list[k]);
        // User entries are passed over, so a slot already taken by one is not replaced again; a
        // second user entry of that name is appended instead.
        if (!m.from_user_file && m.action_name == name) return static_cast<int>(k);
    }
    return -1;
}

}  // namespace

std::vector<int> adm_get_actions_for_type(int dbgroup, int dbnum, const std::string& key, int max) {
    std::vector<int> list;
    const adm_group_tables& t = adm_tables(dbgroup);
    for (int i = 1; i <= t.action_count; ++i) {
        adm_action& a = adm_entry(dbgroup, i);
        for (int j = 0; j < a.key_count && j < 5; ++j) {
            if (a.keys[static_cast<size_t>(j)] != key || a.action_name.empty()) continue;
            // A failed condition belongs to the whole entry, so its remaining keys need no look.
            if (!action_shown(dbnum, a)) break;
            if (a.from_user_file) {
                const int k = main_entry_place(dbgroup, list, a.action_name);
                if (k >= 0) {
                    // The user entry takes the main entry's slot and remembers its number. With
                    // list {3, 7} and user entry 12 named like 7, the list becomes {3, 12} and
                    // entry 12 has replaces = 7. This happens even when the list already holds max
                    // entries, as its length stays the same.
                    a.replaces = list[static_cast<size_t>(k)];
                    list[static_cast<size_t>(k)] = i;
                    break;
                }
            }
            if (static_cast<int>(list.size()) < max) list.push_back(i);
        }
    }
    return list;
}

std::vector<int> adm_get_new_actions(int dbgroup, int dbnum, int max) {
    std::vector<int> list;
    const adm_group_tables& t = adm_tables(dbgroup);
    for (int i = 1; i <= t.action_count; ++i) {
        const adm_action& a = adm_entry(dbgroup, i);
        // The first key must name something other than "obj", because entries keyed "obj" are
        // object definitions rather than actions to offer.
        if (a.action_name.empty() || a.menu_group != "new" || a.keys[0].empty() ||
            a.keys[0] == "obj" || !action_shown(dbnum, a))
            continue;
        if (a.from_user_file) {
            const int k = main_entry_place(dbgroup, list, a.action_name);
            if (k >= 0) {
                list[static_cast<size_t>(k)] = i;
                continue;
            }
        }
        if (static_cast<int>(list.size()) < max) list.push_back(i);
    }
    return list;
}

int adm_get_act_for_obj(int dbnum, int dbgroup, const std::string& objtype) {
    // The scan does not stop at the first match: the last shown entry wins, which is how a user
    // definition overrides an earlier main one. A user entry with no main entry before it gets
    // replaces = 0.
    int result = 0, last_main = 0;
    const adm_group_tables& t = adm_tables(dbgroup);
    for (int i = 1; i <= t.action_count; ++i) {
        adm_action& a = adm_entry(dbgroup, i);
        if (!iequals(a.action_name, objtype) || a.keys[0] != "obj") continue;
        if (!action_shown(dbnum, a)) continue;
        if (a.from_user_file)
            a.replaces = last_main;
        else
            last_main = i;
        result = i;
    }
    return result;
}

std::string adm_get_oneparm(int dbgroup, int entry, const std::string& keyword) {
    if (!adm_entry_ok(dbgroup, entry)) return "";
    const adm_action& a = adm_entry(dbgroup, entry);
    // The "=" is part of the comparison, so asking for "obj" does not pick up an "objparms=" line.
    // The keyword must start at the line's first character.
    const std::string head = to_lower(keyword) + "=";
    for (int j = 1; j <= a.line_count; ++j) {
        const std::string& l = a.line(j);
        if (to_lower(l.substr(0, head.size())) == head) return trim_blanks(l.substr(head.size()));
    }
    return "";
}

bool adm_showif(int dbnum, const std::string& conditions) {
    if (conditions.empty()) return false;
    bool result = false;
    try {
        // Up to five items are read, each as key:op:number, such as "v:ge:8" or just "hasschema".
        // An empty item or an unknown key or operator does not hold.
        const auto items = adm_split(conditions, ",", 5, adm_guard::none, true);
        for (int i = 1; i <= 5; ++i) {
            const auto parts =
                adm_split(items[static_cast<size_t>(i)], ":", 5, adm_guard::none, true);
            const std::string key = to_lower(parts[1]);
            const std::string op = to_lower(parts[2]);
            bool holds = false;
            if (key == "hasschema") {
                if (!valid_dbnum(dbnum)) throw std::runtime_error("Invalid connection number");
                holds = !conns[dbnum].schema_term.empty();
            } else if (key == "v" || key == "vd") {
                if (!valid_dbnum(dbnum)) throw std::runtime_error("Invalid connection number");
                double ver = conns[dbnum].dbms_ver_num;
                double n = adm_number(parts[3]);
                if (key == "v") {
                    // For "v" the wanted number is rounded to a whole one but the connection's
                    // version keeps its fraction. At version 8.5, "v:gt:8" holds, "v:eq:8" does
                    // not, and "v:ve:8" does because it compares the floor.
                    const long long r = adm_round(n);
                    if (r > 32767 || r < -32768) throw std::runtime_error("Overflow");
                    n = static_cast<double>(r);
                } else {
                    // Both sides are brought to float precision, since a fraction such as 8.1
                    // differs between float and double and "eq" would then fail.
                    ver = static_cast<float>(ver);
                    n = static_cast<float>(n);
                }
                if (op == "gt")
                    holds = ver > n;
                else if (op == "ge")
                    holds = ver >= n;
                else if (op == "lt")
                    holds = ver < n;
                else if (op == "le")
                    holds = ver <= n;
                else if (op == "eq")
                    holds = ver == n;
                else if (op == "ne")
                    holds = ver != n;
                else if (op == "ve" && key == "v")
                    holds = std::floor(ver) == n;
            }
            // There is no early exit: later items are still evaluated, so a bad one makes the
            // whole list False even after an earlier item held.
            if (holds) result = true;
        }
    } catch (const std::exception& e) {
        report_error("adm_showif", e.what(), conditions);
        return false;
    }
    return result;
}

}  // namespace vyx
