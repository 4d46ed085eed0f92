#pragma once
// A small XML reader (on expat) that builds a tree of elements, and the
// escaping for writing XML. For documents the program writes itself (grid
// layouts) and other small XML files; not for streaming large ones.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vyx::platform {

struct xml_node {
    xml_node() = default;
    xml_node(const xml_node&) = default;
    xml_node(xml_node&&) noexcept = default;
    xml_node& operator=(const xml_node&) = default;
    xml_node& operator=(xml_node&&) noexcept = default;
    // Frees the subtree without recursion, however deep it is.
    ~xml_node();

    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<xml_node> children;
    std::string text;

    // The attribute's value, or nullptr when the element has none.
    const std::string* attr(std::string_view key) const;
    std::string attr_or(std::string_view key, const std::string& fallback) const;
};

// The deepest element nesting parse_xml accepts (the document element is
// level 1). The program's documents need a handful of levels.
inline constexpr std::size_t xml_max_depth = 256;

// Parses text into root (the document element). False with the parser's
// message and line in error when the text is not well-formed XML, or
// "elements nested deeper than 256 levels at line N".
bool parse_xml(const std::string& text, xml_node& root, std::string& error);

// Escapes &, <, >, " and the control characters tab, CR and LF for use in
// attribute values and element text.
std::string xml_escape(std::string_view text);

// Appends the character cp to out as UTF-8.
void append_utf8(std::string& out, char32_t cp);

}  // namespace vyx::platform
