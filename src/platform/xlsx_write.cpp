#include "platform/xlsx_write.h"

#include <sys/resource.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "platform/system.h"

namespace vyx::platform {

namespace {

// The text cut to at most n characters (UTF-8).
std::string cut_chars(const std::string& text, size_t n) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == n)
            return text.substr(0, i);
    }
    return text;
}

// A cell text as the workbook keeps it: libxlsxwriter escapes the control
// characters but not a text that reads as an escape, whose underscore is
// escaped here so that the text reads back as it was.
std::string escape_underscores(const std::string& text) {
    if (text.find("_x") == std::string::npos) return text;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (xlsx_escape_at(text, i) >= 0)
            out += "_x005F_";
        else
            out += text[i];
    }
    return out;
}

// A link target as libxlsxwriter takes it; "" when it cannot carry it.
// Local files go as file:/// URLs (its "external:" form writes Windows
// paths).
std::string link_target(const std::string& link) {
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:", "file:///"})
        if (link.rfind(scheme, 0) == 0) return link;
    const std::string localhost = "file://localhost/";
    if (link.rfind(localhost, 0) == 0) return "file:///" + link.substr(localhost.size());
    return "";
}

class book_writer {
  public:
    explicit book_writer(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* format(const xlsx_style& s, bool link) {
        if (s == xlsx_style{} && !link) return nullptr;
        for (auto& [key, fmt] : formats_)
            if (key.first == s && key.second == link) return fmt;
        lxw_format* f = workbook_add_format(wb_);
        if (!s.num_format.empty()) format_set_num_format(f, s.num_format.c_str());
        if (s.bold) format_set_bold(f);
        if (s.has_fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, s.fill);
        }
        if (s.border) format_set_border(f, LXW_BORDER_THIN);
        if (!s.font_name.empty()) format_set_font_name(f, s.font_name.c_str());
        if (s.font_size > 0) format_set_font_size(f, s.font_size);
        if (s.valign_top) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (link) {
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
            format_set_font_color(f, LXW_COLOR_BLUE);
        }
        formats_.emplace_back(std::make_pair(s, link), f);
        return f;
    }

    lxw_error cell(lxw_worksheet* ws, const xlsx_sheet& sheet, int r, int c, const xlsx_cell& x) {
        const xlsx_style& style = sheet.styles[x.style < sheet.styles.size() ? x.style : 0];
        auto row = static_cast<lxw_row_t>(r);
        auto col = static_cast<lxw_col_t>(c);
        std::string text = escape_underscores(
            x.text.size() > xlsx_max_text ? cut_chars(x.text, xlsx_max_text) : x.text);
        if (!x.link.empty()) {
            std::string target = link_target(x.link);
            if (!target.empty() &&
                worksheet_write_url_opt(ws, row, col, target.c_str(), format(style, true),
                                        text.empty() ? nullptr : text.c_str(),
                                        nullptr) == LXW_NO_ERROR)
                return LXW_NO_ERROR;
            if (text.empty()) text = x.link;
            return worksheet_write_string(ws, row, col, text.c_str(), format(style, false));
        }
        lxw_format* f = format(style, false);
        switch (x.type) {
            case xlsx_type::text:
                if (text.empty()) return f ? worksheet_write_blank(ws, row, col, f) : LXW_NO_ERROR;
                return worksheet_write_string(ws, row, col, text.c_str(), f);
            case xlsx_type::number:
                return worksheet_write_number(ws, row, col, x.number, f);
            case xlsx_type::boolean:
                return worksheet_write_boolean(ws, row, col, x.number != 0 ? 1 : 0, f);
            case xlsx_type::blank:
                return f ? worksheet_write_blank(ws, row, col, f) : LXW_NO_ERROR;
        }
        return LXW_NO_ERROR;
    }

  private:
    lxw_workbook* wb_;
    std::vector<std::pair<std::pair<xlsx_style, bool>, lxw_format*>> formats_;
};

std::string write_sheets(lxw_workbook* wb, const xlsx_book& book) {
    book_writer w(wb);
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const xlsx_sheet& sheet = book.sheets[i];
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.c_str());
        if (!ws) return "Unable to add worksheet " + sheet.name;
        for (size_t r = 0; r < sheet.rows.size(); ++r)
            for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
                lxw_error e =
                    w.cell(ws, sheet, static_cast<int>(r), static_cast<int>(c), sheet.rows[r][c]);
                if (e != LXW_NO_ERROR)
                    return "Unable to write cell of worksheet " + sheet.name + ": " +
                           lxw_strerror(e);
            }
        for (const auto& [col, width] : sheet.col_widths)
            worksheet_set_column(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                                 width, nullptr);
        if (sheet.is_protected)
            worksheet_protect(ws, sheet.password.empty() ? nullptr : sheet.password.c_str(),
                              nullptr);
        if (static_cast<int>(i) == book.active) worksheet_activate(ws);
    }
    return "";
}

// True when the text of an XML part ends with the end tag of its first
// element (or that element closes itself), as a part written whole does.
bool whole_xml_part(const std::string& head, std::string tail) {
    std::size_t at = 0;
    // Past the declaration and any comment or instruction before the element.
    while ((at = head.find('<', at)) != std::string::npos &&
           (head.compare(at, 2, "<?") == 0 || head.compare(at, 2, "<!") == 0))
        ++at;
    if (at == std::string::npos) return false;
    const std::size_t end = head.find_first_of(" \t\r\n/>", at + 1);
    if (end == std::string::npos) return false;
    const std::string name = head.substr(at + 1, end - at - 1);
    while (!tail.empty() && std::isspace(static_cast<unsigned char>(tail.back()))) tail.pop_back();
    const std::string end_tag = "</" + name + ">";
    if (tail.size() >= end_tag.size() &&
        tail.compare(tail.size() - end_tag.size(), end_tag.size(), end_tag) == 0)
        return true;
    // <root .../> alone: the head holds it all.
    return head.find('<', end) == std::string::npos && tail.size() >= 2 &&
           tail.compare(tail.size() - 2, 2, "/>") == 0;
}

// libxlsxwriter writes each part of a book into a temporary file before it
// zips them and does not check those writes: a part that the file size
// limit or a full disk cut short went into the book as it stood, and the
// book was reported whole. Each XML part of the written book is read back:
// "" when all are whole, else why one is not; err gets EFBIG when the part
// reached the file size limit.
std::string cut_part_of(const std::string& book_file, const std::string& tmpdir, int& err) {
    int zip_err = 0;
    zip_t* z = zip_open(book_file.c_str(), ZIP_RDONLY, &zip_err);
    if (!z) return "it cannot be read back";
    std::unique_ptr<zip_t, decltype(&zip_discard)> book(z, &zip_discard);
    rlimit limit{};
    const bool limited = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    const zip_int64_t entries = zip_get_num_entries(z, 0);
    std::vector<char> chunk(1 << 16);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* entry = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        const std::string name = entry ? entry : "";
        const std::filesystem::path ext = std::filesystem::path(name).extension();
        if (ext != ".xml" && ext != ".rels") continue;
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f) return "part " + name + " cannot be read back";
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> part(f, &zip_fclose);
        std::string head, tail;
        zip_uint64_t size = 0;
        for (zip_int64_t got; (got = zip_fread(f, chunk.data(), chunk.size())) != 0;) {
            if (got < 0) return "part " + name + " cannot be read back";
            size += static_cast<zip_uint64_t>(got);
            if (head.size() < 512) head.append(chunk.data(), static_cast<std::size_t>(got));
            tail.append(chunk.data(), static_cast<std::size_t>(got));
            if (tail.size() > 512) tail.erase(0, tail.size() - 512);
        }
        if (whole_xml_part(head, tail)) continue;
        if (limited && size >= limit.rlim_cur) {
            err = EFBIG;
            return errno_text(EFBIG);
        }
        return "part " + name + " of the workbook came out cut short: the temporary folder " +
               tmpdir + " did not take all of it (a full disk?)";
    }
    return "";
}

}  // namespace

std::string write_xlsx(const xlsx_book& book, const std::string& path) {
    int err = 0;
    return write_xlsx(book, path, err);
}

std::string write_xlsx(const xlsx_book& book, const std::string& path, int& os_error) {
    os_error = 0;
    if (book.sheets.empty()) return "A workbook needs at least one worksheet";
    const std::string tmp = part_file_beside(path, ".part");
    std::string tmpdir = private_temp_dir();
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(tmp.c_str(), &options);
    if (!wb) {
        part_file_done(tmp);
        return "Unable to create workbook " + path;
    }
    std::string err = write_sheets(wb, book);
    errno = 0;
    lxw_error closed = workbook_close(wb);
    // The zip's own writes are checked: the system's error of the one that
    // failed is the cause.
    const int close_errno = errno;
    if (err.empty() && closed != LXW_NO_ERROR) {
        // The system's own cause, not the library's guess ("Usually a
        // permissions error"): the limit, a full disk, a folder that takes
        // no new file.
        for (const int cause : {EFBIG, ENOSPC, EDQUOT, EIO, EACCES, EPERM, EROFS, ENOENT, ENOTDIR})
            if (close_errno == cause) os_error = close_errno;
        err = "Unable to write workbook " + path + ": " +
              (os_error ? errno_text(os_error) : std::string(lxw_strerror(closed)));
    }
    if (err.empty()) {
        if (std::string cut = cut_part_of(tmp, tmpdir, os_error); !cut.empty())
            err = "Unable to write workbook " + path + ": " + cut;
    }
    if (err.empty()) {
        if (const int put = put_part_in_place(tmp, path); put != 0) {
            os_error = put;
            err = "Unable to write workbook " + path + ": " + errno_text(put);
        }
        return err;
    }
    std::remove(tmp.c_str());
    part_file_done(tmp);
    return err;
}

}  // namespace vyx::platform
