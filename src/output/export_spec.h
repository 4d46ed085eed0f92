#pragma once
// The export spec: the one-line text form of the export options,
// "--vyx export," (or "vyx output") followed by comma-separated key=value
// pairs. Read from the EXPORT and OUTPUT directives, from spec files and
// from the setting Settings/Exportopts; written for those files and that
// setting.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "output/export_options.h"

namespace vyx {

inline const std::string not_an_export_spec = "Not an VYX export spec";

// Reads a spec into export_opts, which is reset to its defaults first
// (a text that is not a spec changes nothing). Returns "" on success, else
// "Not an VYX export spec", "Unknown parameter: " + the last unknown key,
// a FILEMODE or NULLS message (reading stopped there) or
// "File name not specified". A value that does not fit its field is
// reported under "export_set_options" and ends the reading.
std::string export_set_options(const std::string& spec);

// What reading a spec into a value of its own gives: the options (defaults
// and the keys read) and the reader's answer, as export_set_options's.
struct export_spec_reading {
    export_options options;
    std::string message;
};
export_spec_reading read_export_spec(const std::string& spec);

// The spec of export_opts. dbnum: the connection whose DBMS decides the
// todate key (0: none). all_keys: the keys of every export type, else only
// those of the current type. Fills empty LOB fields with their defaults
// when LOB files are on.
std::string build_export_spec(int dbnum, bool all_keys);

// The HTML keys, without a leading comma.
std::string build_html_spec_keys(bool all_keys);

}  // namespace vyx
