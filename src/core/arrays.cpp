/*
 * Small helpers that work in place on the caller's 1-based vectors and strings, keeping no state
 * between calls. Arrays too short for the request are either read as if padded with empty texts or
 * left untouched. The string sort orders a list of positions first and moves the texts only
 * afterwards.
 */
#include "core/arrays.h"

#include <charconv>

#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {
namespace {

const std::string& element(const std::vector<std::string>& v, std::size_t i) {
    static const std::string empty;
    return i < v.size() ? v[i] : empty;
}

// The number a text begins with, after leading blanks (0 when none).
double leading_number(const std::string& text) {
    std::string t = ltrim_blanks(text);
    // from_chars rejects a leading plus sign, so "+5" would otherwise count as 0. It leaves v at 0
    // when no number is found or the number is out of range.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

}  // namespace

std::string decode_value(const std::vector<std::string>& args) {
    std::size_t last = 0;
    const std::string* fallback = nullptr;
    // A filled match without a result ends the scan, so later pairs are ignored. Empty pairs
    // before the last complete one still take part, and an empty value can match them.
    for (std::size_t i = 3; i <= 19; i += 2) {
        const bool filled = !element(args, i).empty(), result = !element(args, i + 1).empty();
        if (filled && result) last = i;
        if (filled && !result) {
            fallback = &element(args, i);
            break;
        }
    }
    for (std::size_t i = 3; i <= last; i += 2)
        if (iequals_text(element(args, 2), element(args, i))) return element(args, i + 1);
    return fallback ? *fallback : std::string();
}

void mru_add(std::vector<std::string>& list, const std::string& text) {
    if (text.empty() || list.size() < 2 || list[1] == text) return;
    // Without a match p stays at the last element, which the shift overwrites. Adding c to a, b, c
    // gives c, a, b; adding d gives d, a, b.
    std::size_t p = list.size() - 1;
    for (std::size_t i = list.size() - 1; i >= 1; --i) {
        if (list[i] == text) {
            p = i;
            break;
        }
    }
    for (std::size_t k = p; k > 1; --k) list[k] = std::move(list[k - 1]);
    list[1] = text;
}

void buf_append(std::string& buffer, const std::string& text, std::size_t& pos) {
    if (buffer.empty()) buffer.assign(1000, ' ');
    if (pos == 0) pos = 1;
    // With 1000 bytes, pos 999 and 5 bytes of text, 1005 blanks are added, making 2005.
    if (buffer.size() < pos + text.size()) buffer.append(buffer.size() + text.size(), ' ');
    buffer.replace(pos - 1, text.size(), text);
    pos += text.size();
}

void sort_index(std::size_t count, const std::vector<std::string>& texts,
                std::vector<std::size_t>& index, bool numeric) {
    if (index.size() < count + 1) return;
    auto less = [&](std::size_t a, std::size_t b) {
        const std::string& ta = element(texts, a);
        const std::string& tb = element(texts, b);
        if (numeric) return leading_number(ta) < leading_number(tb);
        return icompare_text(ta, tb) < 0;
    };
    // Equal texts may change their relative order: b1, b2, a becomes a, b2, b1 when both b's
    // compare equal.
    for (std::size_t i = 1; i < count; ++i)
        for (std::size_t j = i + 1; j <= count; ++j)
            if (less(index[j], index[i])) std::swap(index[i], index[j]);
}

void sort_strings(std::size_t count, std::vector<std::string>& texts, bool numeric) {
    if (count == 0 || texts.size() < count + 1) return;
    std::vector<std::size_t> index(count + 1);
    for (std::size_t i = 1; i <= count; ++i) index[i] = i;
    sort_index(count, texts, index, numeric);
    // A separate array is filled first, since writing straight into texts would overwrite entries
    // still to be read.
    std::vector<std::string> sorted(count + 1);
    for (std::size_t i = 1; i <= count; ++i) sorted[i] = texts[index[i]];
    for (std::size_t i = 1; i <= count; ++i) texts[i] = std::move(sorted[i]);
}

}  // namespace vyx
