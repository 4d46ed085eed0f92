#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/host.h"
#include "core/options.h"
#include "core/output_guard.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "platform/file_replace.h"
#include "platform/system.h"

namespace vyx {
namespace fs = std::filesystem;

namespace {

// Files the program makes for itself are readable by their owner only;
// the system applies the umask to those it makes for the user. A file that
// exists keeps its mode.
constexpr mode_t private_file_mode = 0600;
constexpr mode_t user_file_mode = 0666;

mode_t new_file_mode(new_file_for made_for) {
    return made_for == new_file_for::user ? user_file_mode : private_file_mode;
}

const std::string utf16_mark = "\xFF\xFE";
// U+FEFF in UTF-8: the mark of a UTF-8 file, and the character that
// becomes FF FE in UTF-16LE.
const std::string bom_char = "\xEF\xBB\xBF";
constexpr std::size_t chunk_limit = 100000;

bool same_bytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(fb));
}

// A file descriptor closed when it goes out of scope.
class unique_fd {
  public:
    explicit unique_fd(int fd = -1) : fd_(fd) {}
    ~unique_fd() { reset(); }
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;
    int get() const { return fd_; }
    void assign(int fd) {
        reset();
        fd_ = fd;
    }
    // Closes now; the errno of a failed close, else 0.
    int reset() {
        int err = 0;
        if (fd_ >= 0 && ::close(fd_) != 0) err = errno;
        fd_ = -1;
        return err;
    }
    // Gives the descriptor up without closing it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Writes all bytes; the errno of a failure, else 0.
int write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Gives the owner write permission (the "normal attributes" of a file that
// is about to be written); a missing file is left alone.
void clear_readonly(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR))
        ::chmod(path.c_str(), st.st_mode | S_IWUSR);
}

// Drops a UTF-8 sequence cut off at the end of a partial read.
void drop_cut_sequence(std::string& bytes) {
    std::size_t i = bytes.size();
    for (int back = 0; back < 3 && i > 0; ++back) {
        const auto b = static_cast<unsigned char>(bytes[i - 1]);
        if ((b & 0xC0) != 0x80) {
            std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (need > bytes.size() - (i - 1)) bytes.resize(i - 1);
            return;
        }
        --i;
    }
}

std::string bytes_to_text(std::string bytes, bool partial, bool& is_unicode) {
    if (bytes.size() >= 2 && bytes.compare(0, 2, utf16_mark) == 0) {
        is_unicode = true;
        return utf16le_to_utf8(bytes.data() + 2, bytes.size() - 2);
    }
    if (bytes.compare(0, 3, bom_char) == 0) bytes.erase(0, 3);
    if (partial) drop_cut_sequence(bytes);
    return utf8_or_latin1(bytes);
}

}  // namespace

std::string script_text_of(std::string bytes) {
    if (bytes.size() >= 2 && bytes.compare(0, 2, utf16_mark) == 0)
        return utf16le_to_utf8(bytes.data() + 2, bytes.size() - 2);
    if (bytes.compare(0, 3, bom_char) == 0) bytes.erase(0, 3);
    return bytes;
}

namespace {

// The text as it starts a file: without a leading U+FEFF, since files are
// written without a byte-order mark.
std::string without_mark(const std::string& text) {
    return text.compare(0, 3, bom_char) == 0 ? text.substr(3) : text;
}

struct replace_error {
    int err = 0;           // 0: done
    bool opening = false;  // the new file could not be created
    std::string refused;   // the output rule refused the file (err is 0)
};

// Writes bytes to a new file beside path and renames it over path, or
// writes them in place to a device or fifo (the rule of output_guard.h).
// The new file keeps the old one's permissions; a file that did not exist
// before gets those of made_for.
replace_error replace_file(const std::string& path, const std::string& bytes,
                           new_file_for made_for) {
    output_file out;
    int open_err = 0;
    if (std::string why = out.open({"file", path}, open_err, made_for); !why.empty())
        return {open_err, true, open_err == 0 ? why : ""};
    const int fd = ::fileno(out.stream());
    int err = write_all(fd, bytes);
    if (err == 0 && !out.in_place() && ::fsync(fd) != 0) err = errno;
    if (err == 0) err = out.commit();
    return {err, false, ""};
}

// The whole content of an open file, read from its start; false on error.
bool read_whole(int fd, std::string& bytes) {
    bytes.clear();
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
}

// Waits for the exclusive lock on fd, which must still be the file named
// path (a run that replaced the file while we waited leaves us holding the
// old one): 1 held, 0 the name now names another file, -1 error (errno).
int lock_named_file(int fd, const std::string& path) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return -1;
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) != 0) return -1;
    if (::stat(path.c_str(), &named) != 0) return errno == ENOENT ? 0 : -1;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino ? 1 : 0;
}

// Rewrites a UTF-16LE file (held locked as fd) as UTF-8 beside it and
// renames it over path: appends go on in UTF-8. 0 or errno.
int convert_utf16_file(int fd, const std::string& path) {
    std::string bytes;
    if (!read_whole(fd, bytes)) return errno;
    return replace_file(path, utf16le_to_utf8(bytes.data() + 2, bytes.size() - 2),
                        new_file_for::program)
        .err;
}

// Opens path for appending (created when missing, with the mode given) and takes an
// exclusive lock that lasts until the descriptor is closed, so appenders
// never interleave. A file that begins with the UTF-16LE mark is first
// rewritten as UTF-8. has_text: the file holds text beyond a UTF-8 mark;
// open_line: that text does not end with a line end (files of earlier
// versions, which put the line break before each line).
// The descriptor, or -1 with errno set.
int open_locked_append(const std::string& path, bool& has_text, bool& open_line,
                       mode_t new_mode = private_file_mode) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unique_fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, new_mode));
        if (fd.get() < 0) return -1;
        int err = 0;
        const int held = lock_named_file(fd.get(), path);
        if (held < 0) err = errno;
        char head[3] = {0, 0, 0};
        ssize_t got = 0;
        struct stat st {};
        if (held > 0 && (::fstat(fd.get(), &st) != 0 || (got = ::pread(fd.get(), head, 3, 0)) < 0))
            err = errno;
        if (err == 0 && held > 0 && got >= 2 && std::string(head, 2) == utf16_mark)
            err = convert_utf16_file(fd.get(), path);
        else if (err == 0 && held > 0) {
            const bool utf8_mark = got == 3 && std::string(head, 3) == bom_char;
            has_text = st.st_size > (utf8_mark ? 3 : 0);
            char last = '\n';
            if (has_text && ::pread(fd.get(), &last, 1, st.st_size - 1) != 1) last = '\n';
            open_line = has_text && last != '\n';
            return fd.release();
        }
        if (err != 0) {
            fd.reset();
            errno = err;
            return -1;
        }
    }
    errno = EAGAIN;
    return -1;
}

// The text as a line, or lines, of a file: ended by CR LF unless it ends
// with a line end already.
std::string as_lines(std::string text) {
    if (text.empty() || text.back() != '\n') text += crlf;
    return text;
}

// What an append writes: the text as lines, after a line break when the
// file's last line has none.
std::string appended(const std::string& text, bool has_text, bool open_line) {
    return (open_line ? crlf : std::string()) + as_lines(has_text ? text : without_mark(text));
}

std::string write_failed(const std::string& path, const std::string& reason, bool show) {
    if (show) msgbox("Unable to write to " + path + crlf + reason, msg_icon::warning);
    return reason;
}

std::string open_failed(const std::string& path, bool append, int err, bool show) {
    const std::string reason = platform::errno_text(err);
    if (show) msgbox("Unable to write to " + path + crlf + reason, msg_icon::warning);
    return "Unable to " + std::string(append ? "open" : "create") + " file " + path + crlf + reason;
}

std::string choose_file(bool save, const std::string& file_name, const std::string& filter,
                        int& filter_index, const std::string& title) {
    file_dialog_request r;
    r.save = save;
    r.title = title;
    r.filter = filter;
    r.filter_index = filter_index;
    r.file_name = file_name;
    auto answer = current_host().choose_file(r);
    if (!answer || answer->path.empty()) return "";
    filter_index = answer->filter_index;
    return answer->path;
}

}  // namespace

void reset_outfile_rec(outfile_rec& rec) {
    rec.file_name.clear();
    rec.handle = nullptr;
    rec.is_empty = true;
    rec.open_line = false;
    rec.unicode = true;
    rec.flush_each_text = true;
}

read_outcome read_file(const std::string& path, std::int64_t max_bytes, bool convert) {
    read_outcome out;
    abort_flag = false;
    unique_fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        out.error = platform::errno_text(errno);
        return out;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) {
        out.error = platform::errno_text(S_ISDIR(st.st_mode) ? EISDIR : errno);
        return out;
    }
    if (st.st_size == 0) return out;
    std::size_t chunk = std::min<std::size_t>(static_cast<std::size_t>(st.st_size), chunk_limit);
    if (max_bytes > 0 && static_cast<std::size_t>(max_bytes) < chunk)
        chunk = static_cast<std::size_t>(max_bytes);
    std::string bytes;
    // Room for the whole file at once: grown by doubling, a script of a
    // hundred megabytes held a quarter more than its size.
    bytes.reserve(max_bytes > 0 ? std::min<std::size_t>(static_cast<std::size_t>(st.st_size),
                                                        static_cast<std::size_t>(max_bytes))
                                : static_cast<std::size_t>(st.st_size));
    std::vector<char> buf(chunk);
    while (!abort_flag) {
        ssize_t n = ::read(fd.get(), buf.data(), chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.error = platform::errno_text(errno);
            return out;
        }
        if (n == 0) break;
        bytes.append(buf.data(), static_cast<std::size_t>(n));
        current_host().pump_events();
        if (max_bytes > 0 && bytes.size() >= static_cast<std::size_t>(max_bytes)) {
            out.limit_reached = true;
            break;
        }
    }
    if (abort_flag) {
        abort_flag = false;
        out.aborted = true;
        out.error = "Reading of file " + path + " was aborted";
        return out;
    }
    out.text = convert ? bytes_to_text(std::move(bytes), out.limit_reached, out.is_unicode)
                       : std::move(bytes);
    return out;
}

std::string write_file(const std::string& path, const std::string& text, new_file_for made_for,
                       const write_options& o) {
    try {
        if (!o.append) {
            const replace_error r = replace_file(path, without_mark(text), made_for);
            if (!r.refused.empty()) return write_failed(path, r.refused, o.show_message);
            if (r.err == 0) return "";
            if (r.opening) return open_failed(path, false, r.err, o.show_message);
            return write_failed(path, platform::errno_text(r.err), o.show_message);
        }
        if (const output_place place = place_output({"file", path}); !place.error.empty())
            return write_failed(path, place.error, o.show_message);
        bool has_text = false, open_line = false;
        unique_fd fd(open_locked_append(path, has_text, open_line, new_file_mode(made_for)));
        if (fd.get() < 0) return open_failed(path, true, errno, o.show_message);
        const std::string bytes = appended(text, has_text, open_line);
        int err = platform::append_whole(fd.get(), bytes.data(), bytes.size());
        int close_err = fd.reset();
        if (err == 0) err = close_err;
        if (err != 0) return write_failed(path, platform::errno_text(err), o.show_message);
        return "";
    } catch (const std::exception& e) {
        return write_failed(path, e.what(), o.show_message);
    }
}

std::string file_write_text(outfile_rec& rec, const std::string& text, bool show_message) {
    const std::string bytes = appended(text, !rec.is_empty, rec.open_line);
    std::string reason;
    if (!rec.handle) {
        reason = platform::errno_text(EBADF);
    } else if ((!bytes.empty() &&
                std::fwrite(bytes.data(), 1, bytes.size(), rec.handle) != bytes.size()) ||
               (rec.flush_each_text && std::fflush(rec.handle) != 0)) {
        reason = platform::errno_text(errno ? errno : EIO);
    }
    if (!reason.empty()) {
        if (show_message)
            msgbox("Unable to write to file " + rec.file_name + crlf + reason, msg_icon::warning);
        return reason;
    }
    rec.is_empty = false;
    rec.open_line = false;
    return "";
}

std::string file_append_line(const std::string& path, const std::string& text) {
    clear_readonly(path);
    bool has_text = false, open_line = false;
    unique_fd fd(open_locked_append(path, has_text, open_line));
    if (fd.get() < 0) return platform::errno_text(errno);
    const std::string bytes = appended(text, has_text, open_line);
    int err = platform::append_whole(fd.get(), bytes.data(), bytes.size());
    int close_err = fd.reset();
    if (err == 0) err = close_err;
    return err == 0 ? "" : platform::errno_text(err);
}

int lock_existing_file(const std::string& path) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unique_fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0) return -1;
        const int held = lock_named_file(fd.get(), path);
        if (held > 0) return fd.release();
        if (held < 0) {
            const int err = errno;
            fd.reset();
            errno = err;
            return -1;
        }
    }
    errno = EAGAIN;
    return -1;
}

std::string unique_beside(const std::string& path, const std::string& suffix) {
    return platform::part_file_beside(path, suffix);
}

int open_private_fd(const std::string& path, bool append) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    return ::open(path.c_str(), flags, private_file_mode);
}

int open_user_fd(const std::string& path, bool append) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    return ::open(path.c_str(), flags, user_file_mode);
}

bool check_create_dir(const std::string& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    if (ask("Directory " + folder + " does not exist. Would you like to create it?",
            msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return false;
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    msgbox("Invalid directory path " + folder + crlf + "This is probably because directory " +
           get_file_dir(strip_suffix(folder, "/")) + " doesn't exist");
    return false;
}

void make_directory(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return;
    if (debug_on) write_debug("Creating directory " + path);
    platform::make_private_dirs(path, ec);
    if (ec && debug_on) write_debug("Error creating directory " + path, ec.message());
}

std::int64_t file_size(const std::string& path) {
    unique_fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::int64_t file_len(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

std::string get_file_datetime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "";
    return format_date_time(std::chrono::system_clock::from_time_t(st.st_mtime));
}

bool is_readonly(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

void set_file_readonly(const std::string& path, bool read_only) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    const mode_t mode = read_only ? st.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)
                                  : st.st_mode | S_IWUSR;
    ::chmod(path.c_str(), mode & 07777);
}

bool copy_file(const std::string& name, const std::string& source_dir,
               const std::string& target_dir, bool delete_source) {
    const fs::path src = fs::path(source_dir) / name;
    const fs::path dst = fs::path(target_dir) / name;
    std::error_code ec;
    auto size = fs::file_size(src, ec);
    if (ec || size == 0) return true;
    if (fs::exists(dst, ec)) {
        if (!same_bytes(src, dst)) return false;
    } else {
        fs::copy_file(src, dst, fs::copy_options::none, ec);
        if (ec || fs::file_size(dst, ec) != size || ec) return false;
    }
    if (delete_source) fs::remove(src, ec);
    return true;
}

bool move_files(const std::string& pattern, const std::string& source_dir,
                const std::string& target_dir, std::int16_t& count, bool delete_source) {
    count = 0;
    try {
        std::error_code ec;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(source_dir, ec)) {
            if (!e.is_regular_file(ec)) continue;
            std::string n = e.path().filename().string();
            if (n.empty() || n[0] == '.') continue;
            if (name_matches(pattern, n)) names.push_back(n);
        }
        // In name order, whatever order the file system lists them in: a
        // move that stops at a file it cannot move has then moved the same
        // files before it on every disk.
        std::sort(names.begin(), names.end());
        for (const auto& n : names) {
            if (!copy_file(n, source_dir, target_dir, delete_source)) return false;
            ++count;
        }
        return true;
    } catch (const std::exception& e) {
        report_error("move_files", e);
        return false;
    }
}

std::string choose_open_file(const std::string& file_name, const std::string& filter,
                             int& filter_index, const std::string& title) {
    return choose_file(false, file_name, filter, filter_index, title);
}

std::string choose_save_file(const std::string& file_name, const std::string& filter,
                             int& filter_index, const std::string& title) {
    return choose_file(true, file_name, filter, filter_index, title);
}

}  // namespace vyx
