#pragma once
// Array helpers: a DECODE-style choice, most-recently-used lists, the string
// builder, exchange sorts and clearing. Arrays are 1-based in use: element 0
// is left alone. Thread-safe (no shared state).
#include <cstddef>
#include <string>
#include <vector>

namespace vyx {

// A choice in the manner of SQL DECODE: element 2 is the value, elements 3,
// 5, 7, ... (up to 19) match values and the elements after them their
// results; a filled match element without a result is the default. The value
// is compared with the match values without regard to case. No match: the
// default, or an empty text.
std::string decode_value(const std::vector<std::string>& args);

// Moves text to element 1 of a most-recently-used list (inserted there when
// it is not in the list; the last element then drops out). Nothing happens
// for an empty text or one that is already first.
void mru_add(std::vector<std::string>& list, const std::string& text);

// The string builder: writes text into buffer at 1-based byte position pos
// (0 counts as 1) and moves pos on. An empty buffer starts as 1000 blanks; a
// buffer too short grows by its length plus the text's. The content is the
// buffer's first pos - 1 bytes.
void buf_append(std::string& buffer, const std::string& text, std::size_t& pos);

// Exchange sort of index[1..count] by the texts they point to: without
// regard to case, or by numeric value (the number a text begins with).
// The texts do not move.
void sort_index(std::size_t count, const std::vector<std::string>& texts,
                std::vector<std::size_t>& index, bool numeric);
// texts[1..count] rearranged in the order sort_index gives.
void sort_strings(std::size_t count, std::vector<std::string>& texts, bool numeric);

// Elements 1 to the end set to the empty value of their kind.
template <typename T>
void clear_array(std::vector<T>& items) {
    for (std::size_t i = 1; i < items.size(); ++i) items[i] = T{};
}
inline void clear_str_array(std::vector<std::string>& items) {
    clear_array(items);
}
template <typename T>
void clear_array2(std::vector<std::vector<T>>& items) {
    for (std::size_t i = 1; i < items.size(); ++i) clear_array(items[i]);
}

}  // namespace vyx
