/*
 * Loads an .xlsx file, a zip archive of XML members, into an xlsx_book with libzip and expat.
 * read_xlsx takes the sheet list from the workbook member, then the shared strings and styles, and
 * only then the worksheets, because cells refer to strings and styles by index. parse_member
 * streams each member in pieces through a sax_reader, whose handlers build the result. Limits on
 * size, depth, list lengths and cells held bound the memory a file can claim. A handler that meets
 * bad input calls fail(), and the reason travels back through the error string.
 */
#include "platform/xlsx_read.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/xml_tree.h"

namespace vyx::platform {

namespace {

using attr_list = const XML_Char**;

// The value of attribute key (local name, any prefix), or nullptr.
const char* attr(attr_list attrs, std::string_view key) {
    // Expat passes names and values in turn, ended by a null, hence the step of 2. Dropping the
    // prefix lets "id" match "r:id"; the first match wins.
    for (int i = 0; attrs && attrs[i]; i += 2) {
        std::string_view name = attrs[i];
        size_t colon = name.rfind(':');
        if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
        if (name == key) return attrs[i + 1];
    }
    return nullptr;
}

std::string attr_or(attr_list attrs, std::string_view key, const std::string& fallback = "") {
    const char* v = attr(attrs, key);
    return v ? v : fallback;
}

// A streaming reader: start, end and text events with local element names.
// A document is fed in pieces; elements nested deeper than xml_max_depth
// stop it, and so does a handler that calls fail().
class sax_reader {
  public:
    // Any handler may be left unset. The views and attributes they get point into the parser's
    // memory and last only for the call. One run of text can arrive as several on_text calls, so a
    // handler has to append, not assign.
    std::function<void(std::string_view, attr_list)> on_start;
    std::function<void(std::string_view)> on_end;
    std::function<void(std::string_view)> on_text;

    sax_reader() : p_(XML_ParserCreate("UTF-8"), &XML_ParserFree) {
        // The parser keeps this pointer for its callbacks, so a reader must stay at the address
        // where it was made.
        XML_SetUserData(p_.get(), this);
        XML_SetElementHandler(p_.get(), &sax_reader::start, &sax_reader::end);
        XML_SetCharacterDataHandler(p_.get(), &sax_reader::chars);
    }

    // The next piece of the document; last: nothing follows it.
    bool feed(const char* data, std::size_t size, bool last, std::string& error) {
        // After a stop each further piece gets the same reason, without touching the parser again.
        if (!stopped_.empty()) {
            error = stopped_;
            return false;
        }
        if (XML_Parse(p_.get(), data, static_cast<int>(size), last ? 1 : 0) == XML_STATUS_OK)
            return true;
        // When a handler stopped the parse, expat itself reports only that it was aborted, so the
        // handler's own reason goes first.
        error = !stopped_.empty()
                    ? stopped_
                    : std::string(XML_ErrorString(XML_GetErrorCode(p_.get()))) + " at line " +
                          std::to_string(XML_GetCurrentLineNumber(p_.get()));
        return false;
    }
    bool parse(const std::string& text, std::string& error) {
        return feed(text.data(), text.size(), true, error);
    }
    // Ends the parse with why as its error.
    void fail(const std::string& why) {
        // The first reason is kept. Expat may still deliver a few callbacks after XML_StopParser,
        // which is why start, end and chars check stopped_ before they do anything.
        if (!stopped_.empty()) return;
        stopped_ = why;
        XML_StopParser(p_.get(), XML_FALSE);
    }

  private:
    static std::string_view local(const XML_Char* name) {
        std::string_view n = name;
        size_t colon = n.rfind(':');
        return colon == std::string_view::npos ? n : n.substr(colon + 1);
    }
    static void start(void* self, const XML_Char* name, attr_list attrs) {
        auto* r = static_cast<sax_reader*>(self);
        if (!r->stopped_.empty()) return;
        // Raised here and lowered in end(), so it is the number of elements now open, the root
        // included.
        if (++r->depth_ > xml_max_depth) {
            r->fail("elements nested deeper than " + std::to_string(xml_max_depth) +
                    " levels at line " + std::to_string(XML_GetCurrentLineNumber(r->p_.get())));
            return;
        }
        if (r->on_start) r->on_start(local(name), attrs);
    }
    static void end(void* self, const XML_Char* name) {
        auto* r = static_cast<sax_reader*>(self);
        if (!r->stopped_.empty()) return;
        --r->depth_;
        if (r->on_end) r->on_end(local(name));
    }
    static void chars(void* self, const XML_Char* s, int len) {
        auto* r = static_cast<sax_reader*>(self);
        if (r->stopped_.empty() && r->on_text)
            r->on_text(std::string_view(s, static_cast<size_t>(len)));
    }

    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> p_;
    std::size_t depth_ = 0;
    std::string stopped_;
};

struct zip_closer {
    // The archive is only read, so it is closed without writing anything back.
    void operator()(zip_t* z) const { zip_discard(z); }
};

// The largest member read: a worksheet of a full-size sheet stays well
// below it; beyond it lies a damaged or hostile archive.
constexpr zip_uint64_t max_member_bytes = zip_uint64_t{1} << 30;

// The longest text one cell or shared string may gather (a cell holds at
// most xlsx_max_text characters of up to 4 bytes each), and the most
// shared strings, styles or hyperlinks a workbook may list.
constexpr std::size_t max_text_bytes = 4 * xlsx_max_text;
constexpr std::size_t max_list_items = std::size_t{1} << 20;

// missing is kept apart from failed because callers differ: a workbook may lack styles or shared
// strings, but not its workbook member or a listed worksheet.
enum class member_read { ok, missing, failed };

// Streams a member of the archive through the reader, in pieces, as far as
// the data goes; failed, with the reason in error, when the member is
// damaged, not well-formed, or larger than max_member_bytes by what its
// directory entry says or by what it turns out to hold.
member_read parse_member(zip_t* z, const std::string& name, sax_reader& reader,
                         std::string& error) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name.c_str(), 0, &st) != 0) return member_read::missing;
    const std::string lead = "Unable to read " + name + " from the workbook: ";
    const std::string too_large =
        lead + "it is larger than " + std::to_string(max_member_bytes >> 20) + " MB";
    // The directory entry may lack a size or state a wrong one, so this is an early way out and
    // the count in the loop below is the real limit.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > max_member_bytes) {
        error = too_large;
        return member_read::failed;
    }
    zip_file_t* f = zip_fopen(z, name.c_str(), 0);
    if (!f) return member_read::missing;
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(f, &zip_fclose);
    std::vector<char> chunk(65536);
    zip_uint64_t total = 0;
    for (;;) {
        // A result of 0 marks the end of the member and is still fed, as an empty last piece: only
        // then does expat report elements left open or a document with no element at all. A
        // negative result must be dealt with before the cast to an unsigned count.
        const zip_int64_t got = zip_fread(f, chunk.data(), chunk.size());
        if (got < 0) {
            error = lead + zip_file_strerror(f);
            return member_read::failed;
        }
        total += static_cast<zip_uint64_t>(got);
        if (total > max_member_bytes) {
            error = too_large;
            return member_read::failed;
        }
        if (!reader.feed(chunk.data(), static_cast<std::size_t>(got), got == 0, error)) {
            error = name + ": " + error;
            return member_read::failed;
        }
        if (got == 0) return member_read::ok;
    }
}

// Number formats Excel knows by their number alone.
std::string builtin_format(int id) {
    static const std::map<int, std::string> formats = {
        {1, "0"},         {2, "0.00"},        {3, "#,##0"},
        {4, "#,##0.00"},  {9, "0%"},          {10, "0.00%"},
        {11, "0.00E+00"}, {12, "# ?/?"},      {13, "# ?\?/?\?"},
        {14, "m/d/yyyy"}, {15, "d-mmm-yy"},   {16, "d-mmm"},
        {17, "mmm-yy"},   {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"},
        {20, "h:mm"},     {21, "h:mm:ss"},    {22, "m/d/yyyy h:mm"},
        {45, "mm:ss"},    {46, "[h]:mm:ss"},  {47, "mm:ss.0"},
        {48, "##0.0E+0"}, {49, "@"},
    };
    auto it = formats.find(id);
    return it == formats.end() ? "" : it->second;
}

struct font_rec {
    bool bold = false;
    double size = 0;
    std::string name;
};

// cellXfs of styles.xml as model styles (without the workbook's default
// font, which the model leaves empty).
std::vector<xlsx_style> read_styles(zip_t* z, std::string& error) {
    std::map<int, std::string> num_formats;
    std::vector<font_rec> fonts;
    std::vector<std::pair<bool, std::uint32_t>> fills;
    std::vector<bool> borders;
    std::vector<xlsx_style> xfs;
    // The indexes of an xf as written. They are resolved after the whole member is parsed, when
    // the lists they point into are complete.
    struct raw_xf {
        int num = 0, font = 0, fill = 0, border = 0;
        bool top = false;
    };
    std::vector<raw_xf> raw;
    std::string section;
    sax_reader r;
    r.on_start = [&](std::string_view n, attr_list a) {
        // One limit covers all five lists together, so no mix of them can grow past it by more
        // than an entry.
        if (raw.size() + fonts.size() + fills.size() + borders.size() + num_formats.size() >
            max_list_items) {
            r.fail("the workbook lists too many formats");
            return;
        }
        // The names font, fill, border and xf also occur in other parts of the styles member.
        // Entries count only inside their own section, since one picked up elsewhere would shift
        // the indexes after it. cellStyleXfs is tracked for that reason, though its xf elements
        // are not used.
        if (n == "numFmts" || n == "fonts" || n == "fills" || n == "borders" || n == "cellXfs" ||
            n == "cellStyleXfs")
            section = n;
        else if (n == "numFmt")
            num_formats[std::atoi(attr_or(a, "numFmtId", "0").c_str())] = attr_or(a, "formatCode");
        else if (section == "fonts" && n == "font")
            fonts.emplace_back();
        else if (section == "fonts" && n == "b" && !fonts.empty())
            fonts.back().bold = attr_or(a, "val", "1") != "0";
        else if (section == "fonts" && n == "sz" && !fonts.empty())
            fonts.back().size = std::atof(attr_or(a, "val", "0").c_str());
        else if (section == "fonts" && n == "name" && !fonts.empty())
            fonts.back().name = attr_or(a, "val");
        else if (section == "fills" && n == "fill")
            fills.emplace_back(false, 0);
        else if (section == "fills" && n == "fgColor" && !fills.empty() && attr(a, "rgb")) {
            // Keeps the last six digits, dropping a leading alpha pair: "FF00CC66" becomes
            // 0x00CC66. A colour given without rgb, such as a theme colour, leaves the fill unset.
            std::string rgb = attr_or(a, "rgb");
            fills.back() = {
                true, static_cast<std::uint32_t>(std::strtoul(
                          rgb.substr(rgb.size() > 6 ? rgb.size() - 6 : 0).c_str(), nullptr, 16))};
        } else if (section == "borders" && n == "border")
            borders.push_back(false);
        else if (section == "borders" && !borders.empty() && attr(a, "style") &&
                 (n == "left" || n == "right" || n == "top" || n == "bottom"))
            borders.back() = true;
        else if (section == "cellXfs" && n == "xf")
            raw.push_back({std::atoi(attr_or(a, "numFmtId", "0").c_str()),
                           std::atoi(attr_or(a, "fontId", "0").c_str()),
                           std::atoi(attr_or(a, "fillId", "0").c_str()),
                           std::atoi(attr_or(a, "borderId", "0").c_str()), false});
        else if (section == "cellXfs" && n == "alignment" && !raw.empty())
            raw.back().top = attr_or(a, "vertical") == "top";
    };
    r.on_end = [&](std::string_view n) {
        if (n == section) section.clear();
    };
    // A workbook without this member is accepted and gives an empty list, with which style_of
    // returns the default style for every cell.
    if (parse_member(z, "xl/styles.xml", r, error) == member_read::failed) return {};
    // Font 0 is the workbook's default, and only differences from it are stored: if its size is
    // 11, a format of size 11 keeps font_size 0 and one of size 14 stores 14.
    font_rec def = fonts.empty() ? font_rec{} : fonts[0];
    for (const raw_xf& x : raw) {
        xlsx_style s;
        auto nf = num_formats.find(x.num);
        // A format the workbook defines wins over the built-in one of the same number.
        s.num_format = nf != num_formats.end() ? nf->second : builtin_format(x.num);
        // An index outside its list is ignored here and for fills and borders, leaving the model's
        // default for that part.
        if (x.font >= 0 && static_cast<size_t>(x.font) < fonts.size()) {
            const font_rec& f = fonts[static_cast<size_t>(x.font)];
            s.bold = f.bold;
            if (f.name != def.name) s.font_name = f.name;
            if (f.size != def.size) s.font_size = f.size;
        }
        if (x.fill >= 0 && static_cast<size_t>(x.fill) < fills.size()) {
            s.has_fill = fills[static_cast<size_t>(x.fill)].first;
            s.fill = fills[static_cast<size_t>(x.fill)].second;
        }
        if (x.border >= 0 && static_cast<size_t>(x.border) < borders.size())
            s.border = borders[static_cast<size_t>(x.border)];
        s.valign_top = x.top;
        xfs.push_back(s);
    }
    return xfs;
}

// A cell text as it was written, its escapes (xlsx_escape_at) read.
std::string decode_xstring(const std::string& text) {
    if (text.find("_x") == std::string::npos) return text;
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // Reading resumes after each escape, so its result is never read again: "_x005F_x000D_"
        // gives an underscore followed by the plain text "x000D_", not a carriage return.
        long cp = xlsx_escape_at(text, i);
        if (cp < 0) {
            out += text[i++];
            continue;
        }
        i += 7;
        // A character beyond the first 65536 is written as two halves.
        if (cp >= 0xD800 && cp < 0xDC00) {
            const long low = xlsx_escape_at(text, i);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 7;
            }
        }
        append_utf8(out, static_cast<char32_t>(cp));
    }
    return out;
}

std::vector<std::string> read_shared_strings(zip_t* z, std::string& error) {
    // Cells refer to a text by its position here, so each si element adds one entry, even when it
    // stays empty. The t elements of a text's formatted runs are joined, and phonetic hints (rPh)
    // are left out.
    std::vector<std::string> strings;
    bool in_t = false, in_phonetic = false;
    sax_reader r;
    r.on_start = [&](std::string_view n, attr_list) {
        if (n == "si" && strings.size() >= max_list_items)
            r.fail("the workbook lists too many texts");
        if (n == "si") strings.emplace_back();
        if (n == "rPh") in_phonetic = true;
        if (n == "t") in_t = !in_phonetic;
    };
    r.on_end = [&](std::string_view n) {
        if (n == "t") in_t = false;
        if (n == "rPh") in_phonetic = false;
    };
    r.on_text = [&](std::string_view s) {
        if (!in_t || strings.empty()) return;
        if (strings.back().size() + s.size() > max_text_bytes)
            r.fail("a text of the workbook is longer than a cell holds");
        else
            strings.back() += s;
    };
    if (parse_member(z, "xl/sharedStrings.xml", r, error) == member_read::failed) return {};
    // Done once the texts are whole, since an escape may be split between two text events.
    for (std::string& t : strings) t = decode_xstring(t);
    return strings;
}

// Relationship ids of a .rels member and their targets.
std::map<std::string, std::string> read_rels(zip_t* z, const std::string& name) {
    // An error here is not passed on: a member that is missing or breaks off gives the
    // relationships read so far. For an id without a target, read_sheet uses the link's location
    // or drops the link, and read_xlsx fails to find the sheet.
    std::map<std::string, std::string> rels;
    std::string error;
    sax_reader r;
    r.on_start = [&](std::string_view n, attr_list a) {
        if (n != "Relationship") return;
        if (rels.size() >= max_list_items) r.fail("too many relationships");
        rels[attr_or(a, "Id")] = attr_or(a, "Target");
    };
    parse_member(z, name, r, error);
    return rels;
}

// The most cells a worksheet read may hold. The model keeps each row's
// cells up to its last one, so a few cells far to the right in many rows
// cost as much as full rows: beyond a floor, the cells held may be at most
// cells_per_written_cell times the cells the sheet writes, and never more
// than max_read_cells; past that the sheet is refused.
constexpr std::size_t max_read_cells = std::size_t{1} << 24;
constexpr std::size_t free_read_cells = std::size_t{1} << 20;
// A sheet that has written 1000 cells may hold 1048576 + 64000 = 1112576. The budget reaches
// max_read_cells at 245760 written cells and stays there.
constexpr std::size_t cells_per_written_cell = 64;

// A row number as written ("r" of a row, 1-based) to the 0-based row;
// xlsx_max_rows (a row whose cells are left out) when it is not one.
std::int32_t row_index(const char* text) {
    char* end = nullptr;
    long long n = std::strtoll(text, &end, 10);
    // A number too big for long long comes back from strtoll as its largest value, so the range
    // check turns it down too.
    if (end == text || n < 1 || n > xlsx_max_rows) return xlsx_max_rows;
    return static_cast<std::int32_t>(n - 1);
}

// Collects one worksheet from the parser's events. start() places a cell and clears its buffers,
// text() fills them, and end() stores the cell once its type and whole value are known. Hyperlinks
// wait in links until read_sheet has the relationships that give their targets. The reader, sheet,
// strings and styles are held by reference and must outlive it.
struct sheet_reader {
    sheet_reader(sax_reader& rd, xlsx_sheet& s, const std::vector<std::string>& strs,
                 const std::vector<xlsx_style>& sty)
        : reader(rd), sheet(s), strings(strs), styles(sty) {}
    sax_reader& reader;
    xlsx_sheet& sheet;
    const std::vector<std::string>& strings;
    const std::vector<xlsx_style>& styles;
    // From an index into the workbook's styles to the index in this sheet's own table, so that the
    // linear search in style_id() runs once per format, not once per cell.
    std::map<int, std::uint16_t> style_ids;
    std::int32_t row = -1, col = -1;
    std::string type, value, inline_text;
    int cell_style = 0;
    bool in_v = false, in_t = false, in_cell = false;
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> links;
    // cells_held counts the cells in the row vectors, with the blank ones created to reach a
    // column; cells_written counts the calls of cell_at.
    std::size_t cells_held = 0, cells_written = 0;
    bool too_many_cells = false;

    // The cell at row, col, created when missing; nullptr when making it
    // would take the sheet past its budget of cells.
    xlsx_cell* cell_at(std::int32_t r, std::int32_t c) {
        ++cells_written;
        const auto row_no = static_cast<std::size_t>(r);
        const std::size_t have = row_no < sheet.rows.size() ? sheet.rows[row_no].size() : 0;
        const std::size_t want = static_cast<std::size_t>(c) + 1;
        // Only the growth of the row is charged: with 3 cells held, a cell at column 9 adds 7, and
        // a cell already there adds none.
        const std::size_t adds = want > have ? want - have : 0;
        const std::size_t budget =
            std::min(max_read_cells, free_read_cells + cells_per_written_cell * cells_written);
        if (cells_held + adds > budget) {
            // Parsing goes on after this; read_sheet looks at the flag at the end and refuses the
            // sheet.
            too_many_cells = true;
            return nullptr;
        }
        cells_held += adds;
        return &sheet.at(r, c);
    }

    std::uint16_t style_of(int xf) {
        // Index 0 is taken as the default style without a look at the list, and so is an index out
        // of range.
        if (xf <= 0 || static_cast<size_t>(xf) >= styles.size()) return 0;
        auto it = style_ids.find(xf);
        if (it != style_ids.end()) return it->second;
        return style_ids[xf] = sheet.style_id(styles[static_cast<size_t>(xf)]);
    }

    void start(std::string_view n, attr_list a) {
        if (n == "row") {
            const char* r = attr(a, "r");
            // A row without a number follows the one before. The cap keeps the count from running
            // on, and end() leaves out cells at that row.
            row = r ? row_index(r) : std::min(row + 1, xlsx_max_rows);
            col = -1;
        } else if (n == "c") {
            // A cell without a reference goes to the column after the last one. With a reference,
            // its row replaces the one the row element gave, and later cells without a reference
            // follow on from there.
            std::int32_t rr = row, cc = std::min(col + 1, xlsx_max_cols);
            if (const char* ref = attr(a, "r"); ref && !parse_cell_ref(ref, rr, cc)) bad_ref(ref);
            row = rr;
            col = cc;
            type = attr_or(a, "t", "n");
            cell_style = std::atoi(attr_or(a, "s", "0").c_str());
            value.clear();
            inline_text.clear();
            in_cell = true;
        } else if (n == "v") {
            // Outside a c element, v and t are ignored.
            in_v = in_cell;
        } else if (n == "t") {
            in_t = in_cell;
        } else if (n == "col") {
            int lo = std::atoi(attr_or(a, "min", "0").c_str());
            int hi = std::atoi(attr_or(a, "max", "0").c_str());
            double w = std::atof(attr_or(a, "width", "0").c_str());
            // min and max are 1-based and inclusive: 2 to 4 sets keys 1, 2 and 3. One entry sets
            // at most 256 columns, so a width meant for the whole sheet does not fill the map.
            for (int c = lo; c <= hi && c - lo < 256 && c >= 1; ++c) sheet.col_widths[c - 1] = w;
        } else if (n == "sheetProtection") {
            sheet.is_protected = attr_or(a, "sheet", "0") != "0";
        } else if (n == "hyperlink") {
            const std::string ref = attr_or(a, "ref");
            const std::string first = ref.substr(0, ref.find(':'));
            std::int32_t r = 0, c = 0;
            // For a range such as "B2:D2" the link goes to its first cell; the other corner is
            // only checked for being valid.
            if (!parse_cell_ref(first, r, c) ||
                (first.size() < ref.size() && !parse_cell_ref(ref.substr(first.size() + 1), r, c)))
                bad_ref(ref);
            else if (links.size() >= max_list_items)
                reader.fail("Worksheet " + sheet.name + " has too many hyperlinks");
            else
                links.push_back({first, {attr_or(a, "id"), attr_or(a, "location")}});
        }
    }

    // "B3" for row 2, column 1.
    static std::string cell_name(std::int32_t r, std::int32_t c) {
        // Letters count from 1 with no zero digit, hence the n - 1: for c = 27, n = 28 gives B,
        // then n = 1 gives A, so the name starts with "AB".
        std::string letters;
        for (std::int32_t n = c + 1; n > 0; n = (n - 1) / 26)
            letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
        return letters + std::to_string(r + 1);
    }

    void bad_ref(const std::string& ref) {
        reader.fail("Worksheet " + sheet.name + " names a cell that is not valid: \"" +
                    ref.substr(0, 40) + "\" (columns go from A to XFD, rows from 1 to " +
                    std::to_string(xlsx_max_rows) + ")");
    }

    void end(std::string_view n) {
        if (n == "v") in_v = false;
        if (n == "t") in_t = false;
        if (n != "c" || !in_cell) return;
        in_cell = false;
        // Drops cells whose position was capped at the grid's edge in start().
        if (row < 0 || col < 0 || row >= xlsx_max_rows || col >= xlsx_max_cols) return;
        // The cell is made even if it has no value, so that a blank cell keeps its style.
        xlsx_cell* cell = cell_at(row, col);
        if (!cell) return;
        xlsx_cell& c = *cell;
        c.style = style_of(cell_style);
        if (type == "s") {
            // At most 9 digits, so the number fits a long. Anything else becomes strings.size(),
            // which is no valid index and leads to the fault below.
            const bool digits = !value.empty() && value.size() < 10 &&
                                value.find_first_not_of("0123456789") == std::string::npos;
            const size_t i =
                digits ? static_cast<size_t>(std::atol(value.c_str())) : strings.size();
            if (i < strings.size()) {
                c.type = xlsx_type::text;
                c.text = strings[i];
            } else {
                // The cell stays blank and the sheet still loads; the caller can find the reason
                // by position.
                sheet.faults[{row, col}] = "Cell " + cell_name(row, col) + " of worksheet " +
                                           sheet.name + " refers to shared string \"" +
                                           value.substr(0, 20) +
                                           "\", which the workbook does not hold (it holds " +
                                           std::to_string(strings.size()) + ")";
            }
        } else if (type == "inlineStr") {
            c.type = xlsx_type::text;
            c.text = decode_xstring(inline_text);
        } else if (type == "str" || type == "e") {
            // A formula's text result, or an error such as "#N/A", which the model holds as plain
            // text.
            c.type = xlsx_type::text;
            c.text = value;
        } else if (type == "b") {
            c.type = xlsx_type::boolean;
            c.number = value == "1" ? 1 : 0;
        } else if (!value.empty()) {
            // With no value the cell keeps its blank type, so a merely formatted cell does not
            // read as 0.
            c.type = xlsx_type::number;
            c.number = std::strtod(value.c_str(), nullptr);
        }
    }

    void text(std::string_view s) {
        // Text outside v and t, such as a formula's expression, is dropped.
        std::string* to = in_v ? &value : in_t ? &inline_text : nullptr;
        if (!to) return;
        if (to->size() + s.size() > max_text_bytes)
            reader.fail("Worksheet " + sheet.name + " holds a cell longer than a cell holds");
        else
            *to += s;
    }
};

bool read_sheet(zip_t* z, const std::string& member, xlsx_sheet& sheet,
                const std::vector<std::string>& strings, const std::vector<xlsx_style>& styles,
                std::string& error) {
    sax_reader r;
    sheet_reader sr(r, sheet, strings, styles);
    r.on_start = [&sr](std::string_view n, attr_list a) { sr.start(n, a); };
    r.on_end = [&sr](std::string_view n) { sr.end(n); };
    r.on_text = [&sr](std::string_view s) { sr.text(s); };
    switch (parse_member(z, member, r, error)) {
        case member_read::ok:
            break;
        case member_read::missing:
            error = "Worksheet " + sheet.name + " is missing from the workbook";
            return false;
        case member_read::failed:
            return false;
    }
    // "xl/worksheets/sheet1.xml" has its relationships in "xl/worksheets/_rels/sheet1.xml.rels".
    // Without a slash, npos + 1 wraps to 0 and the folder part is empty.
    size_t slash = member.rfind('/');
    auto rels =
        read_rels(z, member.substr(0, slash + 1) + "_rels/" + member.substr(slash + 1) + ".rels");
    for (const auto& [ref, target] : sr.links) {
        std::int32_t row = 0, col = 0;
        if (!parse_cell_ref(ref.substr(0, ref.find(':')), row, col)) continue;
        auto it = rels.find(target.first);
        std::string link = it != rels.end() ? it->second : "";
        // A link with no relationship target but a location points inside the workbook: "Data!A1"
        // becomes "#Data!A1".
        if (link.empty() && !target.second.empty()) link = "#" + target.second;
        if (link.empty()) continue;
        // A link may sit on a position without a cell. Making one counts against the same budget,
        // so the check for too many cells has to come after this loop.
        if (xlsx_cell* cell = sr.cell_at(row, col)) cell->link = link;
    }
    if (sr.too_many_cells) {
        error = "Worksheet " + sheet.name +
                " is too large to read: its cells are too many or too far apart";
        return false;
    }
    return true;
}

}  // namespace

bool parse_cell_ref(const std::string& ref, std::int32_t& row, std::int32_t& col) {
    // Letters and digits are counted before any of them is added up: at
    // most 3 letters (XFD) and 7 digits (1048576).
    size_t i = 0;
    // A $ is allowed before the letters and before the digits, so "$B$3" reads the same as "B3".
    if (i < ref.size() && ref[i] == '$') ++i;
    const size_t letters = i;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) ++i;
    const size_t letters_end = i;
    if (i < ref.size() && ref[i] == '$') ++i;
    const size_t digits = i;
    while (i < ref.size() && std::isdigit(static_cast<unsigned char>(ref[i]))) ++i;
    // Capping the lengths first keeps the sums below small: three letters reach at most 18278 and
    // seven digits 9999999, both well within 32 bits.
    if (letters_end == letters || letters_end - letters > 3 || i == digits || i - digits > 7 ||
        i != ref.size())
        return false;
    std::int32_t c = 0, r = 0;
    for (size_t k = letters; k < letters_end; ++k)
        c = c * 26 + (std::toupper(static_cast<unsigned char>(ref[k])) - 'A' + 1);
    for (size_t k = digits; k < i; ++k) r = r * 10 + (ref[k] - '0');
    if (c > xlsx_max_cols || r < 1 || r > xlsx_max_rows) return false;
    // Written only on success, so start() can pass in the position it expects and keep it when the
    // reference is bad. "B3" gives row 2, column 1.
    row = static_cast<std::int32_t>(r - 1);
    col = static_cast<std::int32_t>(c - 1);
    return true;
}

bool read_xlsx(const std::string& path, xlsx_book& book, std::string& error) {
    // The old content goes even if the read then fails, and after a failure the book may hold some
    // of the sheets.
    book = xlsx_book{};
    int zerr = 0;
    std::unique_ptr<zip_t, zip_closer> z(zip_open(path.c_str(), ZIP_RDONLY, &zerr));
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, zerr);
        error = "Unable to open workbook " + path + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    std::vector<std::pair<std::string, std::string>> sheet_ids;  // name, relationship id
    sax_reader r;
    r.on_start = [&](std::string_view n, attr_list a) {
        if (n == "sheet" && sheet_ids.size() >= max_list_items) r.fail("too many worksheets");
        if (n == "sheet") sheet_ids.emplace_back(attr_or(a, "name"), attr_or(a, "id"));
        if (n == "workbookView") book.active = std::atoi(attr_or(a, "activeTab", "0").c_str());
    };
    switch (parse_member(z.get(), "xl/workbook.xml", r, error)) {
        case member_read::ok:
            break;
        case member_read::missing:
            error = path + " is not an Excel workbook";
            return false;
        case member_read::failed:
            return false;
    }
    auto rels = read_rels(z.get(), "xl/_rels/workbook.xml.rels");
    std::vector<std::string> strings = read_shared_strings(z.get(), error);
    // read_shared_strings and read_styles report failure only through error, as an empty list is a
    // valid result. The caller must therefore pass error in empty.
    if (!error.empty()) return false;
    std::vector<xlsx_style> styles = read_styles(z.get(), error);
    if (!error.empty()) return false;
    for (const auto& [name, id] : sheet_ids) {
        std::string target = rels[id];
        // Targets are relative to the xl folder unless they start with a slash:
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
        // "/xl/worksheets/sheet1.xml" only loses its slash. An unknown id gives "xl/", which
        // read_sheet reports as a missing worksheet.
        std::string member = target.rfind('/', 0) == 0 ? target.substr(1) : "xl/" + target;
        book.sheets.emplace_back();
        // Set before the read, because the messages of read_sheet name the worksheet.
        book.sheets.back().name = name;
        if (!read_sheet(z.get(), member, book.sheets.back(), strings, styles, error)) return false;
    }
    return true;
}

}  // namespace vyx::platform
