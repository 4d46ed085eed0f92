#pragma once
// The fast export path: the first column of an executed statement, bound
// as text, written to the call's options' file one line per row (CR LF after each)
// without any per-value work. Meant for statements that build the whole
// line in SQL (output/fast_export_script.h).
//
// A value longer than the bound buffer is read whole (the rest with
// SQLGetData) and the export goes on; where the driver cannot give the
// rest, the row is written cut and the end message counts such rows.
//
// UI thread only; the message loop runs every 100 rows.
#include <string>

#include "output/export_data.h"
#include "output/stmt_source.h"

namespace vyx {

// Bytes of text the bound buffer holds (one more for the terminating zero).
constexpr int fast_buffer_chars = 19999;

// Writes the rows of source's statement. The file name is used as written
// (no placeholders); without file mode append the file is replaced.
// Returns the end message, the abort message or the error text.
std::string get_data_file_fast(export_call& call, stmt_source& source);

}  // namespace vyx
