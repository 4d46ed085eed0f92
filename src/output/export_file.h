#pragma once
// The output of a text export: a file written line by line, or the text
// handed back to a SQL window.
//
// Every file export is written into a new file beside the target (in the
// private temporary folder when appending beside it is refused), and the
// target is touched only by commit(): a replacement is renamed over the old
// file (a link's target is replaced, a device or fifo is written in place,
// a database the run has open is refused: core/output_guard.h), appended
// rows are copied onto its end under an exclusive lock, so
// concurrent appenders never interleave and a failed copy is cut back to
// the old end. An export that fails or is discarded leaves the target as
// it was. Lines are UTF-8 (no byte-order mark, whatever the Unicode
// option says), each ended by CR LF.
//
// Failures throw export_write_error ("Export file " + the file + " cannot
// be written: " + the system's text). UI thread only; one object per export.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/output_guard.h"

namespace vyx {

struct export_write_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The system's text of a failure to write path.
[[noreturn]] void throw_write_error(const std::string& path, int err);

// A file written through a private buffer; closed (and a replacement
// discarded) by the destructor unless committed.
class export_file {
  public:
    export_file() = default;
    ~export_file();
    export_file(const export_file&) = delete;
    export_file& operator=(const export_file&) = delete;

    // Opens the new file for path, to be appended to it or to replace it.
    // An existing target must be writable when appending. Returns "" or the
    // error text; errno_value gets errno (ENOENT when the folder does not
    // exist), or 0 when a batch job's script or log was named.
    std::string open(const std::string& path, bool append, int& errno_value);
    bool is_open() const { return f_ != nullptr; }
    // True when the file held bytes before it was opened for appending.
    bool had_content() const { return had_content_; }
    const std::string& path() const { return path_; }

    void write(std::string_view bytes);
    // Flushes and closes the new file, then renames it over the old one, or
    // appends it to the old one and removes it.
    void commit();
    // Closes and removes the new file; the target stays as it was.
    void discard();

  private:
    int open_new_file(const std::string& dir, const std::string& name);
    int append_to_target();

    // A replacement, or a target written in place (output_guard.h's rule).
    output_file out_;
    // The stream written: out_'s, or the new file of an append.
    std::FILE* f_ = nullptr;
    std::string path_, tmp_;
    bool append_ = false, had_content_ = false;
    // The target, opened when appending to an existing file.
    int target_fd_ = -1;
    char* buffer_ = nullptr;
};

enum class channel_kind { utf8_file, text };

// Lines of one export. For the text kind the lines (each with CR LF) are
// appended to the string given.
class line_channel {
  public:
    line_channel(channel_kind kind, export_file* file, std::string* text);
    void line(std::string_view text);
    channel_kind kind() const { return kind_; }

  private:
    channel_kind kind_;
    export_file* file_;
    std::string* text_;
    std::string scratch_;
};

}  // namespace vyx
