#include "core/encodings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "core/host.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// Past the close character that ends an enclosed value opened at pos (a
// doubled close character stands for one); the end of s when none does.
size_t past_close(const std::string& s, size_t pos, char close) {
    size_t i = pos + 1;
    while (i < s.size()) {
        if (s[i] == close) {
            if (i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

// End of an attribute value that starts at pos: past the closing brace of a
// braced value ("}}" stands for one "}"), else at the next delimiter or ";".
size_t value_end(const std::string& s, size_t pos, const std::string& delimiter) {
    if (pos < s.size() && s[pos] == '{') return past_close(s, pos, '}');
    size_t end = delimiter.empty() ? std::string::npos : s.find(delimiter, pos);
    size_t semi = s.find(';', pos);
    if (semi < end) end = semi;
    return end == std::string::npos ? s.size() : end;
}

// ASCII to EBCDIC, 16 bytes a line.
constexpr std::array<const char*, 16> ascii_to_ebcdic_lines = {
    "00010203372D2E2F1605250B0C0D0E0F", "101112133C3D322618193F271C1D1E1F",
    "405A7F7B5B6C507D4D5D5C4E6B604B61", "F0F1F2F3F4F5F6F7F8F97A5E4C7E6E6F",
    "7CC1C2C3C4C5C6C7C8C9D1D2D3D4D5D6", "D7D8D9E2E3E4E5E6E7E8E9ADE0BD5F6D",
    "79818283848586878889919293949596", "979899A2A3A4A5A6A7A8A9C04FD0A107",
    "202122232415061728292A2B2C090A1B", "30311A333435360838393A3B04143EE1",
    "41424344454647484951525354555657", "58596263646566676869707172737475",
    "767778808A8B8C8D8E8F909A9B9C9D9E", "9FA0AAABACADAEAFB0B1B2B3B4B5B6B7",
    "B8B9BABBBCBDBEBFCACBCCCDCECFDADB", "DCDDDEDFEAEBECEDEEEFFAFBFCFDFEFF"};

struct ebcdic_tables {
    std::array<unsigned char, 256> to_ebcdic{}, to_ascii{};
    ebcdic_tables() {
        for (std::size_t i = 0; i < 256; ++i) {
            const char* line = ascii_to_ebcdic_lines[i / 16];
            to_ebcdic[i] = static_cast<unsigned char>(hex_digit(line[(i % 16) * 2]) * 16 +
                                                      hex_digit(line[(i % 16) * 2 + 1]));
        }
        std::array<bool, 256> produced{}, used{};
        for (std::size_t i = 0; i < 256; ++i) {
            if (produced[to_ebcdic[i]]) continue;
            produced[to_ebcdic[i]] = true;
            used[i] = true;
            to_ascii[to_ebcdic[i]] = static_cast<unsigned char>(i);
        }
        std::size_t spare = 0;
        for (std::size_t e = 0; e < 256; ++e) {
            if (produced[e]) continue;
            while (used[spare]) ++spare;
            used[spare] = true;
            to_ascii[e] = static_cast<unsigned char>(spare);
        }
    }
};

const ebcdic_tables& tables() {
    static const ebcdic_tables t;
    return t;
}

const char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string ebcdic_convert(const std::string& bytes, bool to_ascii) {
    const auto& table = to_ascii ? tables().to_ascii : tables().to_ebcdic;
    std::string out(bytes.size(), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<char>(table[static_cast<unsigned char>(bytes[i])]);
    return out;
}

bool is_ebcdic(const std::string& bytes, std::size_t count) {
    const std::size_t n = std::min({count, bytes.size(), std::size_t{20}});
    int ebcdic = 0, ascii = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x7D || b == 0x40)
            ++ebcdic;
        else
            ++ascii;
    }
    return ebcdic > ascii;
}

std::string str_to_hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

std::string hex_to_str(const std::string& hex) {
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
        out += static_cast<char>(hi < 0 || lo < 0 ? 0 : hi * 16 + lo);
    }
    return out;
}

std::string Base64Encode(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 4 / 3 + bytes.size() / 28 + 8);
    std::size_t symbols = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        auto byte = [&](std::size_t k) {
            return k < left ? static_cast<unsigned char>(bytes[i + k]) : 0u;
        };
        const unsigned n = (byte(0) << 16) | (byte(1) << 8) | byte(2);
        out += base64_alphabet[(n >> 18) & 63];
        out += base64_alphabet[(n >> 12) & 63];
        out += left > 1 ? base64_alphabet[(n >> 6) & 63] : '=';
        out += left > 2 ? base64_alphabet[n & 63] : '=';
        symbols += 4;
        if (symbols % 76 == 0) out += "\r\n";
    }
    return out;
}

std::string Base64Decode(const std::string& text, bool* ok) {
    if (ok) *ok = false;
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\t' && c != ' ') s += c;
    if (s.size() % 4 != 0) {
        msgbox("Bad Base64 string");
        return "";
    }
    std::string out;
    out.reserve(s.size() / 4 * 3);
    for (std::size_t i = 0; i < s.size(); i += 4) {
        unsigned n = 0;
        int bytes = 3;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = s[i + k];
            unsigned v = 0;
            if (c == '=') {
                --bytes;
            } else {
                const char* p = std::strchr(base64_alphabet, c);
                if (c == '\0' || p == nullptr) {
                    msgbox("Base64Decode Bad character In Base64 string - " + std::string(1, c));
                    return "";
                }
                v = static_cast<unsigned>(p - base64_alphabet);
            }
            n = (n << 6) | v;
        }
        for (int k = 0; k < bytes; ++k) out += static_cast<char>((n >> (16 - 8 * k)) & 0xFF);
    }
    if (ok) *ok = true;
    return out;
}

std::string ansi_code_text(const std::string& one_char) {
    return one_char.empty() ? "0" : std::to_string(static_cast<unsigned char>(one_char[0]));
}

std::string encode_tags(const std::string& text) {
    std::string s = replace_all(text, "\r\n", "<cr>");
    s = replace_all(s, "\t", "<t>");
    s = replace_all(s, ";", "<s>");
    s = replace_all(s, ",", "<c>");
    return replace_all(s, "\"", "<dquote>");
}

std::string expand_tags(const std::string& text) {
    static const std::array<std::pair<const char*, const char*>, 8> tags = {{
        {"<cr>", "\r\n"},
        {"<crt>", "\r\n\t"},
        {"<t>", "\t"},
        {"<cb>", ", "},
        {"<s>", ";"},
        {"<c>", ","},
        {"<b>", " "},
        {"<dquote>", "\""},
    }};
    // One pass: no value holds a "<", so no tag arises from another's
    // value, and the text reads as replacing one tag after the other would.
    std::string s;
    s.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t lt = text.find('<'); lt != std::string::npos; lt = text.find('<', lt + 1)) {
        for (const auto& [tag, value] : tags) {
            const std::size_t n = std::char_traits<char>::length(tag);
            if (text.compare(lt, n, tag) != 0) continue;
            s.append(text, from, lt - from).append(value);
            from = lt + n;
            lt = from - 1;
            break;
        }
    }
    s.append(text, from, std::string::npos);
    return s;
}

std::string colour_to_html(std::uint32_t colour) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return buf;
}

namespace {

// The end of a password key that starts at pos: "pwd" or "password" in any
// case, perhaps in double or single quotes or braces, then blanks and "=".
// The position just past the "=", or 0 when no key starts there.
size_t password_key_end(const std::string& s, size_t pos) {
    size_t i = pos;
    char close = 0;
    if (i < s.size() && (s[i] == '"' || s[i] == '\'' || s[i] == '{')) {
        close = s[i] == '{' ? '}' : s[i];
        ++i;
    }
    if (starts_with_ci(s, i, "password"))
        i += 8;
    else if (starts_with_ci(s, i, "pwd"))
        i += 3;
    else
        return 0;
    if (close != 0) {
        if (i >= s.size() || s[i] != close) return 0;
        ++i;
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i < s.size() && s[i] == '=' ? i + 1 : 0;
}

// End of a value in double quotes that starts at pos ("" stands for one
// quote), past the closing quote.
size_t quoted_value_end(const std::string& s, size_t pos) {
    return past_close(s, pos, '"');
}

std::mutex secrets_mutex;
std::vector<std::string> secret_values;
// Set once a value is noted (values are never forgotten during a run).
std::atomic<bool> secrets_noted{false};

bool is_word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Values this long are hidden wherever they stand; shorter ones only where
// they are not part of a longer word, so that a short password does not
// turn every log line into asterisks.
constexpr size_t free_secret_length = 6;

}  // namespace

std::string mask_secrets(std::string text) {
    // Most runs note no secret (a sign-on without a password): a line is
    // then not looked at, and no lock is taken.
    if (!secrets_noted.load(std::memory_order_acquire)) return text;
    std::lock_guard<std::mutex> lock(secrets_mutex);
    for (const std::string& v : secret_values) {
        size_t pos = 0;
        while ((pos = text.find(v, pos)) != std::string::npos) {
            const size_t end = pos + v.size();
            const bool bounded = v.size() >= free_secret_length ||
                                 ((pos == 0 || !is_word_char(text[pos - 1])) &&
                                  (end >= text.size() || !is_word_char(text[end])));
            if (!bounded) {
                ++pos;
                continue;
            }
            text.replace(pos, v.size(), "******");
            pos += 6;
        }
    }
    return text;
}

namespace {

// Whether "pwd" or "password" stands anywhere in text, in any case: a line
// without either holds no key to mask, and is not looked at byte by byte
// (a script of many small statements logs two lines for each). Each "p" and
// "P" is found by a search for that byte alone.
bool may_hold_password_key(const std::string& text) {
    for (const char p : {'p', 'P'})
        for (std::size_t j = text.find(p); j != std::string::npos; j = text.find(p, j + 1)) {
            // Only a "w" or an "a" after it can begin either word.
            const char next = j + 1 < text.size() ? static_cast<char>(text[j + 1] | 0x20) : '\0';
            if (next != 'w' && next != 'a') continue;
            if (starts_with_ci(text, j, "pwd") || starts_with_ci(text, j, "password")) return true;
        }
    return false;
}

}  // namespace

bool may_need_masking(const std::string& text) {
    return secrets_noted.load(std::memory_order_acquire) || may_hold_password_key(text);
}

std::string mask_password_keys(const std::string& text, const std::string& delimiter) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t key_end = password_key_end(text, i);
        if (key_end == 0) {
            out += text[i++];
            continue;
        }
        size_t v = key_end;
        while (v < text.size() && (text[v] == ' ' || text[v] == '\t')) ++v;
        out.append(text, i, v - i);
        out += "******";
        i = v < text.size() && text[v] == '"' ? quoted_value_end(text, v)
                                              : value_end(text, v, delimiter);
    }
    return out;
}

std::string mask_password(const std::string& text, const std::string& delimiter) {
    if (!may_hold_password_key(text)) return mask_secrets(text);
    return mask_secrets(mask_password_keys(text, delimiter));
}

void note_secret(const std::string& value) {
    if (value.empty() || value == "******") return;
    std::lock_guard<std::mutex> lock(secrets_mutex);
    if (std::find(secret_values.begin(), secret_values.end(), value) != secret_values.end()) return;
    secret_values.push_back(value);
    secrets_noted.store(true, std::memory_order_release);
    // Longer values first, so that a value holding a shorter one is hidden whole.
    std::stable_sort(
        secret_values.begin(), secret_values.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace vyx
