#pragma once
// Guards for the files a run writes: an output must not name a file the
// run reads (the load's input, the running script, the batch log) or
// another output of the same run, and its folder must take a new file.
// Both checks run before anything is opened, so a refused run changes
// nothing.
//
// UI thread only (the list of running scripts is not locked).
#include <string>
#include <vector>

namespace vyx {

// A file by its part in the run, as the user calls it ("Error file",
// "input file") and the path as given.
struct run_file {
    std::string role;
    std::string path;
};

// True when the two paths name one file: the same file on disk when both
// exist (symbolic links followed, relative names and "./" resolved, letter
// case as the file system takes it, hard links included); otherwise the
// same absolute path once links, "." and ".." are resolved.
bool same_file(const std::string& a, const std::string& b);

// The script runner keeps the scripts it runs here, outermost first, while
// each runs.
class running_script_file {
  public:
    explicit running_script_file(const std::string& path);
    ~running_script_file();
    running_script_file(const running_script_file&) = delete;
    running_script_file& operator=(const running_script_file&) = delete;
};

// The files of the running batch job: every script being run and the
// batch log. Empty outside a batch run.
std::vector<run_file> batch_job_files();

// "" or the first clash: an output that names one of the read files, or
// an output named twice. The text names both: "Error file in.csv names the
// same file as the input file ./in.csv". Empty paths are passed over.
std::string output_clash(const std::vector<run_file>& outputs, const std::vector<run_file>& read);

// "" when a new file can be made beside the output (a file is made there
// and removed again), else "<Role> <path> cannot be written: " and the
// reason (a folder in its place, a missing or read-only folder, a plain
// file where a folder should be).
std::string output_unwritable(const run_file& output);

}  // namespace vyx
