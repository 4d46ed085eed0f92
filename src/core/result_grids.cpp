/*
 * Sets up how result grids look, saves the data font, finds icon names and reads saved grid
 * headers back. Header text passes through a pair of escape functions that share one marker table,
 * so a tab inside a field is not taken for a separator when read_grd_header splits the line. The
 * window for saved results comes from a stored callback, which set_result_window_source has to
 * supply before open_saved_results can show anything.
 */
#include "core/result_grids.h"

#include <cmath>
#include <exception>

#include "core/errors.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/profile_objects.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/grid_value.h"

namespace vyx {

using namespace platform;

namespace {

// The static is built on first use and handed out by reference, so the setter and the reader work
// on the same callback; it is empty until set.
std::function<result_window*()>& window_source() {
    static std::function<result_window*()> source;
    return source;
}

// The layout file name of a header: one line, so that it cannot add lines
// to the SQL text it is put in front of.
std::string single_line(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

// A grid that is not for results gets a fixed plain look and returns early, so none of the user's
// display options below reach it.
void grid_setup_result(grid_model& grid, bool for_results) {
    if (!for_results) {
        grid.edit_column(0).hidden = true;
        grid.edit_appearance().group_box_visible = false;
        grid.edit_appearance().two_tone = false;
        grid_show_lines(grid, true);
        return;
    }
    grid.edit_column(0).hidden = !show_row_numbers;
    grid.edit_appearance().group_box_visible = show_groupby_box;
    // The alternative selection colours switch two-tone rows off, even when the user has both
    // options on.
    grid_two_tone(grid, two_tone_rows && !alt_sel_colour);
    grid.edit_appearance().cursor_wrap = cursor_wrap ? 1 : 0;
    if (alt_sel_colour) {
        for (const std::string* name : {&style_name::current_cell, &style_name::selection}) {
            grid_style& s = grid.edit_style(*name);
            s.back = grid_colour::sys(system_colour::highlight);
            s.fore = colour_white;
        }
    }
}

void grid_clear_filter(grid_model& grid) {
    try {
        grid.remove_filter();
    } catch (const std::exception& e) {
        trace_error("grid_clear_filter", e.what());
    }
}

// The group's profile entries are searched first, so one with code "Z" wins over the fixed name
// below. A group outside 1 to 10 skips the profile list.
std::string get_type_icon(int group, const std::string& code) {
    if (group >= 1 && group <= max_profile_groups)
        for (int i = 1; i <= max_prof_objs; ++i)
            if (prof_objs[static_cast<std::size_t>(group)][static_cast<std::size_t>(i)].code ==
                code)
                return prof_objs[static_cast<std::size_t>(group)][static_cast<std::size_t>(i)].name;
    if (code == "Z") return "tabview";
    if (code == "query") return "squery";
    if (code == "grd") return "grd";
    msgbox("No icon for object type " + code);
    return "unknown";
}

void save_data_font(const std::string& name, std::int16_t size) {
    data_font_is_default = name == default_font_name && size == default_font_size;
    print_font_name = name;
    print_font_size = size;
    Save_Setting(app_name, "Fonts", "dataname", name);
    Save_Setting(app_name, "Fonts", "datasize", std::to_string(size));
    Save_Setting(app_name, "Fonts", "printname", name);
    Save_Setting(app_name, "Fonts", "printsize", std::to_string(size));
}

namespace {

struct grd_marker {
    char c;
    std::string_view text;
};
// Both directions read this table. Each marker has to begin with "<vyx", because grd_unescape
// returns text without that prefix unchanged.
constexpr grd_marker grd_markers[] = {{'\t', "<vyxtab>"}, {'\r', "<vyxcr>"}, {'\n', "<vyxlf>"}};

}  // namespace

std::string grd_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        bool done = false;
        for (const grd_marker& m : grd_markers)
            if (ch == m.c) {
                out += m.text;
                done = true;
            }
        if (!done) out += ch;
    }
    return out;
}

std::string grd_unescape(std::string_view text) {
    if (text.find("<vyx") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    // The loop body moves i itself: past a whole marker, or by one character. In "a<vyxtab>b" the
    // marker at 1 is 8 long, so i goes on at 9. A "<" that starts no marker is copied as it is.
    for (std::size_t i = 0; i < text.size();) {
        bool done = false;
        if (text[i] == '<')
            for (const grd_marker& m : grd_markers)
                if (text.substr(i, m.text.size()) == m.text) {
                    out += m.c;
                    i += m.text.size();
                    done = true;
                    break;
                }
        if (!done) out += text[i++];
    }
    return out;
}

std::string read_grd_header(const std::string& path, bool with_layout, std::string& table_name,
                            std::string& database_name, std::int32_t& rows, std::int32_t& columns,
                            std::string& query_name) {
    std::string text = read_file(path, 5000, true).text;
    std::size_t end = text.find("\r\n");
    if (end != std::string::npos && end > 0) text.resize(end);
    // The fields are never quoted: a plain TAB split, then each field unescaped.
    std::vector<std::string> fields;
    // Unescaping waits until a field is cut out; done earlier, a restored tab would split the
    // field in two.
    for (std::size_t start = 0;;) {
        std::size_t tab = text.find('\t', start);
        fields.push_back(grd_unescape(std::string_view(text).substr(
            start, tab == std::string::npos ? std::string::npos : tab - start)));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    // Field numbers count from 1, and a header with fewer fields gives empty text for the missing
    // ones.
    auto at = [&fields](std::size_t n) {
        return n <= fields.size() ? fields[n - 1] : std::string();
    };
    std::string sql = at(11);
    // Unescaping can bring line breaks back into the layout name, so the cut to one line comes
    // after it.
    std::string layout = trim(single_line(at(12)));
    if (with_layout && !layout.empty()) sql = "--vyx layout,file=" + layout + "\r\n" + sql;
    rows = static_cast<std::int32_t>(std::lround(leading_number(at(1))));
    columns = static_cast<std::int32_t>(std::lround(leading_number(at(2))));
    table_name = trim(at(3));
    database_name = trim(at(4));
    query_name = trim(at(9));
    return sql;
}

void set_result_window_source(std::function<result_window*()> source) {
    window_source() = std::move(source);
}

void open_saved_results(const std::string& path) {
    // No callback set and a callback that gives no window end in the same message.
    result_window* w = window_source() ? window_source()() : nullptr;
    if (!w) {
        msgbox("Unable to create a new Data Display window");
        return;
    }
    w->cleanup_lobfiles();
    w->set_locked(new_data_window);
    w->set_has_lobfiles(false);
    w->clear_owner_links();
    w->setvars_no_connection();
    // A failed read unloads the window before it is shown.
    if (!w->grid_read(path)) {
        w->unload();
        return;
    }
    w->setcols(w->grid_col_count());
    w->show_and_focus();
}

}  // namespace vyx
