#pragma once
// The statement-parameter lists: one entry per "?" marker of the statement
// in hand, the binding input of the statement layer, set by the statement
// pipeline, the PARMS directives and the program's own statements (what the
// Enter Query Parameters dialog shows and answers travels in its request
// and reply, exec/parms_request.h). Every list is 1-based
// (element 0 unused) and holds parm_capacity entries; the statement layer's
// resize_parms grows them (through odbc_hooks) keeping their contents.
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "odbc/statement.h"

namespace vyx {

// Entries every list holds (30 at start-up).
inline int parm_capacity = 0;

// The value bound to marker n, and whether it is NULL. A value the user
// typed (a PARMS directive, the Enter Query Parameters dialog, Run
// Procedure) is NULL when it is a NULL word (typed_parm_is_null); a value
// the program itself puts here (a compared row, an admin query) is NULL
// only by its own mark.
inline std::vector<std::string> query_parm_values;
inline std::vector<char> query_parm_nulls;

// The words a user types for a NULL parameter: "NULL" and "(null)" in any
// letter case. Any other text ("nul", "NULLS", "" ) is sent as it stands.
bool typed_parm_is_null(const std::string& value);
// Marker n (from 1, within parm_capacity) takes the value the user typed:
// NULL for a NULL word, else the text.
void set_typed_parm_value(int n, const std::string& value);

// PARMS presets for the next statement: direction of marker n (unknown when
// not given), data type text, and -1 when a value or a direction was given.
// parms_preset (core/startup.h) says they are in place.
inline std::vector<parm_dir> parm_dirs;
inline std::vector<std::string> parm_types;
inline std::vector<std::int32_t> parm_given;
// The file mark of a preset value: marker n's value is the path of a file
// whose content is sent (a value loaded from a file). Only a caller that
// chose the file sets it (preset_file_parm), never a text; every binding
// of a statement clears the marks.
inline std::vector<char> query_parm_files;

// Every list to size + 1 elements, keeping what they hold; parm_capacity
// becomes size.
void resize_query_parms(int size);

// Presets marker n (from 1) of the next statement to the content of the
// file at path; the other markers keep their presets (none: the first
// preset of a statement clears them all, as a PARMS directive does).
void preset_file_parm(int n, const std::string& path);
// Drops every file mark (after a statement that may not have bound them).
void clear_parm_file_marks();

// Empties every list (start-up state).
void reset_parm_lists();

}  // namespace vyx
