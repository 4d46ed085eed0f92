/*
 * Works on SQL text as lines or whole statements: squeezes it to one line, finds where a statement
 * ends, strips comments, wraps long text, quotes literals and writes parameter directives.
 * get_sql_line is meant to be called line after line: the caller's quote and comment flags carry
 * the state from one call to the next, and the delimiter comes from the same globals that
 * get_stmt_delim reads. Comment stripping relies on iscomment and find_unquoted, which leave
 * directives and quoted text alone. gen_parms_line and decode_parms_value are a pair, so a change
 * to the escape form has to be made in both.
 */
#include "core/sql_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/options.h"
#include "core/splitters.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_scan.h"
#include "core/utf8.h"

namespace vyx {
namespace {

// Tells decode_parms_value that a value is escaped. With another marker, directives written
// earlier would come back undecoded.
const std::string escape_marker = "<vyxesc>";

// One of these anywhere in a value makes gen_parms_line escape the value. '%' is not among them:
// without the marker, decode_parms_value takes it as plain text.
bool needs_escape_char(char c) {
    return c == ',' || c == '\'' || c == '"' || c == '(' || c == ')' || c == ';' || c == '\r' ||
           c == '\n' || c == '\t';
}

}  // namespace

namespace {

// The eight bytes of a word below lie in memory order, the first lowest.
static_assert(std::endian::native == std::endian::little);

// The high bit of each byte of w that is 0, and of no other byte.
std::uint64_t zero_byte_bits(std::uint64_t w) {
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    // Adding 0x7F sets a byte's high bit when any of its low seven bits is set, and "| w" covers
    // the high bit itself. A byte 0x00 ends as 0x80, a byte 0x20 as 0. The sum is at most 0xFE per
    // byte, so nothing carries into the next byte and the marks are exact.
    return ~(((w & low7) + low7) | w | low7);
}

// Whether compact_sql would give the text back as it stands: no tab, CR or
// LF, no run of blanks, no blank first, and no more bytes than max_len
// characters (0: no limit). Comments kept change nothing then either.
bool already_compact(const std::string& text, int max_len) {
    // A text never has more characters than bytes, so this accepts none that is too long. One with
    // multi-byte characters may be refused although it would fit; it then just takes the slower
    // walk.
    if (max_len > 0 && text.size() > static_cast<std::size_t>(max_len)) return false;
    const std::size_t n = text.size();
    const char* data = text.data();
    // The byte before the next one is a blank (the text's start counts as one).
    bool after_blank = true;
    // The rule for one byte: false when it makes the text other than compact.
    const auto take = [&after_blank](char c) {
        if (c == ' ') {
            if (after_blank) return false;
            after_blank = true;
            return true;
        }
        after_blank = false;
        return c != '\t' && c != '\r' && c != '\n';
    };
    // Every script statement is logged through here: eight bytes are
    // looked at together, their blanks as one mask, unless one of them is
    // below a blank (then each is looked at alone).
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (std::uint64_t w; i + 8 <= n; i += 8) {
        // memcpy reads a word at any address; reading through a cast pointer would need alignment
        // and break the aliasing rules.
        std::memcpy(&w, data + i, sizeof w);
        // Subtracting 0x20 borrows into the high bit of a byte below a blank, and ~w leaves out
        // bytes from 0x80 up, so UTF-8 text stays on the fast path.
        if (((w - ones * ' ') & ~w & highs) != 0) {
            for (std::size_t k = i; k < i + 8; ++k)
                if (!take(data[k])) return false;
            continue;
        }
        // The XOR turns each blank into a zero byte, which zero_byte_bits then marks.
        const std::uint64_t blanks = zero_byte_bits(w ^ (ones * ' '));
        // A blank after a blank, within the eight bytes or across the
        // previous ones.
        const std::uint64_t before = (blanks << 8) | (after_blank ? 0x80ULL : 0);
        // In "ab  cdef" bytes 2 and 3 (from 0) are blanks; the mark of byte 2, moved up by one
        // byte, meets the mark of byte 3, so the text is not compact.
        if ((blanks & before) != 0) return false;
        // Bit 63 is the mark of the eighth byte, the one just before the next word.
        after_blank = (blanks >> 63) != 0;
    }
    // The last bytes, at most seven, do not fill a word.
    for (; i < n; ++i)
        if (!take(data[i])) return false;
    return true;
}

}  // namespace

// True promises that compact_sql, with comments kept, returns the text unchanged. False does not
// promise a change: two blanks inside quotes are refused here, while the walk keeps them.
bool is_compact_sql(const std::string& text, int max_len) {
    return already_compact(text, max_len);
}

// Walks the text once with a small state machine. Outside quotes, tabs and line ends become blanks
// and a run of blanks becomes one; leading blanks go, while one trailing blank may stay. A max_len
// of 0 or less means no limit.
std::string compact_sql(const std::string& text, int max_len, bool drop_comments) {
    // A short one-line statement (a script's INSERT of one row) is its own
    // compact form: it is logged without the walk below.
    if (!drop_comments && already_compact(text, max_len)) return text;
    enum class state { none, single_q, double_q, block, line };
    state st = state::none;
    std::string out;
    size_t chars = 0;
    char prev = '\0';
    bool first = true;
    size_t block_start = 0;
    const size_t n = text.size();
    // A character takes at most four bytes.
    out.reserve(max_len > 0 ? std::min(n, static_cast<size_t>(max_len) * 4) : n);
    for (size_t i = 0; i < n; ++i) {
        if (max_len > 0 && chars >= static_cast<size_t>(max_len)) break;
        char c = text[i];
        bool in_comment = st == state::block || st == state::line;
        // Quoted text is copied as it is, with its tabs, line breaks and runs of blanks, and
        // comment marks in it mean nothing. A doubled quote closes and opens again at once, which
        // gives the same output.
        if (st == state::single_q || st == state::double_q) {
            out += c;
            if ((c & 0xC0) != 0x80) ++chars;
            if ((st == state::single_q && c == '\'') || (st == state::double_q && c == '"'))
                st = state::none;
            prev = c;
            first = false;
            continue;
        }
        bool ends_comment = false;
        if (st == state::none) {
            if (c == '/' && i + 1 < n && text[i + 1] == '*') {
                st = state::block;
                block_start = i;
                in_comment = true;
            } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
                st = state::line;
                in_comment = true;
            } else if (c == '\'') {
                st = state::single_q;
            } else if (c == '"') {
                st = state::double_q;
            }
        } else if (st == state::block) {
            // "*/" closes, but not with the "*" of the opening "/*".
            if (c == '/' && text[i - 1] == '*' && i >= block_start + 3) ends_comment = true;
        } else if (st == state::line) {
            // CR LF ends it; so does a bare LF (Linux files).
            if (c == '\n') ends_comment = true;
            if (!drop_comments && (c == '\'' || c == '"')) {
                // A quote inside a kept line comment still opens quotes.
                st = c == '\'' ? state::single_q : state::double_q;
                in_comment = false;
            }
        }
        if (in_comment && drop_comments) {
            if (ends_comment) st = state::none;
            continue;
        }
        if (ends_comment) st = state::none;
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        if (c == ' ') {
            if (!first && prev != ' ') {
                out += ' ';
                ++chars;
            }
        } else {
            out += c;
            if ((c & 0xC0) != 0x80) ++chars;
        }
        prev = c;
        first = false;
    }
    return out;
}

// Returns the 1-based position of the statement delimiter in line, or 0 when there is none, and
// sets delim_len only when one is found. The three flags are read and updated, so a quote or block
// comment left open on one line still hides a delimiter on the next. A backward search may shorten
// line itself.
std::size_t get_sql_line(int dbnum, std::string& line, std::size_t start, bool forward,
                         bool& in_double, bool& in_single, bool& in_comment,
                         std::size_t& delim_len) {
    try {
        if (iscomment(dbnum, line)) return 0;
        if (!forward) {
            // Going backward the scan would meet the text of a trailing comment before its "--",
            // so the comment is cut off first.
            bool is_comment = false, is_directive = false;
            line = sql_remove_comment(dbnum, line, is_comment, is_directive);
        }
        if (line.empty()) return 0;
        const bool first_place = start <= 1 || !forward;
        if (delim_slash) {
            if (first_place && line[0] == '/' && (line.size() < 2 || line[1] != '*')) {
                delim_len = 1;
                return 1;
            }
            return 0;
        }
        if (delim_go) {
            if (first_place && iequals(line.substr(0, 2), "go")) {
                delim_len = 2;
                return forward ? 1 : 2;
            }
            return 0;
        }
        if (sql_delim == " ") return 0;
        const bool mysql = dbms_of(dbnum) == "Y";
        const std::size_t n = line.size();
        // A forward start of 0 counts as 1; a backward start beyond the line begins at its last
        // byte.
        std::size_t i = forward ? std::max<std::size_t>(start, 1) : std::min(start, n);
        // i is unsigned: stepping back from 1 gives 0, which ends the loop through the test i >=
        // 1.
        for (; i >= 1 && i <= n; i = forward ? i + 1 : i - 1) {
            const char c = line[i - 1];
            const char next = i < n ? line[i] : '\0';
            const bool quoted = in_single || in_double;
            // The delimiter test comes first, with the flags as they stand before this character.
            // Only a one-byte sql_delim is matched here.
            if (!quoted && !in_comment && sql_delim.size() == 1 && c == sql_delim[0]) {
                delim_len = 1;
                return i;
            }
            if (c == '\'') {
                // On type "Y" a backslash before the quote keeps the literal open, so the ";" in
                // 'it\'s; ok' is not taken as a delimiter.
                const bool escaped = mysql && in_single && i >= 2 && line[i - 2] == '\\';
                if (!in_double && !in_comment && !escaped) in_single = !in_single;
            } else if (c == '"') {
                if (!in_single && !in_comment) in_double = !in_double;
            } else if (!quoted && c == '/' && next == '*') {
                in_comment = forward;
            } else if (!quoted && c == '*' && next == '/') {
                in_comment = !forward;
            } else if (!quoted && !in_comment && c == '-' && next == '-') {
                // The rest of the line is a comment, so no delimiter can follow.
                return 0;
            }
        }
        return 0;
    } catch (const std::exception& e) {
        report_error("get_sql_line", e);
        return 0;
    }
}

std::string sql_remove_comment(int dbnum, const std::string& line, bool& is_comment,
                               bool& is_directive) {
    is_comment = false;
    try {
        if (iscomment(dbnum, line, is_directive)) {
            is_comment = true;
            return "";
        }
        // A directive keeps its "--", and a line without any "--" is spared the scan for quotes.
        if (is_directive || line.find("--") == std::string::npos) return line;
        const std::size_t p = find_unquoted(line, 1, "--");
        if (p == 0) return line;
        const bool block_after = line.find("*/", p - 1) != std::string::npos;
        const std::size_t open = line.find("/*");
        const bool block_before = open != std::string::npos && open + 1 <= p;
        return block_after || block_before ? line : line.substr(0, p - 1);
    } catch (const std::exception& e) {
        report_error("sql_remove_comment", e);
        return "";
    }
}

std::string remove_comments_from_start_of_sql(const std::string& text) {
    try {
        std::vector<std::string> lines;
        std::size_t pos = 1;
        bool at_end = false;
        while (!at_end) {
            std::string l = get_line(text, "\n", pos, at_end);
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(std::move(l));
        }
        std::size_t first = 0;
        // Connection 0 makes iscomment look at "--" alone, without the Oracle forms.
        while (first < lines.size() &&
               (trim_blanks(lines[first]).empty() || iscomment(0, lines[first])))
            ++first;
        // With nothing to drop, the text keeps its own line ends; otherwise the lines are joined
        // again with crlf.
        if (first == 0) return text;
        std::string out;
        for (std::size_t i = first; i < lines.size(); ++i) {
            if (i > first) out += crlf;
            out += lines[i];
        }
        return out;
    } catch (const std::exception& e) {
        report_error("remove_comments_from_start_of_sql", e);
        return "";
    }
}

std::string strip_dash_comments(const std::string& text) {
    std::string s = text;
    std::size_t from = 1;
    for (std::size_t p = find_unquoted(s, from, "--"); p != 0; p = find_unquoted(s, from, "--")) {
        const std::size_t lf = s.find('\n', p - 1);
        if (lf == std::string::npos) {
            s.erase(p - 1);
            break;
        }
        s.erase(p - 1, lf - (p - 1) + 1);
        // The text after the comment has moved up to p, so the search goes on there: "--a\n--b\nc"
        // finds its second comment at 1 again and ends as "c".
        from = p;
    }
    return s;
}

std::string clean_explain_text(const std::string& text) {
    std::vector<std::string> lines;
    const int count = split_simple(text, crlf, 1000, lines, true);
    std::string out;
    for (int i = 1; i <= count; ++i) {
        std::string l = lines[static_cast<std::size_t>(i)];
        const std::size_t bracket = l.rfind(']');
        // Drops everything up to the last "]", so a bracketed prefix such as "[x][y]" goes and the
        // message after it stays.
        if (bracket != std::string::npos) l = l.substr(bracket + 1);
        l = replace_all(replace_all(l, "\r", ""), "\n", "");
        // Sets this line off with an empty line before it.
        if (trim_blanks(l) == "FROM TABLE") out += crlf;
        if (!l.empty()) out += l + crlf;
    }
    return out;
}

// Tests the globals in the same order as get_sql_line. Slash and go get a line of their own
// because get_sql_line accepts them only at the start of a line.
std::string get_stmt_delim() {
    if (delim_slash) return crlf + "/";
    if (delim_go) return crlf + "go";
    return sql_delim;
}

std::string split_to_len(const std::string& text, std::size_t max_len) {
    try {
        // A max_len of 0 means no limit; it also has to be kept out of the loop below, which needs
        // room for at least one character.
        if (max_len == 0 || char_count(text) <= max_len) return text;
        std::vector<std::string> pieces;
        std::size_t pos = 1;
        bool at_end = false;
        while (!at_end && pos <= text.size()) {
            std::string rest = get_line(text, crlf, pos, at_end);
            while (char_count(rest) > max_len) {
                const std::size_t limit = byte_offset_of_char(rest, max_len);
                // Cuts after the last blank or comma within the limit, so that character ends the
                // piece; without one the cut falls at the limit, even inside a word.
                std::size_t cut = last_break_pos(rest, limit, ' ', ',');
                if (cut == 0) cut = limit;
                pieces.push_back(rest.substr(0, cut));
                rest = rest.substr(cut);
            }
            if (!rest.empty()) pieces.push_back(rest);
        }
        std::string out;
        for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? crlf : "") + pieces[i];
        // get_line reports the end together with the last line, so a closing crlf leaves no piece
        // of its own and is put back here.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, crlf) == 0) out += crlf;
        return out;
    } catch (const std::exception& e) {
        report_error("split_to_len", e);
        return text;
    }
}

std::string wrap_list(const std::vector<std::string>& items, std::size_t count, std::size_t width,
                      std::size_t indent) {
    std::string out, line;
    // The first line has only width - indent characters, as if it followed text of that length.
    // Later lines contain their own lead and get the full width: width 20 and indent 5 give 15,
    // then 20 with four leading blanks.
    std::size_t limit = width > indent ? width - indent : 0;
    const std::string lead(indent > 1 ? indent - 1 : 0, ' ');
    // Items count from 1, as in the list split_simple fills; items[0] is not used.
    for (std::size_t i = 1; i <= count && i < items.size(); ++i) {
        // The 2 is the room for ", " after the item.
        if (char_count(line) + char_count(items[i]) + 2 > limit) {
            out += line + crlf;
            line = lead;
            limit = width;
        }
        line += items[i];
        if (i < count) line += ", ";
    }
    return out + line;
}

std::string quote_literal(int dbnum, const std::string& text) {
    const std::string type = dbnum >= 1 ? dbms_of(dbnum) : "";
    // Type "I" with a single quote in the text takes double quotes instead: it's becomes "it's",
    // where the other types write 'it''s'.
    if (type == "I" && text.find('\'') != std::string::npos)
        return "\"" + replace_all(text, "\"", "\"\"") + "\"";
    if (type != "Y") return "'" + replace_all(text, "'", "''") + "'";
    // MySQL and MariaDB read a backslash in a literal as an escape, and a
    // NUL byte would end the statement's text; the mariadb client drops a
    // CR it reads (a CR LF inside a literal arrives as LF). Each is written
    // as the server's escape, as mariadb-dump writes it.
    std::string s = "'";
    // Room for the text and its two quotes; escapes may make it grow.
    s.reserve(text.size() + 2);
    for (const char ch : text) {
        switch (ch) {
            case '\\':
                s += "\\\\";
                break;
            case '\0':
                s += "\\0";
                break;
            case '\r':
                s += "\\r";
                break;
            case '\n':
                s += "\\n";
                break;
            case '\'':
                s += "''";
                break;
            default:
                s += ch;
        }
    }
    return s + "'";
}

// Expects the name in capitals. A listed type matches alone or with a length, as in
// "VARBINARY(20)", but not as the mere start of a longer word; any name ending in "BLOB" matches
// too.
bool is_binary_type_name(const std::string& name) {
    for (const char* p :
         {"BINARY", "VARBINARY", "LONG VARBINARY", "BYTEA", "IMAGE", "RAW", "LONG RAW"})
        if (name == p || (name.rfind(p, 0) == 0 && name[std::strlen(p)] == '(')) return true;
    return name.size() >= 4 && name.compare(name.size() - 4, 4, "BLOB") == 0;
}

bool is_exists_error(int dbnum, const std::string& error_text) {
    // This wording counts on every connection; the codes below count only for their own dbms type,
    // since the same digits may mean something else in another server's message.
    if (error_text.find("already") != std::string::npos) return true;
    static const std::array<std::pair<const char*, const char*>, 5> texts = {{
        {"A", "-1314"},
        {"D", "42710"},
        {"D", "42723"},
        {"O", "ORA-00955"},
        {"E", "2714"},
    }};
    const std::string type = dbms_of(dbnum);
    for (const auto& [dbms, code] : texts)
        if (type == dbms && error_text.find(code) != std::string::npos) return true;
    return false;
}

std::string gen_parms_line(int parmno, const std::string& value, const std::string& type_class,
                           const std::string& data_type) {
    // Blanks inside a value do not call for escaping, but one at either end does, as trimming
    // could lose it. A value that itself begins with the marker is escaped too, or decoding would
    // strip its own text.
    const bool escape = std::any_of(value.begin(), value.end(), needs_escape_char) ||
                        (!value.empty() && (value.front() == ' ' || value.back() == ' ')) ||
                        iequals(value.substr(0, escape_marker.size()), escape_marker);
    std::string written = value;
    if (escape) {
        written = escape_marker;
        for (char c : value) {
            // Once the marker is written, '%' has to be escaped as well, and inner blanks are too:
            // "a,b c" becomes "<vyxesc>a%2Cb%20c".
            if (needs_escape_char(c) || c == '%' || c == ' ') {
                // Holds '%', two hex digits and the closing NUL; the cast to unsigned char keeps
                // bytes from 0x80 up at two digits.
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
                written += buf;
            } else {
                written += c;
            }
        }
    }
    std::string line = "--vyx parms,parmno=" + std::to_string(parmno) + ",value=" + written;
    if (!data_type.empty() && type_class == "E") line += ",dtype=\"" + data_type + "\"";
    return line;
}

std::string decode_parms_value(const std::string& value) {
    // Without the marker nothing is decoded, so a plain value "5%2C" stays as it is.
    if (!iequals(value.substr(0, escape_marker.size()), escape_marker)) return value;
    const auto hex = hex_digit;
    std::string out;
    for (std::size_t i = escape_marker.size(); i < value.size(); ++i) {
        // A '%' without two hex digits after it is copied as plain text.
        if (value[i] == '%' && i + 2 < value.size() && hex(value[i + 1]) >= 0 &&
            hex(value[i + 2]) >= 0) {
            out += static_cast<char>(hex(value[i + 1]) * 16 + hex(value[i + 2]));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace vyx
