/*
 * Applies one function, written as a name with optional arguments in parentheses, to a column's
 * text. load_apply_function splits the call, expands bracketed words in its arguments and looks
 * the name up in a table of handlers, which see the call through one call_args object. A handler
 * returns the new text with an empty error, or the input text with a message. The handlers keep no
 * state between calls, and the order of splitting, expanding and looking up matters.
 */
#include "core/column_functions.h"

#include <array>
#include <cmath>
#include <utility>

#include "core/date_format.h"
#include "core/general.h"
#include "core/names.h"
#include "core/splitters.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"

namespace vyx {
namespace {

const std::string null_value = "(null)";
const std::string type_mismatch = "Type mismatch";
const std::string invalid_argument = "Invalid procedure call or argument";

// Mostly references into load_apply_function's parameters and locals, so it must not outlive that
// call. Handlers check count before they read args, since slots above count hold no argument.
struct call_args {
    const std::string& value;
    const std::string& source;
    const std::vector<std::string>& args;  // expanded, 1-based
    int count;
    std::string replacement;  // the first argument without enclosing double quotes
};

column_value ok(std::string v) {
    return {std::move(v), ""};
}
// The input value goes back beside the error, so a failed call never yields half-converted text.
column_value fail(const call_args& a, const std::string& error) {
    return {a.value, error};
}

bool is_blank(const std::string& s) {
    return trim_blanks(s).empty();
}

// A whole, non-negative number argument (rounded half to even).
bool count_arg(const std::string& text, std::size_t& n, std::string& error) {
    if (!is_numeric_text(text)) {
        error = type_mismatch;
        return false;
    }
    // Rounding comes before the range check: "2.5" gives 2, "3.5" gives 4, and "-0.4" passes as 0.
    // The upper limit keeps the conversion to size_t in range. On failure n keeps its old value.
    const double v = std::nearbyint(numeric_value(text));
    if (v < 0 || v > 2147483647.0) {
        error = invalid_argument;
        return false;
    }
    n = static_cast<std::size_t>(v);
    return true;
}

// "left" and "right": n characters taken by take; no argument: unchanged.
column_value take_chars(const call_args& a, std::string (*take)(const std::string&, std::size_t)) {
    if (a.count < 1) return ok(a.value);
    std::size_t n = 0;
    std::string err;
    if (!count_arg(a.args[1], n, err)) return fail(a, err);
    return ok(take(a.value, n));
}

// Positions count from 1, so a start that rounds to 0 is an error. With one argument len stays
// npos, which means no limit. With no arguments or more than two the value is returned unchanged.
column_value fn_mid(const call_args& a) {
    if (a.count < 1 || a.count > 2) return ok(a.value);
    std::size_t start = 0, len = std::string::npos;
    std::string err;
    if (!count_arg(a.args[1], start, err)) return fail(a, err);
    if (start < 1) return fail(a, invalid_argument);
    if (a.count == 2 && !count_arg(a.args[2], len, err)) return fail(a, err);
    return ok(mid_chars(a.value, start, len));
}

// Builds the result from the pattern: a to z pick the value's 1st to 26th character, and other
// characters except % are copied as they are. Lower-case letters therefore cannot be literals, and
// an empty or absent pattern gives an empty text.
column_value fn_mask(const call_args& a) {
    const std::u32string pattern = to_u32(a.count >= 1 ? a.args[1] : std::string());
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        if (c >= U'a' && c <= U'z') {
            out += mid_chars(a.value, static_cast<std::size_t>(c - U'a') + 1, 1);
        } else if (c == U'%') {
            // The rest of the value is taken from the position % has in the pattern, not from
            // after the last letter picked: "ab-%" on "123456" gives "12-456". Anything after % is
            // ignored.
            out += mid_chars(a.value, i + 1);
            break;
        } else {
            out += from_u32(c);
        }
    }
    return ok(out);
}

// The argument is removed as a whole string, not as a set of characters: "xy" at the start of
// "xyxyz" leaves "z".
column_value fn_trim_repeated(const call_args& a, bool at_start) {
    std::string v = a.value;
    if (a.count < 1) return ok(at_start ? ltrim_blanks(v) : rtrim_blanks(v));
    const std::string& t = a.args[1];
    // An empty string matches everywhere, so the loops below would never end.
    if (t.empty()) return ok(v);
    if (at_start) {
        while (v.compare(0, t.size(), t) == 0) v.erase(0, t.size());
    } else {
        // The size test must come first, because the unsigned subtraction would wrap once v is
        // shorter than t.
        while (v.size() >= t.size() && v.compare(v.size() - t.size(), t.size(), t) == 0)
            v.erase(v.size() - t.size());
    }
    return ok(v);
}

column_value fn_date(const call_args& a) {
    if (a.value.empty() || is_null_text(a.value)) return ok(null_value);
    const std::string f = a.count >= 1 ? a.args[1] : std::string();
    const std::string bad_value = "Invalid date value: " + a.value;
    // A format this long is read by fixed columns, as is the value: 1-10 date, 12-19 time, from 21
    // the fraction. The format's 11th character becomes the separator. A fraction of three
    // characters in the format takes three from the value, cut and not rounded.
    if (char_count(f) >= 16) {
        const auto date = parse_date_text(left_chars(a.value, 10));
        const auto time = parse_date_text(mid_chars(a.value, 12, 8));
        if (!date || !time) return fail(a, bad_value);
        const std::string frac = mid_chars(f, 21);
        std::string out = format_date_parts(*date, left_chars(f, 10)) + mid_chars(f, 11, 1) +
                          format_date_parts(*time, mid_chars(f, 12, 8));
        if (!frac.empty()) out += "." + mid_chars(a.value, 21, char_count(frac));
        return ok(out);
    }
    std::string v = a.value;
    if (!parse_date_text(v) && char_count(v) > 20) {
        // A DB2-style "yyyy-mm-dd-hh.mm.ss.nnnnnn" becomes a date and time.
        const std::size_t dot = v.rfind('.');
        // Only a dot after the first ten characters is cut, so dots inside the date survive.
        // "2024-03-05-10.20.30.123456" becomes "2024-03-05-10.20.30", then the dash at index 10
        // turns into a blank.
        if (dot != std::string::npos && dot + 1 > 10) v = v.substr(0, dot);
        if (v.size() > 10 && v[10] == '-') v[10] = ' ';
    }
    const auto d = parse_date_text(v);
    if (!d) return fail(a, bad_value);
    return ok(format_date_parts(*d, f.empty() ? "yyyy-mm-dd hh:nn:ss" : f));
}

using function = column_value (*)(const call_args&);

// Names must be in lower case, as the search key is. The array's size must equal the number of
// entries: a larger one would leave null names for the search to compare.
const std::array<std::pair<const char*, function>, 19> functions = {{
    {"lcase", [](const call_args& a) { return ok(lower_text(a.value)); }},
    {"ucase", [](const call_args& a) { return ok(upper_text(a.value)); }},
    {"scase", [](const call_args& a) { return ok(change_case(a.value, 3)); }},
    {"left", [](const call_args& a) { return take_chars(a, left_chars); }},
    {"mid", fn_mid},
    {"right", [](const call_args& a) { return take_chars(a, right_chars); }},
    {"nib", [](const call_args& a) { return ok(is_blank(a.value) ? null_value : a.value); }},
    {"nis", [](const call_args& a) { return ok(is_blank(a.source) ? null_value : a.value); }},
    {"date", fn_date},
    {"mask", fn_mask},
    {"rep",
     [](const call_args& a) {
         const std::string search = strip_enclosing(a.count >= 1 ? a.args[1] : "", '"');
         const std::string with = strip_enclosing(a.count >= 2 ? a.args[2] : "", '"');
         return ok(replace_all(a.value, search, with));
     }},
    {"trans",
     [](const call_args& a) {
         return ok(translate_chars(a.value, strip_enclosing(a.count >= 1 ? a.args[1] : "", '"'),
                                   strip_enclosing(a.count >= 2 ? a.args[2] : "", '"')));
     }},
    {"ltrim", [](const call_args& a) { return fn_trim_repeated(a, true); }},
    {"rtrim", [](const call_args& a) { return fn_trim_repeated(a, false); }},
    {"trim", [](const call_args& a) { return ok(trim_blanks(a.value)); }},
    {"ifnull",
     [](const call_args& a) { return ok(is_null_text(a.value) ? a.replacement : a.value); }},
    {"debrak", [](const call_args& a) { return ok(strip_parens(a.value)); }},
    {"ifempty", [](const call_args& a) { return ok(a.value.empty() ? a.replacement : a.value); }},
    {"ifblank", [](const call_args& a) { return ok(is_blank(a.value) ? a.replacement : a.value); }},
}};

}  // namespace

// Without a parenthesis the name keeps its case and args is left untouched. "trim()" also gives a
// count of 0.
void parse_func_call(const std::string& call, std::string& name, int& count,
                     std::vector<std::string>& args, int max_args) {
    const std::size_t open = call.find('(');
    if (open == std::string::npos) {
        name = call;
        count = 0;
        return;
    }
    name = lower_text(call.substr(0, open));
    const std::string rest = strip_suffix(call.substr(open + 1), ")");
    count = rest.empty() ? 0 : split_simple(rest, ",", max_args, args, true);
}

std::string expand_delim_words(const std::string& text) {
    std::string s = text;
    std::size_t from = 0;
    while (from < s.size()) {
        const std::size_t open = s.find('[', from);
        if (open == std::string::npos) break;
        const std::size_t close = s.find(']', open + 1);
        if (close == std::string::npos) break;
        const std::string value = delim_from_word(s.substr(open + 1, close - open - 1));
        s.replace(open, close - open + 1, value);
        // The search goes on behind the inserted text, so a bracket that came from a word is not
        // expanded again.
        from = open + (value.empty() ? 1 : value.size());
    }
    return s;
}

column_value load_apply_function(const std::string& value, const std::string& call,
                                 const std::string& source) {
    std::string name;
    int count = 0;
    // Slot 0 is unused; the other four match the limit passed to parse_func_call.
    std::vector<std::string> args(5);
    parse_func_call(call, name, count, args, 4);
    // Expanding after the split keeps a comma produced by a word from dividing an argument.
    for (int i = 1; i <= count; ++i)
        args[static_cast<std::size_t>(i)] = expand_delim_words(args[static_cast<std::size_t>(i)]);
    const call_args a{value, source, args, count,
                      strip_enclosing(count >= 1 ? args[1] : std::string(), '"')};
    // Needed for calls without parentheses, whose name arrives as typed.
    const std::string key = to_lower(name);
    for (const auto& [fn_name, fn] : functions)
        if (key == fn_name) return fn(a);
    // An unknown name is not an error; the value passes through unchanged.
    return ok(value);
}

std::string translate_chars(const std::string& text, const std::string& from,
                            const std::string& to) {
    const std::u32string f = to_u32(from), t = to_u32(to);
    std::u32string s = to_u32(text);
    // One pass over the whole text for each character of from, so later passes see earlier
    // results: from "ab" to "bc" turns "a" into "b" and then "c". Characters of from without a
    // partner in to are deleted.
    for (std::size_t i = 0; i < f.size(); ++i) {
        std::u32string out;
        out.reserve(s.size());
        for (char32_t c : s) {
            if (c != f[i])
                out += c;
            else if (i < t.size())
                out += t[i];
        }
        s = std::move(out);
    }
    return from_u32(s);
}

}  // namespace vyx
