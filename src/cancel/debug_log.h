#pragma once
// The cancel component's debug lines, written into the program's debug
// trace file in the program's own line format.
//
// Not thread-safe: each writer belongs to one object on the GUI thread.
#include <string>

namespace vyx::cancel {

// Appends one line to file: the local date and time "yyyy-mm-dd hh:mm:ss",
// ";" and the name, then each of the five items after a ";", ended by CR LF.
// The line goes in whole or not at all. Returns false when the file cannot
// be opened or the line written.
bool append_debug_line(const std::string& file, const std::string& name,
                       const std::string& item1 = "", const std::string& item2 = "",
                       const std::string& item3 = "", const std::string& item4 = "",
                       const std::string& item5 = "");

// A debug switch with its file. The first failing write switches it off
// silently; it stays off until it is switched on again.
struct debug_writer {
    bool on = false;
    std::string file;

    void log(const std::string& name, const std::string& item1 = "") {
        if (on && !append_debug_line(file, name, item1)) on = false;
    }
};

}  // namespace vyx::cancel
