#pragma once
// Looking up admin actions and keywords in the definition tables, and the
// ShowIf condition lists that decide which of them a connection is offered.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

std::string adm_get_action_objtype(int dbgroup, int entry);
// The entries listed for the key word, in table order, user entries taking
// the place of the main entry of the same name; at most max entries.
std::vector<int> adm_get_actions_for_type(int dbgroup, int dbnum, const std::string& key, int max);
std::vector<int> adm_get_new_actions(int dbgroup, int dbnum, int max);
// The object definition entry ("obj" first key) of the type; 0 when none.
int adm_get_act_for_obj(int dbnum, int dbgroup, const std::string& objtype);
// The trimmed value of the entry's first "keyword=" line; empty when none.
std::string adm_get_oneparm(int dbgroup, int entry, const std::string& keyword);

// True when at least one item of the condition list holds for the
// connection; an empty list is False.
bool adm_showif(int dbnum, const std::string& conditions);

// An empty condition always holds; otherwise adm_showif. While no admin
// engine is installed the explorer treats every ShowIf as holding.
inline bool adm_showif_or_empty(int dbnum, const std::string& conditions) {
    return conditions.empty() || adm_showif(dbnum, conditions);
}

}  // namespace vyx
