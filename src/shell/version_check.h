#pragma once
// What the first interactive start after a version change does. Versions
// are compared as numbers, part by part ("10.0.0" is newer than "9.0.3").
#include <string>

namespace vyx {

// <0 when a is older than b, 0 when equal, >0 when newer. Parts are the
// numbers between the dots (a missing part counts as 0; the leading number
// of a part is used).
int compare_versions(const std::string& a, const std::string& b);

// The running program's version: major "." minor "." revision.
std::string current_version();

struct upgrade_plan {
    bool upgraded = false;         // stored is not empty and older: the message and steps
    bool convert_history = false;  // stored major version below 7
    bool small_buttons = false;    // stored major version below 8: small window-bar
    bool relocate = false;         //   buttons and the folder relocation
    bool write_version = false;    // stored is empty or older
};

upgrade_plan plan_upgrade(const std::string& stored, const std::string& current);

}  // namespace vyx
