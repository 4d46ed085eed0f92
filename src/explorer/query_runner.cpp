/*
 * Runs the statements of a saved query file one after another through do_sql. Each statement is
 * checked just before it runs, so those ahead of a refused one have already run and their results
 * stay. The window and grid of the first successful result are handed to later calls when results
 * are gathered. Outcome and counters go back through the query_cont_call, whose mode also changes
 * during the run.
 */
#include "explorer/query_runner.h"

#include "core/errors.h"
#include "core/files.h"
#include "core/general.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/status_text.h"
#include "core/text_basics.h"
#include "exec/do_sql.h"
#include "exec/stmt_kind.h"
#include "sqltext/query_info.h"
#include "sqltext/stmt_splitter.h"

namespace vyx {
namespace {

// Neither the statement nor its main part (after a WITH) selects into a
// table.
bool selects_into(int dbnum, const std::string& sql) {
    // True when either the whole statement or its main part after a WITH has type "I" or an INTO
    // text; an empty main part is skipped.
    for (const std::string& text : {sql, split_with_statement(dbnum, sql).main}) {
        if (text.empty()) continue;
        query_info qi;
        splitsql_queryinfo(dbnum, text, qi, false);
        if (qi.stmt_type == "I" || !qi.into_text.empty()) return true;
    }
    return false;
}

// Drops the first five characters, then takes the name up to the first comma, ignoring case and
// one final semicolon. A remainder of "SETPARM, a, 1" gives "setparm" and "Parms;" gives "parms".
// A line of five characters or fewer gives an empty name and is refused.
bool is_parameter_directive(const std::string& line) {
    std::string rest = trim(line.size() > 5 ? line.substr(5) : std::string());
    std::string name = to_lower(trim(rest.substr(0, rest.find(','))));
    if (!name.empty() && name.back() == ';') name.pop_back();
    return name == "queryparm" || name == "setparm" || name == "parms";
}

}  // namespace

bool query_statement_allowed(int dbnum, const std::string& stmt, bool is_directive) {
    if (is_directive) return is_parameter_directive(trim(stmt));
    return statement_kind(dbnum, stmt) == "SEL" && !selects_into(dbnum, stmt);
}

std::string get_query_cont(query_cont_call& q) {
    if (debug_on) write_debug("get_query_cont", q.queryname, std::to_string(q.row_limit));
    std::string caption;
    try {
        // A stop request left from an earlier run would otherwise end this one after its first
        // statement.
        abort_flag = false;
        q.result.clear();
        q.ran = 0;
        q.refused = false;
        // Emptied before the file is read, so a read error does not leave old rows on show.
        if (q.grid) {
            q.grid->set_row_count(0);
            q.grid->set_col_count(0);
        }
        // Every statement of the file runs by the options the run started
        // with: a change made in Options meanwhile holds from the next run.
        sql_call_options calls = user_sql_call_options();
        calls.row_limit = q.row_limit;
        // Read once, like the call options, so all statements gather results the same way.
        const bool gather = multi_queries_one_window;
        std::string error;
        parm_rows header;
        const std::string text = read_query_file(q.queryname, error, &header);
        if (!error.empty()) return error;
        caption = (q.row_limit == 30 ? "Sample contents of " : "Contents of ") + q.shortname;
        if (q.viewer) {
            q.viewer->set_text(text);
            q.viewer->move_to_top();
        }
        const std::string file_time = get_file_datetime(q.queryname);
        stmt_cursor cursor;
        cursor.dbnum = q.dbnum;
        cursor.text = text;
        data_window* window = nullptr;
        platform::grid_model* grid = q.grid;
        while (cursor.more()) {
            cursor.first_line = 0;
            const std::string stmt = trim(get_next_sql_stmt(cursor));
            if (stmt.empty()) continue;
            if (!query_statement_allowed(q.dbnum, stmt, cursor.is_directive)) {
                q.refused = true;
                q.result = non_select_refused;
                if (q.showmsg) msgbox(non_select_refused, msg_icon::warning);
                break;
            }
            sql_call call = new_sql_call(q.dbnum, stmt, q.mode, calls);
            call.queryname = q.queryname;
            call.querytime = file_time;
            call.grid = grid;
            call.window = window;
            call.status = q.stat;
            call.abort = q.abort;
            call.parms_shown = &header;
            call.export_seq = q.exports;
            do_sql(call);
            ++q.ran;
            q.result = call.msg;
            // A directive gives no result to add to, so the mode, window and grid stay as they
            // were.
            if (cursor.is_directive) continue;
            // The first success switches to "A" and passes its window and grid on. In mode "Y"
            // with three SELECTs, the first runs as "Y" and the other two as "A" into its result.
            // If the first fails, the mode stays and the second starts the result instead. In mode
            // "S" without gathering, each statement runs with the original targets.
            if (call.ok && (q.mode == "Y" || (q.mode == "S" && gather))) {
                q.mode = "A";
                window = call.window;
                grid = call.grid;
            } else if (q.mode == "A") {
                window = call.window;
                grid = call.grid;
            }
            // Tested after the statement, so its message is still the one reported.
            if (abort_flag) break;
        }
        // The last message, or the refusal, takes the place of the "Contents of" caption.
        if (!q.result.empty()) {
            caption = q.result;
            if (q.stat) q.stat->set_text(q.result);
        }
    } catch (const std::exception& e) {
        report_error("get_query_cont", e);
    }
    current_host().restore_cursor();
    return caption;
}

}  // namespace vyx
