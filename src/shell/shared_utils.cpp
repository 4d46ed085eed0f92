/*
 * Rounds numbers and rewrites text for display, with no state kept between calls.
 */
#include "shell/shared_utils.h"

#include <cmath>

namespace vyx {
namespace {

std::int32_t round_even(float v) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(v));
}

}  // namespace

std::int32_t min_sng(float a, float b) {
    return round_even(a < b ? a : b);
}

std::int32_t max_sng(float a, float b) {
    return round_even(a > b ? a : b);
}

std::string viewer_line_ends(const std::string& text) {
    std::string lf;
    lf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            lf += "\r\n";
        else
            lf += c;
    }
    std::string out;
    out.reserve(lf.size());
    for (size_t i = 0; i < lf.size(); ++i) {
        out += lf[i];
        // The first pass turns CR LF into CR CR LF; skipping the second CR here restores CR LF.
        if (lf[i] == '\r' && i + 1 < lf.size() && lf[i + 1] == '\r') ++i;
    }
    return out;
}

std::string nul_to_caret(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\0') c = '^';
    return out;
}

}  // namespace vyx
