#pragma once
// Workbooks: our stand-in for spreadsheet automation. A workbook is read
// whole from an .xlsx file into this model (xlsx_read.h), changed in
// memory, and written whole back (xlsx_write.h). The model holds what the
// program's exports and loads use of a workbook: sheets in order with
// their cells (text, number, boolean), the cells' formats (number format,
// bold, fill colour, border, font, top alignment), hyperlinks, column
// widths and sheet protection. Anything else a file held (charts, formulas'
// expressions, comments) is not kept when the workbook is written again;
// a formula keeps its last value.
//
// Rows and columns are 0-based here; Excel's A1 is (0, 0).
// No shared state: one thread per workbook.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vyx::platform {

constexpr std::int32_t xlsx_max_rows = 1048576;
constexpr std::int32_t xlsx_max_cols = 16384;
// The longest text a cell takes.
constexpr std::size_t xlsx_max_text = 32767;

struct xlsx_style {
    std::string num_format;  // "" General
    bool bold = false;
    bool has_fill = false;
    std::uint32_t fill = 0;  // 0xRRGGBB
    bool border = false;     // a thin continuous border on every side
    std::string font_name;   // "" the workbook's default font
    double font_size = 0;    // 0 the default size
    bool valign_top = false;
    bool operator==(const xlsx_style&) const = default;
};

enum class xlsx_type : std::uint8_t { blank, text, number, boolean };

struct xlsx_cell {
    xlsx_type type = xlsx_type::blank;
    std::uint16_t style = 0;  // index into the sheet's styles; 0 the default
    double number = 0;        // number, date serial or boolean (0/1)
    std::string text;         // text, or the text a hyperlink shows
    std::string link;         // hyperlink target ("http://...", "file:///..."); "" none
};

struct xlsx_sheet {
    std::string name;
    std::vector<std::vector<xlsx_cell>> rows;  // rows[r][c]
    std::vector<xlsx_style> styles{xlsx_style{}};
    std::map<std::int32_t, double> col_widths;  // in characters
    bool is_protected = false;
    std::string password;  // for writing only (a file keeps a hash)
    // Cells whose value the file does not hold (a shared string it does
    // not list), by (row, col): why, naming the cell. Such a cell reads
    // as blank; it is not written.
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> faults;

    // The cell, created (with the rows and columns before it) when missing.
    xlsx_cell& at(std::int32_t row, std::int32_t col);
    // The cell, or nullptr.
    const xlsx_cell* find(std::int32_t row, std::int32_t col) const;
    // Number of rows up to the last that holds a non-blank cell (0: none).
    std::int32_t used_rows() const;
    // Number of columns up to the last that holds a non-blank cell.
    std::int32_t used_cols() const;
    // The style's index, added when new.
    std::uint16_t style_id(const xlsx_style& style);
    // Empties every cell, style and width (the name stays).
    void clear();
};

struct xlsx_book {
    std::vector<xlsx_sheet> sheets;
    int active = 0;  // the sheet shown when the file opens

    // Index of the sheet of that name (letter case ignored, as Excel
    // compares), or -1.
    int find_sheet(const std::string& name) const;
    // A name "Sheet" + n that no sheet has.
    std::string new_sheet_name() const;
};

// "" when the name can name a sheet, else why not: 1 to 31 characters, none
// of [ ] : * ? / \, not beginning or ending with an apostrophe.
std::string check_sheet_name(const std::string& name);

// A workbook's text keeps a character that XML cannot carry (a carriage
// return, other control characters) as "_xHHHH_", and an underscore that
// would begin such an escape as "_x005F_". The code of the escape at
// text[at], or -1 when none begins there.
long xlsx_escape_at(const std::string& text, std::size_t at);

// The date and time as Excel's serial number (days since 1899-12-30).
double xlsx_serial(int year, int month, int day, int hour, int minute, double second);

}  // namespace vyx::platform
