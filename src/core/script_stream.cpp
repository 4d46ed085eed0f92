/*
 * Reads a script through one open descriptor, a buffer at a time, and hands it out as lines. open
 * finds the encoding mark and loads the first buffer; read_line takes text from buf_ at pos_ and
 * calls refill when that runs out. UTF-16 bytes pass through raw_ and convert_units on their way
 * to buf_, other bytes go there directly. holds_nul moves the same pos_, so it belongs between
 * open and the first read_line. A failed read sets error_ and at_end_, after which refill reads no
 * more.
 */
#include "core/script_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/host.h"
#include "core/state.h"
#include "core/utf8.h"
#include "platform/system.h"

namespace vyx {

namespace {

// The literals carry a closing NUL, so the compares in open give the lengths 2 and 3 themselves.
const char utf16_le_mark[] = "\xFF\xFE";
const char utf8_mark[] = "\xEF\xBB\xBF";

std::int64_t changed_ns_of(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Reads up to size bytes at offset, again where a signal cut the read
// short: the count, or -1 with errno.
ssize_t read_at(int fd, char* to, std::size_t size, off_t at) {
    ssize_t n;
    do {
        // pread leaves the descriptor's own offset alone, so a stream and its reread copy, which
        // share that offset, do not disturb each other.
        n = ::pread(fd, to, size, at);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool is_high_surrogate(const std::string& bytes, std::size_t unit) {
    // Little-endian puts the high byte second: U+1F600 is stored as 3D D8 00 DE, so unit 0 is
    // tested by its D8.
    const auto hi = static_cast<unsigned char>(bytes[2 * unit + 1]);
    return hi >= 0xD8 && hi <= 0xDB;
}

}  // namespace

script_stream::script_stream(std::size_t buffer_size)
    : buffer_size_(std::max<std::size_t>(buffer_size, 1)) {}

script_stream::~script_stream() {
    if (fd_ >= 0) ::close(fd_);
}

script_stream::script_stream(script_stream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      buffer_size_(other.buffer_size_),
      text_start_(other.text_start_),
      next_read_(other.next_read_),
      at_end_(other.at_end_),
      utf16_(other.utf16_),
      read_again_(other.read_again_),
      size_(other.size_),
      changed_ns_(other.changed_ns_),
      buf_(std::move(other.buf_)),
      pos_(other.pos_),
      raw_(std::move(other.raw_)),
      error_(std::move(other.error_)) {}

std::string script_stream::open(const std::string& path) {
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return platform::errno_text(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return platform::errno_text(errno);
    // Opening a directory read-only succeeds, so it is refused here.
    if (S_ISDIR(st.st_mode)) return platform::errno_text(EISDIR);
    size_ = st.st_size;
    changed_ns_ = changed_ns_of(st);
    if (st.st_size == 0) {
        at_end_ = true;
        return "";
    }
    char head[3];
    std::size_t got = 0;
    // A read may give fewer bytes than asked for; got stays below 3 only when the file ends first.
    while (got < sizeof head) {
        const ssize_t n = read_at(fd_, head + got, sizeof head - got, static_cast<off_t>(got));
        if (n < 0) return platform::errno_text(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got >= 2 && std::memcmp(head, utf16_le_mark, 2) == 0) {
        utf16_ = true;
        text_start_ = 2;
    } else if (got == 3 && std::memcmp(head, utf8_mark, 3) == 0) {
        text_start_ = 3;
    }
    // Bytes of head that are not part of a mark are read again as text.
    next_read_ = text_start_;
    refill();
    return error_;
}

void script_stream::restart() {
    next_read_ = text_start_;
    at_end_ = false;
    read_again_ = false;
    buf_.clear();
    pos_ = 0;
    raw_.clear();
}

void script_stream::convert_units() {
    // Five bytes make two units; the fifth byte waits in raw_ for its other half.
    std::size_t units = raw_.size() / 2;
    // A high surrogate's low half may come with the next read.
    if (!at_end_ && units > 0 && is_high_surrogate(raw_, units - 1)) --units;
    if (units == 0) return;
    buf_ += utf16le_to_utf8(raw_.data(), 2 * units);
    raw_.erase(0, 2 * units);
    // What is left at the end is an odd byte, which holds no character.
    if (at_end_) raw_.clear();
}

bool script_stream::refill() {
    const std::size_t had = buf_.size();
    // One read may yield no text, as when it brings half a UTF-16 unit, so reading goes on until
    // buf_ grows or the file ends.
    while (!at_end_ && buf_.size() == had) {
        std::string& to = utf16_ ? raw_ : buf_;
        const std::size_t old = to.size();
        to.resize(old + buffer_size_);
        const ssize_t n = read_at(fd_, to.data() + old, buffer_size_, next_read_);
        // Saved before resize, which may change errno.
        const int err = errno;
        to.resize(old + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0) {
            error_ = platform::errno_text(err);
            at_end_ = true;
            break;
        }
        if (n == 0) {
            at_end_ = true;
        } else {
            struct stat st {};
            // Checked after the read, so that a change made just before it is noticed too.
            if (::fstat(fd_, &st) != 0 || st.st_size != size_ || changed_ns_of(st) != changed_ns_) {
                // Bytes of another text than the one that began: not read.
                to.resize(old);
                error_ = "the file was written over while it ran";
                at_end_ = true;
                break;
            }
            next_read_ += n;
        }
        // Also runs when the end is met, to release a high surrogate kept back until then.
        if (utf16_) convert_units();
    }
    // Leaving before the erase keeps a text that fitted in one buffer whole, with read_again_
    // still false; holds_nul and reread count on that.
    if (buf_.size() == had) return false;
    // The text read before is dropped, not kept while the rest comes.
    if (pos_ > 0) {
        buf_.erase(0, pos_);
        pos_ = 0;
        read_again_ = true;
    }
    return true;
}

bool script_stream::holds_nul() {
    abort_flag = false;
    bool found = false;
    for (;;) {
        if (std::memchr(buf_.data() + pos_, '\0', buf_.size() - pos_)) {
            found = true;
            break;
        }
        pos_ = buf_.size();
        current_host().pump_events();
        if (abort_flag) {
            abort_flag = false;
            error_ = "Reading of file " + path_ + " was aborted";
            return false;
        }
        if (!refill()) break;
    }
    // A text held whole in the buffer is read from it again, a longer one
    // from the file.
    if (read_again_) {
        restart();
        refill();
    } else {
        pos_ = 0;
    }
    return found;
}

bool script_stream::read_line(std::string& line, std::string& line_end) {
    line.clear();
    line_end.clear();
    for (;;) {
        if (pos_ == buf_.size() && !refill()) return true;
        const char* from = buf_.data() + pos_;
        const std::size_t left = buf_.size() - pos_;
        // CR LF, LF or a CR alone ends the line.
        const void* lf = std::memchr(from, '\n', left);
        const std::size_t lf_at =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : left;
        // Searching no further than the LF finds the earlier of the two: in "ab\r\ncd" lf_at is 3
        // and end becomes 2.
        const void* cr = std::memchr(from, '\r', lf_at);
        const std::size_t end =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : lf_at;
        line.append(from, end);
        pos_ += end;
        if (end == left) continue;
        if (buf_[pos_++] == '\n') {
            line_end = "\n";
        } else {
            line_end = "\r";
            // The LF of a CR LF may open the next buffer; without this look it would count as a
            // second, empty line.
            if (pos_ == buf_.size()) refill();
            if (pos_ < buf_.size() && buf_[pos_] == '\n') {
                line_end = "\r\n";
                ++pos_;
            }
        }
        // Looks ahead so that "a\n" gives "a" as the last line, with no empty line after it.
        if (pos_ == buf_.size()) refill();
        return pos_ == buf_.size();
    }
}

script_stream script_stream::reread() const {
    script_stream again(buffer_size_);
    again.path_ = path_;
    again.fd_ = fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    again.text_start_ = again.next_read_ = text_start_;
    again.utf16_ = utf16_;
    // These are the values from open, not the present ones, so the copy too refuses a file written
    // over since.
    again.size_ = size_;
    again.changed_ns_ = changed_ns_;
    if (again.fd_ < 0) {
        again.error_ = platform::errno_text(errno);
        again.at_end_ = true;
    } else if (!read_again_ && at_end_ && error_.empty()) {
        // The whole text is still in the buffer.
        again.buf_ = buf_;
        again.at_end_ = true;
    }
    return again;
}

}  // namespace vyx
