#pragma once
// The explorer's query-folder view: the tree of folders under the query
// folder, the listing of one folder's query files (".sql") and saved
// results files (".grd"), and the file commands on a listed file (delete,
// rename). Links to folders are never followed, so a link loop cannot make
// the tree endless.
//
// Paths use "/". UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vyx {

struct query_folder_node {
    std::string key;     // the folder's full path
    std::string text;    // its name
    std::string parent;  // the parent's key (the root's key for the first level)
};

// The folders under root at any depth, each level listed whole before its
// subfolders are visited, by name within a level. A folder that cannot be
// read is left out and counted in errors.
std::vector<query_folder_node> query_folder_tree(const std::string& root, int& errors);

struct query_file_row {
    std::string name;     // without the extension
    std::string type;     // "SQL" or "Results"
    std::string changed;  // "yyyy-mm-dd hh:nn"
    std::int64_t size = 0;
    std::string fullname;
    std::string key;  // "query" or "grd"
};

// The ".sql" and ".grd" files of folder dir (extension in any case).
std::vector<query_file_row> query_folder_files(const std::string& dir);

// "N queries displayed".
std::string query_folder_status(std::size_t rows);

// What the favourites store does when a file goes or moves: the explorer
// passes the path, and the new path and name ("" when deleted).
using fav_file_change = std::function<void(const std::string& old_path, const std::string& new_path,
                                           const std::string& new_name)>;

// Deletes a listed file (and, for a saved results file, its layout file
// beside it). "" when gone, else "Could not delete file" and the file and
// its favourites stay.
std::string delete_query_file(const std::string& path, const fav_file_change& favs);

// Renames a listed file to new_name in its folder, keeping its extension.
// Empty or unchanged names change nothing (""); a name that would replace
// another file or a failed rename gives "Error renaming file " + old + " to
// " + new + a line break and the reason, and nothing changes. new_path
// receives the new path on success.
std::string rename_query_file(const std::string& path, const std::string& new_name,
                              const fav_file_change& favs, std::string& new_path);

}  // namespace vyx
