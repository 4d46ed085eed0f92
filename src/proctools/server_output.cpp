/*
 * Reads pending Oracle DBMS_OUTPUT text by selecting a stored reader function from dual, and
 * finds, creates and remembers that function. fetch_server_output calls the reader until it has
 * nothing more and passes each line to the caller. Output has to be enabled in the same session
 * with enable_server_output beforehand, since Oracle keeps the buffer per session.
 */
#include "proctools/server_output.h"

#include <cmath>

#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/names.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/query_runners.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "sqltext/naming_rules.h"

namespace vyx {
namespace {

constexpr int max_lines_per_value = 100;
const std::string separator = "<vyx>";

}  // namespace

// The saved setting wins; otherwise the connection's user owns the function, so user scott gives
// SCOTT.VYX_READ_DBMS. With neither, the name is empty.
std::string reader_function_name(int dbnum) {
    std::string name = Get_Setting(app_name, "Options", "dbmsfunc", "");
    if (name.empty() && conn_in_use(dbnum)) name = conns[dbnum].uid + ".vyx_read_dbms";
    return to_upper(name);
}

// Turns the typed seconds into timer steps of at most 30 seconds. "2" is raised to 5 and needs no
// counting, so ticks_per_fetch is 0; "100" gives 100 / 30 + 1 = 4 ticks of 25 seconds.
refresh_steps refresh_steps_of(const std::string& box_text) {
    refresh_steps s;
    s.interval = std::max(5, static_cast<int>(std::nearbyint(numeric_value(box_text))));
    if (s.interval <= 30) {
        s.ticks_per_fetch = 0;
        s.tick_secs = s.interval;
    } else {
        s.ticks_per_fetch = s.interval / 30 + 1;
        s.tick_secs =
            static_cast<int>(std::nearbyint(static_cast<double>(s.interval) / s.ticks_per_fetch));
    }
    return s;
}

// Blank lines between separators are kept, but an empty last piece is not: "a<vyx><vyx>b<vyx>"
// gives "a", "" and "b". At most max_lines_per_value lines are returned.
std::vector<std::string> split_output_value(const std::string& value) {
    std::vector<std::string> out;
    const std::string lower = to_lower(value);
    std::size_t pos = 0;
    while (pos <= value.size() && static_cast<int>(out.size()) < max_lines_per_value) {
        // Searching the lowercase copy finds the separator in either case; its positions are
        // applied to value, so both must have equal length.
        const std::size_t hit = lower.find(separator, pos);
        const std::string piece =
            trim(value.substr(pos, hit == std::string::npos ? std::string::npos : hit - pos));
        if (hit == std::string::npos) {
            if (!piece.empty()) out.push_back(piece);
            break;
        }
        out.push_back(piece);
        pos = hit + separator.size();
    }
    return out;
}

int fetch_server_output(int dbnum, const std::string& reader, status_text* status,
                        const abort_button& abort,
                        const std::function<void(const std::string& line)>& add_line) {
    // Returns without fetching while another query is running.
    if (query_running) return 0;
    const std::string sql = "select " + reader + " from dual";
    int added = 0;
    for (;;) {
        if (status) status->set_text("Getting data....");
        const query_answer answer = disp_colinfo_array(dbnum, sql, status, abort, false);
        if (status) status->set_text("");
        if (!answer.has_first()) {
            if (status) status->set_text(answer.error);
            break;
        }
        const std::string& value = answer.cell(1, 1);
        // An empty value ends the fetch too: a reader that returns "" when
        // nothing is pending would otherwise be called for ever.
        if (value == separator || value.empty() || value == null_text) break;
        for (const std::string& line : split_output_value(value)) {
            add_line(line);
            ++added;
        }
    }
    return added;
}

bool reader_function_exists(int dbnum, const std::string& reader, status_text* status,
                            const abort_button& abort) {
    std::string owner, name, catalog;
    split_qualified_name(user_naming_rules(), dbnum, reader, owner, name, false, catalog);
    const query_answer count = disp_colinfo_array(
        dbnum,
        "Select count(*) from SYS.ALL_OBJECTS where object_type='FUNCTION' "
        " and owner=" +
            quote_literal(dbnum, owner) + " and object_name=" + quote_literal(dbnum, name),
        status, abort, false);
    // Exactly one match in the catalog counts as found; a failed query counts as not found.
    return count.has_first() && count.cell(1, 1) == "1";
}

std::string enable_server_output(int dbnum, bool on) {
    return execute_direct(dbnum, on ? "call dbms_output.enable()" : "call dbms_output.disable()",
                          true, true, false);
}

// The name goes in after the tags are expanded, so it is not itself treated as tag text. Without a
// profile group the text is empty.
std::string reader_function_text(int group, const std::string& name) {
    const std::string text = group > 0 ? prof_hdr[group].dbms_line : "";
    return replace_all(replace_all(expand_tags(text), "<name>", name), "\r\n", "\n");
}

reader_choice choose_reader_function(int dbnum, const std::string& name, bool create) {
    reader_choice chosen;
    chosen.name = to_upper(name);
    if (create) {
        const std::string err =
            execute_direct(dbnum, reader_function_text(conns[dbnum].profile_group, chosen.name),
                           true, true, false);
        chosen.msg = err.empty() ? "Function " + chosen.name + " created successfully"
                                 : "Unable to create Function " + chosen.name + "\r\n" + err;
    }
    // One setting serves all connections: reader_function_name returns this name for each of them
    // from now on.
    Save_Setting(app_name, "Options", "dbmsfunc", chosen.name);
    return chosen;
}

}  // namespace vyx
