#pragma once
// File helpers shared by the whole system.
#include <cstdint>
#include <cstdio>
#include <string>

namespace vyx {

// An output file written record by record (compare reports, scripts).
struct outfile_rec {
    std::string file_name;
    std::FILE* handle = nullptr;
    bool is_empty = true;
    bool unicode = true;
};

// Puts the record into its closed state (the file itself is neither closed
// nor flushed).
void reset_outfile_rec(outfile_rec& rec);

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

// Creates the folder and its parents; failures are passed over.
void make_directory(const std::string& path);

}  // namespace vyx
