#include "core/plural_text.h"

namespace vyx {

std::string plural_text(const std::string& noun, std::int64_t count, bool lower) {
    std::string word = noun;
    if (count != 1 && !word.empty()) {
        char last = word.back();
        if (last == 'x')
            word += "es";
        else if (last == 'y')
            word.replace(word.size() - 1, 1, "ies");
        else
            word += "s";
    }
    if (count == 0) return (lower ? "no " : "No ") + word;
    return std::to_string(count) + " " + word;
}

}  // namespace vyx
