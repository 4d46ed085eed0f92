#pragma once
// Values for the entries of the option table that differ from the ones the
// pages show, and the options read as at the next start, for the tests that
// round-trip every option.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "core/option_groups.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "options/option_table.h"

namespace vyx::test {

// Another valid value than was for entry e. folder: an existing folder
// other than the program's.
inline std::string other_option_value(const option_entry& e, const std::string& was,
                                      const std::string& folder) {
    // Values a simple change cannot pick: folders that exist, list entries,
    // valid formats.
    const std::map<std::string, std::string> values = {
        {"dirs0", folder},
        {"dirs1", folder},
        {"dirs2", folder},
        {"dirs3", folder},
        {"delimiter", "GO"},
        {"max_rows", "1000"},
        {"fetch_rows", "10000"},
        {"date_format", "dd/mm/yyyy"},
        {"time_format", "hh.nn.ss"},
        {"date_format_informix", "mm/dd/yyyy"},
        {"time_format_informix", "hh-nn-ss"},
    };
    if (values.count(e.name)) return values.at(e.name);
    const std::int64_t n = std::atoll(was.c_str());
    switch (e.kind) {
        case option_kind::flag:
            return was == "1" ? "0" : "1";
        case option_kind::choice:
            return std::to_string((n + 1) % (e.hi + 1));
        case option_kind::number:
            return std::to_string(n + 1 <= e.hi ? n + 1 : n - 1);
        case option_kind::text:
            break;
    }
    return was + "x";
}

// The options that are kept only together with another, and what that
// other must be.
inline const std::map<std::string, std::function<void(options_form&)>>& option_companions() {
    static const std::map<std::string, std::function<void(options_form&)>> with = {
        {"safe_mode", [](options_form& f) { f.safe_remember = true; }},
        {"unicode_names", [](options_form& f) { f.unicode_on = true; }},
        {"audit_results", [](options_form& f) { f.audit_select = true; }},
    };
    return with;
}

// The options read afresh from the settings, as at the next start of the
// program (which begins without Debug Mode).
inline void read_options_as_at_start() {
    reset_option_values();
    debug_on = false;
    get_options();
    get_options_editing();
    get_lob_options();
    load_hist_options();
    init();
}

}  // namespace vyx::test
