#include "loader/load_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

#include "core/plural_text.h"
#include "core/text_helpers.h"
#include "platform/system.h"

namespace vyx {

namespace {

std::string system_error(const std::string& what, const std::string& path) {
    return what + path + "\r\n" + platform::errno_text(errno);
}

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
    if (f_) std::fclose(f_);
    if (!path_.empty()) std::remove(path_.c_str());
}

namespace {

constexpr std::size_t spool_held_bytes = std::size_t{1} << 20;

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
    held_.append(head, sizeof head);
    ++count_;
    if (size <= spool_held_bytes) {
        for (const std::string_view* p = pieces; p != end; ++p) held_ += *p;
        return held_.size() > spool_held_bytes ? spill() : "";
    }
    // A long row goes straight to the file, never copied in memory.
    if (std::string e = spill(); !e.empty()) return e;
    for (const std::string_view* p = pieces; p != end; ++p)
        if (std::fwrite(p->data(), 1, p->size(), f_) != p->size())
            return system_error("Unable to write to file ", path_);
    return "";
}

// Moves the records held in memory to the end of the file.
std::string load_spool::spill() {
    if (!f_) {
        static std::atomic<int> serial{0};
        path_ = platform::private_temp_dir() + "/load_spool_" + std::to_string(++serial);
        // Written and read back: the folder is the process's private one.
        f_ = std::fopen(path_.c_str(), "w+b");
        if (!f_) return system_error("Unable to create file ", path_);
    }
    if (std::fwrite(held_.data(), 1, held_.size(), f_) != held_.size())
        return system_error("Unable to write to file ", path_);
    in_file_ = count_;
    held_.clear();
    if (held_.capacity() > 2 * spool_held_bytes) held_.shrink_to_fit();
    return "";
}

void load_spool::clear() {
    count_ = 0;
    held_.clear();
    if (held_.capacity() > 2 * spool_held_bytes) held_.shrink_to_fit();
    if (!f_ || in_file_ == 0) return;
    in_file_ = 0;
    std::fflush(f_);
    std::rewind(f_);
    if (ftruncate(fileno(f_), 0) != 0) {
        std::fclose(f_);
        std::remove(path_.c_str());
        f_ = nullptr;
    }
}

std::string load_spool::drain(const std::function<std::string(std::int32_t row, bool updated,
                                                              const std::string& text)>& each) {
    std::string err;
    // The records of the file, then those held.
    std::size_t at = 0;
    auto take = [&](void* to, std::size_t n, bool from_file) {
        if (from_file) return std::fread(to, 1, n, f_) == n;
        if (held_.size() - at < n) return false;
        std::memcpy(to, held_.data() + at, n);
        at += n;
        return true;
    };
    if (f_ && in_file_ > 0) {
        std::fflush(f_);
        std::rewind(f_);
    }
    for (std::int32_t i = 0; i < count_ && err.empty(); ++i) {
        const bool from_file = i < in_file_;
        std::int32_t row = 0;
        char kind = 0;
        std::uint64_t size = 0;
        if (!take(&row, sizeof row, from_file) || !take(&kind, 1, from_file) ||
            !take(&size, sizeof size, from_file)) {
            err = system_error("Unable to read file ", path_);
            break;
        }
        std::string text(size, '\0');
        if (!take(text.data(), size, from_file)) {
            err = system_error("Unable to read file ", path_);
            break;
        }
        err = each(row, kind == 'U', text);
    }
    clear();
    return err;
}

}  // namespace vyx
