#pragma once
// Values shared by every Data Display window of the run: the Find dialog's
// texts, style and answer, the Search Table condition, the folder of the
// last saved cell and the relationship chooser's answer. Declared once here
// and read by name; reset_datawin_state puts them into their starting
// state (registered with init_globals by register_datawin_state).
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

// The Find dialog: first and second search texts (trimmed) and the search
// style (0 stop on the first matching cell, 1 only matching rows, 2
// highlight matching rows; -1 until read from Options/searchstyle).
inline std::string data_find_text, data_find_text2;
inline int find_style = -1;

// The WHERE condition (without "where") of the window that last applied a
// Search Table condition.
inline std::string search_condition;

// The row editor's generated statement (an INSERT, UPDATE or DELETE of the
// current row) and the "--vyx parms" lines (each ended by CR LF) that give
// its markers' values; the Preview SQL window shows and runs them.
inline std::string rowedit_sql, rowedit_pre_sql;
// The "--vyx parms" lines of rowedit_pre_sql that send a file the user
// chose, with the marker number and the file: run unchanged, such a line
// marks its marker as a file (the directive itself only carries text).
struct rowedit_file_line {
    std::string line;
    int parmno = 0;
    std::string path;
};
inline std::vector<rowedit_file_line> rowedit_files;

void reset_datawin_state();
// Registers reset_datawin_state with init_globals (once).
void register_datawin_state();

// find_style, read from the settings when it is still -1.
int current_find_style();
// Stores a new search style in find_style and the settings.
void save_find_style(int style);

}  // namespace vyx
