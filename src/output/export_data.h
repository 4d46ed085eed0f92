#pragma once
// The export writer: writes the rows of a row source under the call's export
// options to a file (delimited, fixed width, HTML, XML, INSERT statements),
// a workbook, or a text for a new SQL window; the driver of every export
// path (the statement pipeline's export run modes, the Data Display window,
// batch EXPORT directives).
//
// UI thread only. The message loop runs every 10 rows through the host, so
// Esc and Abort (abort_flag) stop the export at the next row.
#include <cstdint>
#include <functional>
#include <string>

#include "core/status_text.h"
#include "output/export_options.h"
#include "output/row_source.h"

namespace vyx {

// One call of the writer: what the caller hands in and gets back.
struct export_call {
    // The export's options: a window passes the ones the user chose
    // (export_opts), an EXPORT directive the ones its spec gave.
    export_options options;
    int dbnum = 0;                  // the connection; 0 for a grid without one
    std::string run_mode = "F";     // "F..." file or workbook; "W" text for a SQL window
    std::string text;               // in: the SQL text; out (run mode "W"): the lines
    std::string query_name;         // in/out: the XML form writes back the cleaned name
    std::string table_name;         // the query's table, for <schema> and <table>
    std::int32_t row_count = 0;     // the caller's row count, only traced
    status_text* status = nullptr;  // progress texts; may be absent
    std::function<void(bool enabled)> abort_button;  // may be absent
    // in/out: the caller's sequence of exports, which the export joins and
    // in which it records what it wrote (the file, the rows, written or
    // failed with its message); none: the export stands alone, the first of
    // a sequence of its own.
    export_sequence* sequence = nullptr;
    bool success = false;  // out: the export completed
    double secs = 0;       // out: the seconds the export took
};

// Writes the rows of source under call.options. Returns the end message
// ("12 rows written to F (340 rows/sec)"), the abort message or the error
// text; the caller shows it. An export to the file the export before it
// in its sequence (call.sequence) wrote appends to it. The sequence
// records the outcome for file_msg: the file, the rows, whether the rows
// were written, and the message when the export failed. An export that fails
// (an error of the source, the connection or the file) leaves its file as
// it was, and its message ends "Export incomplete: N rows written before
// the error; F was not changed"; an aborted export keeps the rows written.
// In batch mode a refused EXPORT (options.refused) writes nothing. A
// replaced file is written beside the target and renamed over it when
// whole, so of runs replacing one file at once the last whole one wins. With
// fastmode and a statement source the fast path writes the file
// (output/export_fast.h).
std::string export_data(export_call& call, row_source& source);

}  // namespace vyx
