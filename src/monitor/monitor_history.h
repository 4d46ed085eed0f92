#pragma once
// The System Monitor's history: the displays saved to the "mon" folder of
// the data folder. Each saved display is one file per grid ("mon" + time
// stamp + ".txt", "R.txt", "B.txt") and one line of the index
// "monhist.txt".
//
// Grid file: UTF-8 text, CR LF between lines. Line 1 holds the column keys,
// each in double quotes followed by a comma; every further line one row,
// each cell as an optional style tag ("<warn>", "<warnp>", "<crit>",
// "<critp>", "<Normalp>") and the value in double quotes followed by a
// comma. A double quote inside a key or value is doubled; a quoted value
// may hold line breaks. The bottom pane's text is saved as "<txt>" and the
// text.
//
// Index: one CSV line per saved display, 18 fields (time, connection,
// title, main file, rows, critical, warning cells; the same five for the
// right pane and for the bottom pane after their captions; the window-bar
// caption). Fields holding a comma, a double quote or a line break are
// quoted, quotes doubled. Lines are numbered from 1; an empty line keeps
// its number and shows nothing.
//
// UI thread only.
#include <array>
#include <string>
#include <vector>

namespace vyx {

namespace platform {
class grid_model;
}

using mon_hist_fields = std::array<std::string, 18>;

struct mon_grid_counts {
    int rows = 0;
    int warn = 0;
    int crit = 0;
};

// The text of a grid file for the grid's data columns, counting rows and
// threshold cells.
std::string mon_grid_file_text(const platform::grid_model& grid, mon_grid_counts& counts);
// Loads a grid file's text into a grid (columns from its first line), or
// returns the text of a "<txt>" file in text_out (is_text then true).
void mon_load_grid_text(const std::string& text, platform::grid_model& grid, bool& is_text,
                        std::string& text_out);

// The base name of a new saved display in folder (ending in "/"): "mon" +
// stamp, with "_2", "_3" ... added when a file of that base exists already,
// so two saves within one second never share their files.
std::string mon_unique_base(const std::string& folder, const std::string& stamp);

// One index line as CSV, and back. A line that is not 18 fields of CSV
// (an unclosed quote, too few fields, a count that is not a number) gives
// false.
std::string mon_index_line(const mon_hist_fields& f);
bool mon_parse_index_line(const std::string& line, mon_hist_fields& f);

// Appends one line to the index; "" or the error.
std::string mon_append_index(const std::string& index_path, const mon_hist_fields& f);

struct mon_index_entry {
    int num = 0;  // line number in the index, from 1
    mon_hist_fields fields;
};
// The index's entries in file order; damaged lines are left out and named
// in damaged ("Line n of <path> cannot be read"). A missing file is empty.
std::vector<mon_index_entry> mon_read_index(const std::string& index_path,
                                            std::vector<std::string>& damaged);
// The raw lines of the index (CR LF, LF or CR ends).
std::vector<std::string> mon_index_lines(const std::string& index_path);
// Removes line num: the rest is written beside the index and renamed over
// it. "" or the error; a failed write leaves the index whole.
std::string mon_delete_index_entry(const std::string& index_path, int num);
// Deletes the grid files that the index names and then the index; other
// files of the folder stay. "" or the errors.
std::string mon_delete_all(const std::string& index_path);

}  // namespace vyx
