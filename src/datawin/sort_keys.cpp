#include "datawin/sort_keys.h"

#include <charconv>

#include "platform/grid_value.h"

namespace vyx {

namespace {

// The number at the start of the text, read the same in every locale.
double leading_number(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    double d = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    return r.ec == std::errc() ? d : 0;
}

// "NULL" in any letter case or "(null)" (is_null_text without a copy: this
// runs once per row of a sort).
bool is_null_word(std::string_view v) {
    if (v == "(null)") return true;
    if (v.size() != 4) return false;
    constexpr std::string_view word = "null";
    for (std::size_t i = 0; i < 4; ++i)
        if ((v[i] | 0x20) != word[i]) return false;
    return true;
}

}  // namespace

std::optional<double> typed_sort_key(char cls, std::string_view value) {
    if (is_null_word(value)) return std::nullopt;
    if (cls == 'N') return leading_number(value);
    if (cls == 'D' || cls == 'T' || cls == 'S')
        return platform::parse_date_order(value).value_or(0);
    return std::nullopt;
}

platform::grid_model::key_fn typed_sort_key_fn(char cls) {
    return [cls](std::string_view v) { return typed_sort_key(cls, v); };
}

}  // namespace vyx
