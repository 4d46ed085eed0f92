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

// The line holds the report path between double quotes, unescaped, so a
// path holding a double quote cannot be read back.
inline const std::string objcomp_quote_in_path =
    "The report file name cannot hold a double quote (\"). The previous name is kept.";

// The options a window shows, taken into the record: when any differs from
// it (the file name exactly), the record gets them and its line is saved
// under Options/Objcomp. A file name holding a double quote is refused with
// objcomp_quote_in_path and the record's file name kept; the other options
// are still taken. Returns the message shown, "" when none.
std::string objcomp_store_options(const objcomp_option_set& shown);

}  // namespace vyx
