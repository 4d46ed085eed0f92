#pragma once
// The settings of grid printing, kept for the whole process and stored in
// section "Print": margins, the header and footer bands, orientation and
// the repeated frozen columns; and the footer's date pictures.
//
// UI thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/date_format.h"
#include "platform/grid_model.h"

namespace vyx {

struct print_band {
    std::int16_t height = 0;
    bool bold = false, italic = false, underline = false;
    std::string text;
    std::int16_t size_plus = 0;
    std::int16_t align = 5;  // 4 left, 5 centre, 6 right
};

struct print_settings_t {
    std::int16_t margin_bottom = 0, margin_left = 0, margin_right = 0, margin_top = 0;  // twips
    print_band header, footer;
    bool misc_switch = false, repeat_frozen = false;
    std::int16_t max_hpages = 0;
    std::int16_t orientation = 1;  // 1 portrait, 2 landscape
    bool loaded = false;
};

inline print_settings_t print_settings;

inline const std::string default_print_footer =
    "Printed by VYX at [hh:nn] on [dd-mmm-yyyy]. Page {page} of {pagecount}";

// Reads the five keys of section "Print" (defaults where missing); both
// bands centred; an empty footer text becomes default_print_footer.
void init_print_options();
// Writes them back in their stored forms.
void save_print_options();
// The stored forms: "0900090009000900", "0900YNN2", "1YY1".
std::string print_margins_text(const print_settings_t& s);
std::string print_band_text(const print_band& b);
std::string print_misc_text(const print_settings_t& s);

// Each "[picture]" replaced by the date and time in that picture; a "["
// without a later "]" ends the expansion.
std::string expand_print_footer(const std::string& text, const date_parts& when);

// "" when the margins leave a printable area on a page of width by height
// twips, else the message.
std::string check_print_margins(const print_settings_t& s, std::int32_t width, std::int32_t height);

// One printed page: its data rows (grid row numbers) and its columns
// (frozen ones first when they repeat).
struct print_page {
    std::vector<std::int32_t> rows;
    std::vector<std::int32_t> cols;
};
// The grid's shown data rows, in order: hidden and group rows left out.
std::vector<std::int32_t> printed_rows(const platform::grid_model& grid);

// Splits the grid's printed rows and shown columns into pages of
// rows_per_page rows, across then down, each page at most page_width twips
// wide; with repeat_frozen the frozen columns start every page. A column
// wider than a page gets a page alone. A column is as wide as widths gives
// it (by column number), else as wide as the grid shows it.
std::vector<print_page> plan_print_pages(const platform::grid_model& grid,
                                         std::int32_t rows_per_page, std::int32_t page_width,
                                         bool repeat_frozen,
                                         const std::vector<std::int32_t>& widths = {});

// The pages (0-based) that go to the printer, in order: from..to of count
// pages (1-based; from 0 means every page, to 0 the last), copies times,
// collated (whole sets) or page by page.
std::vector<std::size_t> print_sequence(int from, int to, int copies, bool collate,
                                        std::size_t count);

}  // namespace vyx
