#pragma once
// Reading one column of the current row with SQLGetData, in chunks, into
// memory as text or into a long-value file.
//
// UI thread only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "odbc/statement.h"
#include "odbc/value_text.h"

namespace vyx {

struct getone_options {
    bool sql_form = false;
    bool lengths = false;
    bool to_file = false;  // the whole value into a long-value file
    // With to_file: a text value of at most this many bytes as read (never
    // less than one chunk of the read; 0: none) stays in memory, as the file
    // would hold it: no file for the many values of a long type that memory
    // takes, and none written and read back for a value that goes on.
    std::size_t in_memory_most = 0;
    bool whole_value = false;  // in memory: every chunk, not only the first
    bool raw = false;
    bool rtrim = false;
    bool ebcdic = false;
    bool display = false;      // binary values in the display form (display_hex_form)
    bool binary_hex = false;   // binary values as hexadecimal whatever bin_display says
    bool binary_text = false;  // else as their bytes' characters whatever bin_display says
    std::string folder;        // "" = the statement's subfolder of lob_temp_dir
    std::string ext;
    std::string prefix;
    // The user's options of the run, as fetch_options has them.
    int bin_display = 0;
    std::int32_t max_column_size = 0;
    std::string null_text;
    bool unicode = false;
    bool bind_all_strings = false;
    display_dates dates;
    bool read_ahead = false;  // on a worker already (fetch_options::read_ahead)
};

// The value of column col of st's current row: its text, file_value_marker
// followed by the file's path, opts.null_text for NULL, or an error text (then
// success is false). sql_type may change (Oracle DOUBLE read as text).
// Long text values go to files as UTF-16LE beginning with FF FE. was_null,
// when given, tells whether the driver reported NULL. whole, when given,
// gets the text of the whole value of a binary value whose display text is
// cut (else it is left as it is). in_file, when given, tells whether the
// value went to a file.
std::string get_column_value(int dbnum, statement& st, int col, std::int16_t& sql_type,
                             const getone_options& opts, bool& success, bool* was_null = nullptr,
                             std::string* whole = nullptr, bool* in_file = nullptr);

// Name of the long-value file of column col of row row of a result (the
// statement's count of rows fetched when the row is read), in the set
// numbered seq (0: the current lob_file_seq).
std::string lob_file_name(int col, std::int32_t row, const getone_options& opts, int seq = 0);

}  // namespace vyx
