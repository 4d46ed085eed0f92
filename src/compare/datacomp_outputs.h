#pragma once
// The outputs of the data compare: files written beside their targets and
// put in place when whole, the synchronisation statements of one row pair,
// and the lines of the report and the difference file.
//
// UI thread only.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "compare/datacomp_values.h"
#include "core/files.h"
#include "core/output_guard.h"

namespace vyx {

// A file written beside its target (a hidden name unique to the run) and
// renamed over it by commit, or a device or fifo written in place
// (core/output_guard.h); discard (or destruction) removes the part and
// leaves the target as it was. Appending starts the part from the target's
// text (as UTF-8) and holds an exclusive lock on the target until the part
// replaces it, so runs appending to one file never lose each other's lines.
class dc_output {
  public:
    dc_output() = default;
    ~dc_output() { discard(); }
    dc_output(const dc_output&) = delete;
    dc_output& operator=(const dc_output&) = delete;

    // "" or why the file cannot be written (a folder of that name, no
    // permission, a missing folder, a database the run has open); role
    // names it ("report file").
    std::string open(const std::string& role, const std::string& path, bool append, bool unicode);
    bool is_open() const { return out_.is_open(); }
    // One line: CR LF before every line but the file's first. "" or the
    // failure, naming the file (write_failure). After a failure the file
    // takes no more lines (each write gives that failure again) and commit
    // discards it: a report or script cut short never replaces the old file.
    std::string write(const std::string& text);
    // A line written before the first line this run writes (none when
    // nothing is written): a script's statement that sets its session up.
    void set_heading(const std::string& line) { heading_ = line; }
    // Puts the file in its place: "" or the failure (one a write gave
    // already is not given again).
    std::string commit();
    void discard();
    // Closes the part and gives back what was written to it (the text),
    // then drops it.
    std::string read_back(std::string& text);
    const std::string& path() const { return path_; }

  private:
    void release_lock();

    output_file out_;
    outfile_rec rec_;  // writes to out_'s stream
    std::string role_, path_;
    int lock_fd_ = -1;  // the lock on the target an append holds
    std::string heading_;
    bool headed_ = false;
    std::string failed_;  // the first failed write's failure
};

// One side as the writers see it.
struct dc_side_info {
    int dbnum = 0;
    std::string table_sql;        // the table as SQL text, its name quoted where it needs it
    std::vector<dc_column> cols;  // 1-based
    std::vector<int> keys;        // key column numbers, in key order
};

// Statements held back in a file of the private temporary folder (removed
// as soon as it is open), to be written out later in the order they came.
class dc_held_statements {
  public:
    dc_held_statements() = default;
    ~dc_held_statements() { clear(); }
    dc_held_statements(const dc_held_statements&) = delete;
    dc_held_statements& operator=(const dc_held_statements&) = delete;

    // "" or why the statement could not be kept.
    std::string add(const std::string& text);
    // Writes every statement kept to out, in order, and forgets them: "" or
    // the error.
    std::string write_to(dc_output& out);
    void clear();

  private:
    std::FILE* file_ = nullptr;
};

// The synchronisation script of one run: the single script and, with
// sep_files, one file per statement kind (updates, inserts, deletes).
//
// The single script deletes first, then updates, then inserts: a row only
// the target holds is deleted before any row is inserted, so that an
// INSERT the target refuses (its key equal there to a key the compare
// tells apart, 'a' and 'A' under a case-blind collation) can never be
// followed by the DELETE of that key, which removed the row the source
// holds. Updates and inserts wait in held files until the run completes.
struct dc_script {
    int genscript = 0;  // 1: make side 1 like side 2; 2: side 2 like side 1
    bool sep_files = false;
    std::string delim;
    std::array<dc_output, 4> files;
    std::array<std::string, 2> insert_cols;  // built at the first insert into a side
    // Copies a long value's file into the folder beside the single script
    // (its name and ".values"), under a name no file there has; kept: the
    // copy's full path. "" or why not.
    std::string keep_value_file(const std::string& from, std::string& kept);
    int value_files = 0;  // the last number a kept file was named by
    // The updates and the inserts of the single script, held back.
    std::array<dc_held_statements, 2> held;
    // Writes the held updates, then the held inserts, after the deletes of
    // the single script: "" or the error.
    std::string finish();
    void discard_held();
};

// One key column's part of the condition that finds a row by its key.
struct key_term {
    std::string name;   // the column as SQL text, quoted for its connection
    bool null = false;  // the key value is NULL
    std::string value;  // the value as SQL: a literal or a parameter marker
    // A test that also finds the value where the column may hold it in
    // another text (SQL with markers of its own), or empty.
    std::string or_value{};
};

// The condition on every key column, the terms joined by joiner: a NULL
// value is "name is null", since "=" finds no NULL (neither "=NULL" nor a
// marker bound to a NULL); any other is name, eq and the value, or that
// or the term's or_value in parentheses. Every statement that finds one
// row by its key values takes its condition here.
std::string key_match_condition(const std::vector<key_term>& terms, const std::string& eq,
                                const std::string& joiner);

// The statement the pair needs (by the flags of r), written to the script
// files. Values are literals of the target column's type: NULL only for a
// NULL, a bare number only for a valid number. A long value kept in a file
// is the marker "?", its file kept beside the script and named by a PARMS
// line before the statement. "" or the message.
std::string compare_data_sql(dc_script& script, const dc_row_result& r, const dc_row& row1,
                             const dc_row& row2, const std::array<dc_side_info, 2>& sides,
                             const std::vector<dc_position>& positions,
                             const std::vector<char>& differs);

// The fetched value of a source column in the form the target column's
// literal takes it: a boolean as 1 or 0; a midnight timestamp, which the
// drivers of PostgreSQL and MariaDB give as its date alone, with its time
// for SQLite, which keeps the text it is given.
dc_value value_for_target(const dc_value& v, int from_dbnum, const dc_column& from, int to_dbnum,
                          const dc_column& to);

// The literal of a fetched value for a column (its type name and the
// result's type code), in the target connection's own syntax. A floating
// -0 stays -0 in a floating column (PostgreSQL and MariaDB read a bare -0
// as the integer 0).
// A value of a column whose values keep their class (text_kept: read from
// such a column and written into one, dc_column::values_classed) that is
// no blob goes as a text.
std::string compare_literal(int dbnum, const dc_value& v, const dc_column& column, bool text_kept);
std::string compare_literal(int dbnum, const dc_value& v, const dc_column& column);

// "STATUS=" status " KEY=" key detail, the key values joined by "+".
std::string report_line(const std::string& status_text, const std::vector<dc_value>& key,
                        const std::string& detail);

// The difference-file field of a key: the raw values, each tag-encoded,
// joined by ","; a NULL is "<null>". A value reads back whole, with the
// blanks at its ends and any text that looks like a tag.
std::string diff_key_field(const std::vector<dc_value>& key);
// The values of a difference-file key field, one per comma-separated piece
// (the caller checks that they are as many as the keys).
std::vector<dc_value> read_diff_key_field(const std::string& field);
// key ";" id1 ";" id2 ";" status ";"
std::string diff_line(const std::vector<dc_value>& key, std::int32_t id1, std::int32_t id2,
                      const std::string& status_text);

}  // namespace vyx
