#pragma once
// The files a load writes, checked before the load starts: none may name
// the load's input file, the running script, the batch log or another of
// them, and each folder must take a new file. A refused load opens no file
// and changes nothing in the database.
//
// UI thread only (reads load_opts).
#include <string>

namespace vyx {

// "" or why the load described by load_opts must not start. script_file is
// the file of literal statements the run would write ("" for none).
std::string check_load_files(const std::string& script_file);

}  // namespace vyx
