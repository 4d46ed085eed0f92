/*
 * Turns raw UTF-8 text into forms that HTML, XML and URLs can carry, and recognises values that
 * stand for a file. The HTML and URL functions work byte by byte, while the XML ones decode to
 * code points first, because XML's rules on names and forbidden characters are set by code point.
 * The escapers share one entity table, and escape_xml and xml_cannot_hold share one test for
 * forbidden characters, so that they agree on what gets replaced.
 */
#include "output/markup_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {

namespace {

const std::string file_marker = "<vyxfile>";

bool is_ascii_name_char(char32_t c, bool first) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
    return !first && ((c >= '0' && c <= '9') || c == '-' || c == '.');
}

// The name characters of XML 1.0 beyond ASCII (letters and marks of the
// Unicode ranges the standard lists).
bool is_wide_name_char(char32_t c, bool first) {
    struct range {
        char32_t lo, hi;
        // False marks characters allowed inside a name but not at its start, such as U+00B7.
        bool start;
    };
    static const range ranges[] = {
        {0xC0, 0xD6, true},     {0xD8, 0xF6, true},     {0xF8, 0x2FF, true},
        {0x370, 0x37D, true},   {0x37F, 0x1FFF, true},  {0x200C, 0x200D, true},
        {0x2070, 0x218F, true}, {0x2C00, 0x2FEF, true}, {0x3001, 0xD7FF, true},
        {0xF900, 0xFDCF, true}, {0xFDF0, 0xFFFD, true}, {0x10000, 0xEFFFF, true},
        {0xB7, 0xB7, false},    {0x300, 0x36F, false},  {0x203F, 0x2040, false},
    };
    // The ranges do not overlap, so the first match settles the answer.
    for (const range& r : ranges)
        if (c >= r.lo && c <= r.hi) return r.start || !first;
    return false;
}

void append_ref(std::string& out, char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "&#%u;", static_cast<unsigned>(c));
    out += buf;
}

struct entity {
    char32_t c;
    const char* text;
};
// HTML's entities are XML's but for the apostrophe.
const entity entities[] = {
    {'&', "&amp;"}, {'"', "&quot;"}, {'>', "&gt;"}, {'<', "&lt;"}, {'\'', "&apos;"},
};
// Counts from the top of the table, so the apostrophe must stay last.
constexpr size_t html_entities = 4;

const char* entity_of(char32_t c, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (entities[i].c == c) return entities[i].text;
    return nullptr;
}

// Characters XML 1.0 cannot carry at all (not even as references).
bool xml_forbidden(char32_t c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0xD800 && c <= 0xDFFF) ||
           c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

bool is_file_marker(const std::string& value) {
    return value.size() >= file_marker.size() &&
           iequals(value.substr(0, file_marker.size()), file_marker);
}

// Call only after is_file_marker is true: substr throws on a value shorter than the marker.
std::string file_marker_path(const std::string& value) {
    return value.substr(file_marker.size());
}

std::string escape_html(const std::string& text) {
    // Text with nothing to escape is returned unchanged without building a new string.
    if (text.find_first_of("&\"<>") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        // Bytes of multi-byte characters match no entity and pass through as they are.
        const char* e = entity_of(static_cast<unsigned char>(c), html_entities);
        if (e)
            out += e;
        else
            out += c;
    }
    return out;
}

std::string url_path_encode(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps the shift below in the range 0 to 15. A space (0x20) gives %20, and
    // a two-byte character gives two escapes.
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string escape_xml(const std::string& value, bool cdata) {
    std::u32string chars = to_u32(value);
    std::string out;
    out.reserve(value.size() + 16);
    // Inside CDATA references are not read, so forbidden characters become a literal U+FFFD and
    // the rest stays as it is.
    if (cdata && value.find('\n') != std::string::npos) {
        std::string inner;
        for (char32_t c : chars) inner += xml_forbidden(c) ? from_u32(0xFFFD) : from_u32(c);
        // A "]]>" would end the section early. It is cut after the brackets, so "a]]>b" becomes
        // one section ending in "a]]" and another starting with ">b".
        return "<![CDATA[" + replace_all(inner, "]]>", "]]]]><![CDATA[>") + "]]>";
    }
    // The forbidden test must come before the one for references, or a control character such as
    // U+0001 would be written as a reference XML rejects.
    for (char32_t c : chars) {
        if (const char* e = entity_of(c, std::size(entities)))
            out += e;
        else if (xml_forbidden(c))
            append_ref(out, 0xFFFD);
        else if (c < 0x20 || c > 126)
            append_ref(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

bool xml_cannot_hold(const std::string& value) {
    // A forbidden character is a control byte or begins with 0xED (a
    // surrogate) or 0xEF (U+FFFE, U+FFFF): most texts hold neither.
    const bool maybe = std::any_of(value.begin(), value.end(), [](char ch) {
        const auto b = static_cast<unsigned char>(ch);
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0xED || b == 0xEF;
    });
    // A cheap byte scan that spares most texts the decoding. 0xED and 0xEF also begin ordinary
    // characters, so a hit still needs the exact test below.
    if (!maybe) return false;
    for (char32_t c : to_u32(value))
        if (xml_forbidden(c)) return true;
    return false;
}

std::string clean_xml_name(const std::string& name) {
    auto name_char = [](char32_t c, bool first) {
        return c < 0x80 ? is_ascii_name_char(c, first) : is_wide_name_char(c, first);
    };
    std::u32string out;
    for (char32_t c : to_u32(name)) {
        // Identifier quotes go as the brackets do: a table named "order"
        // in the statement gives the element order.
        if (c == ' ' || c == ',' || c == '=' || c == '[' || c == ']' || c == '"' || c == '`')
            continue;
        // The start of a name has stricter rules. A digit may not begin one but may follow, so
        // "2nd col" becomes "_2ndcol"; "%x" becomes "_x", the bad character giving way to the
        // underscore.
        if (!out.empty()) {
            out += name_char(c, false) ? c : U'_';
        } else if (name_char(c, true)) {
            out += c;
        } else {
            out += U'_';
            if (name_char(c, false)) out += c;
        }
    }
    // Reached when the name was empty or held only dropped characters.
    if (out.empty()) out = U"_";
    return from_u32(out);
}

}  // namespace vyx
