#pragma once
// Saved results files (".grd"): a result grid with its statement, written
// by Save Results and read back into a Data Display window without a
// connection.
//
// The file is text (UTF-8, or UTF-16LE with FF FE when the Unicode option
// is on and the text needs it), lines separated by CR LF, no CR LF after
// the last line:
//   header   12 fields separated by TAB: row count, column count, table
//            name, database name, run time, caption, group-by flag ("1" or
//            "0"), not-editable flag, edit table, elapsed seconds, SQL text,
//            layout file;
//   widths   each column's width in twips followed by TAB;
//   captions each column's caption followed by TAB;
//   rows     each cell followed by TAB, in the grid's data-store order.
// Every field and cell is escaped: TAB is written "<vyxtab>", CR "<vyxcr>"
// and LF "<vyxlf>", so a field never splits a line or a field; the reader
// turns the markers back. A NULL cell is written "<vyxnull>" and read back
// as a NULL showing the null display text. Nothing is cut: the SQL text is kept whole with
// its line breaks, so Refresh reruns the statement that was saved. Files
// written by earlier versions (SQL flattened to one line, cells cut at
// 10000 characters) read the same way.
//
// UI thread only (file dialogs, progress and Abort go through the host).
#include <cstdint>
#include <string>
#include <string_view>
#include "core/result_grids.h"

#include "core/status_text.h"
#include "platform/grid_model.h"

namespace vyx {

inline constexpr std::string_view grd_null_cell = "<vyxnull>";

struct grd_header {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::string table_name;
    std::string database;
    std::string run_time;
    std::string caption;
    bool has_group_by = false;
    bool not_editable = false;
    std::string edit_table;
    std::string elapsed;
    std::string sql;
    std::string layout_file;
};

// The header line (without line end).
std::string grd_header_line(const grd_header& header);
// Splits a header line at TABs (fields are never quoted). False when the row
// count is not a whole number of 0 or more or the column count not one of 1
// or more; the other fields are taken all the same.
bool grd_parse_header(const std::string& line, grd_header& header);

// The rows the file holds of a grid: every data row but the totals row.
std::int32_t grd_data_rows(const platform::grid_model& grid);

// Writes the grid to path. An existing file is replaced only after "Overwrite
// contents of " + path + "?" is answered Yes. Every 100 rows the status shows
// the progress and window events run; Abort (abort_flag) stops with "Save
// results aborted" and nothing written. The result text ("Query Results
// written to " + path, the abort text or the file error) is shown in a
// message box and the status. Returns true when the file was written.
bool grd_write(const platform::grid_model& grid, const grd_header& header, const std::string& path,
               status_text* status);

struct grd_read_outcome {
    bool ok = false;
    std::string error;  // what to tell the user when not ok
    grd_header header;
};

// Fills the grid from the file: its columns (keys "1".."n", tags the same)
// with the stored captions, and one data row per row line (blank lines
// skipped). The grid is sized from what the file holds, never from the
// header's counts alone. Errors: "File " + path + " does not exist", "Your
// file is not a valid Saved Results file", "Error while reading file " +
// path + CR LF + the reason; the grid is left as it was unless the file was
// valid.
grd_read_outcome grd_read(const std::string& path, platform::grid_model& grid);

}  // namespace vyx
