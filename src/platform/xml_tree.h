#pragma once
// A small XML reader (on expat) that builds a tree of elements, and the
// escaping for writing XML. For documents the program writes itself (grid
// layouts) and other small XML files; not for streaming large ones.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vyx::platform {

struct xml_node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<xml_node> children;
    std::string text;

    // The attribute's value, or nullptr when the element has none.
    const std::string* attr(std::string_view key) const;
    std::string attr_or(std::string_view key, const std::string& fallback) const;
};

// Parses text into root (the document element). False with the parser's
// message and line in error when the text is not well-formed XML.
bool parse_xml(const std::string& text, xml_node& root, std::string& error);

// Escapes &, <, >, " and the control characters tab, CR and LF for use in
// attribute values and element text.
std::string xml_escape(std::string_view text);

}  // namespace vyx::platform
