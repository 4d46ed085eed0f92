#include "sqlwin/tool_commands.h"

#include "core/conn_table.h"
#include "core/general.h"
#include "core/history_entry.h"
#include "core/option_groups.h"
#include "core/text_helpers.h"
#include "exec/history_file.h"

namespace vyx {

bool history_record_command(int dbnum, const std::string& text, const std::string& result) {
    if (!conn_in_use(dbnum)) return false;
    if (hist_repeats_entry(dbnum, text)) return false;
    hist_new_entry(dbnum, text, "", "");
    cur_hist_entry.run_from = "SQL";
    cur_hist_entry.result = result;
    history_append(hist_file, history_sql_record(cur_hist_entry));
    return true;
}

std::string grid_print_title(const std::string& conn_name, const std::string& result_name) {
    return "(" + conn_name + ") " + flatten_text(result_name, 80);
}

}  // namespace vyx
