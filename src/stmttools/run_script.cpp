/*
 * Turns a script text, an editor range or a list of strings into rows of the run grid, one per
 * statement. The text and editor loaders each set up a stmt_cursor and pass it to split_into_rows,
 * which pulls statements until the input ends or abort_flag is raised; the list loader calls
 * put_stmt directly. The grid may hold more rows than have been filled while loading, so each path
 * cuts it back to its row counter at the end. abort_flag is left standing after an aborted load
 * because loaded_text reads it for its wording; the caller clears it afterwards.
 */
#include "stmttools/run_script.h"

#include <algorithm>
#include <stdexcept>

#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/query_files.h"
#include "sqltext/stmt_splitter.h"
#include "sqlwin/editor_stmt.h"
#include "sqlwin/stmt_collect.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/text_editor.h"

namespace vyx {
namespace {

// Progress is shown and events run once every this many lines.
constexpr std::int32_t progress_lines = 100;

// Runs the splitter over the cursor's input, a row for each statement;
// line_offset is added to the splitter's line numbers.
std::int32_t split_into_rows(run_script& s, stmt_cursor& c, std::int32_t line_offset, bool append,
                             const load_progress& progress) {
    platform::grid_model& grid = s.sglog;
    // A flag left over from an earlier abort would end this load after its first statement.
    abort_flag = false;
    std::int32_t rows = append ? grid.row_count() : 0;
    const std::int32_t first = rows;
    if (!append) grid.set_row_count(0);
    bool abort_on = false;
    std::int32_t last_progress = 0;
    grid.set_redraw(false);
    try {
        while (c.more()) {
            c.first_line = 0;
            const std::string stmt = trim(get_next_sql_stmt(c));
            if (!stmt.empty()) put_stmt(grid, stmt, c.first_line + line_offset, rows);
            // Whole hundreds are compared, so a statement that takes the count from 90 to 250
            // reports once, with 2 as the new mark. Below 100 lines there is no report and the
            // Abort button stays off.
            if (c.line_no / progress_lines > last_progress) {
                last_progress = c.line_no / progress_lines;
                if (!abort_on && progress.abort) progress.abort(true);
                abort_on = true;
                if (progress.status)
                    progress.status->set_text("Reading SQL statements. " +
                                              std::to_string(c.line_no + line_offset) +
                                              " lines read so far. Click on Abort to stop.");
                current_host().pump_events();
            }
            // Tested after the row is stored, so an aborted load keeps the statements read so far.
            if (abort_flag) break;
        }
    } catch (const std::exception& e) {
        // The load ends here but the lines below still run, so the rows read before the failure
        // stay and the grid draws again.
        report_error("splitup_sql_file", e);
    }
    if (progress.abort) progress.abort(false);
    grid.set_row_count(rows);
    grid.set_redraw(true);
    return rows - first;
}

// The text from line start_line (1-based) on; lines end at CR LF, LF or CR.
std::string text_from_line(const std::string& text, int start_line) {
    std::size_t pos = 0;
    for (int l = 1; l < start_line; ++l) {
        // For "a", CR LF, "b" and start_line 2 the break is found at 1, the LF moves pos to 2, and
        // the step past it gives 3, where "b" begins. A text with too few lines yields no
        // statements.
        pos = text.find_first_of("\r\n", pos);
        if (pos == std::string::npos) return "";
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        ++pos;
    }
    return text.substr(pos);
}

}  // namespace

void setup_grid_log(platform::grid_model& grid) {
    grid_init_styles(grid, true, true);
    grid_set_columns(grid, "Run?,Line No,Statement,Elapsed,Result,SQLState,Status,#Rows",
                     "1000,800,5000,800,4000,1000,800,800", false);
    for (std::int32_t col : {col_sqlstate, col_status, col_rows})
        grid.edit_column(col).hidden = true;
    grid.edit_appearance().uniform_row_height = true;
}

void reset_for_load(run_script& s) {
    s.paused = false;
    s.stmts_done = 0;
    s.error_count = 0;
    s.result_grid = nullptr;
    s.result_window = nullptr;
    s.gathering = false;
    s.export_count = 0;
    s.stop = stop_choice::ignore_drops;
    s.check_syntax = s.syntaxonly;
    // A caller with parameter rows of its own must assign them after this call, as loadgrid does
    // for an editor.
    s.parms.clear();
}

void put_stmt(platform::grid_model& grid, const std::string& stmt, std::int32_t line,
              std::int32_t& row_counter) {
    try {
        ++row_counter;
        // From an empty grid row 1 makes room for 2 rows, row 3 for 4 and row 5 for 8; the +1 gets
        // the doubling started from zero.
        if (row_counter > grid.row_count())
            grid.set_row_count(std::max(grid.row_count() * 2, row_counter + 1));
        grid.set_cell(row_counter, col_run, "Y");
        grid.set_cell(row_counter, col_line, line > 0 ? std::to_string(line) : "");
        grid.set_cell(row_counter, col_stmt, stmt);
        for (std::int32_t col : {col_elapsed, col_result, col_sqlstate, col_status, col_rows})
            grid.set_cell(row_counter, col, "");
    } catch (const std::exception& e) {
        report_error("put_stmt", e);
    }
}

std::int32_t load_script_text(run_script& s, const std::string& text, int start_line, bool append,
                              const load_progress& progress) {
    if (progress.status) progress.status->set_text("Reading file....");
    const std::string body = query_strip_parms(text, s.parms);
    const int first = std::max(start_line, 1);
    const std::string rest = text_from_line(body, first);
    stmt_cursor c;
    c.dbnum = s.dbnum;
    c.text = rest;
    // With start_line 5 the splitter counts the remaining text from 1, and the offset of 4 shows
    // its first line as 5.
    return split_into_rows(s, c, first - 1, append, progress);
}

std::int32_t load_editor(run_script& s, const text_editor& editor, const load_progress& progress) {
    const text_range range = run_range(editor);
    editor_lines lines(editor);
    stmt_cursor c;
    c.dbnum = s.dbnum;
    c.editor = &lines;
    c.start_line = range.start_line;
    c.start_col = range.start_col;
    c.end_line = range.end_line > 0 ? range.end_line : editor.line_count();
    c.end_col = range.end_col;
    // The count starts one line before the range, so statement lines are already editor lines and
    // the offset passed below is 0.
    c.line_no = range.start_line - 1;
    s.script_start_line = 0;
    return split_into_rows(s, c, 0, false, progress);
}

std::string load_script_file(run_script& s, bool append, const load_progress& progress) {
    if (!fileexists(s.script_file)) return "Error: file " + s.script_file + " does not exist";
    const read_outcome r = read_file(s.script_file);
    if (!r.ok()) return "Error reading file " + s.script_file + "\r\n" + r.error;
    load_script_text(s, r.text, s.script_start_line, append, progress);
    return "";
}

void load_items(run_script& s, const std::vector<std::string>& items) {
    platform::grid_model& grid = s.sglog;
    grid.set_redraw(false);
    // Room for every item at once, so put_stmt has no need to grow the grid; the skipped items are
    // cut off after the loop.
    grid.set_row_count(static_cast<std::int32_t>(items.size()));
    std::int32_t rows = 0;
    for (const std::string& item : items) {
        std::string t = trim(item);
        while (!t.empty() && (t.front() == '\r' || t.front() == '\t' || t.front() == '\n'))
            t = trim(t.substr(1));
        if (t.empty()) continue;
        put_stmt(grid, t, 0, rows);
    }
    grid.set_row_count(rows);
    grid.set_redraw(true);
}

std::string loaded_text(const run_script& s, const std::string& file) {
    const std::string n = std::to_string(s.sglog.row_count());
    const std::string lead = abort_flag ? "Aborted after loading " : "Loaded ";
    if (file.empty()) return lead + n + " statements";
    return lead + n + " statements from file " + file;
}

}  // namespace vyx
