/*
 * Searches texts such as SQL while stepping over quoted, parenthesised or bracketed parts. The
 * public routines take and return 1-based positions, with 0 for not found, while the code inside
 * works on 0-based offsets and npos. find_unquoted is the main scanner: get_paren_text and
 * split_keyval rest on it. mark_lone_quotes can hide unpaired quotes from the scanners, and
 * unmark_lone_quotes brings them back.
 */
#include "core/text_scan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {
namespace {

// 0-based search for word from 0-based offset, exact or any case.
std::size_t search(const std::string& text, const std::string& word, std::size_t from,
                   bool ignore_case) {
    // A start at or past the end finds nothing, for both kinds of search.
    if (from >= text.size()) return npos;
    return ignore_case ? ifind(text, word, from) : text.find(word, from);
}

// The next occurrence of one character, remembered until the scan passes it,
// so that a scan looks at each stretch of text about once.
class next_char {
  public:
    // One object serves one text and a start that does not go back, since an earlier occurrence
    // would not be found again.
    explicit next_char(char c) : c_(c) {}
    std::size_t at_or_after(const std::string& text, std::size_t from) {
        // A remembered npos stays valid: if nothing follows one offset, nothing follows a later
        // one, so the text is not searched again.
        if (!valid_ || (pos_ != npos && pos_ < from)) {
            pos_ = text.find(c_, from);
            valid_ = true;
        }
        return pos_;
    }

  private:
    char c_;
    std::size_t pos_ = npos;
    bool valid_ = false;
};

// Turns a 0-based offset into a 1-based position, and npos into 0.
std::size_t to_pos(std::size_t offset) {
    return offset == npos ? 0 : offset + 1;
}

}  // namespace

namespace {

// Stand in for a single and a double quote that have no partner. Each is one byte like the quote
// it replaces, so positions in a marked text hold for the unmarked one.
constexpr char lone_single = '\x01', lone_double = '\x02';

bool is_letter_byte(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to characters outside ASCII and count as letters, so an apostrophe
    // next to an accented letter is recognised too.
    return std::isalpha(u) || u >= 0x80;
}

}  // namespace

std::string mark_lone_quotes(const std::string& text) {
    // A text that already holds one of the mark bytes is returned as it is, because its own bytes
    // could not be told from marks.
    if (text.find_first_of(std::string{lone_single, lone_double}) != npos) return text;
    std::string out = text;
    // An apostrophe between two letters (it's, O'Brien) opens nothing.
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
        if (out[i] == '\'' && is_letter_byte(out[i - 1]) && is_letter_byte(out[i + 1]))
            out[i] = lone_single;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c != '\'' && c != '"') continue;
        // A quote with a partner is left alone and the scan jumps to that partner, so the other
        // kind of quote in between is not examined. One without a partner is marked: in a "b" 5"
        // the third double quote is.
        const std::size_t close = out.find(c, i + 1);
        if (close == npos)
            out[i] = c == '\'' ? lone_single : lone_double;
        else
            i = close;
    }
    return out;
}

std::string unmark_lone_quotes(std::string text) {
    for (char& c : text) {
        if (c == lone_single) c = '\'';
        if (c == lone_double) c = '"';
    }
    return text;
}

// The scan hops from one point of interest to the next: the word, a quote, a parenthesis or a
// bracket. A "," in "f(a,b),c" with paren_aware is found at 7, since the one at 4 lies inside the
// parentheses.
std::size_t find_unquoted(const std::string& text, std::size_t start, const std::string& word,
                          bool paren_aware, bool bracket_aware, bool ignore_case,
                          std::size_t* word_len) {
    if (word_len) *word_len = word.size();
    if (word.empty()) return 0;
    int parens = 0, brackets = 0;
    std::size_t cur = start < 1 ? 0 : start - 1;  // 0-based
    next_char sq('\''), dq('"'), po('('), pc(')'), bo('['), bc(']');
    std::size_t word_at = npos;
    bool word_valid = false;
    while (cur < text.size()) {
        std::size_t w = npos;
        // Inside parentheses the word is not looked for at all, so w stays npos until the depth is
        // back to 0.
        if (parens == 0) {
            // The last hit is reused until the scan has passed it, which saves searching the same
            // stretch again after every quote or parenthesis.
            if (!word_valid || word_at < cur) {
                word_at = search(text, word, cur, ignore_case);
                word_valid = true;
            }
            if (word_at == npos) return 0;
            w = word_at;
        }
        // npos is the largest value, so std::min passes over whatever does not occur any more. If
        // all are npos, the word can no longer be reached.
        std::size_t m = std::min({w, sq.at_or_after(text, cur), dq.at_or_after(text, cur)});
        if (paren_aware) m = std::min({m, po.at_or_after(text, cur), pc.at_or_after(text, cur)});
        if (bracket_aware) m = std::min({m, bo.at_or_after(text, cur), bc.at_or_after(text, cur)});
        if (m == npos) return 0;
        // Tested before the character itself, so a word that begins with a quote or a parenthesis
        // is found and not stepped over.
        if (m == w) {
            if (paren_aware && word == ")" && parens > 0) --parens;
            if (bracket_aware && word == "]" && brackets > 0) --brackets;
            if (parens == 0 && brackets == 0) return m + 1;
            cur = m + 1;
            continue;
        }
        const char c = text[m];
        if (c == '\'' || c == '"') {
            // Parentheses and brackets between two quotes do not change the depth, as the scan
            // goes on after the closing quote. An unclosed quote hides the rest of the text.
            std::size_t close = text.find(c, m + 1);
            if (close == npos) return 0;
            cur = close + 1;
            continue;
        }
        if (c == '(') ++parens;
        // A closing character without an opening one is ignored, so the depth does not fall below
        // 0.
        if (c == ')' && parens > 0) --parens;
        if (c == '[') ++brackets;
        if (c == ']' && brackets > 0) --brackets;
        cur = m + 1;
    }
    return 0;
}

// Looks for the last match, going backwards. In "a,'b,c'" the quote at the end is met before the
// inner comma, the search moves in front of its partner, and the comma at position 2 is returned.
std::size_t find_unquoted_rev(const std::string& text, std::size_t from, const std::string& word) {
    if (word.empty() || from == 0) return 0;
    std::size_t end = std::min(from, text.size());  // matches lie within [0, end)
    while (end > 0) {
        std::size_t w = irfind(text, word, end);
        std::size_t sq = text.rfind('\'', end - 1);
        std::size_t dq = text.rfind('"', end - 1);
        auto later = [](std::size_t a, std::size_t b) {
            if (a == npos) return b;
            if (b == npos) return a;
            return std::max(a, b);
        };
        // The quote nearest to the end is taken as a closing one; a match behind it lies outside
        // quotes and is the answer.
        std::size_t q = later(sq, dq);
        if (w == npos && q == npos) return 0;
        if (q == npos || (w != npos && w > q)) return w + 1;
        // A quote at offset 0 has no partner before it, and q - 1 would wrap.
        if (q == 0) return 0;
        std::size_t open = text.rfind(text[q], q - 1);
        if (open == npos) return 0;
        end = open;
    }
    return 0;
}

// The quote is a text of the caller's choice, possibly longer than one character, and is matched
// in any case like the word. In "a%b,c%,d" with the quote "%" the "," is found at 7.
std::size_t instr_skip_quoted(const std::string& text, std::size_t start, const std::string& word,
                              const std::string& quote) {
    if (text.empty() || word.empty() || quote.empty() || start > text.size()) return 0;
    bool inside = false;
    std::size_t cur = start < 1 ? 0 : start - 1;
    while (cur < text.size()) {
        std::size_t w = ifind(text, word, cur);
        if (w == npos) return 0;
        std::size_t q = ifind(text, quote, cur);
        // Each quote met before the word switches between inside and outside.
        if (q != npos && q < w) {
            inside = !inside;
            cur = q + quote.size();
            continue;
        }
        if (!inside) return w + 1;
        cur = w + quote.size();
    }
    return 0;
}

std::size_t last_break_pos(const std::string& text, std::size_t n, char c1, char c2) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    const char l1 = lower(c1), l2 = lower(c2);
    bool in_single = false, in_double = false;
    std::size_t found = 0;
    // Runs forwards although the last hit is wanted, because whether a character is quoted depends
    // on all quotes before it. n counts bytes and may exceed the text.
    for (std::size_t i = 0; i < std::min(n, text.size()); ++i) {
        const char c = text[i];
        if (c == '\'') {
            in_single = !in_single;
        } else if (c == '"') {
            in_double = !in_double;
        } else if (!in_single && !in_double && (lower(c) == l1 || lower(c) == l2)) {
            found = i + 1;
        }
    }
    return found;
}

std::string get_paren_text(const std::string& text, std::size_t start) {
    std::size_t open = find_unquoted(text, start, "(", true);
    if (open == 0) return "";
    std::size_t close = find_unquoted(text, open + 1, ")", true);
    if (close == 0) return "";
    // open is the 1-based position of "(", which as a 0-based offset is the character after it.
    // "(a(b)c)" has open = 1 and close = 7, giving the 5 characters "a(b)c".
    return text.substr(open, close - open - 1);
}

void split_keyval(const std::string& text, const std::string& delimiter, std::string& left,
                  std::string& right, bool simple) {
    std::size_t p = 0;
    if (simple) {
        p = delimiter.empty() ? 0 : to_pos(text.find(delimiter));
    } else {
        // Delimiters in quotes or parentheses do not split here, whereas the simple mode takes the
        // first one wherever it is. An empty delimiter finds nothing in either mode.
        p = find_unquoted(text, 1, delimiter, true);
    }
    if (p == 0) {
        left = text;
        right.clear();
        return;
    }
    // left is written before text is read again, so left must not be the same string as text.
    left = text.substr(0, p - 1);
    right = text.substr(p - 1 + delimiter.size());
    // One pair of double quotes around the value is dropped: name="x=y" split at "=" gives name
    // and x=y.
    if (right.size() >= 2 && right.front() == '"' && right.back() == '"')
        right = right.substr(1, right.size() - 2);
}

std::size_t find_separator(const std::string& text, std::size_t start) {
    if (text.empty()) return 0;
    return to_pos(text.find_first_of(".,;:() ", start < 1 ? 0 : start - 1));
}

namespace {

// The characters of set as UTF-8 pieces.
std::vector<std::string> set_chars(const std::string& set) {
    std::vector<std::string> out;
    // Split by characters and not bytes, as a character of several bytes must match as a whole.
    for (char32_t c : to_u32(set)) out.push_back(from_u32(c));
    return out;
}

}  // namespace

std::size_t find_first_of(const std::string& text, const std::string& set, std::size_t start,
                          std::size_t& index) {
    index = 0;
    std::size_t best = npos;
    const auto chars = set_chars(set);
    for (std::size_t k = 0; k < chars.size(); ++k) {
        std::size_t p = text.find(chars[k], start < 1 ? 0 : start - 1);
        // index is the 1-based place in set of the character found: "a;b,c" with the set ",;"
        // returns 2 and index 2. A character listed twice keeps its first place.
        if (p != npos && (best == npos || p < best)) {
            best = p;
            index = k + 1;
        }
    }
    return to_pos(best);
}

std::size_t find_last_of(const std::string& text, const std::string& set, std::size_t n,
                         std::size_t& index) {
    index = 0;
    std::size_t best = npos;
    const std::size_t end = std::min(n, text.size());
    const auto chars = set_chars(set);
    for (std::size_t k = 0; k < chars.size(); ++k) {
        // A character longer than the range cannot lie in it, and the subtraction below would
        // wrap.
        if (chars[k].size() > end) continue;
        // The match must end within the first n bytes, so the latest start is end less its length.
        std::size_t p = text.rfind(chars[k], end - chars[k].size());
        if (p != npos && (best == npos || p > best)) {
            best = p;
            index = k + 1;
        }
    }
    return to_pos(best);
}

std::size_t skip_blanks(const std::string& text, std::size_t start, int step, bool any_white) {
    if (text.empty()) return 0;
    auto white = [any_white](char c) {
        return c == ' ' || (any_white && (c == '\t' || c == '\r' || c == '\n'));
    };
    // Forwards the result is the first character that is not blank, or size + 1 when the text runs
    // out. Backwards it is the last such character, or 0. In "a  b", forwards from 2 gives 4 and
    // backwards from 3 gives 1.
    if (step >= 0) {
        std::size_t i = start < 1 ? 1 : start;
        while (i <= text.size() && white(text[i - 1])) ++i;
        return i;
    }
    std::size_t i = std::min(start, text.size());
    while (i >= 1 && white(text[i - 1])) --i;
    return i;
}

std::string word_before(const std::string& text, std::size_t pos, std::size_t& start) {
    // Blanks at and before pos are passed over first: "select from t" with pos 12 gives "from" and
    // start 8. If no word is there, the result is empty and start is 1.
    std::size_t end = std::min(pos, text.size());
    while (end >= 1 && text[end - 1] == ' ') --end;
    std::size_t b = end;
    while (b >= 1 && text[b - 1] != ' ') --b;
    start = b + 1;
    return text.substr(b, end - b);
}

std::size_t count_occurs(const std::string& text, const std::string& word) {
    if (word.empty()) return 0;
    std::size_t n = 0;
    // Moves on by one byte, so overlapping matches count: "aa" occurs twice in "aaa".
    for (std::size_t p = text.find(word); p != npos; p = text.find(word, p + 1)) ++n;
    return n;
}

}  // namespace vyx
