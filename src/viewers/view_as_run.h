#pragma once
// "View as": the value of a viewer goes to a file of the entry's type, in
// a folder of its own inside the private temporary folder, and the entry's
// program (or the desktop's default program) opens it. Nothing but these
// copies is ever written or deleted.
//
// UI thread only (reads and changes view_as_list).
#include <string>
#include <vector>

namespace vyx {

struct view_as_target {
    std::string path;     // the copy to open; "" when it could not be made
    std::string program;  // the entry's program; "" for the desktop's choice
    std::string error;    // why no copy was made
};

// Makes the copy for entry 1..10 of view_as_list. An entry without a file
// type gets "txt" (kept in the list). With a value file the copy takes its
// bytes and its name with the entry's extension; else the text is written
// as the viewer's Save writes it, named "vyx." + type.
view_as_target view_as_prepare(int entry, const std::string& value_file, const std::string& text);

// The program and arguments that start a viewer program on a file: the
// file is one argument, never part of a shell command.
std::vector<std::string> view_as_arguments(const view_as_target& target);

}  // namespace vyx
