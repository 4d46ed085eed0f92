/*
 * Writes a PDF file page by page, with text in four standard fonts and ruled lines. Calls go in
 * order: open writes the header, resources and fonts; begin_page, the drawing calls and end_page
 * repeat for each page; finish adds the page tree, catalog and cross-reference table and commits
 * the file. Drawing only appends operators to content_, which end_page compresses and writes.
 * Objects go through object_start and put, which record the byte offsets the final table needs.
 * abandon drops an unfinished file.
 */
#include "output/pdf_pages.h"

#include <zlib.h>

#include <cerrno>
#include <charconv>

#include "core/output_guard.h"
#include "platform/system.h"

namespace vyx {
namespace {

// Object numbers: the catalog, the page tree, the shared resources, the
// four fonts; the pages and their contents follow.
constexpr std::size_t catalog_id = 1, tree_id = 2, resources_id = 3, first_font_id = 4,
                      first_page_id = 8;
// Indexed by the pdf_face value, as are widths_ and the font names /F0 to /F3, so the order must
// match everywhere.
constexpr const char* face_names[4] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                                       "Helvetica-BoldOblique"};

// Points, written with two decimals.
std::string points(std::int32_t twips) {
    // A twip is a twentieth of a point: 11906 twips give "595.30".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", twips / 20.0);
    return buf;
}

z_stream* zip(void* p) {
    return static_cast<z_stream*>(p);
}

}  // namespace

// Converts to one byte per character, the form the drawing calls expect. False means the text
// holds a control character or one beyond U+00FF, or is malformed; out then holds only the part
// before it.
bool pdf_latin1(std::string_view utf8, std::string& out) {
    out.clear();
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // C2 A0..BF and C3 80..BF are U+00A0..U+00FF.
        if ((c != 0xc2 && c != 0xc3) || i + 1 >= utf8.size()) return false;
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if ((next & 0xc0) != 0x80 || (c == 0xc2 && next < 0xa0)) return false;
        // The lead byte's low two bits become the top bits: C3 A9 gives C0 | 29 = E9.
        out.push_back(static_cast<char>(((c & 0x03) << 6) | (next & 0x3f)));
        ++i;
    }
    return true;
}

pdf_pages::pdf_pages(const std::array<pdf_widths, 4>& widths) : widths_(widths) {}

pdf_pages::~pdf_pages() {
    abandon();
}

void pdf_pages::put(std::string_view s) {
    // After the first failure nothing more is written, and that first error code is kept for
    // finish to report.
    if (failed_) return;
    if (std::fwrite(s.data(), 1, s.size(), file_) != s.size() && failed_ == 0)
        failed_ = errno ? errno : EIO;
    // Counts the position in the file, which object_start takes as an object's offset.
    written_ += static_cast<std::int64_t>(s.size());
}

void pdf_pages::object_start(std::size_t id) {
    // Objects may be written in any order; the list grows to fit the highest number.
    if (offsets_.size() <= id) offsets_.resize(id + 1, 0);
    offsets_[id] = written_;
    put(std::to_string(id) + " 0 obj\n");
}

// Operands come first in PDF, each followed by a space. The name brings its own separator, as in
// "Tm ".
void pdf_pages::op(std::initializer_list<std::int64_t> operands, std::string_view name) {
    char buf[24];
    for (std::int64_t v : operands) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        content_.append(buf, r.ptr);
        content_ += ' ';
    }
    content_ += name;
}

// A string operand: the first keep bytes, the delimiters escaped.
void pdf_pages::str(std::string_view latin1, std::size_t keep) {
    // keep must not exceed the length of latin1.
    content_ += '(';
    for (std::size_t i = 0; i < keep; ++i) {
        const char c = latin1[i];
        if (c == '(' || c == ')' || c == '\\') content_ += '\\';
        content_ += c;
    }
    content_ += ')';
}

void pdf_pages::font_tf(pdf_face face, std::int32_t size) {
    content_ += "/F";
    content_ += static_cast<char>('0' + static_cast<int>(face));
    content_ += ' ';
    op({size}, "Tf ");
}

std::string pdf_pages::open(const std::string& path) {
    // Drops any printout still in progress, so one object can write several files in turn.
    abandon();
    path_ = path;
    // Written beside the file and put in its place when whole: a printout
    // cut short leaves an older file as it was.
    int err = 0;
    if (std::string why = out_.open({"PDF file", path}, err); !why.empty()) {
        path_.clear();
        return err == 0 ? why
                        : "Unable to create file " + path + "\r\n" + platform::errno_text(err);
    }
    file_ = out_.stream();
    auto* z = new z_stream{};
    if (deflateInit(z, Z_BEST_SPEED) != Z_OK) {
        // zip_ is not set yet, so abandon would not free this stream.
        delete z;
        abandon();
        return "Unable to create file " + path + "\r\n" + platform::errno_text(ENOMEM);
    }
    zip_ = z;
    written_ = 0;
    failed_ = 0;
    // Reserves entries for the fixed objects; pages add theirs later.
    offsets_.assign(first_page_id, 0);
    page_ids_.clear();
    // The four high bytes in the second line mark the file as binary for programs that guess from
    // its start.
    put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    object_start(resources_id);
    put("<< /Font <<");
    for (int f = 0; f < 4; ++f)
        put(" /F" + std::to_string(f) + ' ' + std::to_string(first_font_id + f) + " 0 R");
    put(" >> >>\nendobj\n");
    for (int f = 0; f < 4; ++f) {
        object_start(first_font_id + f);
        std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /" +
                           std::string(face_names[f]) +
                           " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [";
        // One width for each code from FirstChar to LastChar, 224 in all, with a new line every
        // 16.
        for (int c = 32; c < 256; ++c)
            font += (c % 16 ? " " : "\n") + std::to_string(widths_[f][c]);
        put(font + "] >>\nendobj\n");
    }
    return "";
}

// Starts the page with a matrix that scales twips to points and turns y to run downwards. On a
// page 16838 twips high, y = 0 lands at 841.90 points and y = 1440 at 769.90.
void pdf_pages::begin_page(std::int32_t width, std::int32_t height) {
    page_w_ = width;
    page_h_ = height;
    content_.clear();
    // Twips from the top-left corner.
    content_ += "0.05 0 0 -0.05 0 " + points(height) + " cm\n";
}

// Widths are in thousandths of the font size, and the result has the unit of size: widths adding
// up to 556 at size 200 give 111.2.
double pdf_pages::width(pdf_face face, std::int32_t size, std::string_view latin1) const {
    const pdf_widths& w = widths_[static_cast<int>(face)];
    double sum = 0;
    for (char c : latin1) sum += w[static_cast<unsigned char>(c)];
    return sum * size / 1000;
}

// The text matrix flips y back, so that glyphs stand upright on a page
// whose y runs down.
void pdf_pages::text(pdf_face face, std::int32_t size, std::int32_t x, std::int32_t baseline,
                     std::string_view latin1) {
    content_ += "BT ";
    font_tf(face, size);
    op({1, 0, 0, -1, x, baseline}, "Tm ");
    str(latin1, latin1.size());
    content_ += " Tj ET\n";
}

// Each text moves to the next line and shows itself (the ' operator), the
// line matrix starting a row above the first baseline.
void pdf_pages::column(pdf_face face, std::int32_t size, std::int32_t x, std::int32_t top,
                       std::int32_t w, std::int32_t row_h, std::int32_t baseline,
                       const std::vector<std::string>& latin1) {
    const pdf_widths& widths = widths_[static_cast<int>(face)];
    // The column's width turned into glyph units, so the loop below can add plain widths: 1000
    // twips at size 200 allow 5000. A size of zero or less shows no text.
    const double limit = size > 0 ? w * 1000.0 / size : 0;
    content_ += "q ";
    // Clips to the whole block of rows; the q and Q around it undo the clip afterwards.
    op({x, top, w, static_cast<std::int64_t>(latin1.size()) * row_h}, "re W n BT ");
    font_tf(face, size);
    op({row_h}, "TL ");
    // The first text moves down a row before it shows. With row_h 240 and baseline 1000 the matrix
    // starts at 760, so the texts land on 1000, 1240 and so on.
    op({1, 0, 0, -1, x, baseline - row_h}, "Tm\n");
    for (const std::string& t : latin1) {
        std::size_t keep = 0;
        // Keeps each character that begins inside the column, so the last may cross the edge,
        // where the clip cuts it.
        for (double pen = 0; keep < t.size() && pen < limit; ++keep)
            pen += widths[static_cast<unsigned char>(t[keep])];
        // An empty text must still move down one line, or the later ones would rise a row.
        if (keep == 0) {
            content_ += "T*\n";
            continue;
        }
        str(t, keep);
        content_ += "'\n";
    }
    content_ += "ET Q\n";
}

void pdf_pages::line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::int32_t width) {
    op({width}, "w ");
    op({x1, y1}, "m ");
    op({x2, y2}, "l S\n");
}

void pdf_pages::end_page() {
    z_stream* z = zip(zip_);
    // One compressor serves all pages; the reset starts a separate stream for each.
    deflateReset(z);
    // deflateBound gives the worst-case size, so a single deflate call can finish the page.
    packed_.resize(deflateBound(z, static_cast<uLong>(content_.size())));
    z->next_in = reinterpret_cast<Bytef*>(content_.data());
    z->avail_in = static_cast<uInt>(content_.size());
    z->next_out = reinterpret_cast<Bytef*>(packed_.data());
    z->avail_out = static_cast<uInt>(packed_.size());
    if (deflate(z, Z_FINISH) != Z_STREAM_END) failed_ = true;
    const std::size_t packed = packed_.size() - z->avail_out;

    // Each page takes two numbers, the page and then its contents: the first is 8 and 9, the third
    // 12 and 13.
    const std::size_t id = first_page_id + 2 * page_ids_.size();
    page_ids_.push_back(id);
    object_start(id + 1);
    put("<< /Length " + std::to_string(packed) + " /Filter /FlateDecode >>\nstream\n");
    put(std::string_view(packed_.data(), packed));
    put("\nendstream\nendobj\n");
    object_start(id);
    put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + points(page_w_) + ' ' + points(page_h_) +
        "] /Resources 3 0 R /Contents " + std::to_string(id + 1) + " 0 R >>\nendobj\n");
}

std::string pdf_pages::finish() {
    if (!file_) return "Cannot write to file " + path_;
    // The tree has to wait until now, when all page numbers are known; the pages already refer to
    // it by its fixed number.
    object_start(tree_id);
    std::string kids = "<< /Type /Pages /Kids [";
    for (std::size_t id : page_ids_) kids += std::to_string(id) + " 0 R ";
    put(kids + "] /Count " + std::to_string(page_ids_.size()) + " >>\nendobj\n");
    object_start(catalog_id);
    put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    // The trailer must give the place where the table starts, so it is taken before the table is
    // written.
    const std::int64_t xref = written_;
    std::string table = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    for (std::size_t id = 1; id < offsets_.size(); ++id) {
        char entry[24];
        // Readers seek within the table, so each entry must be exactly 20 bytes, including the
        // space before the line feed.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                      static_cast<long long>(offsets_[id]));
        table += entry;
    }
    put(table + "trailer\n<< /Size " + std::to_string(offsets_.size()) +
        " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    file_ = nullptr;
    // Commits only when no write or compression failed, so a damaged file does not replace an
    // older one.
    const int err = failed_ != 0 ? failed_ : out_.commit();
    if (err != 0) {
        // Built before abandon, which clears path_.
        const std::string msg = write_failure({"PDF file", path_}, err);
        abandon();
        return msg;
    }
    deflateEnd(zip(zip_));
    delete zip(zip_);
    zip_ = nullptr;
    path_.clear();
    return "";
}

// Also runs from open and the destructor, when there may be no compressor; zip_ is cleared so that
// it is released only once.
void pdf_pages::abandon() {
    if (zip_) {
        deflateEnd(zip(zip_));
        delete zip(zip_);
        zip_ = nullptr;
    }
    file_ = nullptr;
    out_.discard();
    path_.clear();
}

}  // namespace vyx
