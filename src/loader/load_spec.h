#pragma once
// The load spec: the one-line text form of the load options, "--vyx load"
// followed by comma-separated key=value pairs. Kept in Settings/Loadopts,
// in load spec files and in the LOAD directive.
//
// UI thread only.
#include <string>

#include "loader/load_options.h"

namespace vyx {

inline const std::string not_a_load_spec = "Not an VYX load spec";
// Start of the answer for a value that cannot be converted.
inline const std::string bad_load_value = "Invalid value for load parameter: ";

// What reading a spec gives: the options and the reader's answer.
struct load_spec_reading {
    load_options options;
    std::string message;
};

// Reads a spec over last after load_defaults (a text that is not a spec
// gives last unchanged). The message is "" on success, not_a_load_spec, or
// "Unknown parameter: " + the last unknown key (the others are read all the
// same). A value that cannot be converted is reported under
// "load_set_options", ends the reading and gives bad_load_value + the item:
// the load must not run.
load_spec_reading read_load_spec(const std::string& spec, const load_options& last);

// read_load_spec over the last load's options (load_opts), kept as the new
// last options; returns the message.
std::string load_set_options(const std::string& spec);

// The spec of the options.
std::string build_load_spec(const load_options& options);

}  // namespace vyx
