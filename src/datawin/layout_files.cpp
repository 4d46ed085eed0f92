/*
 * Turns a grid's layout into text, cuts such text back into its two sections and puts them onto a
 * grid. Saving joins the column section and the grid's own document; reading splits at the first
 * "<?xml", and applying loads the document before the columns. The naming functions only build
 * path strings and touch neither a grid nor the disk.
 */
#include "datawin/layout_files.h"

#include <vector>

#include "core/file_names.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

using platform::grid_model;

std::string layout_text(const grid_model& grid) {
    return grid_layout_text(grid) + "\r\n" + grid.layout_xml();
}

std::string save_layout_file(const grid_model& grid, const std::string& path) {
    write_options o;
    o.detect_unicode = true;
    o.whole_text = true;
    return write_file(path, layout_text(grid), new_file_for::user, o);
}

layout_read read_layout_file(const std::string& path, layout_parts& parts) {
    std::string text = read_file(path).text;
    if (text.empty()) return layout_read::missing_or_empty;
    std::size_t xml = text.find("<?xml");
    if (xml == std::string::npos) return layout_read::not_layout;
    // parts is filled only once both checks have passed, so after any other answer it still holds
    // what the caller put there.
    parts.columns = text.substr(0, xml);
    parts.xml = text.substr(xml);
    return layout_read::ok;
}

std::string neutralise_row_count(const std::string& xml, std::int32_t rows) {
    std::size_t prop = xml.find("Prop name=\"DataRowCount\"");
    if (prop == std::string::npos) return xml;
    std::size_t val = xml.find("val", prop);
    if (val == std::string::npos) return xml;
    std::size_t quote = xml.find('"', val);
    if (quote == std::string::npos) return xml;
    std::size_t slash = xml.find('/', quote + 1);
    if (slash == std::string::npos || slash == quote + 1) return xml;
    // Keeps the text up to the opening quote and again from the character before the slash, the
    // closing quote: with rows 7, val="120"/> becomes val="7"/>.
    return xml.substr(0, quote + 1) + std::to_string(rows) + xml.substr(slash - 1);
}

void apply_layout_parts(grid_model& grid, const layout_parts& parts) {
    grid.set_redraw(false);
    // The document addresses columns by key; a column whose caption it
    // changed belongs to another result and keeps its own settings (the
    // column section below matches columns by caption).
    std::vector<platform::grid_column> before;
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) before.push_back(grid.column(c));
    std::string error;
    grid.load_layout_xml(neutralise_row_count(parts.xml, grid.row_count()), error);
    // The bound uses both counts, so a document that changes the number of columns cannot lead
    // past the end of before.
    for (std::int32_t c = 1; c <= grid.col_count() && c <= static_cast<std::int32_t>(before.size());
         ++c)
        if (grid.column(c).caption != before[static_cast<std::size_t>(c - 1)].caption)
            grid.edit_column(c) = before[static_cast<std::size_t>(c - 1)];
    grid_apply_layout(grid, parts.columns);
    // The column section carries sort settings too, so sorting has to wait until it is applied.
    grid.resort();
    grid.edit_appearance().max_row_height = max_row_height;
    grid_set_row_heights(grid, !grid.appearance().uniform_row_height, min_row_height);
    grid.refresh_groups();
    grid.set_redraw(true);
}

std::string safe_file_part(const std::string& name) {
    static const std::string unsafe = " ./\\:*?\"<>|";
    std::string out = name;
    // The cast matters where char is signed: bytes from 0x80 up would count as below 0x20, and
    // UTF-8 letters would turn into "_".
    for (char& c : out)
        if (unsafe.find(c) != std::string::npos || static_cast<unsigned char>(c) < 0x20 ||
            c == 0x7f)
            c = '_';
    return out;
}

std::string layout_file_name(const std::string& fname, const std::string& queryname,
                             const std::string& layout_table, bool& default_layout) {
    default_layout = false;
    if (!fname.empty() && fname.find('/') != std::string::npos) return fname;
    std::string folder, name;
    if (!queryname.empty()) {
        folder = get_file_dir(queryname);
        name = "layout_" + strip_file_ext(get_file_name(queryname)) + ".txt";
    } else if (!layout_table.empty()) {
        folder = query_dir + "/";
        name = "layout_" + safe_file_part(to_lower(layout_table)) + ".txt";
    } else {
        // Without a query file or table there is no folder, so a bare fname is not used here
        // either.
        default_layout = true;
        return "";
    }
    return folder + (fname.empty() ? name : fname);
}

std::string grd_layout_name(const std::string& grd_path) {
    // For example "/r/sales.grd" gives "/r/sales_layout.txt"; the name follows directly, so
    // get_file_dir has to supply the separator.
    return get_file_dir(grd_path) + strip_file_ext(get_file_name(grd_path)) + "_layout.txt";
}

}  // namespace vyx
