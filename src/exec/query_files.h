#pragma once
// Query files: SQL text, optionally headed by pairs of lines that carry the
// descriptions ("--#", older "#") and values ("--@", older "@") of the
// statement's "?" parameters; reading one or several of them (or a
// Run-from-File marker for a large one); and the most-recently-used lists
// of query folders and files.
//
// A header value is written with its line breaks coded ("<vyxlf>" for LF,
// "<vyxcr>" for CR, "<vyxlt>" for a "<" that would start such a code) so
// that it stays on its line; the value of a password parameter (dialog
// kind "pwd") is written as "<vyxenc>" and its encrypted text.
//
// UI thread only (asks and shows through the host).
#include <array>
#include <string>
#include <vector>

#include "exec/parms_request.h"

namespace vyx {

// What a reader hands back to the window that asked: the text, and whether
// it holds a read result (also a Run-from-File marker). A file that could
// not be read gives no text and ok false.
struct query_reading {
    std::string text;
    bool ok = false;
};

// "<file>" + path + " <startline>1": the window runs the file from line 1.
std::string run_from_file_marker(const std::string& path);

// Writes a query file: with a header, its rows' descriptions and values
// as header lines first (rows with neither are left out). ask: an existing
// file needs a Yes to "Overwrite contents of ...?"; message: "Query saved
// to file ..." is shown. On success file_time gets the file's date and
// time and the folder and file go to the top of the recent lists. False
// when nothing was written (blank path, declined, read-only file, write
// error: each said).
bool query_write(const std::string& path, std::string& file_time, const std::string& sql,
                 const parm_rows* header, bool ask, bool message);

// Reads one query file; when the file is read, its header lines go to
// header (if given) as the rows of its parameters. check: first the size
// (over 100000 bytes asks for Run from File) and the existence.
query_reading query_read(const std::string& path, bool check, parm_rows* header);

// Reads the query files named in files into one text (each ended by the
// statement delimiter), or makes a Run-from-File marker line for each.
// header (if given) gets the header rows of the last file read.
query_reading query_read_mult(const std::vector<std::string>& files, bool run_from_file,
                              parm_rows* header);

// Takes the header lines off the start of text: header gets a row for each
// description, however many, with the value after it, kind "pwd" for an
// encrypted value; returns the rest.
std::string query_strip_parms(const std::string& text, parm_rows& header);
// The same, the header lines left out.
std::string query_strip_parms(const std::string& text);

// A header value as written (line breaks coded, "<vyxenc>" and the
// encrypted text for a password) and back.
std::string encode_header_value(const std::string& value, bool password);
std::string decode_header_value(const std::string& text, bool& password);

// The folder (given a trailing "/") to the top of recent_dirs, then the
// file path to the top of recent_queries. A folder of just "/" changes
// nothing; an empty path moves no file.
void recent_dir_add(const std::string& folder, const std::string& file);
// The path to the top of recent_queries (an empty path changes nothing).
void recent_query_add(const std::string& path);
// The table name to the top of recent_tables (an empty name changes nothing).
void recent_table_add(const std::string& name);
// A value to the top of a most-recently-used list: list[1..length] (the
// last drops out when the value is new). Nothing when it is entry 1.
template <typename List>
void recent_list_add(const std::string& value, List& list, int length) {
    if (length < 1 || list[1] == value) return;
    int at = length;  // absent: every entry but the last moves down
    for (int i = length; i >= 1; --i)
        if (list[static_cast<size_t>(i)] == value) {
            at = i;
            break;
        }
    for (int i = at; i > 1; --i) list[static_cast<size_t>(i)] = list[static_cast<size_t>(i - 1)];
    list[1] = value;
}

// The recent query folders, entries 1 to 10, each ending with "/". Loaded
// at start-up; the Database Explorer saves them (Save/dir1 to dir10).
inline std::array<std::string, 11> recent_dirs;

}  // namespace vyx
