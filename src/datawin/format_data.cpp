/*
 * Moves column settings between a result grid and a dialog grid that holds them as editable text.
 * setup_format_grid has to run first, because loading and applying address the dialog's cells by
 * the fmt_col numbers. Loading writes one row per column, and applying finds the column again
 * through the row's key, so rows may be dragged in between and their order becomes the display
 * order. The code and text helpers work in pairs, one per direction. The caption bar travels in a
 * caption_settings instead of a row.
 */
#include "datawin/format_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/grid_columns.h"
#include "platform/grid_value.h"

namespace vyx {

using namespace platform;

namespace {

// The index plus 1 is the alignment code, so the order of the names must not change.
const char* const align_names[] = {"Left", "Center", "Right"};
const char* const format_names[] = {"General",     "##0.00",     "#,###,###,##0.00",
                                    "Currency",    "Percent",    "Long Date",
                                    "Medium Date", "Short Date", "Checkbox"};
// Must equal the last entry of format_names: picking that entry is how a row asks for check boxes.
const std::string checkbox = "Checkbox";

// The stable sort keeps columns of equal position in column number order. Positions 3, 1, 2 for
// columns 1, 2, 3 give the list 2, 3, 1.
std::vector<std::int32_t> columns_by_position(const grid_model& data) {
    std::vector<std::int32_t> cols;
    for (std::int32_t c = 1; c <= data.col_count(); ++c) cols.push_back(c);
    std::stable_sort(cols.begin(), cols.end(), [&data](std::int32_t a, std::int32_t b) {
        return data.column(a).position < data.column(b).position;
    });
    return cols;
}

}  // namespace

std::string alignment_text(int code) {
    return code >= 1 && code <= 3 ? align_names[code - 1] : "";
}

// Also takes a code typed as a number: "Center" and "2" both give 2. Names must match in letter
// case; text that is neither becomes general.
int alignment_code(const std::string& text) {
    for (int i = 0; i < 3; ++i)
        if (text == align_names[i]) return i + 1;
    auto n = parse_number(text);
    return n ? static_cast<int>(std::lround(*n)) : align::general;
}

std::string sort_order_text(int order) {
    return order == sort_order::ascending ? "Asc" : order == sort_order::descending ? "Desc" : "";
}

int sort_order_code(const std::string& text) {
    if (text == "Asc") return sort_order::ascending;
    if (text == "Desc") return sort_order::descending;
    auto n = parse_number(text);
    return n && *n > 0 ? static_cast<int>(std::lround(*n)) : sort_order::none;
}

void setup_format_grid(grid_model& dlg) {
    dlg.remove_all_columns();
    grid_set_columns(dlg, "Column,Alignment,Format, Hidden, Width, Sort Order",
                     "2000,1000,1500,1000,1000,1000", false);
    dlg.edit_column(0).hidden = true;
    dlg.edit_column(fmt_col::column).read_only = true;
    grid_column& a = dlg.edit_column(fmt_col::alignment);
    a.has_dropdown = true;
    a.dropdown.assign(std::begin(align_names), std::end(align_names));
    grid_column& f = dlg.edit_column(fmt_col::format);
    f.has_dropdown = true;
    // Only the format list accepts typed text, since its entries are just common choices.
    f.dropdown_editable = true;
    f.dropdown.assign(std::begin(format_names), std::end(format_names));
    dlg.edit_column(fmt_col::hidden).kind = cell_kind::check_box;
    grid_column& s = dlg.edit_column(fmt_col::sort);
    s.has_dropdown = true;
    s.dropdown = {"", "Asc", "Desc"};
    dlg.edit_appearance().editable = true;
    dlg.edit_appearance().row_drag = true;
}

void load_format_rows(grid_model& dlg, const grid_model& data) {
    dlg.set_row_count(0);
    for (std::int32_t c : columns_by_position(data)) {
        const grid_column& col = data.column(c);
        std::int32_t row = dlg.add_row();
        // The key stays with the row when it is dragged, unlike the row number.
        dlg.set_row_key(row, col.key);
        dlg.set_cell(row, fmt_col::column, col.caption);
        dlg.set_cell(row, fmt_col::alignment, alignment_text(col.style.alignment));
        dlg.set_cell(row, fmt_col::format,
                     col.kind == cell_kind::check_box ? checkbox : col.style.format.value_or(""));
        dlg.set_cell(row, fmt_col::hidden, col.hidden ? "1" : "0");
        dlg.set_cell(row, fmt_col::width, std::to_string(col.width));
        dlg.set_cell(row, fmt_col::sort, sort_order_text(col.order));
    }
}

void apply_format_rows(const grid_model& dlg, grid_model& data) {
    bool any_sort = false;
    const std::int32_t rows = std::min(dlg.row_count(), data.col_count());
    for (std::int32_t i = 1; i <= rows; ++i) {
        // A row whose key no longer names a column of data is passed over.
        std::int32_t c = data.find_column(dlg.row_key(i));
        if (c == 0) continue;
        grid_column& col = data.edit_column(c);
        col.style.alignment = alignment_code(std::string(dlg.cell(i, fmt_col::alignment)));
        std::string format(dlg.cell(i, fmt_col::format));
        // The check box branch leaves style.format alone, so the column's earlier format stays
        // stored.
        if (format == checkbox) {
            col.kind = cell_kind::check_box;
        } else {
            col.kind = cell_kind::text;
            col.style.format = format;
        }
        col.hidden = is_checked_text(dlg.cell(i, fmt_col::hidden));
        // A width that is negative or not a number keeps the column's present width; 0 is
        // accepted.
        if (auto w = parse_number(dlg.cell(i, fmt_col::width)); w && *w >= 0)
            col.width = static_cast<twips>(std::lround(*w));
        col.position = i;
        col.order = sort_order_code(std::string(dlg.cell(i, fmt_col::sort)));
        any_sort = any_sort || col.order > 0;
    }
    // Runs once, after the loop, so that the sort sees the new order of all the columns together.
    if (any_sort) data.resort();
}

caption_settings read_caption(const grid_model& data) {
    caption_settings c;
    c.text = data.appearance().caption;
    // Without a caption style the font size and alignment stay 0.
    if (const grid_style* s = data.style(style_name::caption)) {
        c.font_size = s->font.size;
        c.back = s->back;
        c.fore = s->fore;
        c.alignment = s->alignment;
    }
    return c;
}

void apply_caption(grid_model& data, const caption_settings& c) {
    if (!c.text.empty()) {
        grid_style& s = data.edit_style(style_name::caption);
        s.font.size = c.font_size;
        s.fore = c.fore;
        s.back = c.back;
        if (c.alignment >= align::caption_left && c.alignment <= align::caption_right)
            s.alignment = c.alignment;
    }
    data.edit_appearance().caption = c.text;
}

std::string font_size_text(double size) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", size);
    std::string s = buf;
    // Only text with a decimal point is shortened, and the loop ends with the point: 8.25 goes
    // from "8.2500" to "8.25", and 10 from "10.0000" to "10", not "1".
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
        bool dot = s.back() == '.';
        s.pop_back();
        if (dot) break;
    }
    return s;
}

}  // namespace vyx
