/*
 * Takes the choice read from the dialog, checks it and stores it in the shared pivot_opts, which
 * the spec file functions also read and write. set_pivot_options leads the way: groups, pivot
 * column and its type, typed slots, slot checks, then the analysis column. The order matters
 * because later steps read fields stored by earlier ones. A refused choice shows one message and
 * ends the run, leaving the fields stored so far in place.
 */
#include "pivot/pivot_choice.h"

#include <algorithm>

#include "core/date_format.h"
#include "core/files.h"
#include "core/host.h"
#include "pivot/pivot_options.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

namespace {

bool refuse(const std::string& message) {
    msgbox(message);
    return false;
}

bool is_group(const pivot_choice& c, const std::string& caption) {
    return std::find(c.groups.begin(), c.groups.end(), caption) != c.groups.end();
}

// A date as users type it: the program's date forms, or day first.
std::optional<date_parts> typed_date(const std::string& text) {
    // The program's own forms are tried first, so a text valid both ways keeps their reading. Only
    // when they fail are the first two parts swapped: "25/12/2020" is parsed again as
    // "12/25/2020".
    if (auto d = parse_date_text(text)) return d;
    const auto a = text.find('/'), b = text.find('/', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos) return std::nullopt;
    return parse_date_text(text.substr(a + 1, b - a - 1) + "/" + text.substr(0, a) +
                           text.substr(b));
}

void store_typed_slots(const std::vector<std::string>& typed) {
    pivot_options& o = pivot_opts;
    std::vector<std::string> bounds = typed;
    const bool numeric = o.pivot_coltype == "N";
    // Needs pivot_coltype already set, as it decides how bounds compare. A text that is no number
    // sorts as 0 here; check_slots refuses it later when slots are used.
    std::stable_sort(bounds.begin(), bounds.end(), [numeric](const auto& x, const auto& y) {
        if (numeric) return display_number(x).value_or(0) < display_number(y).value_or(0);
        auto dx = typed_date(x), dy = typed_date(y);
        if (!dx || !dy) return false;
        return std::tie(dx->year, dx->month, dx->day) < std::tie(dy->year, dy->month, dy->day);
    });
    // Entry 0 is a filler so that bounds count from 1: typed 20 and 5 become slots {"", "5", "20"}
    // with slot_count 2.
    o.slots.assign(1, "");
    o.slots.insert(o.slots.end(), bounds.begin(), bounds.end());
    o.slot_count = static_cast<std::int16_t>(bounds.size());
}

bool check_slots() {
    pivot_options& o = pivot_opts;
    for (int k = 1; k <= o.slot_count && static_cast<std::size_t>(k) < o.slots.size(); ++k) {
        // A reference, because a date bound is rewritten in place below: "25/12/2020" is stored as
        // "2020-12-25". Bounds already rewritten stay so when a later one is refused.
        std::string& bound = o.slots[static_cast<std::size_t>(k)];
        if (o.pivot_coltype == "N") {
            if (!display_number(bound))
                return refuse("Error - slot value " + bound + " is not numeric");
        } else {
            auto d = typed_date(bound);
            if (!d) return refuse("Error - slot value " + bound + " is not a valid date");
            bound = format_date_parts(*d, "yyyy-mm-dd");
        }
    }
    // A pivot column of type "C" passes without bounds; numbers and dates need at least one.
    if ((o.pivot_coltype == "N" || o.pivot_coltype == "D") && o.slot_count == 0)
        return refuse("You must define some slots");
    return true;
}

bool store_analysis(const pivot_choice& c) {
    pivot_options& o = pivot_opts;
    // An empty anal_col stands for no analysis column. no_anal is read from pivot_opts, so it must
    // be stored before this call.
    if (o.no_anal || c.anal_list_empty) {
        o.anal_col.clear();
    } else {
        if (c.anal.empty()) return refuse("Select an Analysis column");
        if (is_group(c, c.anal))
            return refuse("Analysis column cannot be the same as a Group column");
        o.anal_col = c.anal;
    }
    // With slots the same column may serve as both, since its values are then grouped by bound.
    if (!o.anal_col.empty() && o.anal_col == o.pivot_col && !o.use_slots)
        return refuse("Analysis column cannot be the same as Pivot column");
    return true;
}

}  // namespace

std::vector<std::string> pivot_slot_bounds() {
    const pivot_options& o = pivot_opts;
    std::vector<std::string> out;
    for (int k = 1; k <= o.slot_count && static_cast<std::size_t>(k) < o.slots.size(); ++k)
        out.push_back(o.slots[static_cast<std::size_t>(k)]);
    return out;
}

std::string pivot_type_of_class(const std::string& c) {
    if (c == "S") return "D";
    return c == "N" || c == "D" ? c : "C";
}

bool slots_offered(const std::string& c) {
    return c == "D" || c == "N" || c == "S";
}

bool set_pivot_options(const pivot_choice& c, const platform::grid_model& data,
                       const column_class& class_of) {
    pivot_options& o = pivot_opts;
    if (c.groups.size() > static_cast<std::size_t>(max_pivot_groups))
        return refuse("You can not specify more than 10 Group columns");
    // Stored before the test for an empty list, so a refused empty choice still leaves group_count
    // at 0. Captions go to group_cols from index 1.
    o.group_count = static_cast<std::int16_t>(c.groups.size());
    for (std::size_t i = 0; i < c.groups.size(); ++i) o.group_cols[i + 1] = c.groups[i];
    if (c.groups.empty()) return refuse("You must specify at least one Group column");
    if (c.pivot.empty()) return refuse("Select a Pivot column");
    if (is_group(c, c.pivot)) return refuse("Pivot column cannot be the same as a Group column");
    o.pivot_col = c.pivot;
    o.tabulation = c.tabulation;
    const std::int32_t col = grid_find_col(data, o.pivot_col, true);
    if (col == 0) return false;
    // Must come before store_typed_slots and check_slots, which both choose between numbers and
    // dates by this type.
    o.pivot_coltype = pivot_type_of_class(class_of(col));
    if (c.typed_slots) store_typed_slots(*c.typed_slots);
    o.use_slots = c.use_slots;
    if (o.use_slots && !check_slots()) return false;
    o.inc_null = c.inc_null;
    o.inc_end = c.inc_end;
    o.no_anal = c.no_anal;
    if (!store_analysis(c)) return false;
    o.sort_values = c.sort_values;
    return true;
}

std::string load_pivot_spec_file(const std::string& path) {
    read_outcome in = read_file(path);
    // A failed read goes on as an empty text, so pivot_load_options supplies the message for both
    // cases.
    std::string text = in.ok() ? in.text : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return pivot_load_options(text);
}

std::string save_pivot_spec_file(const std::string& path) {
    write_options w;
    w.detect_unicode = true;
    w.whole_text = true;
    w.show_message = true;
    return write_file(path, build_pivot_spec(), new_file_for::user, w);
}

}  // namespace vyx
