#pragma once
// Grid layout files: how a result grid shows its columns (position, width,
// hidden, alignment, data type, format, check box, sort) followed by the
// grid's own layout document (grouping, styles, display switches), so that
// a result with the same column captions can be shown the same way again.
//
// A file is the column section (grid_layout_text: one line of ten
// ";"-terminated fields per column, LF ended), CR LF, then the XML document
// beginning "<?xml". Its first property <Prop name="DataRowCount" val="N"/>
// is replaced by the grid's own row count before loading, so a layout never
// changes the number of rows.
//
// UI thread only (files).
#include <cstdint>
#include <string>

#include "platform/grid_model.h"

namespace vyx {

// The text of the grid's layout file.
std::string layout_text(const platform::grid_model& grid);

// Writes the layout file (replacing it); "" or the file routine's error.
std::string save_layout_file(const platform::grid_model& grid, const std::string& path);

struct layout_parts {
    std::string columns;  // the column section
    std::string xml;      // the grid's document, from "<?xml"
};

enum class layout_read { ok, missing_or_empty, not_layout };

// Reads a layout file into its two sections.
layout_read read_layout_file(const std::string& path, layout_parts& parts);

// The document with the value of its first DataRowCount property replaced
// by rows (unchanged when it has none).
std::string neutralise_row_count(const std::string& xml, std::int32_t rows);

// Loads the sections into the grid with painting off: the document (a
// document the grid refuses is passed over), the column section, a re-sort
// by the columns' sort settings, the row-height mode the document left
// (limited by the option RowHeight), the grouping rebuilt.
void apply_layout_parts(platform::grid_model& grid, const layout_parts& parts);

// A name made safe as part of a file name: every blank, ".", "/", "\" and
// other character that a file name may not hold (or that would change the
// folder) becomes "_".
std::string safe_file_part(const std::string& name);

// The layout file of a window. fname with a "/" is taken as it is; else
// the window's default folder and name: for a query file "layout_" + its
// name without folder and extension + ".txt" in its folder; for a table
// "layout_" + the table name in lower case (made safe) + ".txt" in the
// query folder; a bare fname replaces the default name. Neither a query
// file nor a table: "" with default_layout set.
std::string layout_file_name(const std::string& fname, const std::string& queryname,
                             const std::string& layout_table, bool& default_layout);

// The layout file that belongs to a saved results file: its name without
// the last extension + "_layout.txt".
std::string grd_layout_name(const std::string& grd_path);

}  // namespace vyx
