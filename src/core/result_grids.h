#pragma once
// Shared set-up of result and list grids, and opening saved results files.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/grid_model.h"

namespace vyx {

// The standard look of a grid when it is first shown, from the display
// options: for results (for_results) row numbers, group-by box, two-colour
// rows, cursor wrap and the highlight colours; for plain lists no row
// numbers, no group-by box, no two-colour rows, grid lines on.
void grid_setup_result(platform::grid_model& grid, bool for_results);

// Removes the grid's row filter so that every row shows again (errors are
// passed over).
void grid_clear_filter(platform::grid_model& grid);

// The icon key of an object type in a profile group: the type's name in the
// group's object list, else "tabview" for "Z", "squery" for "query", "grd"
// for "grd"; any other code shows "No icon for object type " + code and
// gives "unknown".
std::string get_type_icon(int group, const std::string& code);

// Keeps the chosen data font as the print font too, in the settings
// (Fonts: dataname, datasize, printname, printsize), and notes whether it is
// the program's default font.
void save_data_font(const std::string& name, std::int16_t size);

// The field and cell form of a saved results file: TAB, CR and LF stand as
// "<vyxtab>", "<vyxcr>" and "<vyxlf>"; unescaping turns them back.
std::string grd_escape(std::string_view text);
std::string grd_unescape(std::string_view text);

// Reads the first line of a saved results file (".grd"): returns its SQL
// text, with a first line "--vyx layout,file=" + the layout file when
// with_layout is set and the file names one; the other fields through the
// out arguments.
std::string read_grd_header(const std::string& path, bool with_layout, std::string& table_name,
                            std::string& database_name, std::int32_t& rows, std::int32_t& columns,
                            std::string& query_name);

// A Data Display window, as open_saved_results uses it. The window
// subsystem implements it and installs the source of windows below.
class result_window {
  public:
    virtual ~result_window() = default;
    // Deletes the window's temporary long-value files.
    virtual void cleanup_lobfiles() = 0;
    virtual void set_locked(bool locked) = 0;
    virtual void set_has_lobfiles(bool has) = 0;
    // The window belongs to no SQL window and no query builder.
    virtual void clear_owner_links() = 0;
    // setvars for no connection: connection 0, empty texts, a display only.
    virtual void setvars_no_connection() = 0;
    // Loads the file into the grid; false when it failed (already reported).
    virtual bool grid_read(const std::string& path) = 0;
    virtual std::int16_t grid_col_count() const = 0;
    virtual void setcols(std::int16_t count) = 0;
    virtual void show_and_focus() = 0;
    virtual void unload() = 0;
};

// The main window's getform without forcing a new window: a Data Display
// window to reuse or a new one, or null when none can be had.
void set_result_window_source(std::function<result_window*()> source);

// Opens a saved results file in a Data Display window.
void open_saved_results(const std::string& path);

}  // namespace vyx
