#pragma once
// The load spec: the one-line text form of load_opts, "--vyx load"
// followed by comma-separated key=value pairs. Kept in Settings/Loadopts,
// in load spec files and in the LOAD directive.
//
// UI thread only.
#include <string>

namespace vyx {

inline const std::string not_a_load_spec = "Not an VYX load spec";
// Start of the answer for a value that cannot be converted.
inline const std::string bad_load_value = "Invalid value for load parameter: ";

// Reads a spec into load_opts after load_defaults (a text that is not a
// spec changes nothing). Returns "" on success, not_a_load_spec, or
// "Unknown parameter: " + the last unknown key (the others are read all the
// same). A value that cannot be converted is reported under
// "load_set_options", ends the reading and gives bad_load_value + the item:
// the load must not run.
std::string load_set_options(const std::string& spec);

// The spec of load_opts.
std::string build_load_spec();

}  // namespace vyx
