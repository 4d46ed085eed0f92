#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vyx {

// Appends one line to the batch log: the date and time, a blank and the text
// with its passwords masked. An empty path means the log named on the
// command line; with no log nothing is written. A failed write is shown
// (also in batch mode, where it goes to standard error); the caller is not
// told, but a batch run whose own log was lost ends with exit code 8.
// The file stays open for the next line; a file deleted meanwhile is made
// anew. Outside a batch_log_buffering scope each line is in the file when
// the call returns; inside one see there. Any thread may call.
void write_batch_log(const std::string& text, const std::string& log_path);
// The same line for prefix + text, written without joining them first (a
// script's statement after "Running : "). The prefix is ASCII text that
// ends in a blank or a colon and holds no password word.
void write_batch_log(std::string_view prefix, const std::string& text, const std::string& log_path);

// True once a line of the batch run's own log (the one named on the command
// line) could not be written: the run must not go on unlogged. Called
// where the next statement would start, without a system call: a removal
// of the log's file that the buffering scope's thread is dealing with is
// waited for, and failed writes of held lines are taken into account.
// Script thread.
bool batch_log_lost();

// Closes the log file kept open by write_batch_log, its held lines written
// first (the next line opens it again).
void close_batch_log();

// While one of these lives (a script's statements run), the log's lines
// are held in memory and written together: a script of many small
// statements logs two lines each, and a write for every line cost more
// than the statement. The held lines go to the file within a tenth of a
// second (a thread of the scope writes them), when they fill the buffer,
// at flush_batch_log and close_batch_log, when the last scope ends, and
// when the program dies of a fault or an abort; only a run killed
// outright (SIGKILL) may lose the lines of its last tenth of a second. A
// line is held only in a regular file, where the disk has room taken for
// it (a full disk cannot refuse it later) and the file size limit (ulimit
// -f) lets the file grow by it; any other line (a device's, a pipe's) is
// written at once, with the held lines before it, so that a refusal is
// known before the script's next statement runs. The scope's thread
// watches the file: removed or replaced (its folder removed, a folder or a
// device put in its place), its held lines are written at once, or with
// none held the next line opens the name again, so that their failure too
// is known before the next statement. Only a write the device itself
// refuses (an I/O error) is known when the held lines are written.
// Only in batch mode (a scope begun outside it holds nothing). Scopes
// nest; created and ended on one thread (the script's).
class batch_log_buffering {
  public:
    batch_log_buffering();
    ~batch_log_buffering();
    batch_log_buffering(const batch_log_buffering&) = delete;
    batch_log_buffering& operator=(const batch_log_buffering&) = delete;

  private:
    bool holds_;
};

// Writes the lines held so far (see batch_log_buffering) to the file; a
// failed write is shown as write_batch_log shows it. Any thread may call.
void flush_batch_log();

// What the batch log says about the work under way when an exit signal
// ends the program before that work stopped (a LOAD: how far its rows were
// committed). The work replaces the lines as it goes, on its own thread
// (none: nothing to say); write_stop_note writes them, on the thread that
// ends the program. The lock is held only to swap or copy the lines.
void set_stop_note(std::vector<std::string> lines);
void write_stop_note();

// The files the work under way writes that such an end must leave in
// place (a LOAD's error file): keep (empty: none) is called by
// write_stop_note after the note's lines, on the thread that ends the
// program (a thread of its own, not a signal handler, so it may allocate
// and lock). It puts the files in place as they stand and returns the
// lines that say where they are, which follow the note. It runs under a
// lock that set_stop_keeper takes too: once the work has removed its
// keeper, the keeper is not running and does not run again.
void set_stop_keeper(std::function<std::vector<std::string>()> keep);

}  // namespace vyx
