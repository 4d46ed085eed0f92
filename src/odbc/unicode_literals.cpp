/*
 * Finds quoted SQL literals that hold UTF-16 units of 256 or more and rewrites them as function
 * calls, with an N in front, or as parameter markers whose texts are collected apart. next_literal
 * walks the quotes, has_wide_chars decides on the UTF-8 bytes, and rewrite_literals puts in what
 * its callback returns. The last functions turn text into a UTF-16 byte buffer, HTML entities or a
 * hex dump.
 */
#include "odbc/unicode_literals.h"

#include <cmath>
#include <cstdio>

#include "core/state.h"
#include "odbc/odbc_text.h"
#include "odbc/parameters.h"
#include "odbc/wide_text.h"

namespace vyx {
namespace {

bool wide_units(const std::u16string& s) {
    for (char16_t c : s)
        if (c >= 256) return true;
    return false;
}

// The next quoted literal at or after from: open and close are the
// positions of its quotes; a doubled quote inside is part of it.
bool next_literal(const std::string& s, size_t from, size_t& open, size_t& close) {
    open = s.find('\'', from);
    if (open == std::string::npos) return false;
    for (size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] != '\'') continue;
        if (i + 1 < s.size() && s[i + 1] == '\'') {
            ++i;
            continue;
        }
        close = i;
        return true;
    }
    return false;
}

// Replaces each literal with wide characters by what make gives for its
// text (quotes included in the replaced span).
template <typename F>
std::string rewrite_literals(const std::string& sql, F make) {
    std::string s = sql;
    size_t pos = 0, open = 0, close = 0;
    while (next_literal(s, pos, open, close)) {
        std::string body = s.substr(open + 1, close - open - 1);
        if (has_wide_chars(body)) {
            std::string rep = make(body);
            s.replace(open, close - open + 1, rep);
            // Goes on behind the replacement, so the quotes that unistr('...') brings in are not
            // read as a new literal.
            pos = open + rep.size();
        } else {
            pos = close + 1;
        }
    }
    return s;
}

}  // namespace

bool has_wide_chars(const std::string& text) {
    // Continuation bytes stay below 0xC0, so only lead bytes can match: U+00FF is C3 BF and passes
    // as narrow, U+0100 is C4 80 and counts as wide.
    for (unsigned char c : text)
        if (c >= 0xC4) return true;  // a lead byte of a code point of 256 or more
    return false;
}

bool has_unicode_literal(const std::string& text) {
    size_t pos = 0;
    for (;;) {
        size_t open = text.find('\'', pos);
        if (open == std::string::npos) return false;
        size_t close = text.find('\'', open + 1);
        if (close == std::string::npos) return false;
        // A doubled quote merely splits the literal into two pieces, and both are examined, so a
        // wide character after it is still found.
        if (has_wide_chars(text.substr(open + 1, close - open - 1))) return true;
        pos = close + 1;
    }
}

std::string convert_unicode_literals(const std::string& sql, const std::string& dbms_type) {
    if (dbms_type != "O" && dbms_type != "E") return sql;
    return rewrite_literals(sql, [&](const std::string& body) {
        return dbms_type == "O" ? unistr_literal(body) : unichar_literal(body);
    });
}

std::string unistr_literal(const std::string& text) {
    std::string out = "unistr('";
    for (char16_t c : odbc_detail::to_utf16(text)) {
        // Units 1 to 254 stay as characters; the others become a backslash and four hex digits,
        // U+0100 as \0100, which with the ending zero takes 6 of the 8 bytes.
        if (c >= 1 && c <= 254) {
            out += odbc_detail::from_utf16(&c, 1);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out + "')";
}

std::string unichar_literal(const std::string& text) {
    std::string out;
    for (char16_t c : odbc_detail::to_utf16(text)) {
        if (!out.empty()) out += " || ";
        out += "to_unichar(" + std::to_string(static_cast<unsigned>(c)) + ")";
    }
    return out;
}

std::string add_n_to_unicode_literals(const std::string& sql) {
    std::string s = sql;
    size_t pos = 0, open = 0, close = 0;
    while (next_literal(s, pos, open, close)) {
        if (has_wide_chars(s.substr(open + 1, close - open - 1)) &&
            (open == 0 || s[open - 1] != 'N')) {
            s.insert(open, "N");
            // The inserted N moved the closing quote one place to the right.
            ++close;
        }
        pos = close + 1;
    }
    return s;
}

std::string unicode_literals_to_parms(const std::string& sql, bool& parms_given,
                                      std::vector<std::string>& parm_values) {
    // A question mark anywhere, even inside a literal, leaves the text and both output arguments
    // untouched, since new markers would mix with the present ones and shift their numbers.
    if (sql.find('?') != std::string::npos) return sql;
    parms_given = true;
    return literals_to_markers(sql, parm_values);
}

std::string literals_to_markers(const std::string& sql, std::vector<std::string>& parm_values) {
    std::vector<std::string> found;
    std::string s = rewrite_literals(sql, [&](const std::string& body) {
        found.push_back(body);
        return std::string("?");
    });
    // Slot 0 stays unused, so two literals need a size of 3; a longer array keeps its length and
    // its later entries.
    if (parm_values.size() <= found.size()) parm_values.resize(found.size() + 1);
    for (size_t i = 0; i < found.size(); ++i) parm_values[i + 1] = found[i];
    return s;
}

void wide_text_to_buffer(const std::string& text, size_t n, std::vector<char>& buf) {
    if (buf.size() < n + 1) buf.resize(n + 1);
    std::u16string w = odbc_detail::to_utf16(text);
    size_t k = w.size();
    // n = 5 gives 2.5 and so 2 units; n = 7 gives 3.5 and so 4, whose 8 bytes just fill the n + 1
    // the buffer has at least.
    if (n / 2.0 < static_cast<double>(k)) k = static_cast<size_t>(std::nearbyint(n / 2.0));
    for (size_t i = 0; i < k; ++i) {
        buf[2 * i] = static_cast<char>(w[i] & 0xFF);
        buf[2 * i + 1] = static_cast<char>(w[i] >> 8);
    }
    std::fill(buf.begin() + static_cast<std::ptrdiff_t>(2 * k),
              buf.begin() + static_cast<std::ptrdiff_t>(n) + 1, '\0');
}

std::string to_html_entities(const std::string& text) {
    std::u16string w = odbc_detail::to_utf16(text);
    if (!wide_units(w)) return text;
    std::string out;
    for (char16_t c : w) out += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
    return out;
}

std::string hex_dump_text(const std::string& text) {
    std::u16string w = odbc_detail::to_utf16(text);
    std::string codes, chars;
    for (char16_t c : w) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%X ", static_cast<unsigned>(c));
        codes += buf;
        chars += odbc_detail::from_utf16(&c, 1) + " ";
    }
    return codes + crlf + chars;
}

}  // namespace vyx
