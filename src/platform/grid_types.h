#pragma once
// Value types of the grid control: colours, fonts, styles, column settings
// and the codes that saved layouts store. The numeric codes are part of the
// layout files users keep, so they never change.
//
// No Qt here: the grid's data model is display-free.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyx::platform {

// Measures on grids are twips (1440 per inch), as stored in settings and
// layouts; the view converts them to pixels.
using twips = std::int32_t;

// Colours a window names by role; the view resolves them from the palette.
enum class system_colour : std::uint8_t {
    window,  // window background
    window_text,
    button_face,
    button_text,
    highlight,
    highlight_text,
    app_workspace,
    active_border,
};

// A colour: unset (inherit), a plain RGB colour or a system colour.
struct grid_colour {
    enum class kind : std::uint8_t { unset, rgb, system };
    kind k = kind::unset;
    std::uint32_t value = 0;  // 0xRRGGBB, or the system_colour

    static grid_colour rgb(int r, int g, int b) {
        return {kind::rgb, (static_cast<std::uint32_t>(r & 255) << 16) |
                               (static_cast<std::uint32_t>(g & 255) << 8) |
                               static_cast<std::uint32_t>(b & 255)};
    }
    static grid_colour sys(system_colour c) {
        return {kind::system, static_cast<std::uint32_t>(c)};
    }
    bool is_set() const { return k != kind::unset; }
    int red() const { return static_cast<int>((value >> 16) & 255); }
    int green() const { return static_cast<int>((value >> 8) & 255); }
    int blue() const { return static_cast<int>(value & 255); }
    bool operator==(const grid_colour&) const = default;
};

inline const grid_colour colour_white = grid_colour::rgb(255, 255, 255);
inline const grid_colour colour_black = grid_colour::rgb(0, 0, 0);
inline const grid_colour colour_blue = grid_colour::rgb(0, 0, 255);
inline const grid_colour colour_yellow = grid_colour::rgb(255, 255, 0);

// Text alignment codes (stored in layouts). Columns use 1 to 3; the
// caption bar uses 4 to 6.
namespace align {
constexpr int general = 0;
constexpr int left = 1;
constexpr int centre = 2;
constexpr int right = 3;
constexpr int caption_left = 4;
constexpr int caption_centre = 5;
constexpr int caption_right = 6;
}  // namespace align

// A column's value type (stored in layouts; 14 marks a numeric column).
namespace value_type {
constexpr int general = 0;
constexpr int integer = 3;
constexpr int floating = 5;
constexpr int date = 7;
constexpr int text = 8;
constexpr int boolean = 11;
constexpr int decimal = 14;
}  // namespace value_type

// How a column's values compare when rows are sorted (stored in layouts).
// by_type uses the column's custom compare when it has one, else its value
// type (numbers for decimal, dates for date, text otherwise).
namespace sort_type {
constexpr int none = 0;
constexpr int by_type = 1;
constexpr int numeric = 2;
constexpr int text = 3;
constexpr int text_case = 4;
constexpr int date = 5;
}  // namespace sort_type

// Sort order of a column (stored in layouts).
namespace sort_order {
constexpr int none = 0;
constexpr int ascending = 1;
constexpr int descending = 2;
}  // namespace sort_order

// What a column's cells show and how they are edited.
enum class cell_kind : std::uint8_t {
    text = 0,
    check_box = 2,  // values "0" and "1" (also "True"/"False")
    button = 3,     // text with a small button that raises the cell-button event
};

// Group calculations (the numbers are the grid's calculation codes).
enum class calc_type : std::uint8_t {
    count = 1,
    max = 2,
    min = 3,
    sum = 4,
    average = 5,
    list = 6,
};

// The word that names a calculation in group texts ("Sum of Amount: ...").
const char* calc_word(calc_type t);

// Where a group header or footer takes its text from.
enum class text_source : std::uint8_t { standard, formula };

enum class row_type : std::uint8_t { data, group_header, group_footer };

// A font; empty name and size 0 inherit.
struct grid_font {
    std::string name;
    double size = 0;
    std::optional<bool> bold, italic, strikethrough;
    bool operator==(const grid_font&) const = default;
};

// A named style, a column's own style, or a merged effective style. Every
// property may be left unset, so styles layer: cell, row, column, "Normal".
struct grid_style {
    grid_colour back, fore;
    grid_font font;
    int alignment = align::general;
    std::optional<std::string> format;  // "##0.00", "Short Date", "" (none)
    std::string picture;                // icon key shown before the text
    bool operator==(const grid_style&) const = default;

    // Copies every property that other sets over this one.
    void merge_from(const grid_style& other);
};

// Standard style names.
namespace style_name {
inline const std::string normal = "Normal";
inline const std::string filtered_row = "FilteredRow";
inline const std::string current_cell = "CurrentCell";
inline const std::string selection = "Selection";
inline const std::string inactive_selection = "InactiveSelection";
inline const std::string caption = "Caption";
inline const std::string heading = "Heading";
inline const std::string group_by_box = "GroupByBox";
inline const std::string frozen = "Frozen";
inline const std::string group_header = "GroupHeader";
inline const std::string group_footer = "GroupFooter";
}  // namespace style_name

// A rectangle of cells: rows and columns 1-based, inclusive.
struct grid_range {
    std::int32_t first_row = 0, last_row = 0;
    std::int32_t first_col = 0, last_col = 0;
    bool operator==(const grid_range&) const = default;
};

// One column definition. Columns are numbered from 1 in the grid's column
// collection; column 0 is the row-header column (row numbers).
struct grid_column {
    std::string key;
    std::string caption;
    std::string tag;
    twips width = 1200;
    std::int32_t position = 0;  // display position, 1-based among data columns
    bool hidden = false;
    bool read_only = false;
    bool frozen = false;
    bool word_wrap = false;
    int type = value_type::general;
    int sort = sort_type::text;
    int order = sort_order::none;
    cell_kind kind = cell_kind::text;
    grid_style style;
    // Drop-down list editor (has_dropdown, or a list that is not empty);
    // editable lets the user type any text besides choosing from the list.
    bool has_dropdown = false;
    std::vector<std::string> dropdown;
    bool dropdown_editable = false;
};

}  // namespace vyx::platform
