#pragma once
// A PDF file written page by page, for printouts of plain text: texts in
// Latin-1 set in the standard Helvetica faces (nothing embedded), rect
// clips and lines. Each page's content is compressed and written out as
// soon as the page ends, so a printout of any length holds one page in
// memory. Coordinates are twips from the page's top-left corner, y down.
//
// The caller measures with its own font; the widths it gives per face are
// written with the font so that viewers place each glyph where the caller
// measured it. Texts outside Latin-1 cannot be written here.
//
// One thread at a time.
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/output_guard.h"

namespace vyx {

// The faces: Helvetica, -Bold, -Oblique, -BoldOblique.
enum class pdf_face : std::uint8_t { regular, bold, italic, bold_italic };

// Advance widths of the Latin-1 codes, in thousandths of the font size.
using pdf_widths = std::array<std::uint16_t, 256>;

// The Latin-1 bytes of UTF-8 text made only of printable Latin-1
// characters (U+0020..U+007E, U+00A0..U+00FF); false for any other text,
// out then unspecified.
bool pdf_latin1(std::string_view utf8, std::string& out);

class pdf_pages {
  public:
    explicit pdf_pages(const std::array<pdf_widths, 4>& widths);
    ~pdf_pages();
    pdf_pages(const pdf_pages&) = delete;
    pdf_pages& operator=(const pdf_pages&) = delete;

    // Creates or replaces the file (a new file beside it takes its place at
    // finish, core/output_guard.h); "" or the reason it cannot be written.
    std::string open(const std::string& path);
    void begin_page(std::int32_t width, std::int32_t height);
    // One Latin-1 text with its baseline's left end at x, baseline.
    void text(pdf_face face, std::int32_t size, std::int32_t x, std::int32_t baseline,
              std::string_view latin1);
    // Latin-1 texts one under the other, row_h apart, the first baseline at
    // baseline, each cut where it passes x + w and all clipped to the band
    // x, top, w by rows * row_h.
    void column(pdf_face face, std::int32_t size, std::int32_t x, std::int32_t top, std::int32_t w,
                std::int32_t row_h, std::int32_t baseline, const std::vector<std::string>& latin1);
    void line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t width);
    void end_page();
    // Writes the page tree and the cross-reference table and closes the
    // file; "" or the reason it could not be written.
    std::string finish();
    // Drops an unfinished file: the old one stays as it was.
    void abandon();

    // The width of a Latin-1 text in twips at size.
    double width(pdf_face face, std::int32_t size, std::string_view latin1) const;

  private:
    void object_start(std::size_t id);
    void put(std::string_view s);
    // Integer operands and the operator after them.
    void op(std::initializer_list<std::int64_t> operands, std::string_view name);
    void str(std::string_view latin1, std::size_t keep);
    void font_tf(pdf_face face, std::int32_t size);

    std::array<pdf_widths, 4> widths_;
    std::string path_;
    output_file out_;
    std::FILE* file_ = nullptr;  // out_'s stream while open
    std::int64_t written_ = 0;
    int failed_ = 0;                     // the errno of the first failed write
    std::vector<std::int64_t> offsets_;  // by object number; 0 not yet written
    std::vector<std::size_t> page_ids_;
    std::int32_t page_w_ = 0, page_h_ = 0;
    std::string content_;
    std::string packed_;
    void* zip_ = nullptr;  // the deflate state, kept for every page
};

}  // namespace vyx
