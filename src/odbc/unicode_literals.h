#pragma once
// Quoted literals holding wide characters (UTF-16 code units of 256 or
// more), rewritten into the form a DBMS accepts; the wide-character tests
// and the UTF-16 parameter buffer writer.
//
// UI thread only (literals_to_markers grows the query parameter arrays).
#include <string>
#include <vector>

namespace vyx {

// True when the text holds a character whose code is 256 or more.
bool has_wide_chars(const std::string& text);
// True when a quoted literal of the text (doubled quotes not special) holds one.
bool has_unicode_literal(const std::string& text);
// Oracle ("O"): wide literals become unistr('...'); Sybase ("E"): chains of
// to_unichar(n).
std::string convert_unicode_literals(const std::string& sql, const std::string& dbms_type);
std::string unistr_literal(const std::string& text);
std::string unichar_literal(const std::string& text);
// SQL Server: N before each wide literal that has none.
std::string add_n_to_unicode_literals(const std::string& sql);
// Without any "?" in the text: literals_to_markers, and parms_given = true.
std::string unicode_literals_to_parms(const std::string& sql, bool& parms_given,
                                      std::vector<std::string>& parm_values);
// Each wide literal becomes "?"; its text goes to parm_values (1-based,
// grown as needed: the statement's marker values).
std::string literals_to_markers(const std::string& sql, std::vector<std::string>& parm_values);
// The first k characters of text as UTF-16LE into bytes 0.. of buf, where k
// is the text's length in UTF-16 units, at most n/2 (ties to even); zeros
// from byte 2k to index n. buf grows to n + 1 bytes when smaller.
void wide_text_to_buffer(const std::string& text, size_t n, std::vector<char>& buf);
// "&#code;" for every UTF-16 unit when the text has a wide character.
std::string to_html_entities(const std::string& text);
// Each unit's hex code and a blank, CRLF, each character and a blank.
std::string hex_dump_text(const std::string& text);

}  // namespace vyx
