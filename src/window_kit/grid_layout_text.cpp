// The column section of grid layout files: one line of ten fields per column.
#include <cmath>
#include <exception>
#include <optional>

#include "core/errors.h"
#include "core/splitters.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "platform/grid_value.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

using namespace platform;

namespace {

// Quotes around the number are stripped first, so "2" in quotes and a bare 2 read alike, and a
// fraction is rounded: 2.6 gives 3. Text that is no number gives nothing, and the caller then
// leaves the column's setting as it is.
std::optional<int> whole_number(const std::string& text) {
    auto n = parse_number(strip_enclosing(text, '"'));
    if (!n) return std::nullopt;
    return static_cast<int>(std::lround(*n));
}

// The words are tried first, in either case, then a number, where 0 is false and 1 or -1 is true.
std::optional<bool> boolean(const std::string& text) {
    if (iequals_text(text, "True")) return true;
    if (iequals_text(text, "False")) return false;
    if (auto n = parse_number(text)) return *n != 0;
    return std::nullopt;
}

// Runs one step of a layout line; a failing step is passed over.
template <typename F>
void step(F&& f) {
    // The catch surrounds a single field, so a throw from one still lets the line's later fields
    // be applied.
    try {
        f();
    } catch (const std::exception& e) {
        trace_error("grid_apply_layout", e.what());
    }
}

}  // namespace

std::string grid_layout_text(const grid_model& grid) {
    std::string out;
    // The upper bound is included because column 0 is the row header: a grid with 3 columns gives
    // 4 lines.
    for (std::int32_t col = 0; col <= grid.col_count(); ++col) {
        const grid_column& c = grid.column(col);
        out += "\"" + c.caption + "\";";
        out += std::to_string(col == 0 ? 0 : c.position) + ";";
        out += std::to_string(c.width) + ";";
        out += std::string(c.hidden ? "True" : "False") + ";";
        out += std::to_string(c.style.alignment) + ";";
        out += std::to_string(c.type) + ";";
        // An unset format and an empty one both come out as a pair of quotes, so reading the text
        // back sets an empty format.
        out += "\"" + c.style.format.value_or("") + "\";";
        out += std::string(c.kind == cell_kind::check_box ? "y" : "") + ";";
        out += std::to_string(c.order) + ";";
        out += std::to_string(c.sort) + ";";
        out += "\n";
    }
    return out;
}

void grid_apply_layout(grid_model& grid, const std::string& text) {
    std::size_t pos = 1;
    bool at_end = false;
    while (!at_end) {
        std::string line = get_line(text, "\n", pos, at_end);
        if (line.empty()) continue;
        std::vector<std::string> f;
        split_simple(line, ";", 10, f, true, true, true);
        // Fields are read as f[1] to f[10]; eleven entries make the missing fields of a short line
        // empty strings instead of reads past the end.
        f.resize(11);
        std::string caption = strip_enclosing(f[1], '"');
        std::int32_t col = 0;
        // The search starts at 1, which leaves 0 free to mean that no column matched.
        for (std::int32_t c = 1; c <= grid.col_count() && !col; ++c)
            if (grid.column(c).caption == caption) col = c;
        if (!col || caption.empty() || grid.column(col).key.empty()) continue;
        col = grid.find_column(grid.column(col).key);
        step([&] {
            grid.edit_column(col).position =
                static_cast<std::int32_t>(std::lround(leading_number(f[2])));
        });
        step([&] {
            grid.edit_column(col).width = static_cast<twips>(std::lround(leading_number(f[3])));
        });
        step([&] {
            if (auto b = boolean(f[4])) grid.edit_column(col).hidden = *b;
        });
        step([&] {
            if (auto n = whole_number(f[5])) grid.edit_column(col).style.alignment = *n;
        });
        step([&] {
            if (auto n = whole_number(f[6])) grid.edit_column(col).type = *n;
        });
        step([&] { grid.edit_column(col).style.format = strip_enclosing(f[7], '"'); });
        // Anything but exactly y, an empty field included, makes this a text column.
        step([&] {
            grid.edit_column(col).kind = f[8] == "y" ? cell_kind::check_box : cell_kind::text;
        });
        // Without a sort order the line ends here, and the column keeps both its order and its
        // sort type.
        if (f[9].empty()) continue;
        step([&] {
            if (auto n = whole_number(f[9])) grid.edit_column(col).order = *n;
        });
        step([&] {
            if (auto n = whole_number(f[10])) grid.edit_column(col).sort = *n;
        });
    }
}

}  // namespace vyx
