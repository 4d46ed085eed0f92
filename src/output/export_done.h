#pragma once
// The end of an export run: file_msg tells the user how many rows went
// where, offers to show the file, adds an INSERT script to the recent
// query files and brings the workbook the caller's exports wrote to the
// front; and the workbook flags of the workbook export.
//
// UI thread only. Questions go through the current host (the batch host
// answers No); showing a file and opening a document go through the core's
// hooks (the windows install them), and do nothing while those are empty.
#include <string>

#include "output/export_options.h"
#include "platform/xlsx_book.h"

namespace vyx {

// Workbooks are files, not a running program: nothing was running before
// an export, and nothing is left to quit.
inline bool xl_was_running = false;
// The next workbook export decides xl_was_running afresh.
inline bool xl_recheck = true;

// Reports the outcome of the exports of a run, as the caller's sequence
// recorded it (see the header comment), and releases the sequence's
// workbook; note, when given, follows the count of rows ("(the rows
// fetched: ...)").
void file_msg(export_sequence& exports, const std::string& note = "");

// True when the workbook has a sheet of that name (letter case ignored).
bool sheet_exists(const platform::xlsx_book& book, const std::string& name);

// The first 100000 bytes of a file in the message viewer (its name as the
// caption, "Sample of ... (first 100K bytes shown)" when longer); nothing
// when the file does not exist.
void show_file(const std::string& path, bool fixed_font);

}  // namespace vyx
