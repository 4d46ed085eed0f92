#pragma once
// File helpers shared by the whole system: whole-file reading and writing,
// output files written record by record, the history-file append, folders,
// file facts, copying and moving, and the Open and Save dialogs.
//
// Encodings: every text file is written as UTF-8 without a byte-order
// mark, whatever the Unicode option says (psql, grep and editors read
// UTF-8; the option keeps its other effects). A file is read as UTF-16LE
// when, and only when, its first two bytes are FF FE (files from Windows
// or from earlier versions); any other file is read as UTF-8 with a
// leading UTF-8 mark dropped, and a byte that is not valid UTF-8 is taken
// as its Latin-1 character. Appending to a UTF-16LE file first rewrites it
// as UTF-8. Every line ends with CR LF, the last one too (wc -l counts it,
// cat a b keeps the files' records apart); a file of an earlier version
// whose last line has no line end gets one before the next line appended.
//
// Concurrent runs: a replaced file is written beside its target and renamed
// over it when whole, so a reader never sees half of it and the last whole
// file wins; an append holds an exclusive lock (flock on the open file,
// gone with the process) while it appends.
//
// Results: a text operation returns "" on success, else the error text.
// UI thread only (read_file lets window events run between chunks).
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/output_guard.h"

namespace vyx {

// An output file written record by record (compare reports, scripts): the
// stream of an output_file (core/output_guard.h), which opens the file by
// the outputs' rule and puts it in place, written through file_write_text.
struct outfile_rec {
    std::string file_name;
    std::FILE* handle = nullptr;
    bool is_empty = true;
    bool open_line = false;  // the file's last line, written before, has no line end
    bool unicode = true;
    // Each text written reaches the file at once. A part file that is
    // renamed into place at the end needs only its close to succeed.
    bool flush_each_text = true;
};

// Puts the record into its closed state (the file itself is neither closed
// nor flushed).
void reset_outfile_rec(outfile_rec& rec);

struct read_outcome {
    std::string text;            // the text (convert) or the raw bytes
    bool is_unicode = false;     // the file began with FF FE
    bool limit_reached = false;  // max_bytes were read before the end
    // Stopped by abort_flag: text is empty (never a part of the file) and
    // error says so. The flag is cleared again.
    bool aborted = false;
    std::string error;  // why the file could not be read; "" also for an empty file
    bool ok() const { return error.empty(); }
};

// Reads the whole file (max_bytes > 0: at most that many bytes) in chunks
// of at most 100000 bytes, letting window events run after each one. It
// clears abort_flag first and stops when it becomes set. With convert the
// bytes become text (see above); without, the raw bytes are returned.
read_outcome read_file(const std::string& path, std::int64_t max_bytes = 0, bool convert = true);

// A script file's bytes as statements carry them: UTF-16LE text (with its
// mark) becomes UTF-8 and a UTF-8 mark is dropped; any other bytes stay as
// they are, so that bytes which are not UTF-8 inside a literal (a dump's
// binary values) reach the driver as they stand in the file.
std::string script_text_of(std::string bytes);

struct write_options {
    bool append = false;
    // The encoding requests of the Unicode option. Every file is UTF-8, so
    // they change nothing in what is written.
    bool detect_unicode = false;
    bool whole_text = false;
    bool unicode = false;
    bool assume_not_empty = false;
    bool show_message = false;  // show a failure in a message box
};

// Writes text to the file. A file made anew gets the permissions made_for
// names (output_guard.h): the caller says whether the user named the file
// or the program keeps it in its own folders. Replacing: the new content is written to a file
// beside it and renamed over it, so a failed write leaves the old file
// whole; the new file keeps the old one's permissions. A file the user may
// not write is refused (read_only_file), replaced or appended to alike, and
// left as it is. A symbolic link stays a link: the file it points to is
// replaced. Appending (under the lock): the text is written as lines (ended by CR
// LF unless it ends with a line end), after a CR LF when the file's last
// line has none. A leading U+FEFF of the text is not written at the
// start of a file. Failures: "Unable to open file " (appending) or "Unable
// to create file " + path + CR LF + the system's text; a failed write gives
// the system's text; with show_message "Unable to write to " + path + CR LF
// + the text is shown.
std::string write_file(const std::string& path, const std::string& text, new_file_for made_for,
                       const write_options& options = {});

// Writes one line (or lines) to rec's stream, ended by CR LF unless the
// text ends with a line end. With flush_each_text every line is flushed, so
// a failure shows at once ("Unable to write to file " with show_message).
std::string file_write_text(outfile_rec& rec, const std::string& text, bool show_message);

// Appends one line (the history files), written as file_write_text
// writes it. Shows nothing.
std::string file_append_line(const std::string& path, const std::string& text);

// Waits for the exclusive lock on the existing file path and returns the
// descriptor that holds it (closing it releases the lock); a file renamed
// over path meanwhile is locked instead. -1 with errno (ENOENT: no file).
int lock_existing_file(const std::string& path);

// A name for a new file beside path, hidden and unique to this process and
// call: "." + the name + "." + process id + "." + a count + suffix.
std::string unique_beside(const std::string& path, const std::string& suffix);

// Opens the file for writing (appending, or emptied first) as a file
// descriptor (close-on-exec). A new file is made readable by its owner only
// (0600); an existing one keeps its mode. -1 with errno set on failure.
int open_private_fd(const std::string& path, bool append);
// The same for a file the user names (the batch log): a new file gets the
// permissions the user's umask gives.
int open_user_fd(const std::string& path, bool append);

// True when the folder exists; otherwise asks "Directory ... does not
// exist. Would you like to create it?" and creates it (one level) on Yes.
bool check_create_dir(const std::string& folder);

// Creates the folder and its parents, each new one private to its owner
// (0700); failures are passed over (traced).
void make_directory(const std::string& path);

// Size in bytes when the file can be opened, else 0.
std::int64_t file_size(const std::string& path);
// Size from the folder entry, 0 on any error.
std::int64_t file_len(const std::string& path);
// Last modification as "yyyy-mm-dd hh:mm:ss" (local time); "" on error.
std::string get_file_datetime(const std::string& path);
// True when the owner may not write the file.
bool is_readonly(const std::string& path);
// Read-only: takes every write permission away; else gives the owner one.
void set_file_readonly(const std::string& path, bool read_only);

// Copies source_dir/name to target_dir/name. An empty or missing source
// counts as done. An existing target is never overwritten: it counts as done
// only when it holds the same bytes. With delete_source the source goes only
// after its bytes are in the target.
bool copy_file(const std::string& name, const std::string& source_dir,
               const std::string& target_dir, bool delete_source);

// copy_file for every plain file of source_dir whose name matches the
// wildcard pattern; stops at the first failure. count: files handled.
bool move_files(const std::string& pattern, const std::string& source_dir,
                const std::string& target_dir, std::int16_t& count, bool delete_source);

// The Open and Save dialogs through the host: the chosen path, or "" when
// cancelled (filter_index then stays as it was). The Save dialog does not
// ask before overwriting.
std::string choose_open_file(const std::string& file_name, const std::string& filter,
                             int& filter_index, const std::string& title);
std::string choose_save_file(const std::string& file_name, const std::string& filter,
                             int& filter_index, const std::string& title);

}  // namespace vyx
