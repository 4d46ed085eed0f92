#include "datawin/sort_keys.h"

#include <charconv>

#include "core/text_helpers.h"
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

}  // namespace

std::optional<double> typed_sort_key(char cls, std::string_view value) {
    if (is_null_text(std::string(value))) return std::nullopt;
    if (cls == 'N') return leading_number(value);
    if (cls == 'D' || cls == 'T') return platform::parse_date(value).value_or(0);
    return std::nullopt;
}

int typed_sort_compare(char cls, std::string_view a, std::string_view b) {
    const std::optional<double> x = typed_sort_key(cls, a), y = typed_sort_key(cls, b);
    if (!x || !y) return x ? -1 : (y ? 1 : 0);
    return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

}  // namespace vyx
