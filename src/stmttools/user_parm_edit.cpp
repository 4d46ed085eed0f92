/*
 * Turns user_parms into editable rows and back again; entry 0 is a filler and the parameters start
 * at 1. Saving checks the rows, builds a complete new list, swaps it in and writes the file. The
 * switch and the indicator follow only after a successful write, while a failed one brings back
 * the old list and count.
 */
#include "stmttools/user_parm_edit.h"

#include <set>
#include <utility>

#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/user_parms.h"

namespace vyx {

std::vector<user_parm_row> user_parm_rows() {
    std::vector<user_parm_row> rows;
    // Stops at the lower of the count and the vector's size, so each source is a valid index.
    for (int i = 1; i <= user_parm_count && static_cast<std::size_t>(i) < user_parms.size(); ++i) {
        const user_parm& p = user_parms[static_cast<std::size_t>(i)];
        rows.push_back({p.name, p.value, i});
    }
    return rows;
}

std::string refuse_user_parm_rows(const std::vector<user_parm_row>& rows) {
    std::set<std::string> names;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string row = std::to_string(r + 1);
        const std::string name = trim(rows[r].name);
        if (name.empty()) return "Row " + row + ": the parameter has no name";
        // Names are compared trimmed but with their case: " a" repeats "a", while "A" does not.
        if (!names.insert(name).second)
            return "Row " + row + ": the parameter name " + name + " is used already";
        if (rows[r].value.find_first_of("\r\n") != std::string::npos)
            return "Row " + row + ": the value of parameter " + name +
                   " holds a line break, which the parameters file cannot keep";
    }
    return "";
}

std::string save_user_parm_rows(const std::vector<user_parm_row>& rows, bool enabled,
                                const std::string& indicator) {
    std::string why = refuse_user_parm_rows(rows);
    if (!why.empty()) return why;
    std::vector<user_parm> fresh(1);
    for (const user_parm_row& row : rows) {
        user_parm p;
        p.name = trim(row.name);
        p.value = row.value;
        const auto src = static_cast<std::size_t>(row.source);
        // Has to run before the swap, while source still points into the old list. A row renamed
        // from a to b starts with default marks.
        if (row.source > 0 && src < user_parms.size() && user_parms[src].name == p.name) {
            p.desc = user_parms[src].desc;
            p.pwd = user_parms[src].pwd;
            p.select = user_parms[src].select;
        }
        fresh.push_back(std::move(p));
    }
    // parms_write takes no arguments, so the new list and count go into the globals first; fresh
    // then holds the old list for the way back.
    std::swap(fresh, user_parms);
    const int old_count = std::exchange(user_parm_count, static_cast<int>(rows.size()));
    why = parms_write();
    if (!why.empty()) {
        std::swap(fresh, user_parms);
        user_parm_count = old_count;
        return why;
    }
    parms_on = enabled;
    Save_Setting(app_name, "Options", "parms", enabled ? "Y" : "N");
    parm_char = indicator;
    Save_Setting(app_name, "Options", "parmchar", indicator);
    return "";
}

}  // namespace vyx
