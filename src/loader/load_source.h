#pragma once
// The sources of a load, one row at a time: a delimited file (UTF-8 with a
// Latin-1 fallback, or UTF-16LE with a byte-order mark; LF, CR LF and CR end
// a line, except inside a value in string delimiters that is closed on a
// later line), an area of an .xlsx sheet, or a table or query on an open
// connection. Files are read in chunks, so memory stays within a small
// multiple of the longest record; a workbook is read into its model.
//
// UI thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "exec/data_window.h"
#include "loader/load_options.h"
#include "odbc/fetch.h"
#include "odbc/native_value.h"
#include "odbc/result_buffers.h"
#include "sqltext/naming_rules.h"

namespace vyx {

// Rows of one piece of an SQLite table read as a load's source (see
// open_load_source). Tests lower it to read a table of test size in many
// pieces.
inline std::int32_t load_source_piece_rows = 10000;

// The longest text value of a table or query read as a load's source that
// is kept in memory, in bytes as the driver gives it; a longer one is kept
// in a long-value file and sent from there. Tests lower it.
inline std::size_t load_text_in_memory_most = std::size_t{32} << 20;

enum class read_status : std::uint8_t { row, end, failed };

// One flag per value of a row (1-based), a byte each: the loader reads them
// for every value of every row, and a bit of std::vector<bool> costs a
// shift and a mask at each read.
using value_flags = std::vector<std::uint8_t>;

// How a file line is cut into values.
struct delimited_format {
    std::string delim = ",";
    std::string sdelim = "\"";
    bool nullifblank = false;
};

// Splits one record of a delimited file into values (1-based; element 0
// unused). Delimiters inside string delimiters do not split; a value
// enclosed in string delimiters loses them and a doubled string delimiter
// inside it stands for one. nulls[i] is set for an empty value with
// nullifblank; texts[i] (when given) for a value that was enclosed.
// Why a line of a data file cannot be loaded as text ("" when it can): it
// is not valid UTF-8 (CESU-8's surrogate pairs are not).
std::string not_utf8_reason(const std::string& record, std::int64_t line);

void split_delimited(const std::string& record, const delimited_format& f,
                     std::vector<std::string>& values, value_flags& nulls,
                     value_flags* texts = nullptr);

class load_source {
  public:
    virtual ~load_source() = default;
    // The next row into values/nulls/files (1-based) and raw.
    virtual read_status next(std::string& err) = 0;
    // The rows from now on are read on a worker thread (read_ahead_source):
    // the reading touches no window and leaves an abort to its caller.
    virtual void read_on_worker() {}
    // What next() would do now: answer from rows read already (ready), wait
    // for a worker reading them (coming), or read them itself (unread).
    enum class next_row : std::uint8_t { ready, coming, unread };
    virtual next_row row_ready() { return next_row::unread; }
    // Number of values of the current row.
    int count() const { return static_cast<int>(values.size()) - 1; }

    std::vector<std::string> values{std::string()};
    value_flags nulls{0};
    // The value is the path of a long-value file the fetch wrote.
    value_flags files{0};
    // The column holds bytes (a binary column of a table or query): the
    // value (or its file) holds them as they are.
    value_flags binary{0};
    // The number the value is where a table or query gives it as one (an
    // integer or floating-point column, SQLite's integers and reals in a
    // column of any type): kind none for a text, and for every value of a
    // file or workbook, whose fields are texts.
    std::vector<native_value> numbers{native_value{}};
    // The file or workbook says the value is a text: enclosed in string
    // delimiters, or a text cell. Such a value is never a word for NULL
    // ("NULL", "(null)"): those words in a text are data.
    value_flags texts{0};
    // The row as it stands in a file (the record without its line end), or
    // empty for other sources (the error files then get the values in CSV).
    std::string raw;
    // A long record without string delimiters is not kept in raw (left
    // empty) beside its values: it is the values joined by raw_join.
    bool raw_from_values = false;
    std::string raw_join;
    // The record is an empty line (file) or an empty row (sheet).
    bool blank = false;
    // Why the record cannot be read as values ("" when it can): a string
    // delimiter that is never closed. raw then holds the opening line.
    std::string bad;
    // Something the load report should say about the source, set once.
    std::string note;
    // The columns of a table or query source as its statement described
    // them (1-based, element 0 unused); empty for files and workbooks.
    std::vector<result_col> described;
};

// Removes the long-value files among values (a value the fetch kept in a
// file is the file's path) that files marks, and clears the marks.
void remove_value_files(const std::vector<std::string>& values, value_flags& files);

// The user's options a read of the source works by, as they stood when
// the load began: a change made in Options while it runs (the load lets
// the windows run) holds from the next load on.
struct source_read_options {
    fetch_options fetch;
    std::int32_t bound_bytes = 0;  // most bytes bound for one column value (fetch_rows)
    naming_rules names;            // how the source's table and columns are quoted
    // A line of a file holds fewer fields than this (Maximum Query Columns,
    // most_result_columns).
    int most_fields = 500;
};
// The user's options as they stand now.
source_read_options user_source_options();

// Opens the source the options describe. src_dbnum: the source connection
// of a table or query, target_dbnum the target's (a table of an SQLite
// database on the target's own connection is read in pieces, so that the
// load's inserts do not make the driver hold the rest of it; one on a
// connection of its own is read ahead); value_count: the number of sheet columns to read
// when the area has no end column (0: the area's); user: the options a
// table or query is read by. On failure: nullptr and err (fatal: read
// errors of tables and queries).
std::unique_ptr<load_source> open_load_source(const load_options& options, int src_dbnum,
                                              int target_dbnum, int value_count,
                                              std::int32_t row_limit, status_text* status,
                                              const abort_button& abort,
                                              const source_read_options& user, std::string& err,
                                              bool& fatal);

// The values of a row as one CSV line: each in double quotes with embedded
// double quotes doubled, joined by ",".
std::string csv_row_text(const std::vector<std::string>& values, const value_flags& nulls);
// The same line into line, which is cleared first (its buffer kept).
void csv_row_text_into(std::string& line, const std::vector<std::string>& values,
                       const value_flags& nulls);

}  // namespace vyx
