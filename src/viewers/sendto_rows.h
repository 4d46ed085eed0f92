#pragma once
// "Customize View As": the rows of the editor become the setting
// Options/FileTypes and the View As list.
//
// Thread-safe (sendto_save: UI thread).
#include <string>
#include <vector>

namespace vyx {

struct sendto_row {
    std::string desc, ftype, prog;
    bool is_default = false;
};

struct sendto_check {
    int bad_row = -1;       // the row to correct (0-based), -1 when all are fine
    bool bad_type = false;  // the row's file type box is the one to correct
    std::string message;    // why it was refused
    std::string setting;    // the setting text when fine
};

// Checks the rows and builds the setting: one "description,type[+],program;"
// per row with a description (rows without one are dropped). A row with a
// description and no file type gives "A File Type must be entered"; a "," or
// ";" in a description or file type, or a ";" in a program, which the
// setting cannot hold, is refused too.
sendto_check sendto_build(const std::vector<sendto_row>& rows);

// The rows of the current View As list (ten, empty ones included).
std::vector<sendto_row> sendto_rows();

// Saves the setting and rebuilds the View As list from it.
void sendto_save(const std::string& setting);

}  // namespace vyx
