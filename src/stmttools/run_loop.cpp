/*
 * Runs the marked rows of a script grid one after another and writes each outcome back into its
 * row. run_rows sets up the run and hands over to run_loop, which passes a statement to
 * run_statement and its result to record_outcome, where it is decided whether the run goes on.
 * What must outlast a statement or a halt, such as the mode, connection, parameter answers and
 * counts, lives in run_script. The "Run?" column is what makes resuming work: a later run_rows
 * starts at row 1 again and passes over rows no longer marked.
 */
#include "stmttools/run_loop.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "exec/do_sql.h"
#include "odbc/strict_session.h"
#include "output/export_done.h"
#include "output/export_options.h"
#include "sqlwin/err_codes.h"

namespace vyx {
namespace {

const std::string stopped_text =
    "Processing stopped. Click on SKIP to bypass this statement, or amend it and click on RUN";
const std::string paused_text = "Processing paused. Hit Run to continue";

// A row runs when its "Run?" text begins with "Y", "P" (Paused) or "E"
// (Error), compared exactly.
bool row_marked(std::string_view run) {
    // The marks left by finished rows, "Completed", "Failed" and "Skipped", start with other
    // letters, so a resumed run passes over them.
    return !run.empty() && (run[0] == 'Y' || run[0] == 'P' || run[0] == 'E');
}

// The mode of the next statement: a run's results go to locked windows
// ("T") unless exported, or are gathered ("A") into one window.
void next_mode(run_script& s) {
    // The order of the tests matters. "S" becomes "T", gathering then turns either into "A", and
    // "A" without a grid to add to falls back to "S", which becomes "T" on the next statement.
    // Modes that start with "F" are exports and stay as they are.
    if (s.smode.empty() || s.smode[0] != 'F') {
        if (s.smode == "S") s.smode = "T";
        if (s.gathering) s.smode = "A";
        if (s.smode == "A" && !s.result_grid) s.smode = "S";
    }
}

// The user's options the statements of one run are run by, taken as the run
// starts: a change made in Options while the run lets the windows run holds
// from the next run on.
struct script_options {
    sql_call_options calls;
    bool remove_comments = false;  // comments taken out of each statement
    bool write_history = false;    // the statements go to the SQL history
    bool gather_queries = false;   // the results gather in one window
};

script_options user_script_options() {
    script_options o;
    o.calls = user_sql_call_options();
    o.remove_comments = remove_comments;
    o.write_history = hist_from_scripts;
    o.gather_queries = multi_queries_one_window;
    return o;
}

// What run_statement hands to record_outcome. In between, run_loop may replace msg when the
// statement changed the connection.
struct outcome {
    bool ok = true;
    std::string msg;
    std::int32_t rows = 0;  // the statement's row count
    std::string sqlstate;   // the SQLSTATE the driver gave the statement
    double secs = 0;        // the seconds the statement took
};

// Runs the row's text through the pipeline.
outcome run_statement(run_script& s, const script_options& o, const std::string& text,
                      const std::string& label, bool& parms_given, status_text* status,
                      const abort_button& abort) {
    // A blank statement never reaches the pipeline but counts as a success, so its row ends as
    // "Completed" with this text as its result.
    if (trim(text).empty()) {
        return {true, "No SQL statement", 0, "", 0};
    }
    sql_call c = new_sql_call(s.dbnum, text, s.smode, o.calls);
    c.queryname = label;
    c.status = status;
    c.abort = abort;
    // Goes in here and is read back after do_sql, so the caller's flag carries from one statement
    // to the next.
    c.parms_given = parms_given;
    c.parms_from_run = true;
    // These pointers lead into run_script, so what the pipeline stores through them is still there
    // for the following statements.
    c.parms_shown = &s.parms;
    c.parm_values = &s.parm_values;
    c.answers = &s.answers;
    c.syntax_only = s.check_syntax;
    c.exec_direct = s.exec_direct;
    c.write_history = o.write_history;
    c.history.run_from = "Script";
    c.script_dbnum = s.dbnum;
    if (s.smode == "FP") c.export_request = s.export_request;
    c.export_seq = &s.exports;
    if (s.smode == "A") {
        c.grid = s.result_grid;
        c.window = s.result_window;
    }
    do_sql(c);
    parms_given = c.parms_given;
    // An export set up during this statement is kept and the mode switched to "FP", so that later
    // statements are given the same request.
    if (c.export_set_up) {
        s.export_request = std::move(c.export_set_up);
        s.smode = "FP";
    }
    // Kept for mode "A", in which the next statement is handed this grid and window.
    if (c.grid && c.window) {
        s.result_grid = c.grid;
        s.result_window = c.window;
    }
    // Zero means no change. On connection 3, a script_dbnum of 5 gives 5, while 3 or 0 gives 0.
    s.changed_dbnum = c.script_dbnum > 0 && c.script_dbnum != s.dbnum ? c.script_dbnum : 0;
    return {c.ok, c.msg, c.rows_affected, c.diag.sqlstate, c.secs};
}

void set_outcome(run_script& s, std::int32_t row, char mark) {
    // Rows count from 1 and outcomes from 0. Row 0 turns into a huge index, so the test below
    // ignores it just like a row past the end.
    const auto i = static_cast<std::size_t>(row - 1);
    if (i < s.outcomes.size()) s.outcomes[i] = mark;
}

// Writes the row's outcome; true when the run goes on.
bool record_outcome(run_script& s, run_view& view, std::int32_t r, const std::string& stmt,
                    const outcome& o, std::string& suffix) {
    platform::grid_model& g = s.sglog;
    // This count and error_count are not reset by run_rows, so a run resumed after a halt goes on
    // counting.
    ++s.stmts_done;
    float secs = static_cast<float>(o.secs);
    g.set_cell(r, col_result, o.msg);
    g.set_cell(r, col_sqlstate, o.sqlstate);
    g.set_cell(r, col_status, o.ok ? "Y" : "N");
    g.set_cell(r, col_rows, std::to_string(o.rows));
    g.set_cell(r, col_elapsed, format_secs(secs));
    // A statement that failed says so; like "Completed" it does not run
    // again until it is set to "Y".
    g.set_cell(r, col_run, o.ok ? "Completed" : "Failed");
    view.show_message(o.msg);
    current_host().pump_events();
    if (o.ok) {
        set_outcome(s, r, 'Y');
        return true;
    }
    set_outcome(s, r, 'N');
    ++s.error_count;
    suffix = " (" + std::to_string(s.error_count) + " errors)";
    if (continue_after_failure(s.stop, stmt, o.sqlstate, err_codes)) return true;
    // Replaces the "Failed" written above. "Error" starts with a letter that row_marked accepts,
    // so the next run tries this statement again unless it is skipped first.
    g.set_cell(r, col_run, "Error");
    view.set_mode_label(stopped_text, true);
    current_host().set_status(stopped_text);
    view.set_skip_visible(true);
    return false;
}

// The loop over the rows; false when it stopped before the end.
bool run_loop(run_script& s, const script_options& options, run_view& view, status_text* status,
              const abort_button& abort, std::string& suffix) {
    platform::grid_model& g = s.sglog;
    // Starts as false in each run and is then handed from statement to statement, unless
    // always_prompt clears it before each one.
    bool parms_given = false;
    for (std::int32_t r = 1; r <= g.row_count(); ++r) {
        if (s.stop_requested) return false;
        // Remembered before anything can halt the run, because skip_and_run marks this row.
        s.cur_row = r;
        if (!row_marked(g.cell(r, col_run))) continue;
        view.show_row(r);
        if (status)
            status->set_text("Running statement " + std::to_string(r) + " of " +
                             std::to_string(g.row_count()) + suffix);
        g.set_cell(r, col_run, "Running");
        // A pause takes effect before the statement is sent. The flag is cleared and the row
        // marked "Paused", so the next run starts with this very row.
        if (s.paused) {
            s.paused = false;
            view.set_mode_label(paused_text, true);
            if (status) status->set_text(paused_text);
            g.set_cell(r, col_run, "Paused");
            return false;
        }
        const std::string stmt(g.cell(r, col_stmt));
        view.show_statement(stmt);
        view.show_message("");
        // The number in the label counts from 0: the statement in row 1 of a query named q is
        // labelled q(0).
        const std::string label =
            s.queryname.empty() ? "" : s.queryname + "(" + std::to_string(r - 1) + ")";
        next_mode(s);
        if (s.always_prompt) parms_given = false;
        const std::string text = options.remove_comments && !s.from_object_window
                                     ? remove_comments_from_sql(s.dbnum, stmt)
                                     : remove_comments_from_start_of_sql(stmt);
        for (std::int32_t col : {col_elapsed, col_result, col_sqlstate}) g.set_cell(r, col, "");
        // Lets waiting clicks in, so a stop made up to this point is seen by the test below before
        // the statement is sent.
        current_host().pump_events();
        if (s.stop_requested) return false;
        outcome o = run_statement(s, options, text, label, parms_given, status, abort);
        // The new connection is taken over even when the statement failed, but the failure's own
        // message is then kept.
        if (s.changed_dbnum > 0) {
            s.dbnum = s.changed_dbnum;
            view.connection_changed();
            if (o.ok) o.msg = "Database changed to " + conns[s.dbnum].conn_name;
        }
        // Gathering begins once a first result has a grid, so the first result opens the window
        // and the second is the first to be added to it.
        if (s.result_grid && options.gather_queries && !s.gathering) s.gathering = true;
        if (!s.smode.empty() && s.smode[0] == 'F') ++s.export_count;
        if (!record_outcome(s, view, r, stmt, o, suffix)) return false;
    }
    return true;
}

}  // namespace

// Decides whether a failed statement lets the run continue. Under ignore_drops, "drop table t"
// continues at once, while any other statement still has its SQLSTATE looked up in codes. Entries
// are compared exactly and blanks are not trimmed: with "42S02,01000", the state 42S02 continues
// and 42S01 stops.
bool continue_after_failure(stop_choice stop, const std::string& stmt, const std::string& sqlstate,
                            const std::string& codes) {
    if (stop == stop_choice::no) return true;
    if (stop == stop_choice::ignore_drops && stmt.size() > 4 &&
        iequals(stmt.substr(0, 4), "drop") && (stmt[4] == ' ' || stmt[4] == '\t'))
        return true;
    if (codes.empty() || sqlstate.empty()) return false;
    std::size_t pos = 0;
    // The bound includes the end of the text because a trailing comma leaves pos there. The empty
    // entry it makes cannot match, as an empty SQLSTATE was turned away above.
    while (pos <= codes.size()) {
        const std::size_t comma = codes.find(',', pos);
        const std::size_t end = comma == std::string::npos ? codes.size() : comma;
        if (codes.compare(pos, end - pos, sqlstate) == 0 && end - pos == sqlstate.size())
            return true;
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return false;
}

// Works line by line and joins the lines with CR LF, so LF ends come out as CR LF. A line end at
// the close of the text is kept, since the empty line after it also goes through the loop. If
// anything throws, the text comes back unchanged.
std::string remove_comments_from_sql(int dbnum, const std::string& text) {
    try {
        std::string out;
        std::size_t pos = 0;
        bool first = true;
        while (pos <= text.size()) {
            std::size_t end = text.find('\n', pos);
            std::string line = text.substr(pos, end == std::string::npos ? end : end - pos);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            bool is_comment = false, is_directive = false;
            if (!first) out += "\r\n";
            out += sql_remove_comment(dbnum, line, is_comment, is_directive);
            first = false;
            if (end == std::string::npos) break;
            pos = end + 1;
        }
        return out;
    } catch (const std::exception& e) {
        report_error("remove_comments_from_sql", e);
        return text;
    }
}

bool run_rows(run_script& s, run_view& view, status_text* status, const abort_button& abort) {
    // The loop pumps events while it works, so a second click on Run can arrive in the middle of a
    // run; it is turned away here.
    if (s.running) return false;
    s.running = true;
    s.stop_requested = false;
    view.set_skip_visible(false);
    view.set_mode_label("", false);
    view.set_running(true);
    s.export_request.reset();
    s.exports.start_run();
    s.gathering = false;
    std::string suffix;
    try {
        // Declared inside the try block, so the session ends with the loop, also when an exception
        // leaves it, and before the run is marked as finished.
        std::optional<strict_session> strict;
        if (s.strict_values) strict.emplace(s.dbnum);
        if (run_loop(s, user_script_options(), view, status, abort, suffix)) {
            if (status)
                status->set_text("Completed processing " + std::to_string(s.stmts_done) +
                                 " statements" + suffix);
            if (s.gathering && s.result_window) view.show_result_window(s.result_window);
        }
    } catch (const std::exception& e) {
        report_error("dbalog_run", e);
    }
    // Placed after the catch, so a run that threw does not leave the window locked in its running
    // state.
    s.running = false;
    view.set_running(false);
    // The export message also appears after a halt on an error or a pause, but not after a
    // requested stop.
    if (s.export_count > 0 && !s.stop_requested) file_msg(s.exports);
    return true;
}

// Only 1 takes the singular: "Ran 1 statement, 0 failed" but "Ran 0 statements, 0 failed".
std::string run_summary(std::int32_t ran, std::int32_t failed) {
    return "Ran " + std::to_string(ran) + (ran == 1 ? " statement, " : " statements, ") +
           std::to_string(failed) + " failed";
}

bool skip_and_run(run_script& s, run_view& view, status_text* status, const abort_button& abort) {
    // Tested before the cell is written, as otherwise the row being run would be marked "Skipped".
    if (s.running) return false;
    if (s.cur_row >= 1 && s.cur_row <= s.sglog.row_count())
        s.sglog.set_cell(s.cur_row, col_run, "Skipped");
    return run_rows(s, view, status, abort);
}

// Gives one text per entry of outcomes, entry 0 being row 1. A failed row gives its result text,
// or an empty string when the grid no longer has that row, and a row with no recorded outcome
// gives "NR". Skipping does not touch the mark, so a row that failed and was then skipped still
// reports its error.
std::vector<std::string> run_outcomes(const run_script& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.outcomes.size(); ++i) {
        const char c = s.outcomes[i];
        const auto row = static_cast<std::int32_t>(i + 1);
        if (c == 'Y')
            out.emplace_back("OK");
        else if (c == 'N')
            out.emplace_back(row <= s.sglog.row_count() ? std::string(s.sglog.cell(row, col_result))
                                                        : std::string());
        else
            out.emplace_back("NR");
    }
    return out;
}

}  // namespace vyx
