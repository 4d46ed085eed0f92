#pragma once
// A fetched value that its driver handed over as a binary number, kept
// beside its text (see fetch_options::numbers): whoever compares values
// takes the number as it is instead of reading the text back.
//
// Plain data: no driver call.
#include <cstdint>

namespace vyx {

struct native_value {
    enum class kind : std::uint8_t {
        none,     // no number: only the text stands for the value
        integer,  // integer holds it
        real,     // real holds a double
        single,   // real holds a float, widened (exactly)
    };
    kind what = kind::none;
    std::int64_t integer = 0;
    double real = 0;
};

}  // namespace vyx
