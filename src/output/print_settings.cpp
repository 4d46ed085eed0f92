/*
 * Converts the print settings to and from short fixed-position strings in the settings store, and
 * works out which rows, columns and pages a printout has. Loading fills the shared print_settings
 * and saving writes it back, so the functions that build the strings must keep the field positions
 * that loading reads. The margin check, the page split and the page order work only on their
 * arguments. Pages are planned as column bands repeated for each slice of rows, while the page
 * order deals only in page numbers.
 */
#include "output/print_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "core/settings.h"
#include "core/state.h"

namespace vyx {
namespace {

const std::string section = "Print";

// The leading decimal value of a piece of the text; none gives 0.
std::int16_t number_at(const std::string& text, size_t pos, size_t len) {
    // substr throws when the position is past the end, so a stored text that is too short reads as
    // 0 instead.
    if (pos >= text.size()) return 0;
    const std::string part = text.substr(pos, len);
    return static_cast<std::int16_t>(std::atoi(part.c_str()));
}

bool flag_at(const std::string& text, size_t pos) {
    return pos < text.size() && text[pos] == 'Y';
}

// Fields are read back by position, so a short number needs its leading zeros: 900 becomes "0900".
std::string pad4(std::int16_t n) {
    std::string s = std::to_string(n);
    return s.size() >= 4 ? s : std::string(4 - s.size(), '0') + s;
}

// "0900YNN2" gives height 900, bold on, italic and underline off, and size_plus 2. The size comes
// last and takes the rest of the text, so it may have several digits.
void read_band(print_band& b, const std::string& text) {
    b.height = number_at(text, 0, 4);
    b.bold = flag_at(text, 4);
    b.italic = flag_at(text, 5);
    b.underline = flag_at(text, 6);
    b.size_plus = number_at(text, 7, std::string::npos);
    b.align = 5;
}

}  // namespace

void init_print_options() {
    print_settings_t& s = print_settings;
    // Four fields of four digits, in the order bottom, left, right, top; print_margins_text writes
    // the same order.
    const std::string m = Get_Setting(app_name, section, "Margins", "0900090009000900");
    s.margin_bottom = number_at(m, 0, 4);
    s.margin_left = number_at(m, 4, 4);
    s.margin_right = number_at(m, 8, 4);
    s.margin_top = number_at(m, 12, 4);
    read_band(s.header, Get_Setting(app_name, section, "Header", "0900YNN2"));
    read_band(s.footer, Get_Setting(app_name, section, "Footer", "0900YNN2"));
    s.footer.text = Get_Setting(app_name, section, "Foot", "");
    if (s.footer.text.empty()) s.footer.text = default_print_footer;
    const std::string misc = Get_Setting(app_name, section, "Misc", "1YY1");
    s.orientation = number_at(misc, 0, 1);
    s.misc_switch = flag_at(misc, 1);
    s.repeat_frozen = flag_at(misc, 2);
    s.max_hpages = number_at(misc, 3, std::string::npos);
    s.loaded = true;
}

std::string print_margins_text(const print_settings_t& s) {
    return pad4(s.margin_bottom) + pad4(s.margin_left) + pad4(s.margin_right) + pad4(s.margin_top);
}

std::string print_band_text(const print_band& b) {
    return pad4(b.height) + (b.bold ? "Y" : "N") + (b.italic ? "Y" : "N") +
           (b.underline ? "Y" : "N") + std::to_string(b.size_plus);
}

std::string print_misc_text(const print_settings_t& s) {
    // Orientation is read back as a single character, so it must stay one digit for the flags
    // after it to keep their places.
    return std::to_string(s.orientation) + (s.misc_switch ? "Y" : "N") +
           (s.repeat_frozen ? "Y" : "N") + std::to_string(s.max_hpages);
}

void save_print_options() {
    const print_settings_t& s = print_settings;
    Save_Setting(app_name, section, "Margins", print_margins_text(s));
    Save_Setting(app_name, section, "Header", print_band_text(s.header));
    Save_Setting(app_name, section, "Footer", print_band_text(s.footer));
    Save_Setting(app_name, section, "Foot", s.footer.text);
    Save_Setting(app_name, section, "Misc", print_misc_text(s));
}

// Only square brackets are replaced, so {page} and {pagecount} remain in the result.
std::string expand_print_footer(const std::string& text, const date_parts& when) {
    std::string out = text;
    for (;;) {
        const size_t open = out.find('[');
        if (open == std::string::npos) break;
        const size_t close = out.find(']', open);
        if (close == std::string::npos) break;
        out = out.substr(0, open) +
              format_date_parts(when, out.substr(open + 1, close - open - 1)) +
              out.substr(close + 1);
    }
    return out;
}

std::string check_print_margins(const print_settings_t& s, std::int32_t width,
                                std::int32_t height) {
    if (s.margin_left < 0 || s.margin_right < 0 || s.margin_top < 0 || s.margin_bottom < 0)
        return "Margins cannot be negative";
    // The band heights use up page height along with the margins. With all of them at 900, the
    // page must be wider than 1800 and higher than 3600 twips; exactly that size leaves nothing
    // and is refused.
    if (s.margin_left + s.margin_right >= width ||
        s.margin_top + s.margin_bottom + s.header.height + s.footer.height >= height)
        return "The margins leave no room to print on the page";
    return "";
}

std::vector<std::int32_t> printed_rows(const platform::grid_model& grid) {
    std::vector<std::int32_t> rows;
    for (std::int32_t r = 1; r <= grid.row_count(); ++r)
        if (!grid.row_hidden(r) && !grid.is_group_row(r)) rows.push_back(r);
    return rows;
}

// With page_width 100, a repeated frozen column of 20 and others of 50, 40 and 30, the bands are
// 20+50 and 20+40+30, because 70+40 would exceed 100. Five rows at two per page make three slices,
// hence six pages.
std::vector<print_page> plan_print_pages(const platform::grid_model& grid,
                                         std::int32_t rows_per_page, std::int32_t page_width,
                                         bool repeat_frozen,
                                         const std::vector<std::int32_t>& widths) {
    const std::vector<std::int32_t> rows = printed_rows(grid);
    const auto width_of = [&](std::int32_t c) {
        return static_cast<std::size_t>(c) < widths.size() ? widths[static_cast<std::size_t>(c)]
                                                           : grid.column(c).width;
    };
    std::vector<std::int32_t> frozen, rest;
    std::int32_t frozen_width = 0;
    for (std::int32_t c : grid.display_columns()) {
        if (repeat_frozen && grid.column(c).frozen) {
            frozen.push_back(c);
            frozen_width += width_of(c);
        } else {
            rest.push_back(c);
        }
    }
    // The column bands across a page.
    std::vector<std::vector<std::int32_t>> bands;
    std::vector<std::int32_t> band = frozen;
    std::int32_t used = frozen_width;
    bool has_own = false;
    for (std::int32_t c : rest) {
        const std::int32_t w = width_of(c);
        // Without has_own, a first column too wide for the page would push out a band holding only
        // the frozen columns, or nothing.
        if (has_own && used + w > page_width) {
            bands.push_back(band);
            band = frozen;
            used = frozen_width;
        }
        band.push_back(c);
        used += w;
        has_own = true;
    }
    if (!band.empty()) bands.push_back(band);
    std::vector<print_page> pages;
    // A count below 1 would keep the loop from advancing properly, so at least one row goes on
    // each page.
    const size_t per = static_cast<size_t>(std::max(1, rows_per_page));
    // A grid without printed rows still gets one pass, giving a page with no rows for each band.
    for (size_t first = 0; first < rows.size() || (first == 0 && rows.empty()); first += per) {
        std::vector<std::int32_t> slice(
            rows.begin() + static_cast<std::ptrdiff_t>(first),
            rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), first + per)));
        for (const auto& b : bands) pages.push_back({slice, b});
        if (rows.empty()) break;
    }
    return pages;
}

// Pages 2 to 3 in two copies give 1, 2, 1, 2 collated and 1, 1, 2, 2 otherwise. When from is 0, to
// is ignored.
std::vector<std::size_t> print_sequence(int from, int to, int copies, bool collate,
                                        std::size_t count) {
    std::vector<std::size_t> out;
    if (count == 0) return out;
    const std::size_t first = from > 0 ? static_cast<std::size_t>(from) : 1;
    const std::size_t last =
        from > 0 && to > 0 ? std::min(static_cast<std::size_t>(to), count) : count;
    if (first > last) return out;
    const int sets = std::max(copies, 1);
    if (collate) {
        for (int k = 0; k < sets; ++k)
            for (std::size_t n = first; n <= last; ++n) out.push_back(n - 1);
    } else {
        for (std::size_t n = first; n <= last; ++n)
            for (int k = 0; k < sets; ++k) out.push_back(n - 1);
    }
    return out;
}

}  // namespace vyx
