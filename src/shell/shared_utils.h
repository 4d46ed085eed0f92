#pragma once
// Small helpers that windows of every subsystem share and that need no
// window: the smaller and larger of two numbers, and the text the message
// and value viewer shows.
#include <cstdint>
#include <string>

namespace vyx {

inline std::int32_t min_long(std::int32_t a, std::int32_t b) {
    return a < b ? a : b;
}
inline std::int32_t max_long(std::int32_t a, std::int32_t b) {
    return a > b ? a : b;
}
inline std::int16_t min_int(std::int16_t a, std::int16_t b) {
    return a < b ? a : b;
}
inline std::int16_t max_int(std::int16_t a, std::int16_t b) {
    return a > b ? a : b;
}
// The smaller / larger value rounded to a whole number, halves to even.
std::int32_t min_sng(float a, float b);
std::int32_t max_sng(float a, float b);

// Every LF made CR LF, then every pair of CRs in a row made one CR (one
// scan from the left): CR LF line ends stay, bare LFs become CR LF.
std::string viewer_line_ends(const std::string& text);

// The text with each NUL character made "^".
std::string nul_to_caret(const std::string& text);

}  // namespace vyx
