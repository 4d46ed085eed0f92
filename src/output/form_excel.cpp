// The workbook form: the rows go into a worksheet of an .xlsx workbook,
// read first when the file exists, with the start cell, sheet and file mode
// of the options; numbers, dates and times as typed cells, web addresses
// and values kept in files as hyperlinks; the heading row highlighted,
// number formats per column, the data font, column widths, optional sheet
// protection; then the workbook is saved.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/errors.h"
#include "core/file_names.h"
#include "core/host.h"
#include "core/options.h"
#include "core/output_guard.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "output/export_file.h"
#include "output/export_files.h"
#include "output/export_forms.h"
#include "output/markup_text.h"
#include "platform/xlsx_read.h"
#include "platform/xlsx_write.h"

namespace vyx {

namespace {

using platform::xlsx_cell;
using platform::xlsx_sheet;
using platform::xlsx_style;
using platform::xlsx_type;

// Fill colour 36 of the spreadsheet's standard palette (light yellow).
constexpr std::uint32_t heading_fill = 0xFFFF99;

// Failures of a sheet name or start cell, which the driver's report names.
[[noreturn]] void range_error(const std::string& reason) {
    throw std::runtime_error("Application-defined or object-defined error: " + reason);
}

// y-m-d, h:m:s[.f] or both, as written by the fetch layer's standard text.
bool parse_date_time(const std::string& s, char cls, double& serial) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, n = 0;
    double sec = 0;
    const char* p = s.c_str();
    if (cls == 'D' || cls == 'S') {
        if (std::sscanf(p, "%4d-%2d-%2d%n", &y, &mo, &d, &n) != 3 || mo < 1 || mo > 12 || d < 1 ||
            d > 31)
            return false;
        p += n;
        if (*p == ' ' || *p == 'T') ++p;
    }
    if (*p && cls != 'D') {
        if (std::sscanf(p, "%2d:%2d:%lf%n", &h, &mi, &sec, &n) != 3 || h > 23 || mi > 59 ||
            sec >= 61)
            return false;
        p += n;
    }
    if (*p) return false;
    // A workbook counts days from 1900: an earlier date stays text. A day
    // number reads back to the second: a time with a fraction of a second
    // stays text, so that it keeps every digit (and 23:59:59.999999 of the
    // last day does not read back as a year 10000).
    if ((cls == 'D' || cls == 'S') && y < 1900) return false;
    if (sec != std::floor(sec)) return false;
    serial = cls == 'T' ? (h * 3600.0 + mi * 60.0 + sec) / 86400.0
                        : platform::xlsx_serial(y, mo, d, h, mi, sec);
    return true;
}

// The significant digits of a plain number text (sign, digits, point).
std::size_t significant_digits(const std::string& s) {
    std::string digits;
    for (char c : s)
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == 'e' || c == 'E')
            return 0;
    std::size_t point = s.find('.');
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    std::size_t last =
        point == std::string::npos ? digits.size() - 1 : digits.find_last_not_of('0');
    return last - first + 1;
}

// A number cell where a double holds the value; a NUMERIC value with more
// than 15 significant digits stays text, so the sheet keeps every digit.
// The workbook writer keeps 16 significant digits of a number: a double
// that needs 17 to read back the same (1.7976931348623157E+308) stays
// text too.
bool parse_number(std::string s, bool decimal_comma, double& v) {
    if (decimal_comma) s = replace_all(s, ",", ".");
    if (!is_numeric_text(s) || significant_digits(trim_blanks(s)) > 15) return false;
    v = std::strtod(trim_blanks(s).c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    char written[40];
    std::snprintf(written, sizeof written, "%.16G", v);
    return std::strtod(written, nullptr) == v;
}

// The workbook's number format of an export column's class.
std::string column_format(const export_job& job, char cls) {
    const std::string& date_format = job.date_format;
    std::string time = replace_all(job.time_format, "nn", "mm");
    switch (cls) {
        case 'C':
            return "@";
        case 'D':
            return date_format;
        case 'S':
            return date_format + " " + time;
        case 'T':
            return time;
        default:
            return "";
    }
}

class excel_form : public export_form {
  public:
    bool own_file() const override { return true; }

    void open(export_job& job) override {
        const export_options& o = *job.opts;
        choose_file(job);
        // The book is saved beside its file and renamed over it: a link's
        // target is replaced, and a device or fifo, which a book cannot be
        // written to as it is made, is refused.
        const output_place place = place_output({"export file", path_});
        if (!place.error.empty()) throw export_write_error(place.error);
        if (place.in_place)
            throw export_write_error("Export file " + path_ +
                                     " cannot be written: a workbook needs a file, not a "
                                     "device or fifo");
        save_to_ = place.file;
        std::error_code ec;
        if (!o.new_workbook && std::filesystem::exists(path_, ec)) {
            std::string err;
            if (!platform::read_xlsx(path_, book_, err)) throw std::runtime_error(err);
        }
        choose_sheet(job);
        xlsx_sheet& ws = book_.sheets[static_cast<size_t>(sheet_)];
        if (o.start_given && o.startrow >= 1) offset_ = o.startrow - 1;
        if (o.start_given && o.startcol >= 1) col_ = o.startcol - 1;
        if (offset_ >= platform::xlsx_max_rows || col_ >= platform::xlsx_max_cols ||
            col_ + static_cast<std::int32_t>(job.cols.size()) > platform::xlsx_max_cols)
            range_error("start cell row " + std::to_string(offset_ + 1) + ", column " +
                        std::to_string(col_ + 1) + " is outside the worksheet");
        first_row_ = offset_;
        job.sheet_shown = ws.name;
        ready_ = true;
        if (debug_on)
            write_debug("Start row,col=" + std::to_string(offset_) + "," +
                        std::to_string(col_ + 1));
    }

    void text_line(export_job& job, const std::string& line) override {
        (void)job;
        set_text(next_row(), col_, trim_blanks(line));
    }

    void headings(export_job& job) override {
        if (!job.opts->header) return;
        heading_row_ = next_row();
        for (size_t j = 0; j < job.headings.size(); ++j)
            set_text(heading_row_, col_ + static_cast<std::int32_t>(j),
                     trim_blanks(job.headings[j]));
    }

    void row(export_job& job, std::vector<export_cell>& cells) override {
        std::int32_t r = next_row();
        for (size_t j = 0; j < cells.size(); ++j) {
            std::string& v = cells[j].text;
            if (job.rtrim) rtrim_in_place(v);
            if (v.empty()) continue;
            xlsx_cell& c = sheet().at(r, col_ + static_cast<std::int32_t>(j));
            char cls = job.classes[j];
            double number = 0;
            if (cells[j].null) {
                c.type = xlsx_type::text;
                c.text = v;
            } else if (v.compare(0, 7, "http://") == 0) {
                c.type = xlsx_type::text;
                c.text = v;
                c.link = v;
            } else if (is_file_marker(v)) {
                std::string path = file_marker_path(v);
                c.type = xlsx_type::text;
                c.text = get_file_name(path);
                c.link = file_url(path);
            } else if ((cls == 'N' && parse_number(v, job.decimal_comma, number)) ||
                       ((cls == 'D' || cls == 'T' || cls == 'S') &&
                        parse_date_time(v, cls, number))) {
                c.type = xlsx_type::number;
                c.number = number;
            } else {
                c.type = xlsx_type::text;
                c.text = std::move(v);
            }
        }
    }

    void finish(export_job& job, bool normal) override {
        (void)normal;
        if (!ready_ || job.discard) return;
        if (job.success || abort_flag) {
            format_block(job);
            if (!job.opts->xlpwd.empty()) {
                sheet().is_protected = true;
                sheet().password = job.opts->xlpwd;
            }
        }
        book_.active = sheet_;
        int os_error = 0;
        std::string err = platform::write_xlsx(book_, save_to_, os_error);
        if (os_error != 0) throw_write_error(path_, os_error);
        if (!err.empty()) throw export_write_error(err);
        job.workbook = path_;
    }

  private:
    xlsx_sheet& sheet() { return book_.sheets[static_cast<size_t>(sheet_)]; }

    std::int32_t next_row() {
        if (offset_ >= platform::xlsx_max_rows)
            range_error("the worksheet has no row " + std::to_string(offset_ + 1));
        return offset_++;
    }

    void set_text(std::int32_t r, std::int32_t c, const std::string& text) {
        if (text.empty()) return;
        xlsx_cell& cell = sheet().at(r, c);
        cell.type = xlsx_type::text;
        cell.text = text;
    }

    // A workbook is written as .xlsx: another spreadsheet ending is replaced.
    void choose_file(export_job& job) {
        path_ = job.file;
        std::string ext = to_lower(get_file_ext(get_file_name(path_)));
        if (ext == "xls" || ext == "xml") {
            path_ = strip_file_ext(path_) + ".xlsx";
            std::string note = "Workbooks are written as .xlsx: " + path_;
            current_host().set_status(note);
            write_debug("export_excel", note);
            job.file = path_;
        }
    }

    void choose_sheet(export_job& job) {
        const export_options& o = *job.opts;
        const std::string& name = job.sheet;
        if (!name.empty()) {
            std::string bad = platform::check_sheet_name(name);
            if (!bad.empty()) range_error(bad);
        }
        int existing = name.empty() ? -1 : book_.find_sheet(name);
        int after = -1;
        std::string wanted = name;
        if (existing >= 0) {
            if (o.filemode_new) {
                after = existing;
                wanted.clear();
                for (int n = 1; n <= 10000 && wanted.empty(); ++n) {
                    std::string candidate = name + "_" + zero_pad(n, 4);
                    if (book_.find_sheet(candidate) < 0)
                        wanted = candidate;
                    else
                        after = book_.find_sheet(candidate);
                }
                if (wanted.empty() || !platform::check_sheet_name(wanted).empty())
                    range_error("no free worksheet name after " + name);
            } else if (o.filemode_append) {
                sheet_ = existing;
                offset_ = sheet().used_rows();
                return;
            } else if (o.filemode_replace) {
                sheet_ = existing;
                sheet().clear();
                return;
            } else {
                std::string msg =
                    "Excel Worksheet " + name + " already exists. Specify APPEND or REPLACE";
                show_error(msg);
                throw export_write_error(msg);
            }
        }
        xlsx_sheet added;
        added.name = wanted.empty() ? book_.new_sheet_name() : wanted;
        auto at = after >= 0 ? book_.sheets.begin() + after + 1 : book_.sheets.end();
        sheet_ = static_cast<int>(at - book_.sheets.begin());
        book_.sheets.insert(at, std::move(added));
    }

    // The heading row, the number formats, the data font and alignment,
    // and the column widths of the block written.
    void format_block(const export_job& job) {
        xlsx_sheet& ws = sheet();
        auto n = static_cast<std::int32_t>(job.cols.size());
        for (std::int32_t r = first_row_; r < offset_; ++r)
            for (std::int32_t j = 0; j < n; ++j) {
                xlsx_cell& c = ws.at(r, col_ + j);
                xlsx_style s = ws.styles[c.style];
                s.num_format = column_format(job, job.classes[static_cast<size_t>(j)]);
                if (r == heading_row_) {
                    s.has_fill = true;
                    s.fill = heading_fill;
                    s.border = true;
                    s.bold = true;
                }
                s.font_name = job.font_name;
                s.font_size = job.font_size;
                s.valign_top = true;
                c.style = ws.style_id(s);
            }
        for (std::int32_t j = 0; j < n; ++j) {
            size_t widest = 0;
            for (std::int32_t r = first_row_; r < offset_; ++r) {
                const xlsx_cell* c = ws.find(r, col_ + j);
                if (!c) continue;
                size_t len = c->type == xlsx_type::number ? 12 : char_count(c->text);
                widest = std::max(widest, len);
            }
            ws.col_widths[col_ + j] = std::min(255.0, std::max(8.43, widest * 1.1 + 2));
        }
    }

    platform::xlsx_book book_;
    std::string path_;
    std::string save_to_;  // the file replaced: path_, or its link's target
    int sheet_ = -1;
    std::int32_t offset_ = 0, col_ = 0, first_row_ = 0, heading_row_ = -1;
    bool ready_ = false;
};

}  // namespace

std::unique_ptr<export_form> make_excel_form() {
    return std::make_unique<excel_form>();
}

}  // namespace vyx
