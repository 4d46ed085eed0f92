#pragma once
// Reading and writing the one-line option specs ("--vyx export", "load",
// "pivot", "datacomp", "objcomp") on top of the core's splitters: items of
// a spec, key rules, numbers as the specs take them, and the quoting that
// lets a written value read back whole.
//
// UI thread only (the splitters let window events run while they work).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/errors.h"
#include "core/general.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/text_scan.h"

namespace vyx::spec_text {

// The pieces of a text cut at commas outside quotes and parentheses, one
// get_line at a time, each trimmed: a trailing comma yields no empty last
// piece, an empty text one empty piece. A quote that nothing closes is a
// plain character.
std::vector<std::string> comma_pieces(const std::string& text);

// The items of a spec after its head (splitup_line at commas outside quotes
// and, with parens, parentheses). A quote that nothing closes is a plain
// character.
std::vector<std::string> spec_items(const std::string& text, bool parens);

// A list cut at commas outside quotes (split_simple) into at most max_items
// trimmed items; an empty last item is not counted.
std::vector<std::string> list_items(const std::string& text, int max_items);

// The names of a list of names (see key_rule), or items cut at sep: cut
// outside double quotes, backquotes (MariaDB's and SQLite's identifier
// quote) and parentheses, each trimmed, an empty last item dropped. A quote
// of the other kind inside quotes, or a lone single quote (O'Brien), is
// part of its name.
std::vector<std::string> name_items(const std::string& text, char sep = ',');

// The value as it must be written so that the spec readers give it back:
// unchanged, or enclosed in double quotes when it holds a comma, a quote or
// a parenthesis, or begins or ends with a blank. (A value with an
// unbalanced double quote cannot be protected.)
std::string quote_value(const std::string& value);
// Items joined with ",", each written with quote_value; empty items at the
// end are left out.
std::string join_list(const std::vector<std::string>& items);

// Writing one item: "," + key + "=" + the value. add_value writes it with
// quote_value, add_enclosed in parentheses, add_raw as it stands.
void add_value(std::string& out, const std::string& key, const std::string& value);
void add_enclosed(std::string& out, const std::string& key, const std::string& value);
void add_raw(std::string& out, const std::string& key, const std::string& text);
void add_number(std::string& out, const std::string& key, long long n);
// Writing a key that takes names (see key_rule): the value as it stands
// when the readers get it back whole, else enclosed in double quotes with
// each quote inside doubled (then one exact name).
void add_name(std::string& out, const std::string& key, const std::string& value);

// A value that does not fit its field, or text that is not a number where
// one is required: the specs report these as run-time errors and stop.
struct conversion_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The number at the start of the text (blanks skipped; sign, digits,
// fraction, exponent); 0 when there is none.
double leading_number(const std::string& text);
// The whole text (blanks around allowed) as a number; conversion_error
// "Type mismatch" when it is empty or not a number.
double whole_number(const std::string& text);
// Rounds to the nearest whole number, halves to the even neighbour;
// conversion_error "Overflow" when the result does not fit T.
template <class T>
T round_into(double v);

extern template std::int16_t round_into<std::int16_t>(double);
extern template std::int32_t round_into<std::int32_t>(double);

// A number written back as plain decimal text ("2", "1.5").
std::string number_text(double v);

// Thrown by a key rule whose value ends the reading with a message of its own.
struct spec_stop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One key of a spec and how its value goes into record type R.
//
// A key whose value names a table, a column, a schema or a list of them
// (names) takes the value as it stands: a name in double quotes is that
// name exactly (its case kept, a "." or "," in it its own, each doubled
// quote inside one quote), as both the spec and SQL read double quotes;
// a name without them is read as a statement reads it ([schema.]table, the
// letter case left to the DBMS). The enclosing quotes stay on the value
// for quote_typed_table and quote_name (sqltext/ident_quote.h), which turn
// it into the identifier for the connection's DBMS.
template <class R>
struct key_rule {
    const char* key;
    void (*apply)(R&, const std::string&);
    bool names = false;
};

struct read_rules {
    bool any_case = false;       // keys compared without regard to case
    bool trim_key = false;       // blanks around a key dropped
    bool unquote_twice = false;  // a second enclosing pair of double quotes dropped
    bool plain_equals = true;    // the first "=" counts even inside quotes
};

// Applies each item ("key=value"; the value loses one enclosing pair of
// double quotes unless its key's rule takes names) through the rule of its
// key. Returns "" or "Unknown
// parameter: " + the last unknown key as written (the other items are
// applied all the same). Any other failure of a rule is reported under proc
// and ends the reading, with the message reached so far; a spec_stop passes
// through to the caller. completed (when given) tells whether every item
// was read.
template <class R, size_t N>
std::string read_items(const std::vector<std::string>& items, const key_rule<R> (&rules)[N],
                       R& record, const char* proc, read_rules how = {},
                       bool* completed = nullptr) {
    std::string msg;
    if (completed) *completed = false;
    try {
        for (const std::string& item : items) {
            std::string key, value;
            split_keyval(item, "=", key, value, how.plain_equals);
            const std::string as_written =
                key.size() < item.size() ? item.substr(key.size() + 1) : std::string();
            if (how.trim_key) key = trim_blanks(key);
            if (how.unquote_twice) value = strip_enclosing(value, '"');
            std::string wanted = how.any_case ? to_lower(key) : key;
            const key_rule<R>* rule = nullptr;
            for (const key_rule<R>& r : rules)
                if (wanted == r.key) rule = &r;
            if (rule)
                rule->apply(record, rule->names ? as_written : value);
            else
                msg = "Unknown parameter: " + key;
        }
        if (completed) *completed = true;
    } catch (const spec_stop&) {
        throw;
    } catch (const std::exception& e) {
        report_error(proc, e);
    }
    return msg;
}

// Key rules for the common value forms; F is a pointer to the member.
template <auto F, class R>
void set_text(R& r, const std::string& v) {
    r.*F = v;
}
// Without one enclosing pair of parentheses.
template <auto F, class R>
void set_list(R& r, const std::string& v) {
    r.*F = strip_parens(v);
}
// True when the value begins with "y" or "Y".
template <auto F, class R>
void set_starts_y(R& r, const std::string& v) {
    r.*F = yn_to_bool(v);
}
// True only for "y" or "Y".
template <auto F, class R>
void set_y_only(R& r, const std::string& v) {
    r.*F = v == "y" || v == "Y";
}
// True unless the value is "n" or "N".
template <auto F, class R>
void set_unless_n(R& r, const std::string& v) {
    r.*F = !(v == "n" || v == "N");
}
// A delimiter word's characters (delim_from_word).
template <auto F, class R>
void set_delim_word(R& r, const std::string& v) {
    r.*F = delim_from_word(v);
}
// The leading number, rounded into the member's width.
template <auto F, class R>
void set_number(R& r, const std::string& v) {
    r.*F = round_into<std::remove_cvref_t<decltype(r.*F)>>(leading_number(v));
}

}  // namespace vyx::spec_text
