/*
 * Works on the in-memory workbook model: the cell grid of a sheet, its table of styles, the choice
 * and check of sheet names, escapes in texts and date serials. Rows are jagged, each as long as
 * its furthest created cell; at() grows them, while find() and the used_ methods only look. Cells
 * name their format by an index from style_id(), so index 0 must stay the default style.
 */
#include "platform/xlsx_book.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vyx::platform {

namespace {

std::string lower_ascii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Days from 1970-01-01 of a date in the proleptic Gregorian calendar.
long days_from_civil(int y, int m, int d) {
    // January and February count as months 10 and 11 of the year before, which puts a leap day at
    // the year's end. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, so
    // the result is 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

xlsx_cell& xlsx_sheet::at(std::int32_t row, std::int32_t col) {
    // Neither index may be negative. The reference holds only until the row or the sheet grows
    // again.
    if (rows.size() <= static_cast<size_t>(row)) rows.resize(static_cast<size_t>(row) + 1);
    auto& r = rows[static_cast<size_t>(row)];
    if (r.size() <= static_cast<size_t>(col)) r.resize(static_cast<size_t>(col) + 1);
    return r[static_cast<size_t>(col)];
}

const xlsx_cell* xlsx_sheet::find(std::int32_t row, std::int32_t col) const {
    if (row < 0 || col < 0 || rows.size() <= static_cast<size_t>(row)) return nullptr;
    const auto& r = rows[static_cast<size_t>(row)];
    return r.size() <= static_cast<size_t>(col) ? nullptr : &r[static_cast<size_t>(col)];
}

std::int32_t xlsx_sheet::used_rows() const {
    for (size_t r = rows.size(); r > 0; --r)
        for (const xlsx_cell& c : rows[r - 1])
            if (c.type != xlsx_type::blank || !c.link.empty()) return static_cast<std::int32_t>(r);
    return 0;
}

std::int32_t xlsx_sheet::used_cols() const {
    // n only grows, so a row is searched from its end just down to the widest column found so far.
    size_t n = 0;
    for (const auto& r : rows)
        for (size_t c = r.size(); c > n; --c)
            if (r[c - 1].type != xlsx_type::blank || !r[c - 1].link.empty()) {
                n = c;
                break;
            }
    return static_cast<std::int32_t>(n);
}

std::uint16_t xlsx_sheet::style_id(const xlsx_style& style) {
    auto it = std::find(styles.begin(), styles.end(), style);
    if (it != styles.end()) return static_cast<std::uint16_t>(it - styles.begin());
    styles.push_back(style);
    return static_cast<std::uint16_t>(styles.size() - 1);
}

void xlsx_sheet::clear() {
    rows.clear();
    // New cells carry style 0, so the default must be back at index 0.
    styles.assign(1, xlsx_style{});
    col_widths.clear();
    faults.clear();
}

int xlsx_book::find_sheet(const std::string& name) const {
    std::string wanted = lower_ascii(name);
    for (size_t i = 0; i < sheets.size(); ++i)
        if (lower_ascii(sheets[i].name) == wanted) return static_cast<int>(i);
    return -1;
}

std::string xlsx_book::new_sheet_name() const {
    // Starts past the sheet count: with Sheet1 and Sheet3 present it tries Sheet3, then returns
    // Sheet4.
    for (int n = static_cast<int>(sheets.size()) + 1;; ++n) {
        std::string name = "Sheet" + std::to_string(n);
        if (find_sheet(name) < 0) return name;
    }
}

long xlsx_escape_at(const std::string& text, std::size_t at) {
    if (at + 7 > text.size() || text.compare(at, 2, "_x") != 0 || text[at + 6] != '_') return -1;
    for (std::size_t k = at + 2; k < at + 6; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return -1;
    return std::strtol(text.substr(at + 2, 4).c_str(), nullptr, 16);
}

std::string check_sheet_name(const std::string& name) {
    if (name.empty()) return "A worksheet name cannot be empty";
    size_t chars = 0;
    // Bytes that continue a UTF-8 character are not counted.
    for (unsigned char c : name)
        if ((c & 0xC0) != 0x80) ++chars;
    if (chars > 31) return "A worksheet name has at most 31 characters: " + name;
    if (name.find_first_of("[]:*?/\\") != std::string::npos)
        return "A worksheet name cannot hold any of [ ] : * ? / \\: " + name;
    if (name.front() == '\'' || name.back() == '\'')
        return "A worksheet name cannot begin or end with an apostrophe: " + name;
    return "";
}

double xlsx_serial(int year, int month, int day, int hour, int minute, double second) {
    // 1900-03-01 at 12:00 gives 61.5.
    long days = days_from_civil(year, month, day) - days_from_civil(1899, 12, 30);
    return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

}  // namespace vyx::platform
