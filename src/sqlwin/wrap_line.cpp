/*
 * Breaks long SQL lines into shorter ones, looking for break points outside quotes and carrying
 * "--" comments over to the new lines. wrap_text hands a text line by line to wrapline, which
 * finds the start of the comment once for the whole line and then cuts off piece after piece.
 * Lengths are counted in UTF-32 characters, not bytes.
 */
#include "sqlwin/wrap_line.h"

#include "core/settings.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "exec/text_lines.h"

namespace vyx {
namespace {

char32_t first_char(const std::string& s) {
    std::u32string u = to_u32(s);
    return u.empty() ? 0 : u[0];
}

// Where the unquoted "--" comment of the line starts; npos when none.
std::size_t comment_start(const std::u32string& line, char32_t open, char32_t close) {
    // At most one flag is set at a time: inside one kind of quote the marks of the others are
    // plain text. A doubled quote, as in 'it''s', closes and opens again, which leaves the right
    // state.
    bool single = false, dbl = false, ident = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        if (!dbl && !ident && c == U'\'') {
            single = !single;
        } else if (!single && !ident && c == U'"') {
            dbl = !dbl;
        } else if (!single && !dbl && open && !ident && c == open) {
            ident = true;
        } else if (ident && c == close && close != open) {
            ident = false;
        } else if (!single && !dbl && !ident && c == U'-' && i + 1 < line.size() &&
                   line[i + 1] == U'-') {
            return i;
        }
    }
    return std::u32string::npos;
}

}  // namespace

std::string wrapline(const std::string& line, int wraplimit, const std::string& quote_open,
                     const std::string& quote_close) {
    const std::u32string text = to_u32(line);
    const char32_t open = first_char(quote_open), close = first_char(quote_close);
    // A limit of zero or less becomes 1; a negative one would turn into a huge unsigned number.
    const std::size_t limit = wraplimit > 0 ? static_cast<std::size_t>(wraplimit) : 1;
    // Without a comment this is npos, a position that the comparisons below do not reach.
    const std::size_t comment =
        text.compare(0, 2, U"--") == 0 ? 0 : comment_start(text, open, close);
    std::u32string out;
    std::size_t at = 0;  // start of the rest, in the whole line
    while (true) {
        const std::size_t left = text.size() - at;
        std::size_t piece = left;
        if (left > limit) {
            bool single = false, dbl = false, ident = false;
            std::size_t brk = 0;
            for (std::size_t p = 1; p <= limit; ++p) {
                const char32_t c = text[at + p - 1];
                // Quotes inside the comment are not tracked, so the apostrophe in "-- don't" does
                // not block the breaks after it.
                const bool in_comment = at + p - 1 >= comment;
                if (!in_comment) {
                    if (!dbl && !ident && c == U'\'') {
                        single = !single;
                        continue;
                    }
                    if (!single && !ident && c == U'"') {
                        dbl = !dbl;
                        continue;
                    }
                    if (!single && !dbl && open && c == open && !ident) {
                        ident = true;
                        continue;
                    }
                    if (ident && c == close && close != open) {
                        ident = false;
                        continue;
                    }
                }
                if (single || dbl || ident) continue;
                // The blank stays at the end of its piece: with a limit of 10, "select a, b from
                // t" becomes "select a, " and "b from t".
                if (c == U' ') brk = p;
                if (c == U',') brk = p + 1;
            }
            // With no break point within the limit, the whole rest of the line goes out as one
            // piece, however long.
            if (brk > 0) piece = std::min(brk, left);
        }
        std::u32string part = text.substr(at, piece);
        // A piece cut from the middle of the comment would be read as SQL without its own "--".
        // These two characters are not counted in the limit.
        if (at >= comment && part.compare(0, 2, U"--") != 0) part = U"--" + part;
        out += part + U"\r\n";
        at += piece;
        if (at >= text.size()) break;
    }
    // Takes off the last CR LF; wrap_text adds its own after the line.
    if (out.size() >= 2) out.resize(out.size() - 2);
    return from_u32(out);
}

std::optional<std::string> wrap_text(const std::string& text, int width,
                                     const std::string& quote_open, const std::string& quote_close,
                                     const std::function<bool()>& go_on) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const std::string& line : text_lines(text)) {
        out += wrapline(rtrim_blanks(line), width, quote_open, quote_close);
        out += "\r\n";
        // Asked after each line; a false answer discards what has been wrapped so far.
        if (go_on && !go_on()) return std::nullopt;
    }
    return out;
}

int wrap_size() {
    const std::string v = Get_Setting(app_name, "Options", "wrapsize", "60");
    const std::int64_t n = is_numeric_text(v) ? val_int(v) : 0;
    // A value out of range is not moved to the nearest bound: 1500 gives 60, and so do 10 and a
    // text that is not a number.
    return n < 20 || n > 1000 ? 60 : static_cast<int>(n);
}

}  // namespace vyx
