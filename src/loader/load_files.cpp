#include "loader/load_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "core/files.h"
#include "core/plural_text.h"
#include "core/text_helpers.h"
#include "platform/file_replace.h"
#include "platform/system.h"

namespace vyx {

namespace {

// Holds a stream's lock (flockfile) for its scope.
class stream_lock {
  public:
    explicit stream_lock(std::FILE* f) : f_(f) { ::flockfile(f_); }
    ~stream_lock() { ::funlockfile(f_); }
    stream_lock(const stream_lock&) = delete;
    stream_lock& operator=(const stream_lock&) = delete;

  private:
    std::FILE* f_;
};

}  // namespace

std::string load_out_file::start(const std::string& path, const std::string& role,
                                 bool /*unicode*/) {
    path_ = path;
    role_ = role;
    lines_ = 0;
    failed_ = false;
    kept_ = false;
    error_.clear();
    if (path.empty()) return "";
    return out_.open({role, path});
}

std::string load_out_file::write_line(const std::string_view* pieces, std::size_t count) {
    std::FILE* f = out_.stream();
    if (!f) return failed_ ? error_ : "";
    // A line is written whole or not at all before keep_as_it_stands.
    const stream_lock lock(f);
    if (failed_) return error_;
    if (kept_) return "";
    // The text and its line end are written apart: a long row is never
    // copied to put its line end to it.
    const std::string_view brk = "\r\n";
    for (std::size_t k = 0; k < count; ++k)
        if (::fwrite_unlocked(pieces[k].data(), 1, pieces[k].size(), f) != pieces[k].size())
            failed_ = true;
    if (::fwrite_unlocked(brk.data(), 1, brk.size(), f) != brk.size()) failed_ = true;
    if (failed_) {
        error_ = write_failure({role_, path_}, errno);
        return error_;
    }
    ++lines_;
    return "";
}

std::string load_out_file::finish() {
    if (!out_.is_open()) return error_;
    if (kept_) {
        out_.discard();  // only closes it: it is in place
        return "";
    }
    if (failed_) {
        out_.discard();
        return error_;
    }
    // Nothing to say and nothing to empty: no file is made.
    struct stat st {};
    if (lines_ == 0 && !out_.in_place() && ::stat(out_.file().c_str(), &st) != 0) {
        out_.discard();
        return "";
    }
    if (const int err = out_.commit(); err != 0) {
        return write_failure({role_, path_}, err);
    }
    return "";
}

load_out_file::kept_file load_out_file::keep_as_it_stands() {
    std::FILE* f = out_.stream();
    if (!f) return {};
    kept_file out;
    const std::string name = "the " + role_ + " " + path_;
    // The load's thread may be in the middle of a line, which can last for
    // ever on a fifo nobody reads: waited for a while, then left alone.
    bool locked = false;
    for (int turns = 0; turns < 100 && !(locked = ::ftrylockfile(f) == 0); ++turns)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!locked) {
        out.text = name + " was not kept: a line was being written to it";
        return out;
    }
    kept_ = true;
    std::string why = failed_ ? error_ : "";
    // By finish's rule: no line and no old file, no file.
    struct stat st {};
    const bool keep =
        why.empty() && (lines_ > 0 || out_.in_place() || ::stat(out_.file().c_str(), &st) == 0);
    const int err = out_.settle_now(keep);
    const std::int64_t lines = lines_;
    ::funlockfile(f);
    if (why.empty() && err != 0) {
        why = write_failure({role_, path_}, err);
    }
    if (!why.empty()) {
        out.text = name + " was not kept: " + flatten_text(why, 200);
    } else if (keep) {
        out.kept = true;
        out.text = name + " (" + plural_text("line", lines, true) + ")";
    }
    return out;
}

load_spool::~load_spool() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) std::remove(path_.c_str());
}

namespace {

constexpr std::size_t spool_held_bytes = std::size_t{1} << 20;

// Reads n bytes of the file from at; false when the file ends before.
bool read_at(int fd, void* to, std::size_t n, off_t at) {
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = 0;
            return false;
        }
        p += got;
        n -= static_cast<std::size_t>(got);
        at += got;
    }
    return true;
}

}  // namespace

std::string load_spool::add(std::int32_t row, bool updated, const std::string_view* pieces,
                            std::size_t count) {
    const std::string_view* const end = pieces + count;
    std::uint64_t size = 0;
    for (const std::string_view* p = pieces; p != end; ++p) size += p->size();
    const char kind = updated ? 'U' : 'L';
    // The record: row, kind, length, text.
    char head[sizeof row + 1 + sizeof size];
    std::memcpy(head, &row, sizeof row);
    head[sizeof row] = kind;
    std::memcpy(head + sizeof row + 1, &size, sizeof size);
    if (size <= spool_held_bytes) {
        held_.append(head, sizeof head);
        for (const std::string_view* p = pieces; p != end; ++p) held_ += *p;
        ++held_count_;
        return held_.size() > spool_held_bytes ? spill() : "";
    }
    // A long row goes straight to the file after the rows before it, never
    // copied in memory, unless the file cannot take it.
    std::string e = spill();
    if (e.empty()) {
        std::vector<std::string_view> parts{std::string_view(head, sizeof head)};
        parts.insert(parts.end(), pieces, end);
        e = append_record(parts.data(), parts.size());
        if (e.empty()) {
            ++in_file_;
            return "";
        }
    }
    // Kept in memory after the rows held: the row is not lost to the file's
    // failure.
    held_.append(head, sizeof head);
    for (const std::string_view* p = pieces; p != end; ++p) held_ += *p;
    ++held_count_;
    return e;
}

std::string load_spool::failure(int err) const {
    return write_failure({"temporary file", path_}, err);
}

std::string load_spool::append_record(const std::string_view* parts, std::size_t count) {
    if (fd_ < 0) {
        static std::atomic<int> serial{0};
        path_ = platform::private_temp_dir() + "load_spool_" + std::to_string(++serial);
        // Written and read back: the folder is the process's private one.
        fd_ = open_private_fd(path_, true);
        if (fd_ < 0) return failure(errno);
        file_size_ = 0;
    }
    // A file whose end could not be cut back to its last whole record
    // takes no more.
    if (stuck_ != 0) return failure(stuck_);
    off_t size = file_size_;
    for (std::size_t k = 0; k < count; ++k) {
        if (const int err = platform::append_whole(fd_, parts[k].data(), parts[k].size());
            err != 0) {
            // The parts before it are cut off too: the file ends on its
            // last whole record.
            if (size > file_size_ && ::ftruncate(fd_, file_size_) != 0) stuck_ = err;
            return failure(err);
        }
        size += static_cast<off_t>(parts[k].size());
    }
    file_size_ = size;
    return "";
}

// Moves the records held in memory to the end of the file; when the file
// cannot take them they stay held.
std::string load_spool::spill() {
    if (held_count_ == 0) return "";
    const std::string_view all = held_;
    if (std::string e = append_record(&all, 1); !e.empty()) return e;
    in_file_ += held_count_;
    held_count_ = 0;
    held_.clear();
    if (held_.capacity() > 2 * spool_held_bytes) held_.shrink_to_fit();
    return "";
}

void load_spool::clear() {
    held_count_ = 0;
    held_.clear();
    if (held_.capacity() > 2 * spool_held_bytes) held_.shrink_to_fit();
    if (fd_ < 0 || (in_file_ == 0 && stuck_ == 0)) return;
    in_file_ = 0;
    file_size_ = 0;
    stuck_ = 0;
    if (::ftruncate(fd_, 0) != 0) {
        ::close(fd_);
        fd_ = -1;
        std::remove(path_.c_str());
    }
}

std::string load_spool::drain(const std::function<std::string(std::int32_t row, bool updated,
                                                              const std::string& text)>& each) {
    std::string err;
    // The records of the file, then those held.
    off_t file_at = 0;
    std::size_t at = 0;
    auto take = [&](void* to, std::size_t n, bool from_file) {
        if (from_file) {
            if (!read_at(fd_, to, n, file_at)) return false;
            file_at += static_cast<off_t>(n);
            return true;
        }
        if (held_.size() - at < n) {
            errno = 0;
            return false;
        }
        std::memcpy(to, held_.data() + at, n);
        at += n;
        return true;
    };
    const std::int32_t total = count();
    for (std::int32_t i = 0; i < total && err.empty(); ++i) {
        const bool from_file = i < in_file_;
        std::int32_t row = 0;
        char kind = 0;
        std::uint64_t size = 0;
        std::string text;
        bool read = take(&row, sizeof row, from_file) && take(&kind, 1, from_file) &&
                    take(&size, sizeof size, from_file);
        if (read) {
            text.assign(size, '\0');
            read = take(text.data(), size, from_file);
        }
        if (!read) {
            err = "Unable to read file " + path_ + "\r\n" +
                  (errno != 0 ? platform::errno_text(errno)
                              : std::string("it ends before the rows written to it"));
            break;
        }
        err = each(row, kind == 'U', text);
    }
    clear();
    return err;
}

}  // namespace vyx
