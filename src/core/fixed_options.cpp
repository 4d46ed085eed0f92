/*
 * Turns the machine-wide text in fixed_options_text into forced option values. The text is a list
 * of key=value items separated by semicolons; the loop cuts out one item at a time, looks its key
 * up in a table of rules and runs that rule, which writes straight to the shared option variables.
 * A second function in the rule decides from the same value whether the control is also locked for
 * the caller. A bad item does not stop the ones after it.
 */
#include "core/fixed_options.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

#include "core/errors.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// Looks at the first letter alone, so "Yes", "y" and "yellow" all count as yes. An empty value
// counts as no, which means an item written without "=" switches a yes/no option off.
bool yes(const std::string& v) {
    return !v.empty() && (v[0] == 'y' || v[0] == 'Y');
}

// A whole number, or an error for any other text.
std::int64_t strict_int(const std::string& v, std::int64_t lo, std::int64_t hi) {
    std::string t = trim(v);
    size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    // The sign is skipped before the digit check, so " -40 " passes after trimming, while "", "-"
    // and "4.5" are refused. The exception ends up in the catch of fixed_options, which reports it
    // against the item's key.
    if (i >= t.size() || t.find_first_not_of("0123456789", i) != std::string::npos)
        throw std::invalid_argument("\"" + v + "\" is not a whole number");
    std::int64_t n = val_int(t);
    if (n < lo || n > hi) throw std::out_of_range("\"" + v + "\" is out of range");
    return n;
}

// One table row: apply stores the value, and disables is asked afterwards with the same value.
struct fixed_rule {
    std::function<void(const std::string& value)> apply;
    // Whether the options window disables the control for this value.
    std::function<bool(const std::string& value)> disables;
};

bool always(const std::string&) {
    return true;
}
// Used for options fixed in one direction: safe=n locks the control, but safe=y sets the option
// and leaves the control usable.
bool when_no(const std::string& v) {
    return !yes(v);
}

const std::map<std::string, fixed_rule>& rules() {
    // Keys must be in lower case here, because fixed_options lowers the item's key before the
    // lookup and the map compares exactly. The table is built once, on first use.
    static const std::map<std::string, fixed_rule> table = {
        {"maxrows",
         {[](const std::string& v) { max_rows = static_cast<std::int32_t>(val_int(v)); }, always}},
        {"ur", {[](const std::string& v) { isolation_level = yes(v) ? 1 : 2; }, always}},
        {"safe", {[](const std::string& v) { safe_mode = yes(v); }, when_no}},
        {"getmore", {[](const std::string& v) { get_more_rows = yes(v); }, always}},
        {"getmoreappend",
         {[](const std::string& v) {
              get_more_append = yes(v);
              // Set for a no as well as a yes: it records that the option was fixed, not which
              // value it got.
              get_more_append_fixed = true;
          },
          always}},
        {"lobs", {[](const std::string& v) { lob_mode = yes(v) ? 1 : 0; }, when_no}},
        {"edcheck", {[](const std::string& v) { edit_check_unique = yes(v); }, always}},
        {"discint",
         {[](const std::string& v) { disc_int = static_cast<std::int32_t>(val_int(v)); }, always}},
        {"audit_on", {[](const std::string& v) { audit_on = audit_on_fixed = yes(v); }, always}},
        {"audit_dir",
         {[](const std::string& v) {
              audit_dir = v;
              audit_date = zero_date();
          },
          always}},
        {"audit_filename",
         {[](const std::string& v) {
              audit_filename = v;
              audit_date = zero_date();
          },
          always}},
        {"audit_sepfiles",
         {[](const std::string& v) {
              audit_sepfiles = yes(v);
              audit_date = zero_date();
          },
          always}},
        {"audit_select", {[](const std::string& v) { audit_select = yes(v); }, always}},
        {"audit_results", {[](const std::string& v) { audit_results = yes(v); }, always}},
        {"audit_maxrows",
         {[](const std::string& v) {
              audit_maxrows =
                  static_cast<std::int32_t>(strict_int(v, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max()));
          },
          always}},
        {"audit_maxrowlen",
         {[](const std::string& v) {
              audit_maxrowlen = static_cast<std::int16_t>(strict_int(v, -32768, 32767));
          },
          always}},
        {"autocommit", {[](const std::string& v) { auto_commit = yes(v); }, always}},
    };
    return table;
}

std::string unquote(std::string v) {
    // The length check keeps a lone quote mark from being treated as both ends of a pair. A value
    // of two quote marks becomes empty.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

void fixed_options(fixed_option_locks* locks) {
    if (fixed_options_text.empty()) return;
    if (debug_on) write_debug("fixed_options", fixed_options_text);
    size_t start = 0;
    const std::string& text = fixed_options_text;
    // In "safe=y;lobs=n" (13 characters) the first item ends at 6 and start moves to 7; the last
    // item sets start to 14, past the size, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        std::string item =
            trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        bool last = end == std::string::npos;
        start = last ? text.size() + 1 : end + 1;
        // A trailing semicolon is therefore harmless. An empty item in the middle, as in
        // "safe=y;;lobs=n", is still looked up, under an empty key, and skipped as invalid.
        if (last && item.empty()) break;  // an empty last item is not counted
        // The first "=" splits the item, so the value may itself contain more of them.
        size_t eq = item.find('=');
        std::string key = to_lower(trim(eq == std::string::npos ? item : item.substr(0, eq)));
        std::string value = eq == std::string::npos ? "" : unquote(trim(item.substr(eq + 1)));
        auto it = rules().find(key);
        if (it == rules().end()) {
            if (debug_on) write_debug("FixedOptions", "invalid option", key);
            continue;
        }
        try {
            it->second.apply(value);
            // Comes after apply on purpose of order: when apply throws, the key is not added and
            // the control stays enabled.
            if (locks && it->second.disables(value)) locks->keys.insert(key);
        } catch (const std::exception& e) {
            report_error("fixed_options", "FixedOptions item " + key + ": " + e.what());
        }
    }
}

}  // namespace vyx
