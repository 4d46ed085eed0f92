#pragma once
// Wrapping one line of SQL at a width for the SQL window's Wrap command.
//
// Thread-safe.
#include <functional>
#include <optional>
#include <string>

namespace vyx {

// The line cut into pieces of at most wraplimit characters where it can be:
// after the last blank, or after the character that follows the last
// comma, within the limit that stands outside single quotes, double quotes
// and the connection's identifier quotes (quote_open / quote_close, one
// character each, may be empty). A piece with no such place runs on to the
// end. Pieces are joined by CR LF.
//
// The text from an unquoted "--" to the end of the line is a comment:
// every piece that starts inside it begins with "--", so no part of a
// comment becomes SQL; quotes inside a comment are text. A line that begins
// "--" is a comment whole.
std::string wrapline(const std::string& line, int wraplimit, const std::string& quote_open = "",
                     const std::string& quote_close = "");

// The most lines the Wrap command takes.
constexpr std::size_t wrap_max_lines = 32760;

// The Wrap command over a text: its lines (CR LF, LF or CR line ends), each
// with its trailing blanks removed and wrapped by wrapline, each followed by
// CR LF. go_on runs after each line; when it returns false the wrap is
// aborted and nothing is returned.
std::optional<std::string> wrap_text(const std::string& text, int width,
                                     const std::string& quote_open, const std::string& quote_close,
                                     const std::function<bool()>& go_on);

// The Wrap command's width: Options/wrapsize, 60 when missing or outside
// 20 to 1000.
int wrap_size();

}  // namespace vyx
