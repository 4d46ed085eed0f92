#pragma once
// Server output: the lines that stored procedures leave in the server's
// output buffer, read through a reader function on the server that returns
// the pending lines joined by "<vyx>" as one value; the refresh timer's
// steps; the reader function's existence test and its creation from the
// DBMS profile's "dbms" text.
//
// UI thread only.
#include <functional>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "exec/data_window.h"

namespace vyx {

// The reader function (each DBMS Output window keeps its own, as used in
// SQL, upper case) for a connection: the setting dbmsfunc, else the
// connection's user id + ".vyx_read_dbms", upper-cased.
std::string reader_function_name(int dbnum);

// The refresh interval of the box's text: whole seconds, at least 5; above
// 30 seconds a tick lasts interval / ticks_per_fetch (rounded to even).
struct refresh_steps {
    int interval = 5;
    int ticks_per_fetch = 0;  // 0: every tick fetches
    int tick_secs = 5;
};
refresh_steps refresh_steps_of(const std::string& box_text);

// The lines of one value: split at "<vyx>" (any case), trimmed, at most
// 100; an empty last piece does not count.
std::vector<std::string> split_output_value(const std::string& value);

// Reads every pending line: calls the reader function (reader) until it returns
// "<vyx>", NULL, an empty value or no row, handing each line to add_line.
// A failed call shows its error in the status and stops. Does nothing
// while a statement runs. Returns the number of lines added.
int fetch_server_output(int dbnum, const std::string& reader, status_text* status,
                        const abort_button& abort,
                        const std::function<void(const std::string& line)>& add_line);

// True when the reader function exists (the server's catalog says so).
bool reader_function_exists(int dbnum, const std::string& reader, status_text* status,
                            const abort_button& abort);

// Switches the connection's server output on or off; "" or the error.
std::string enable_server_output(int dbnum, bool on);

// The creation text of the reader function: the profile's "dbms" text with
// its escape tags expanded, "<name>" as name, line ends as LF.
std::string reader_function_text(int group, const std::string& name);

// "Create DBMS Function" OK: the name upper-cased, which the setting
// dbmsfunc stores; with create, sends the creation text. msg: the message
// to show ("" when nothing was created).
struct reader_choice {
    std::string name;
    std::string msg;
};
reader_choice choose_reader_function(int dbnum, const std::string& name, bool create);

}  // namespace vyx
