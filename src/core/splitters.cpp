/*
 * Cuts text into pieces at a delimiter and answers the small questions asked about a line before
 * it is treated as SQL. split_simple and get_line build a delimiter_search, which settles the
 * search mode once and then says where the next delimiter is and where the piece after it begins;
 * splitup_line has a simpler search of its own and shortens its text as it goes. Found positions
 * are 1-based, so 0 can mean "none". Both splitters clear the shared abort_flag first and let
 * window events run; when the flag gets set meanwhile, the rest of the text stays in one piece.
 */
#include "core/splitters.h"

#include <cctype>
#include <stdexcept>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_scan.h"
#include "core/utf8.h"

namespace vyx {
namespace {

// How the next delimiter is found; chosen once per call.
class delimiter_search {
  public:
    // The first mode that applies wins: a quote string, then any of the skip flags, then letters
    // in the delimiter. ignore_case therefore counts in the guarded mode alone.
    delimiter_search(const std::string& delimiter, bool skip_quotes, bool skip_parens,
                     const std::string& quote, bool skip_brackets, bool ignore_case)
        : delim_(delimiter), quote_(quote), parens_(skip_parens), brackets_(skip_brackets) {
        if (!quote.empty()) {
            mode_ = mode::quote_string;
        } else if (skip_quotes || skip_parens || skip_brackets) {
            mode_ = mode::guarded;
            // Left false in the other modes, which never read it.
            ignore_case_ = ignore_case;
        } else if (upper_text(delimiter) != lower_text(delimiter)) {
            // Upper and lower case differ only when the delimiter holds a letter, so "," stays
            // with the exact search and "go" is found as "GO" too.
            mode_ = mode::any_case;
        }
    }

    // 1-based position of the next delimiter at or after pos, 0 when none.
    std::size_t find(const std::string& text, std::size_t pos) const {
        // An empty delimiter is never found, which makes the whole text one piece. pos must be at
        // least 1, because the searches below start at pos - 1.
        if (delim_.empty() || pos > text.size()) return 0;
        switch (mode_) {
            case mode::exact: {
                std::size_t p = text.find(delim_, pos - 1);
                return p == std::string::npos ? 0 : p + 1;
            }
            case mode::any_case: {
                std::size_t p = ifind(text, delim_, pos - 1);
                return p == std::string::npos ? 0 : p + 1;
            }
            case mode::guarded:
                return find_unquoted(text, pos, delim_, parens_, brackets_, ignore_case_);
            case mode::quote_string:
                return instr_skip_quoted(text, pos, delim_, quote_);
        }
        return 0;
    }

    // Where the next piece starts after a delimiter found at p: a run of
    // blanks counts as one blank delimiter.
    std::size_t past(const std::string& text, std::size_t p) const {
        // In "a   b" the delimiter is found at 2 and the next piece starts at 5, so the extra
        // blanks give no empty pieces.
        if (equals_literal(delim_, " ")) return skip_blanks(text, p + 1, 1, false);
        return p + delim_.size();
    }

  private:
    enum class mode { exact, any_case, guarded, quote_string };
    std::string delim_, quote_;
    bool parens_, brackets_, ignore_case_ = false;
    mode mode_ = mode::exact;
};

// from is the first byte and to_excl the delimiter's position, both 1-based; when they are equal
// the piece is empty. A from beyond the text gives an empty piece, where substr could throw.
std::string piece(const std::string& text, std::size_t from, std::size_t to_excl, bool trim) {
    std::string s = from <= text.size() ? text.substr(from - 1, to_excl - from) : std::string();
    return trim ? trim_blanks(s) : s;
}

}  // namespace

int split_simple(const std::string& text, const std::string& delimiter, int max_items,
                 std::vector<std::string>& list, bool trim, bool clear_rest, bool skip_quotes,
                 bool skip_parens, const std::string& quote, bool skip_brackets, bool ignore_case) {
    int count = 0;
    try {
        // Cleared so that an abort meant for earlier work does not stop this call.
        abort_flag = false;
        if (max_items < 0) max_items = 0;
        // The list only grows: list[0] and entries above max_items keep what they held.
        if (list.size() < static_cast<std::size_t>(max_items) + 1)
            list.resize(static_cast<std::size_t>(max_items) + 1);
        const delimiter_search search(delimiter, skip_quotes, skip_parens, quote, skip_brackets,
                                      ignore_case);
        std::size_t pos = 1;
        // "a,b,,": items 1 to 3 are "a", "b" and "", each ended by a comma; round 4 finds nothing
        // left, so the result is 3. Empty items before the last one do count.
        for (int i = 1; i <= max_items; ++i) {
            std::size_t p = search.find(text, pos);
            if (p != 0 && !abort_flag) {
                list[static_cast<std::size_t>(i)] = piece(text, pos, p, trim);
                pos = search.past(text, p);
                count = i;
                // Handlers run here while the list is half filled, so they must not rely on it. An
                // abort they set is seen in the next round.
                if (i % 10 == 0) current_host().pump_events();
                continue;
            }
            // Reached when no delimiter follows or after an abort; the rest, with any delimiters
            // still in it, becomes this one item.
            std::string rest = pos <= text.size() ? text.substr(pos - 1) : std::string();
            if (trim) rest = trim_blanks(rest);
            list[static_cast<std::size_t>(i)] = rest;
            count = rest.empty() ? i - 1 : i;
            if (clear_rest)
                for (int k = count + 1; k <= max_items; ++k)
                    list[static_cast<std::size_t>(k)].clear();
            return count;
        }
        // Every entry was ended by a delimiter, so there is nothing left for clear_rest to empty.
        return max_items;
    } catch (const std::exception& e) {
        report_error("split_simple", e);
        // After an error the count is 0 even if some entries were already written.
        return 0;
    }
}

std::vector<std::string> splitup_line(std::string text, const std::string& delimiter,
                                      bool skip_quotes, bool skip_parens) {
    std::vector<std::string> parts;
    try {
        abort_flag = false;
        const bool guarded = skip_quotes || skip_parens;
        // Unlike delimiter_search, the plain search here minds case even when the delimiter has
        // letters.
        auto find = [&](const std::string& s) -> std::size_t {
            if (delimiter.empty()) return 0;
            if (guarded) return find_unquoted(s, 1, delimiter, skip_parens);
            std::size_t p = s.find(delimiter);
            return p == std::string::npos ? 0 : p + 1;
        };
        // The last part is trimmed and, when empty, not counted.
        auto finish = [&parts](const std::string& rest) {
            std::string last = trim_blanks(rest);
            if (!last.empty()) parts.push_back(std::move(last));
        };
        while (parts.size() < max_split_parts) {
            std::size_t p = find(text);
            if (p == 0) {
                finish(text);
                break;
            }
            // Only leading blanks go, and they go from the remaining text: "a , b ," gives "a "
            // and "b ", and the empty end is left out.
            parts.push_back(text.substr(0, p - 1));
            text = ltrim_blanks(text.substr(p - 1 + delimiter.size()));
            current_host().pump_events();
            if (abort_flag) {
                // The uncut rest is kept as the last part, as long as the limit leaves room for
                // it.
                if (parts.size() < max_split_parts) finish(text);
                break;
            }
        }
    } catch (const std::exception& e) {
        report_error("splitup_line", e);
    }
    return parts;
}

std::string get_line(const std::string& text, const std::string& delimiter, std::size_t& pos,
                     bool& at_end, bool trim, bool skip_quotes, bool skip_parens,
                     const std::string& quote, bool skip_brackets) {
    at_end = false;
    try {
        if (pos == 0) pos = 1;
        if (pos > text.size()) {
            at_end = true;
            return "";
        }
        const delimiter_search search(delimiter, skip_quotes, skip_parens, quote, skip_brackets,
                                      false);
        std::size_t p = search.find(text, pos);
        if (p == 0) {
            // pos does not move here, so a further call would return the same rest; loops have to
            // stop on at_end.
            at_end = true;
            std::string rest = text.substr(pos - 1);
            return trim ? trim_blanks(rest) : rest;
        }
        std::string out = piece(text, pos, p, trim);
        pos = search.past(text, p);
        // A delimiter at the very end sets at_end together with the last piece: "a,b," gives "a"
        // and "b", with no empty third piece.
        if (pos > text.size()) at_end = true;
        return out;
    } catch (const std::exception& e) {
        report_error("get_line", e);
        return "";
    }
}

bool is_vyx_directive(const std::string& line) {
    // Asked of every line of a script: compared in place, not copied.
    return line.size() >= 5 && line[0] == '-' && line[1] == '-' &&
           std::tolower(static_cast<unsigned char>(line[2])) == 'v' &&
           std::tolower(static_cast<unsigned char>(line[3])) == 'y' &&
           std::tolower(static_cast<unsigned char>(line[4])) == 'x';
}

bool iscomment(int dbnum, const std::string& line, bool& is_directive) {
    is_directive = false;
    // Tested before the "--" below, which would otherwise take each directive for a comment.
    if (is_vyx_directive(line)) {
        is_directive = true;
        return false;
    }
    if (line.compare(0, 2, "--") == 0) return true;
    // Must come before conns is indexed. A line starting with "--" has been answered already,
    // whatever dbnum is.
    if (dbnum > max_connections || dbnum < 0) {
        report_error("iscomment", "Subscript out of range",
                     "connection number " + std::to_string(dbnum));
        return false;
    }
    if (dbnum > 0 && equals_literal(conns[static_cast<std::size_t>(dbnum)].dbms_type, "O")) {
        const std::string t = trim_blanks(line);
        if (to_upper(t.substr(0, 4)) == "REM " || t.compare(0, 1, "@") == 0) return true;
    }
    return false;
}

bool iscomment(int dbnum, const std::string& line) {
    bool is_directive = false;
    return iscomment(dbnum, line, is_directive);
}

bool is_vyx_action_line(const std::string& line) {
    // The first five characters are skipped unseen, so the caller has to know that the line is a
    // directive. "--vyx Load,x" gives "load".
    std::string fn = trim_blanks(line.size() > 5 ? line.substr(5) : std::string());
    fn = to_lower(fn.substr(0, fn.find(',')));
    for (const char* word : {"datacomp", "compschema", "load", "connect", "use", "renamebutt"})
        if (fn == word) return true;
    return false;
}

bool is_vyxfile(const std::string& value) {
    return value.size() >= 9 && iequals(value.substr(0, 9), "<vyxfile>");
}

}  // namespace vyx
