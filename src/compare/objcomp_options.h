#pragma once
// The object compare options: seven options of the Compare Objects window
// that persist between runs as one line, "--vyx objcomp " followed by
// key=value items, in Options/Objcomp.
//
// UI thread only.
#include <string>

namespace vyx {

struct objcomp_option_set {
    // Pair column lists by column name (else by position).
    bool compcols = false;
    bool ignorecase = false;
    // Write a report file, the path of which is file.
    bool report = false;
    std::string file;
    bool detail = false;
    // Report only objects that differ.
    bool diffs = false;
    // Show the report when the compare ends.
    bool showrep = false;
};

inline objcomp_option_set objcomp_options;

inline const std::string not_an_objcomp_spec = "Not an VYX objcomp spec";

// Every field to its default (the report file in def_dir).
void objcomp_defaults();
void reset_objcomp_state();
// The options line of the record (all seven keys).
std::string objcomp_get_options();
// Reads a line into the record after objcomp_defaults; "" or
// not_an_objcomp_spec (nothing changed). Unknown keys are passed over.
std::string objcomp_set_options(const std::string& line);

}  // namespace vyx
