#include "core/encodings.h"

#include <cctype>

namespace vyx {
namespace {

bool starts_with_ci(const std::string& s, size_t pos, const char* word) {
    for (size_t i = 0; word[i]; ++i) {
        if (pos + i >= s.size()) return false;
        if (std::tolower(static_cast<unsigned char>(s[pos + i])) != word[i]) return false;
    }
    return true;
}

// End of an attribute value that starts at pos: past the closing brace of a
// braced value ("}}" stands for one "}"), else at the next delimiter or ";".
size_t value_end(const std::string& s, size_t pos, const std::string& delimiter) {
    if (pos < s.size() && s[pos] == '{') {
        size_t i = pos + 1;
        while (i < s.size()) {
            if (s[i] == '}') {
                if (i + 1 < s.size() && s[i + 1] == '}') {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        return s.size();
    }
    size_t end = delimiter.empty() ? std::string::npos : s.find(delimiter, pos);
    size_t semi = s.find(';', pos);
    if (semi < end) end = semi;
    return end == std::string::npos ? s.size() : end;
}

}  // namespace

std::string mask_password(const std::string& text, const std::string& delimiter) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t key_len = 0;
        if (starts_with_ci(text, i, "pwd="))
            key_len = 4;
        else if (starts_with_ci(text, i, "password="))
            key_len = 9;
        if (key_len == 0) {
            out += text[i++];
            continue;
        }
        out.append(text, i, key_len);
        out += "******";
        i = value_end(text, i + key_len, delimiter);
    }
    return out;
}

}  // namespace vyx
