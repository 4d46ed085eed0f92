/*
 * Names a result set from the parsed statement's facts, giving a window title and a shorter button
 * caption. A query file's name replaces both; otherwise a chain of tests picks the title, and the
 * first match wins, so their order matters. Both functions return the title and hand back the
 * caption through short_name.
 */
#include "exec/result_title.h"

#include "core/file_names.h"
#include "core/names.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "sqltext/naming_rules.h"

namespace vyx {
namespace {

std::string bare_name(int dbnum, const std::string& name) {
    std::string owner, object, catalog;
    split_qualified_name(user_naming_rules(), dbnum, name, owner, object, true, catalog);
    // A name that yields no object part is kept whole, so the caption does not lose it.
    return object.empty() ? name : object;
}

}  // namespace

std::string result_window_title(int dbnum, const query_info& qi, const std::string& proc_title,
                                int set_no, std::string& short_name) {
    short_name.clear();
    std::string table = qi.is_call ? proc_title : qi.first_table_sql;
    if (caption_table_only != 0) table = bare_name(dbnum, table);
    std::string title;
    // Tested first, so the plan of a grouped or joined statement is still titled as a plan.
    if (qi.stmt_kind == "EXP") {
        // The plan of a statement, named for what it explains.
        const std::string what = qi.table_count > 1 ? std::string("table join") : table;
        title = what.empty() ? "Explain plan" : "Explain plan for " + what;
        short_name = "Explain";
    } else if (qi.is_call) {
        title = "Run Procedure " + table;
        // The first set carries no number; the second reads "Run Procedure p (result set 2)".
        if (set_no >= 2) title += " (result set " + std::to_string(set_no) + ")";
        short_name = bare_name(dbnum, table);
    } else if (qi.has_group_by) {
        title = qi.table_count < 2 ? "Summary of " + table : "Summary of table join";
        short_name = "Summary";
    } else if (qi.table_count == 1 && qi.select_list.size() > 7 &&
               iequals(qi.select_list.substr(0, 8), "count(*)")) {
        title = "Number of rows in " + table;
        short_name = "#rows in " + table;
    } else if (!qi.first_table.empty() && qi.first_table[0] == '(') {
        // Sets no caption, so the fallback below reuses the title.
        title = "Subselect";
    } else if (qi.table_count > 1) {
        title = "Table join";
        short_name = "Join";
    } else {
        title = table;
    }
    // A result of no table (a select of expressions) has no name of its
    // own: its window bar button still needs a caption.
    if (short_name.empty()) short_name = title.empty() ? std::string(unnamed_result) : title;
    return title;
}

std::string result_name(int dbnum, const query_info& qi, const std::string& queryname,
                        const std::string& proc_title, int set_no, std::string& short_name) {
    if (!queryname.empty()) {
        short_name = query_name_from_file(queryname);
        return short_name;
    }
    return result_window_title(dbnum, qi, proc_title, set_no, short_name);
}

}  // namespace vyx
