#pragma once
// Guards for the files a run writes: an output must not name a file the
// run reads (the load's input, the running script, the batch log) or
// another output of the same run, and its folder must take a new file.
// Both checks run before anything is opened, so a refused run changes
// nothing.
//
// UI thread only (the list of running scripts is not locked).
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vyx {

// Whom a file the run makes anew is for. A file the user names (an export,
// a load's error file, a compare report, the batch log) gets the
// permissions the user's umask gives, as cp and the shell make files, so
// that the user can hand it to another account; the program's own files
// (settings, history, work files) are readable by their owner only (0600).
// A file that is replaced keeps its permissions either way.
enum class new_file_for { user, program };

// True when the existing file at path (st: what stat gave for it) may not be
// written by the user the process runs as, as the shell's -w test decides
// for the owner, group or others the process is. The system lets root write
// any file, so for root a file whose permissions grant writing to nobody
// counts as read-only: someone made it so on purpose.
bool read_only_file(const std::string& path, mode_t mode);

// A file by its part in the run, as the user calls it ("Error file",
// "input file") and the path as given.
struct run_file {
    std::string role;
    std::string path;
};

// How every writer names an output it cannot write, whatever stopped it (a
// refusal by the rule, a full disk, the file size limit): "<Role> <path>
// cannot be written: " and the reason, or the system's text for err.
std::string write_failure(const run_file& output, const std::string& reason);
std::string write_failure(const run_file& output, int err);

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

// "" when the output may be written (place_output below) and, unless it is
// written in place, a new file can be made beside it (a file is made there
// and removed again); else why not: "<Role> <path> cannot be written: " and
// the reason (a folder in its place, a missing or read-only folder, a plain
// file where a folder should be), or the clash with an open database.
std::string output_unwritable(const run_file& output);

// The sign-on notes the file of a connection's database (SQLite: the main
// database, absolute) while that connection handle is open.
void note_database_file(int dbnum, const std::string& file);
// The databases the run has open as files, each as the "database of
// connection <name>". No output may name one.
std::vector<run_file> open_database_files();

// Where an output's bytes go. One rule for every file the program writes
// for the user (exports, the load's duplicate, error, report and script
// files, compare reports, scripts and difference files, saved texts):
// - a regular file, or none yet, gets a new file beside it that is renamed
//   over it when whole; until then the old file stays as it was;
// - a symbolic link is followed: the file it points to is replaced and the
//   link stays a link;
// - a character device, a fifo or a socket (/dev/null, /dev/stdout, a
//   pipe), and any name under /dev or /proc, is written in place: opened,
//   appended to, never removed, truncated or replaced;
// - a folder or a disk device is refused, and so is a file a connection of
//   the run has open as its database;
// - a file the user may not write (read_only_file) is refused, "... it is
//   read-only", and left as it is.
struct output_place {
    std::string error;  // "" or why the output is refused, naming it
    std::string file;   // the file written (in place) or replaced
    bool in_place = false;
};
output_place place_output(const run_file& output);

// One output while it is written, by the rule above: a hidden file beside
// the target, renamed over it by commit (the old file's permissions kept; a
// new file's as new_file_for says), or the target
// itself, opened in place for appending (a fifo only while a program reads
// it: a batch job never waits for a reader). The destructor discards.
class output_file {
  public:
    output_file() = default;
    ~output_file() { discard(); }
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // "" or why the output cannot be opened, naming it; nothing is changed
    // on disk when it fails.
    std::string open(const run_file& output);
    // The same; errno_value gets the system's error of a failed open (0 for
    // a refusal by the rule).
    std::string open(const run_file& output, int& errno_value,
                     new_file_for made_for = new_file_for::user);
    std::FILE* stream() const { return f_; }
    bool is_open() const { return f_ != nullptr; }
    bool in_place() const { return in_place_; }
    // The file written or replaced (a link's target).
    const std::string& file() const { return file_; }
    // The new file beside it ("" when written in place).
    const std::string& part() const { return part_; }
    // Closes the stream and, for a new file, renames it over the target:
    // 0 or errno. A failure discards the new file.
    int commit();
    // Closes the stream; a new file is removed and the target stays as it
    // was.
    void discard();
    // For a program that ends before the writer is done (an overdue stop),
    // from another thread that holds the stream's lock (flockfile): what
    // was written is flushed and the new file is renamed over the target
    // (keep) or removed, now. The stream stays open (the writer may still
    // hold it); commit and discard afterwards only close it. A file written
    // in place is only flushed. 0 or errno (the new file is removed then).
    int settle_now(bool keep);

  private:
    std::FILE* f_ = nullptr;
    std::string file_, part_;
    bool in_place_ = false;
};

// An output that another library writes by its file name (a printout to a
// PDF file), by the rule above: write is handed the name to write (the new
// file beside the target, or the target itself when written in place) and
// answers "" or why it did not write it; the new file is then put in
// place, or removed. "" or why not, naming the output.
std::string write_output_named(const run_file& output,
                               const std::function<std::string(const std::string& name)>& write);

}  // namespace vyx
