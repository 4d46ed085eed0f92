#pragma once
// What a window hands the Run window when it opens it: where the
// statements come from, the connection and mode they run with, whether
// they run at once, and what the opener wants back when the Run window
// closes. One Run window serves every opener; each opening loads it anew
// (or appends a further script file).
//
// UI thread only.
#include <functional>
#include <string>
#include <vector>

#include "core/parm_rows.h"
#include "core/status_text.h"
#include "exec/data_window.h"

namespace vyx {

class text_editor;

struct run_window_open {
    enum class source { items, editor, file };
    source from = source::items;
    const text_editor* editor = nullptr;  // source::editor
    std::string script_file;              // source::file
    int start_line = 0;                   // 0 or 1: from the first line
    bool append = false;                  // a further file after the rows loaded
    std::vector<std::string> items;       // source::items
    // source::editor: the parameter rows of the editor's query (its file's
    // header), which Enter Query Parameters opens on in the Run window.
    parm_rows parms;

    int dbnum = 0;
    std::string mode = "S";  // "S" run, "FP" export to a file, "W" export to a SQL window
    std::string queryname, queryname_full;
    bool syntax_only = false;
    // Show the window and run at once (the admin windows' generated
    // statements); "Stop On Error?" is then "No" unless stop_on_drops.
    bool autorun = false;
    bool stop_on_drops = false;  // autorun with "Ignore errors on Drops"
    // Statements run without prepare (the admin table and object windows).
    bool exec_direct = false;
    bool from_object_window = false;
    // Statements the program wrote (a data compare's resync script): on
    // MariaDB they run in a strict session, so a value a column cannot
    // take fails its statement where a lenient session would clip it.
    bool strict_values = false;

    // Where loading shows progress (the opening SQL window's status bar and
    // Abort button); empty: the Run window's own.
    status_text* progress = nullptr;
    abort_button progress_abort;

    // Called when the Run window closes: "Y", "N" or " " per statement
    // (from the last load) and, by position, "OK", the error text or "NR".
    std::function<void(const std::string& outcomes, const std::vector<std::string>& results)>
        on_close;
};

}  // namespace vyx
