#pragma once
// Text for the HTML and XML exports: escaping of values and names, the
// style sheet, and the file marker of values kept in files.
//
// Thread-safe.
#include <array>
#include <string>

#include "output/export_options.h"

namespace vyx {

// "<vyxfile>" (any case) followed by a path: a value kept in a file.
bool is_file_marker(const std::string& value);
std::string file_marker_path(const std::string& value);

// "&" "&amp;", double quote "&quot;", ">" "&gt;", "<" "&lt;".
std::string escape_html(const std::string& text);
// Each byte of a path that may not stand in a URL as "%XX" ("/" stays).
std::string url_path_encode(const std::string& path);

// The style sheet of the four HTML style rows (BODY, TH, .oddrows,
// .evenrows), each line ended by CR LF.
std::string build_css_text(const std::array<html_style, 4>& styles);

// An XML value: "&", double quote, "'", ">" and "<" as entities; tab, line
// feed and carriage return, and every character above 126, as character
// references; the other control characters, which XML cannot carry, as
// U+FFFD. With cdata and a line feed in the value: one CDATA section
// (split where the value holds "]]>").
std::string escape_xml(const std::string& value, bool cdata);
// The value holds a character that escape_xml writes as U+FFFD.
bool xml_cannot_hold(const std::string& value);

// A heading or query name as an XML name: blanks, ",", "=", and the
// identifier quotes "[", "]", double quote and "`" removed; other characters that a name may not
// hold made "_"; "_" in front of an empty name or one that cannot begin a name.
std::string clean_xml_name(const std::string& name);

}  // namespace vyx
