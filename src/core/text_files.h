#pragma once
// Small text files for the windows: reading one whole, saving a text or a
// cell value with the usual questions and messages, noticing a query file
// that changed on disk, and the link file of the LINK start-up mode.
//
// UI thread only.
#include <string>

namespace vyx {

constexpr std::size_t text_file_limit = 32000;

struct text_file_read {
    std::string text;     // whole lines joined with CR LF (none after the last)
    bool failed = false;  // message: "Error reading file " + path + CR LF + why
    bool cut = false;     // the file holds more than text_file_limit characters
    std::string message;  // why it failed, or the note that the file was cut
};

// Reads a text file (line ends CR, LF or CR LF) up to the last whole line
// that keeps the text within text_file_limit characters.
text_file_read read_text_file(const std::string& path);

// Saves text to a file the user named (Unicode detection on; a new file
// gets the permissions the user's umask gives). With ask, an existing file needs a Yes
// to "Overwrite contents of ...?"; with show, "Saved to ..." or "Saved to
// ... failed" and the reason are shown. Returns 0 saved, 1 declined, 2
// failed.
int save_text_file(const std::string& path, const std::string& text, bool ask, bool show,
                   bool append);

// Copies src over dst through a file beside dst, so that a failed copy
// (a full disk, the file size limit) leaves dst as it was; "" or the
// reason. dst is a file the user named: a new one gets the permissions the
// umask gives, a replaced one keeps its own.
std::string copy_file_over(const std::string& src, const std::string& dst);

// The data window's "Copy LOB File to ...": asks for a file (offering the
// path of a value kept in a long-value file of a result, else default_name;
// any other "<vyxfile>" text is a plain value), remembers
// its folder in lob_copy_dir, asks before replacing a file, and copies the
// value's file or writes the value there. Says what it did.
void save_cell_to_file(const std::string& value, const std::string& default_name);

// True when the query file changed on disk since loaded_time (the text
// get_file_datetime gave when it was loaded) and the user wants it loaded.
bool check_query_changed(const std::string& path, const std::string& loaded_time);

// When the link file has changed since it was seen last, hands its text to
// an SQL window; true when it did.
bool check_link_file();

}  // namespace vyx
