#include "core/batch_log.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iostream>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "core/date_time.h"
#include "core/encodings.h"
#include "core/files.h"
#include "core/host.h"
#include "core/state.h"
#include "core/utf8.h"
#include "platform/file_replace.h"
#include "platform/system.h"

namespace vyx {

namespace {

// Lines held for one write (see batch_log_buffering): about 450 lines of a
// script of small statements. The script's thread writes a full buffer
// itself, so the buffer stays in that thread's cache; a larger one is
// mostly written by the scope's thread instead, whose reads of it cost the
// script's thread a cache miss for every line it logs next.
constexpr std::size_t held_capacity = 32 * 1024;
// The storage of a log line kept for the next one, at most.
constexpr std::size_t kept_line_capacity = 64 * 1024;
// The room taken on the disk at a time for lines to come (see
// room_reserved): two buffers' worth, so that it is taken about once for
// every two writes of a full buffer.
constexpr off_t reserved_capacity = 2 * held_capacity;
// The longest a held line waits for its write.
constexpr auto held_delay = std::chrono::milliseconds(100);
// The faults after which the held lines are written before the program dies.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t fault_count = sizeof fault_signals / sizeof fault_signals[0];

void on_fault(int sig, siginfo_t* info, void* context);

// The log last written to stays open for the next line: a script of many
// small statements writes two lines for each, and opening and closing the
// file for every line cost more than running the statement. Outside a
// buffering scope each line goes to the file in one write as it is logged,
// so that a run that is killed or crashes leaves every line logged before;
// inside one the lines are held (see batch_log_buffering).
class open_log {
  public:
    ~open_log() {
        {
            // The program ends inside a scope: its writer stops now.
            std::lock_guard<std::mutex> lock(m_);
            if (depth_ > 1) depth_ = 1;
        }
        stop_holding();
        close();
    }
    // Appends the line made of parts, in their order, to path; 0, or the
    // errno of the failure (the file is closed then, and opened again for
    // the next line). Held lines are copied from the parts as they stand.
    int append(const std::string& path, std::initializer_list<std::string_view> parts) {
        std::size_t size = 0;
        for (std::string_view part : parts) size += part.size();
        std::lock_guard<std::mutex> lock(m_);
        if (path != path_) close_locked();
        if (fd_ < 0) {
            const int fd = open_user_fd(path, true);
            if (fd < 0) return errno;
            adopt_fd_locked(fd);
            path_ = path;
        }
        // A line the file size limit or a full disk may refuse is written
        // now, after the held ones: its failure is then the caller's to see.
        const bool at_limit = depth_ > 0 && (passes_size_limit(size) || !room_reserved(size));
        if (at_limit) write_held_locked();
        if (depth_ > 0 && !at_limit) {
            if (held_used_ + size > held_capacity) write_held_locked();
            std::size_t used = held_used_;
            if (fd_ >= 0 && used + size <= held_capacity) {
                for (std::string_view part : parts) {
                    // An empty part may have no storage at all.
                    if (part.empty()) continue;
                    std::memcpy(held_ + used, part.data(), part.size());
                    used += part.size();
                }
                held_used_ = used;
                return 0;
            }
        }
        if (fd_ >= 0 && removed()) close_fd_locked();
        if (fd_ < 0) {
            const int fd = open_user_fd(path, true);
            if (fd < 0) return errno;
            adopt_fd_locked(fd);
        }
        // One write for the whole line, so that a line is never split by
        // another thread's.
        std::string& line = unheld_line();
        line.clear();
        line.reserve(size);
        for (std::string_view part : parts) line.append(part);
        const int err = platform::append_whole(fd_, line.data(), line.size());
        written_size_ = -1;
        reserved_left_ -= std::min(reserved_left_, static_cast<off_t>(line.size()));
        if (line.capacity() > kept_line_capacity) std::string().swap(line);
        if (err != 0) close_locked();
        return err;
    }
    void close() {
        std::lock_guard<std::mutex> lock(m_);
        close_locked();
    }
    void write_held() {
        std::lock_guard<std::mutex> lock(m_);
        write_held_locked();
    }
    // Where the next statement would start: a removal of the file (see
    // file_gone_locked) is dealt with before the statement runs, so that a
    // failure it meets is known. The removal's event is queued on the
    // watch before the call that removed the file returns, whether or not
    // the scope's thread has been given the processor since: one poll of
    // the watch, then the scope's thread, which may have taken the event
    // already (gone_ is set before it reads).
    void confirm_held() {
        if (notify_fd_ >= 0) {
            pollfd wait{notify_fd_, POLLIN, 0};
            if (::poll(&wait, 1, 0) > 0 && (wait.revents & POLLIN)) {
                std::lock_guard<std::mutex> lock(m_);
                drain_watch();
                file_gone_locked();
                return;
            }
        }
        if (gone_.load(std::memory_order_acquire)) std::lock_guard<std::mutex> lock(m_);
    }
    // A failed write of held lines not yet shown: its errno (0: none) and
    // the log's path.
    int take_late_failure(std::string& path) {
        if (late_err_ == 0) return 0;
        std::lock_guard<std::mutex> lock(m_);
        path.swap(late_path_);
        late_path_.clear();
        return late_err_.exchange(0);
    }
    void start_holding() {
        std::lock_guard<std::mutex> lock(m_);
        if (depth_++ > 0) return;
        stop_ = false;
        rlimit limit{};
        size_limit_ = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                          ? static_cast<off_t>(limit.rlim_cur)
                          : -1;
        written_size_ = -1;
        wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        notify_fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        watch_locked();
        writer_ = std::thread([this] { write_held_in_turn(); });
        faulted_log = this;
        struct sigaction sa {};
        sa.sa_sigaction = on_fault;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_SIGINFO;
        for (std::size_t k = 0; k < fault_count; ++k)
            ::sigaction(fault_signals[k], &sa, &before_[k]);
    }
    void stop_holding() {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (depth_ == 0 || --depth_ > 0) return;
            stop_ = true;
        }
        const std::uint64_t one = 1;
        if (wake_fd_ < 0 || ::write(wake_fd_, &one, sizeof one) < 0) {
            // The writer then stops at its next turn.
        }
        writer_.join();
        for (int* fd : {&wake_fd_, &notify_fd_}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
        watch_ = -1;
        for (std::size_t k = 0; k < fault_count; ++k)
            ::sigaction(fault_signals[k], &before_[k], nullptr);
        write_held();
    }
    // From the handler of a fault: the held lines, unless a write of them
    // is under way; then the signal's action as it was before.
    static void write_held_at_fault(int sig, const siginfo_t* info) {
        open_log* log = faulted_log;
        if (log != nullptr && !log->writing_) {
            const int fd = log->fd_;
            const std::size_t used = log->held_used_;
            if (fd >= 0 && used > 0) platform::append_whole(fd, log->held_, used);
        }
        for (std::size_t k = 0; k < fault_count; ++k)
            if (log != nullptr && fault_signals[k] == sig)
                ::sigaction(sig, &log->before_[k], nullptr);
        // A fault happens again when the handler returns; a signal sent
        // (abort, kill) is sent again.
        if (info == nullptr || info->si_code <= 0) ::raise(sig);
    }
    // The batch run's own log lost a line: its runner stops it.
    void mark_own_lost() { own_lost_ = true; }
    bool own_lost() const { return own_lost_; }

  private:
    // True when the held lines and size more bytes would take the file past
    // the file size limit, as far as its size at the last write tells.
    bool passes_size_limit(std::size_t size) {
        if (size_limit_ < 0) return false;
        if (written_size_ < 0) {
            struct stat st {};
            written_size_ = fd_ >= 0 && ::fstat(fd_, &st) == 0 ? st.st_size : 0;
        }
        return written_size_ + static_cast<off_t>(held_used_ + size) > size_limit_;
    }
    // True when the disk has room taken for the held lines and size more
    // bytes, so that their later write cannot meet a full disk: blocks are
    // allocated past the file's end (its size stays) for reserved_capacity
    // bytes at a time, once for that many bytes of lines, not for each
    // line. The room is counted down by every line written or held; another
    // process appending to the same log may use some of it, and a
    // reservation the filesystem cannot make is judged by its free space.
    bool room_reserved(std::size_t size) {
        const auto needed = static_cast<off_t>(size);
        if (needed <= reserved_left_) {
            reserved_left_ -= needed;
            return true;
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return false;
        // A device or a pipe may refuse any line (/dev/full, a pipe whose
        // reader is gone): its lines are written at once.
        if (!S_ISREG(st.st_mode)) return false;
        const off_t from = st.st_size + static_cast<off_t>(held_used_);
        const off_t length = std::max(reserved_capacity, needed);
        if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, from, length) != 0) {
            struct statvfs disk {};
            if (errno != EOPNOTSUPP || ::fstatvfs(fd_, &disk) != 0 ||
                static_cast<off_t>(disk.f_bavail) < length / static_cast<off_t>(disk.f_frsize) + 1)
                return false;
        }
        reserved_left_ = length - needed;
        return true;
    }
    // The storage of a line written at once (outside a buffering scope),
    // kept for the next one.
    std::string& unheld_line() {
        thread_local std::string line;
        return line;
    }
    // The file was deleted since it was opened (a new log of the same name
    // is then made).
    bool removed() const {
        struct stat st {};
        return ::fstat(fd_, &st) != 0 || st.st_nlink == 0;
    }
    void close_fd_locked() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        reserved_left_ = 0;
    }
    void close_locked() {
        write_held_locked();
        close_fd_locked();
        path_.clear();
    }
    // The held lines to path_, as one write; a failure is kept for the
    // next caller to show.
    void write_held_locked() {
        const std::size_t used = held_used_;
        if (used == 0) return;
        if (fd_ >= 0 && removed()) close_fd_locked();
        if (fd_ < 0) {
            const int fd = open_user_fd(path_, true);
            if (fd >= 0) adopt_fd_locked(fd);
        }
        int err = fd_ < 0 ? errno : 0;
        if (err == 0) {
            writing_ = true;
            err = platform::append_whole(fd_, held_, used);
            writing_ = false;
        }
        held_used_ = 0;
        // The file's size is looked at again before the next line is held.
        written_size_ = -1;
        if (err == 0) return;
        close_fd_locked();
        late_err_ = err;
        late_path_ = path_;
    }
    // The writer thread of a buffering scope: the held lines every tenth of
    // a second, and a removal of the log's file (its folder removed, another
    // file put in its place) at once.
    void write_held_in_turn() {
        using clock = std::chrono::steady_clock;
        auto next = clock::now() + held_delay;
        for (;;) {
            pollfd waits[2] = {{wake_fd_, POLLIN, 0}, {notify_fd_, POLLIN, 0}};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(next - clock::now()).count();
            const int ready = ::poll(waits, notify_fd_ >= 0 ? 2 : 1,
                                     static_cast<int>(std::max<decltype(left)>(left, 0)) + 1);
            if (ready > 0 && (waits[1].revents & POLLIN)) {
                gone_.store(true, std::memory_order_release);
                drain_watch();
                std::lock_guard<std::mutex> lock(m_);
                file_gone_locked();
                gone_.store(false, std::memory_order_release);
            }
            std::lock_guard<std::mutex> lock(m_);
            if (stop_) return;
            if (clock::now() >= next) {
                write_held_locked();
                next = clock::now() + held_delay;
            }
        }
    }
    // The events of the watch, read and dropped: what they tell is looked
    // at again (removed).
    void drain_watch() const {
        char events[4096];
        while (::read(notify_fd_, events, sizeof events) > 0) {
        }
    }
    // The watched file may be gone from its name: its held lines are
    // written now (to a new file of the name, or failing), and with none
    // held the file is closed, so that the next line opens the name again
    // and meets what stands there now. Either way a failure is known before
    // the next statement runs.
    void file_gone_locked() {
        if (fd_ < 0 || !removed()) return;
        if (held_used_ > 0)
            write_held_locked();
        else
            close_fd_locked();
    }
    // The log's descriptor from now on, watched while lines are held.
    void adopt_fd_locked(int fd) {
        fd_ = fd;
        watch_locked();
    }
    void watch_locked() {
        if (notify_fd_ < 0 || fd_ < 0) return;
        if (watch_ >= 0) ::inotify_rm_watch(notify_fd_, watch_);
        // The open file itself, whatever its name names by now. Its link
        // count changes (IN_ATTRIB) when it is removed or replaced.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.load());
        watch_ = ::inotify_add_watch(notify_fd_, self.c_str(), IN_ATTRIB | IN_DELETE_SELF);
    }

    static inline std::atomic<open_log*> faulted_log{nullptr};

    std::mutex m_;
    std::atomic<int> fd_{-1};
    std::string path_;
    int depth_ = 0;
    bool stop_ = false;
    std::thread writer_;
    // The writer's wake-up (its stop) and the watch on the log's file.
    int wake_fd_ = -1, notify_fd_ = -1, watch_ = -1;
    // The writer is dealing with a removal of the file.
    std::atomic<bool> gone_{false};
    struct sigaction before_[fault_count] {};
    char held_[held_capacity];
    std::atomic<std::size_t> held_used_{0};
    std::atomic<bool> writing_{false};
    std::atomic<int> late_err_{0};
    // A line of the batch run's own log was lost.
    std::atomic<bool> own_lost_{false};
    std::string late_path_;
    // The file size limit while lines are held (-1: none), and the log's
    // size at its last write (-1: not known).
    off_t size_limit_ = -1;
    off_t written_size_ = -1;
    // The bytes of the room taken past the file's end that no line has
    // used yet.
    off_t reserved_left_ = 0;
};

open_log& the_log() {
    static open_log log;
    return log;
}

void on_fault(int sig, siginfo_t* info, void* context) {
    (void)context;
    open_log::write_held_at_fault(sig, info);
}

// The date and time a line begins with, and the blank after it; formatted
// once a second.
const std::string& line_time() {
    thread_local std::time_t second = -1;
    thread_local std::string text;
    const date_time t = now();
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    if (s != second) {
        text = format_date_time(t);
        text += ' ';
        second = s;
    }
    return text;
}

void report_log_failure(const std::string& path, int err) {
    // A batch job whose log was lost (a full disk, a folder gone) has not
    // done what it was asked: it ends with the failure code, and its
    // runner stops it (batch_log_lost).
    if (batch_mode && path == batch_log_file) {
        the_log().mark_own_lost();
        if (batch_exit_code < 8) batch_exit_code = 8;
    }
    const std::string msg =
        "Error writing to batch log " + path + "\r\n" + platform::errno_text(err);
    // The batch host writes its messages to this same log: a message about
    // the log itself goes to standard error instead.
    static bool reporting = false;
    if (batch_mode || reporting) {
        std::cerr << msg << std::endl;
        return;
    }
    reporting = true;
    msgbox(msg, msg_icon::error);
    reporting = false;
}

// Shows a failed write of held lines, if any.
void report_late_failure() {
    std::string path;
    if (const int err = the_log().take_late_failure(path); err != 0) report_log_failure(path, err);
}

}  // namespace

namespace {

// Writes a line of the time, the parts and the line end.
void write_line(const std::string& path, std::string_view prefix, std::string_view text) {
    const int err = the_log().append(path, {line_time(), prefix, text, "\r\n"});
    report_late_failure();
    if (err != 0) report_log_failure(path, err);
}

}  // namespace

void write_batch_log(const std::string& text, const std::string& log_path) {
    const std::string& path = log_path.empty() ? batch_log_file : log_path;
    if (path.empty()) return;
    // A statement of a script may hold bytes that are not UTF-8 (a dump's
    // binary values): the log shows them as Latin-1 characters.
    const bool utf8 = is_valid_utf8(text);
    const std::string latin1 = utf8 ? std::string() : utf8_or_latin1(text);
    const std::string& shown = utf8 ? text : latin1;
    // A line without a password word (nearly every line of a script of
    // small statements) is written as it stands, not masked into a copy.
    if (may_need_masking(shown))
        write_line(path, {}, mask_password(shown, ","));
    else
        write_line(path, {}, shown);
}

void write_batch_log(std::string_view prefix, const std::string& text,
                     const std::string& log_path) {
    const std::string& path = log_path.empty() ? batch_log_file : log_path;
    if (path.empty()) return;
    // Text that is not UTF-8 or may need masking is shown as the joined
    // line is; other text is written after the prefix as it stands.
    if (!is_valid_utf8(text) || may_need_masking(text)) {
        std::string joined;
        joined.reserve(prefix.size() + text.size());
        joined.append(prefix);
        joined += text;
        write_batch_log(joined, log_path);
        return;
    }
    write_line(path, prefix, text);
}

bool batch_log_lost() {
    the_log().confirm_held();
    report_late_failure();
    return the_log().own_lost();
}

void close_batch_log() {
    the_log().close();
    report_late_failure();
}

batch_log_buffering::batch_log_buffering() : holds_(batch_mode) {
    if (holds_) the_log().start_holding();
}

batch_log_buffering::~batch_log_buffering() {
    if (!holds_) return;
    the_log().stop_holding();
    report_late_failure();
}

void flush_batch_log() {
    the_log().write_held();
    report_late_failure();
}

namespace {

struct stop_note_lines {
    std::mutex mutex;
    std::vector<std::string> lines;
};

stop_note_lines& the_stop_note() {
    static stop_note_lines note;
    return note;
}

struct stop_keeper {
    std::mutex mutex;
    std::function<std::vector<std::string>()> keep;
};

stop_keeper& the_stop_keeper() {
    static stop_keeper keeper;
    return keeper;
}

}  // namespace

void set_stop_note(std::vector<std::string> lines) {
    stop_note_lines& note = the_stop_note();
    std::lock_guard<std::mutex> lock(note.mutex);
    note.lines.swap(lines);
}

void write_stop_note() {
    std::vector<std::string> lines;
    {
        stop_note_lines& note = the_stop_note();
        std::lock_guard<std::mutex> lock(note.mutex);
        lines = note.lines;
    }
    for (const std::string& line : lines) write_batch_log(line, "");
    stop_keeper& keeper = the_stop_keeper();
    std::lock_guard<std::mutex> lock(keeper.mutex);
    if (!keeper.keep) return;
    for (const std::string& line : keeper.keep()) write_batch_log(line, "");
}

void set_stop_keeper(std::function<std::vector<std::string>()> keep) {
    stop_keeper& keeper = the_stop_keeper();
    std::lock_guard<std::mutex> lock(keeper.mutex);
    keeper.keep.swap(keep);
}

}  // namespace vyx
