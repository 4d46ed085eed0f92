// Fitting column widths and row heights to the texts they show.
#include <algorithm>
#include <cmath>

#include "platform/grid_group_row.h"
#include "platform/grid_model.h"

namespace vyx::platform {
namespace {

// Without a view: an average character of the default font is about seven
// pixels (105 twips) wide and a line 15 pixels (225 twips) high.
class estimate_measurer : public grid_measurer {
  public:
    // Counts characters rather than bytes by skipping UTF-8 continuation bytes, so a two-byte
    // letter counts once. Size 8 is scale 1: ten characters at size 12 give 10 * 105 * 1.5 = 1575
    // twips.
    twips text_width(std::string_view text, const grid_style& style) const override {
        std::size_t chars = 0;
        for (char c : text)
            if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++chars;
        double scale = style.font.size > 0 ? style.font.size / 8.0 : 1.0;
        return static_cast<twips>(std::lround(static_cast<double>(chars) * 105 * scale));
    }
    twips line_height(const grid_style& style) const override {
        double scale = style.font.size > 0 ? style.font.size / 8.0 : 1.0;
        return static_cast<twips>(std::lround(225 * scale));
    }
};

// Stands in wherever the model has no measurer set.
const estimate_measurer estimate;

// Padding around a cell's text, in twips.
constexpr twips cell_padding_x = 120;
// Applied above and below the lines, whereas cell_padding_x is the total for both sides.
constexpr twips cell_padding_y = 45;

// An empty text counts as one line, and a line break at the end adds an empty last line.
std::size_t count_lines(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

// Sets each column's width from its caption and its first rows. A last_col that is negative or too
// large means up to the last column.
void grid_model::autosize_columns(double factor, std::int32_t first_col, std::int32_t last_col) {
    const grid_measurer& m = measurer_ ? *measurer_ : estimate;
    if (last_col < 0 || last_col > col_count()) last_col = col_count();
    // Without rows the headings still decide: an empty grid shows them whole.
    if (col_count() == 0) return;
    grid_style heading = effective_style(0, 0);
    if (const grid_style* h = style(style_name::heading)) heading.merge_from(*h);
    // Only the first fit_sample_rows rows are measured, which bounds the work on a large grid; a
    // longer text further down may be cut.
    std::int32_t rows = std::min(row_count(), fit_sample_rows);
    // Without a format anywhere a cell shows its value as it is.
    bool named_formats = false, pictures = false;
    for (const auto& named : styles_) {
        named_formats = named_formats || named.second.format.has_value();
        pictures = pictures || !named.second.picture.empty();
    }
    for (std::int32_t col = std::max(1, first_col); col <= last_col; ++col) {
        grid_column& c = columns_[static_cast<std::size_t>(col)];
        // One style, the column's, measures all the texts of the column; a font set on a single
        // cell is not looked at.
        grid_style base = effective_style(0, col);
        twips widest = m.text_width(c.caption, heading);
        // The widest line of a cell that holds several, after the cell's
        // picture: a short name beside its picture is not cut.
        const bool col_pictures = pictures || !c.style.picture.empty();
        const auto fit = [&](std::int32_t row, std::string_view v) {
            const twips before =
                col_pictures && !effective_style(row, col).picture.empty() ? m.picture_width() : 0;
            std::size_t start = 0;
            // The "<=" lets an empty text through once; after the last line start becomes size + 1
            // and ends the loop.
            while (start <= v.size()) {
                std::size_t end = v.find('\n', start);
                if (end == std::string_view::npos) end = v.size();
                widest =
                    std::max(widest, before + m.text_width(v.substr(start, end - start), base));
                start = end + 1;
            }
        };
        // Stored texts can be measured directly when no format could change them. Otherwise each
        // row's display text has to be made, leaving out group rows.
        if (c.kind == cell_kind::check_box || (!named_formats && !c.style.format)) {
            for_each_cell(col, fit, 1, rows);
        } else {
            for (std::int32_t row = 1; row <= rows; ++row)
                if (!is_group_row(row)) fit(row, display_text(row, col));
        }
        // The factor scales the padding as well: a widest text of 1050 with factor 1.1 gives (1050
        // + 120) * 1.1 = 1287. The maximum is applied last and so wins over a larger minimum.
        auto width = static_cast<twips>(std::lround((widest + cell_padding_x) * factor));
        if (look_.min_col_width > 0) width = std::max(width, look_.min_col_width);
        if (look_.max_col_width > 0) width = std::min(width, look_.max_col_width);
        c.width = width;
    }
    touch_appearance();
}

// Gives each row the height of its tallest cell among the displayed columns. Wrapping depends on
// the column widths, so autosize_columns belongs before this call when both are wanted.
void grid_model::fit_row_heights(std::int32_t first_row, std::int32_t last_row) {
    const grid_measurer& m = measurer_ ? *measurer_ : estimate;
    first_row = std::max(1, first_row);
    last_row = std::min(last_row, row_count());
    if (first_row > last_row) return;
    twips line = m.line_height(effective_style(0, 0));
    auto cols = display_columns();
    for (std::int32_t row = first_row; row <= last_row; ++row) {
        std::int32_t id = id_of(row);
        // A negative id has no stored row behind it, and so no cells to measure and nowhere to
        // keep a height.
        if (id < 0) continue;
        std::size_t lines = 1;
        for (std::int32_t col : cols) {
            const grid_column& c = columns_[static_cast<std::size_t>(col)];
            std::string_view v =
                cells_[static_cast<std::size_t>(col - 1)].get(static_cast<std::size_t>(id));
            std::size_t n = count_lines(v);
            // A column no wider than its padding leaves no room for text; the test keeps the
            // divisor below above zero.
            if ((c.word_wrap || look_.word_wrap) && c.width > cell_padding_x) {
                // Rounds up the text's width over the room inside the cell: 2200 twips in a column
                // of 1170 give (2200 + 1050 - 1) / 1050 = 3 lines. This is an estimate, as it
                // knows nothing of breaks between words.
                twips w = m.text_width(v, effective_style(row, col));
                n = std::max(n, static_cast<std::size_t>((w + c.width - cell_padding_x - 1) /
                                                         (c.width - cell_padding_x)));
            }
            lines = std::max(lines, n);
        }
        // Three lines of 225 twips give 675 + 90 = 765.
        twips h = static_cast<twips>(lines) * line + cell_padding_y * 2;
        if (look_.min_row_height > 0) h = std::max(h, look_.min_row_height);
        if (look_.max_row_height > 0) h = std::min(h, look_.max_row_height);
        // The heights are allocated only when first needed, and are kept by row id rather than by
        // place on screen.
        if (heights_.empty()) heights_.resize(static_cast<std::size_t>(stored_rows_), 0);
        // Heights are held in 16 bits; without the clamp a very tall row would wrap round to a
        // small one.
        heights_[static_cast<std::size_t>(id)] =
            static_cast<std::uint16_t>(std::clamp(h, 0, 65535));
    }
    touch_rows(first_row, last_row);
}

}  // namespace vyx::platform
