/*
 * Turns the shared record pivot_opts into a one-line spec and back. Building joins the record's
 * fields into key=value items. Loading first sets defaults, then hands the items to the key_rules
 * table, whose functions each store one value in the record. A key left out of a spec therefore
 * means its default, and the writer relies on this when it omits flags. Group and slot lists count
 * from 1 in the record, so both directions skip index 0.
 */
#include "pivot/pivot_options.h"

#include <algorithm>

#include "core/text_helpers.h"
#include "output/spec_text.h"

namespace vyx {

namespace {

using spec_text::join_list;
using spec_text::key_rule;
using spec_text::list_items;
using spec_text::quote_value;
using spec_text::set_text;
using spec_text::set_unless_n;
using P = pivot_options;

// Entries 1 to count of a 1-based list.
template <class List>
std::vector<std::string> entries(const List& list, int count) {
    // The count is limited to what the list holds: index 0 is no entry, so a list of size 4 gives
    // at most 3 entries, and a negative count gives none.
    size_t n =
        std::min(static_cast<size_t>(std::max(count, 0)), list.empty() ? 0 : list.size() - 1);
    return std::vector<std::string>(list.begin() + 1, list.begin() + 1 + static_cast<long>(n));
}

void set_groups(P& o, const std::string& v) {
    // The limit equals the highest index of group_cols, so items[i] can be stored at i + 1.
    std::vector<std::string> items = list_items(strip_parens(v), max_pivot_groups);
    o.group_count = static_cast<std::int16_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) o.group_cols[i + 1] = strip_enclosing(items[i], '"');
}

void set_slots(P& o, const std::string& v) {
    std::string t = strip_parens(v);
    // Commas plus one is the most items the text can hold: "10,20,30" has two commas, so room is 3
    // and slots gets 4 elements, with index 0 unused.
    size_t room = static_cast<size_t>(std::count(t.begin(), t.end(), ',')) + 1;
    o.slots.assign(room + 1, "");
    std::vector<std::string> items = list_items(t, room);
    o.slot_count = static_cast<std::int16_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) o.slots[i + 1] = strip_enclosing(items[i], '"');
    // The key itself switches slots on; a spec without it keeps the default, off.
    o.use_slots = true;
}

const key_rule<P> key_rules[] = {
    {"group", set_groups},
    {"pivot", set_text<&P::pivot_col>},
    {"anal", set_text<&P::anal_col>},
    {"sort", set_unless_n<&P::sort_values>},
    {"pivot_coltype", set_text<&P::pivot_coltype>},
    {"noanal", set_unless_n<&P::no_anal>},
    {"incnull", set_unless_n<&P::inc_null>},
    {"incend", set_unless_n<&P::inc_end>},
    {"slots", set_slots},
};

}  // namespace

void pivot_defaults() {
    pivot_options& o = pivot_opts;
    o.sort_values = true;
    o.anal_col.clear();
    o.use_slots = false;
    o.group_count = 0;
    o.no_anal = false;
    o.pivot_coltype = "C";
    o.inc_end = true;
    o.inc_null = false;
}

void reset_pivot_state() {
    pivot_opts = pivot_options{};
}

std::string build_pivot_spec() {
    const pivot_options& o = pivot_opts;
    std::string out = "--vyx pivot,group=(" + join_list(entries(o.group_cols, o.group_count)) +
                      "),pivot=" + quote_value(o.pivot_col) + ",anal=" + quote_value(o.anal_col) +
                      ",sort=" + (o.sort_values ? "Y" : "N");
    if (o.no_anal) out += ",noanal=y";
    // Written bare, unlike the captions, as the type is a one-letter code.
    out += ",pivot_coltype=" + o.pivot_coltype;
    if (o.use_slots) {
        out += ",slots=(" + join_list(entries(o.slots, o.slot_count)) + ")";
        if (o.inc_null) out += ",incnull=y";
        // Written both ways because the default is on: leaving out "incend=n" would turn the end
        // slot back on at loading. The NULL slot defaults to off, so only its "y" is written.
        out += o.inc_end ? ",incend=y" : ",incend=n";
    }
    return out;
}

std::string pivot_load_options(const std::string& spec) {
    // The prefix has 11 characters; the items start at index 12, after one separator. The check
    // comes before pivot_defaults so that a foreign text leaves the options untouched.
    if (spec.compare(0, 11, "--vyx pivot") != 0) return not_a_pivot_spec;
    pivot_defaults();
    return spec_text::read_items(
        spec_text::spec_items(spec.size() > 12 ? spec.substr(12) : "", true), key_rules, pivot_opts,
        "pivot_load_options");
}

}  // namespace vyx
