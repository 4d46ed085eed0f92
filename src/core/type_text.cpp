/*
 * Builds a type's display text by matching the upper-cased name against prefixes in a fixed order:
 * bare types first, then those with a scale, then a general form that adds the length.
 */
#include "core/type_text.h"

#include <array>
#include <string_view>

#include "core/text_basics.h"

namespace vyx {
namespace {

// Type names written without length and scale.
constexpr std::array<std::string_view, 12> bare_prefixes{"TINYIN", "SMALLI", "BIGI", "INT",
                                                         "FLOA",   "BOOL",   "MONE", "IMAG",
                                                         "DOUB",   "LONG",   "TIME", "DATE"};
constexpr std::array<std::string_view, 3> scaled_prefixes{"CUR", "NUM", "DEC"};

bool starts_with_any(const std::string& text, const auto& prefixes) {
    for (std::string_view p : prefixes)
        if (text.compare(0, p.size(), p) == 0) return true;
    return false;
}

}  // namespace

std::string get_type_text(const std::string& type_name, std::int64_t length, std::int64_t scale) {
    if (type_name.empty()) return "";
    const std::string name = to_upper(type_name);
    const bool text_type = name.compare(0, 4, "NTEX") == 0 || name.compare(0, 4, "TEXT") == 0;
    // BIT is compared whole, so a longer name that begins with it still gets a length, while INT
    // as a prefix also takes INTEGER.
    if (starts_with_any(name, bare_prefixes) || name == "BIT" || (text_type && length == 0))
        return name;
    const std::string len = std::to_string(length);
    if (starts_with_any(name, scaled_prefixes)) {
        if (length == 0) return name;
        if (scale != 0) return name + "(" + len + "," + std::to_string(scale) + ")";
        return name + "(" + len + ")";
    }
    // A name with its own parenthesis gets the number inside it: "varchar()" with length 20 gives
    // "VARCHAR(20)".
    std::size_t paren = name.find('(');
    if (paren != std::string::npos) return name.substr(0, paren + 1) + len + name.substr(paren + 1);
    return name + "(" + len + ")";
}

}  // namespace vyx
