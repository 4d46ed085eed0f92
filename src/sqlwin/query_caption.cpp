/*
 * Turns the state of a SQL window into the texts it displays and decides whether Autosave may
 * write. The functions keep nothing between calls: they work from their arguments, the connection
 * table and, for Autosave, the file on disk.
 */
#include "sqlwin/query_caption.h"

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/text_helpers.h"

namespace vyx {
namespace {

// A leading "(" marks an expression, so "(select 1)" is shown as "(expression)".
std::string table_text(const std::string& table) {
    return !table.empty() && table[0] == '(' ? "(expression)" : table;
}

}  // namespace

std::string sql_caption(const caption_state& s) {
    std::string caption = "Run SQL";
    if (s.sql_window_num > 1) caption += " (" + std::to_string(s.sql_window_num) + ")";
    if (!s.query_table.empty()) {
        caption += " - ";
        caption += s.query_table[0] == '(' ? "(expression)" : shorten_text(s.query_table, 30);
    }
    if (!s.queryname.empty()) {
        caption += " - " + query_name_from_file(s.queryname);
        if (s.modified) caption += "*";
    }
    // conn_in_use comes first so that conns is not indexed with an unused number.
    if (conn_in_use(s.dbnum)) caption += " - " + conns[s.dbnum].conn_name;
    return caption;
}

queryinfo_panels sql_queryinfo_panels(const caption_state& s) {
    queryinfo_panels p;
    p.connection = conn_in_use(s.dbnum) ? conns[s.dbnum].conn_name : "No database";
    p.table = table_text(s.query_table);
    p.query = query_name_from_file(s.queryname);
    return p;
}

std::string autosave_refusal(const std::string& queryname, const std::string& querytime,
                             bool query_read_only) {
    const std::string head = "Autosave skipped: ";
    if (!fileexists(queryname)) return head + queryname + " no longer exists";
    if (query_read_only || is_readonly(queryname)) return head + queryname + " is read-only";
    // Tested before the times are compared, so that a file never read here is not reported as
    // changed.
    if (querytime.empty()) return head + queryname + " was not read in this window";
    if (get_file_datetime(queryname) != querytime)
        return head + queryname + " has changed since it was opened";
    return "";
}

}  // namespace vyx
