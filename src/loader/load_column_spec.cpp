/*
 * Expands a load spec by replacing each closed `<...>` reference, left to right, with a value from
 * the row's list. A reference is a number and optional colon-separated functions, run in order, so
 * `<2:f:g>` passes `values[2]` through f, then g. The first failing function ends the whole
 * expansion with its error.
 */
#include "loader/load_column_spec.h"

#include <cstdint>

#include "core/text_basics.h"
#include "output/spec_text.h"

namespace vyx {

namespace {

using spec_text::leading_number;
using spec_text::round_into;

constexpr size_t max_reference_pieces = 10;

// The reference's pieces: cut at every colon, at most ten, each trimmed.
std::vector<std::string> reference_pieces(const std::string& ref) {
    std::vector<std::string> pieces;
    size_t pos = 0;
    while (pieces.size() < max_reference_pieces) {
        size_t colon = ref.find(':', pos);
        // With no colon left, the huge count makes substr take the rest of the string.
        pieces.push_back(trim_blanks(ref.substr(pos, colon - pos)));
        if (colon == std::string::npos) break;
        pos = colon + 1;
    }
    return pieces;
}

column_value reference_value(const std::string& ref, const std::vector<std::string>& values) {
    std::vector<std::string> pieces = reference_pieces(ref);
    std::int16_t n = round_into<std::int16_t>(leading_number(pieces[0]));
    // Index 0 is never served; an out-of-range number gives empty text, which the functions still
    // receive.
    const std::string source =
        n >= 1 && static_cast<size_t>(n) < values.size() ? values[static_cast<size_t>(n)] : "";
    column_value v{source, ""};
    for (size_t i = 1; i < pieces.size() && v.ok(); ++i)
        if (!pieces[i].empty()) v = load_apply_function(v.value, pieces[i], source);
    return v;
}

}  // namespace

column_value expand_load_spec(const std::string& spec, const std::vector<std::string>& values) {
    std::string out = spec;
    size_t pos = 0;
    while (true) {
        size_t open = out.find('<', pos);
        if (open == std::string::npos) break;
        size_t close = out.find('>', open);
        if (close == std::string::npos) break;
        column_value v = reference_value(out.substr(open + 1, close - open - 1), values);
        if (!v.ok()) return v;
        out.replace(open, close - open + 1, v.value);
        // Resumes after the inserted text, so a `<` inside a value is not expanded again.
        pos = open + v.value.size();
    }
    return {out, ""};
}

}  // namespace vyx
