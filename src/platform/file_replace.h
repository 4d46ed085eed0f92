#pragma once
// Replacing a file the way cp and the shell's > leave it: a new file is
// written beside the old one and put in its place when whole, so that a
// failed write (a full disk, the file size limit) leaves the old file as it
// was; the file in its place keeps the old one's permissions and owner.
//
// Thread-safe.
#include <cstddef>
#include <string>

namespace vyx::platform {

// A name for a new file beside target, hidden and unique to this process and
// call: "." + the name + "." + process id + "." + a count + suffix. Such
// files that runs which no longer exist left there (a run killed while it
// wrote) are removed first. The name is noted as a part file
// (note_part_file): an exit signal removes it until part_file_done.
std::string part_file_beside(const std::string& target, const std::string& suffix);

// Puts the whole file part in the place of target (its links followed) and
// marks it done (part_file_done): 0 or errno. A file that did not exist yet
// is the part renamed. An old file's permissions and owner stay: the part
// takes them and is renamed over it; when the process may not give the part
// the old file's owner (an account writing into a file of another's), the
// part's bytes are written into the old file itself, which keeps its owner,
// and the part is removed. Room for them is taken first, so that a disk
// without it or the file size limit leaves the old file as it was. On
// failure the part is removed.
int put_part_in_place(const std::string& part, const std::string& target);

// Appends size bytes to fd (opened for appending) whole or not at all: a
// write that fails part-way (a full disk, the file size limit) is cut off
// again, so that the file keeps its old lines and no half of the new one
// (unless another writer appended meanwhile, whose lines stay). 0 or errno.
// Async-signal-safe.
int append_whole(int fd, const char* data, std::size_t size);

// A write past the file size limit (ulimit -f) ends the process by SIGXFSZ
// unless the signal is caught: from this call on it is caught and does
// nothing, so that the write fails with EFBIG and the writer says so. A
// program started later gets the default action back. Call once, early in
// main().
void file_size_limit_as_error();

}  // namespace vyx::platform
