#pragma once
// The engine of the Save / Retrieve Query window: listing a folder of
// query files by a mask, the list's sort keys and sorting, the name typed
// for a file, the folder one level up, and the state that outlives the
// window (mask, sort).
//
// Paths use "/". UI thread only.
#include <string>
#include <vector>

#include "core/date_time.h"

namespace vyx {

// The query file window's mask and sort (see query_files_window.h), kept for
// the life of the process: each use starts from the last.
inline std::string file_mask;
inline bool file_sorted = false;
inline int file_sort_key = 0, file_sort_order = 0;

// One entry of a listing.
struct dir_entry {
    std::string name;
    bool is_dir = false;
    std::string modified;   // files: format_file_time; folders: ""
    std::string size_text;  // files: "###,###,###,##0"; folders: ""
    std::string name_key;   // "0" + path for a folder, "1" + path for a file
    std::string date_key;   // yyyymmddhhmmss: the file's time, a folder's listing time
    std::string size_key;   // files: "000,000,000"; folders: ""
    std::string ext;        // the part after the last "."
};

// The mask's extension: the text after its last "." ("" when it has none).
std::string mask_extension(const std::string& mask);

// The folder's entries (folders and ordinary files, not hidden ones, not
// ".", ".."), skipping any named with the extension "sys" (exact case) and
// files whose extension differs from the mask's (any case) unless that is
// "*". In the order the folder gives them. listed_at dates the folders.
std::vector<dir_entry> list_query_dir(const std::string& dir, const std::string& mask,
                                      date_time listed_at, int& errors);

// Sort key 3 (name key), 4 (date key) or 5 (size key), order 0 ascending
// or 1 descending.
void sort_entries(std::vector<dir_entry>& entries, int key, int order);

// Sorting by sort key sortcol (a column header's index plus 2: 3 name, 4
// modified, 5 size): sorting on; the same key again reverses the order; a
// new key sorts descending for the date, ascending otherwise. Kept in
// file_sorted, file_sort_key and file_sort_order.
void do_sort(int sortcol);

// The name typed in the file name box as the file's name: when its last
// part (after any "/") has no "." and the mask's text from its third
// character on is not "*", "." and that text are appended ("abc" with
// "*.sql" gives "abc.sql").
std::string typed_file_name(const std::string& typed, const std::string& mask);
// The path of a name from the file name box: the name itself when it starts
// with "/", else the name under dir.
std::string typed_file_path(const std::string& dir, const std::string& name);
// The name shown in the file name box: without its extension when that is
// the mask's.
std::string shown_file_name(const std::string& name, const std::string& mask);

// One level up from a folder ending in "/": its parent with "/"; the root
// stays the root.
std::string dir_up(const std::string& dir);

// "###,###,###,##0" and "000,000,000".
std::string size_display(std::uint64_t bytes);
std::string size_sort_key(std::uint64_t bytes);

}  // namespace vyx
