#pragma once
// The Run window's script: one grid row per statement with its outcome,
// the window's run state, and the loading of statements into it from a
// script file, an editor's text or a list handed over by another window.
//
// UI thread only. Loading lets window events run every 100 lines, so the
// Abort button of the window that shows progress can set abort_flag.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "exec/data_window.h"
#include "exec/parm_lists.h"
#include "exec/parms_request.h"
#include "exec/statement_answers.h"
#include "output/export_options.h"
#include "platform/grid_model.h"

namespace vyx {

class text_editor;

// Columns of the script grid (1-based).
enum script_col : std::int32_t {
    col_run = 1,
    col_line,
    col_stmt,
    col_elapsed,
    col_result,
    col_sqlstate,
    col_status,
    col_rows,
};

// "Stop On Error?": what a failed statement does to the run.
enum class stop_choice { yes = 0, ignore_drops = 1, no = 2 };

// Outcomes of the run's statements, for the window that opened the Run
// window ("OK", the error text, or "NR" not run), by position.
using run_close_callback = std::function<void(const std::string& outcomes)>;

// The Run window's data: the script grid, the opener's settings and the
// state of the run.
struct run_script {
    // The script grid (the window's grid model; not owned).
    explicit run_script(platform::grid_model& grid) : sglog(grid) {}
    platform::grid_model& sglog;

    // Set by the opener.
    int dbnum = 0;
    std::string smode = "S";  // "S" run, "FP" export to a file, "W" export to a SQL window
    std::string queryname;    // result windows' name
    std::string queryname_full;
    bool syntaxonly = false;
    bool exec_direct = false;  // admin statements run without prepare
    bool from_object_window = false;
    bool strict_values = false;  // the program's own statements (run_window_open)
    std::string script_file;
    int script_start_line = 0;
    bool script_from_file = false;

    // Choices of the window.
    stop_choice stop = stop_choice::ignore_drops;
    bool always_prompt = true;
    bool check_syntax = false;

    // State of the run.
    bool paused = false;
    bool running = false;
    std::int32_t cur_row = 0;
    std::int32_t stmts_done = 0;
    std::int32_t error_count = 0;
    std::string outcomes;  // "Y", "N" or " " per row of the last load
    platform::grid_model* result_grid = nullptr;
    data_window* result_window = nullptr;
    bool gathering = false;
    int export_count = 0;
    // The window's exports, one after another: one to the file the export
    // before it wrote appends to it, until Export Options starts afresh.
    export_sequence exports;
    // The options an OUTPUT or EXPORT directive of the run set up: the
    // statements after it export with them.
    std::optional<export_options> export_request;
    // The values of the run's markers (the dialog's answer, which the
    // statements after it take unless the window always prompts) and the
    // presets its PARMS directives hold for its next statement.
    statement_parm_values parm_values;
    // What the run's statements answered, which its directives read as
    // $result(n) and $parm(n); another window's statements leave it.
    statement_answers answers;
    // Where the statement that ran last moved the connection (0: nowhere).
    int changed_dbnum = 0;
    // The window is going: the loop runs no further row.
    bool stop_requested = false;
    // The parameter rows of the script text last loaded (its header lines),
    // which Enter Query Parameters opens on and answers into.
    parm_rows parms;
};

// The grid's columns, widths and hidden columns.
void setup_grid_log(platform::grid_model& grid);

// Resets the state a fresh (not appended) load starts with (no parameter
// rows).
void reset_for_load(run_script& s);

// Adds one row ("Run?" "Y", its line number, the statement); row_counter
// counts the rows filled, the grid grows by doubling.
void put_stmt(platform::grid_model& grid, const std::string& stmt, std::int32_t line,
              std::int32_t& row_counter);

// Where loading shows its progress, and the Abort button it enables.
struct load_progress {
    status_text* status = nullptr;
    abort_button abort;
};

// Loads the statements of a script text (header parameter lines are taken
// off into s.parms first; line numbers count from the first
// line after them). Loading begins at start_line (0 or 1: the first line).
// With append the rows follow those loaded already. Returns the rows added.
std::int32_t load_script_text(run_script& s, const std::string& text, int start_line, bool append,
                              const load_progress& progress);

// Loads the statements of the editor's selection (one that is not
// confined to at most five columns of one line), else of its whole text,
// with the editor's line numbers.
std::int32_t load_editor(run_script& s, const text_editor& editor, const load_progress& progress);

// Loads s.script_file from s.script_start_line. "" when it was read, else
// "Error: file <path> does not exist" or the read error; the rows loaded
// before stay.
std::string load_script_file(run_script& s, bool append, const load_progress& progress);

// The statements of a list, trimmed, empty ones (and ones of only line
// breaks and tabs) skipped; no line numbers.
void load_items(run_script& s, const std::vector<std::string>& items);

// "Loaded N statements from file <file>" ("Aborted after loading ..." when
// abort_flag is set).
std::string loaded_text(const run_script& s, const std::string& file);

}  // namespace vyx
