#pragma once
// Parts of file paths. Paths use "/" as the folder separator.
// Thread-safe.
#include <string>

namespace vyx {

// The path up to and including its last "/"; empty when it has none.
std::string get_file_dir(const std::string& path);
// The part after the last "/"; the whole path when it has none.
std::string get_file_name(const std::string& path);
// The part after the last "."; empty when there is none.
std::string get_file_ext(const std::string& file_name);
// The part before the last "."; unchanged when there is none.
std::string strip_file_ext(const std::string& file_name);
// file: the part after the last "/" (the whole path when none); dir: the
// part before it without the "/", empty when none.
void split_path(const std::string& path, std::string& file, std::string& dir);
// text put before the last "." of the name ("data.txt", "_2": "data_2.txt");
// appended when there is none.
std::string insert_before_ext(const std::string& file_name, const std::string& text);
// A name (a connection's, a table's) made fit to stand as one file name in a
// path: "/", "\" and control characters become "_", so it never leads into
// another folder.
std::string safe_file_name(const std::string& name);
// The file name of a query path without a final ".sql"; empty for "".
std::string query_name_from_file(const std::string& path);
// True when the file name matches the wildcard pattern: "*" stands for any
// run of characters, "?" for any one character, and every other character
// (a backslash, brackets) for itself, so that a name without wildcards
// matches only itself.
bool name_matches(const std::string& pattern, const std::string& name);

}  // namespace vyx
