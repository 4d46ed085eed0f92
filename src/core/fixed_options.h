#pragma once
// Machine-wide fixed options: Settings/FixedOptions forces options for every
// user of the machine.
#include <set>
#include <string>

namespace vyx {

// What the options window disables for options fixed this way, by the
// fixed key ("maxrows", "ur", "safe", ...).
struct fixed_option_locks {
    std::set<std::string> keys;
    bool locked(const std::string& key) const { return keys.count(key) != 0; }
};

// Applies fixed_options_text over the option values. With locks, records
// which option controls are to be disabled. An item with a value that is not
// a valid number is reported and skipped; every other item is still applied.
void fixed_options(fixed_option_locks* locks = nullptr);

}  // namespace vyx
