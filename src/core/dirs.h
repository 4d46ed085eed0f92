#pragma once
// The program's folders, existence tests, and clean-up of long-value files.
#include <cstdint>
#include <string>

namespace vyx {

// "VYX v" & major & "." & minor & "." & revision.
std::string get_version_text();
// The program's version digits run together (major first).
std::string get_version_digits();

// Default folder by kind: "c" profiles, "d" work files, "q" queries (lower
// case only), anything else the program folder. No trailing "/".
std::string get_default_dir(const std::string& kind);

// The per-user application-data folder.
std::string get_appdata_dir();

// Moves the trace, history, relationship and favourites files from source
// to target; true when every move succeeded.
bool move_work_files(const std::string& source, const std::string& target);

// After an upgrade from a version before 8: moves profiles and work files
// out of the program folder when the settings still point there.
void relocate_dirs();

// True for an existing file or folder.
bool direxists(const std::string& path);
// True when an ordinary, not hidden file matches the path (which may hold
// the wildcards "*" and "?" in its last part; see name_matches).
bool fileexists(const std::string& path);

// Makes the work, history and query folders (with their parents) that do
// not exist yet. Every start-up path calls it once the options are read,
// before anything is written there.
void make_work_dirs();

// The folder of the long-value files, lob_temp_dir. Start-up points it into
// the process's private temporary folder; code that runs before start-up or
// without it gets the same place. Made on first use.
std::string lob_root_dir();

// The folder that holds the long-value files of one owner (a window's
// statement number), inside lob_root_dir.
std::string lob_owner_dir(int stmt_no);

// The long-value file a cell names: for a cell text "<vyxfile>" + path
// whose path, resolved, lies inside lob_root_dir (where the fetch keeps
// each result's files), that path; "" for any other text. Cell texts come
// from the database and from saved results, so no other path is trusted.
std::string lob_value_path(const std::string& cell);

// Deletes the long-value files of statement n (n = 0: of every statement)
// under folder. Only folders inside the process's private temporary folder
// are touched; anything else is left alone.
void purgedir(const std::string& folder, std::int16_t n);

}  // namespace vyx
