#include "platform/system.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vyx::platform {
namespace {

std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string home_dir() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    if (passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
    return "/tmp";
}

struct private_temp {
    std::mutex mutex;
    std::string path;
    // Open on the folder while the process lives, holding the lock that
    // tells a later run the folder is in use.
    int lock_fd = -1;
    ~private_temp() { remove(); }
    void remove() {
        std::lock_guard lock(mutex);
        if (!path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    }
};

private_temp& temp_holder() {
    static private_temp holder;
    return holder;
}

// The write end of the pipe the exit-signal handler reports to.
int exit_signal_pipe = -1;

void on_exit_signal(int sig) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    const ssize_t written = ::write(exit_signal_pipe, &byte, 1);
    static_cast<void>(written);
    errno = saved;
}

// The files being written beside their targets, removed when a signal
// ends the process before they are whole.
struct part_files {
    std::mutex mutex;
    std::vector<std::string> paths;
    void remove_all() {
        std::lock_guard lock(mutex);
        for (const std::string& p : paths) ::unlink(p.c_str());
        paths.clear();
    }
};

part_files& parts() {
    static part_files holder;
    return holder;
}

std::atomic<int> stop_signal_seen{0};
std::atomic<void (*)()> stop_request{nullptr};
std::atomic<void (*)(int)> stop_overdue{nullptr};

// The time a stopped run has to end by itself.
constexpr auto stop_grace = std::chrono::seconds(10);

// The next signal number from the pipe; 0 when none came within timeout_ms
// (-1: no limit), -1 when the pipe failed.
int next_signal(int read_end, int timeout_ms) {
    for (;;) {
        pollfd p{read_end, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return -1;
        if (ready == 0) return 0;
        unsigned char byte = 0;
        const ssize_t n = ::read(read_end, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;
        return -1;
    }
}

// Waits for an exit signal. With a stop request installed the program is
// asked to stop (again every 100 ms: starting work clears the request) and
// given time to end by itself; without one, or when it does not end in
// time or a second signal comes, the files being written and the private
// temporary folder are removed and the process ends with the signal's
// default action.
void watch_exit_signals(int read_end) {
    const int sig = next_signal(read_end, -1);
    if (sig <= 0) return;
    if (stop_request.load()) {
        stop_signal_seen = sig;
        const auto until = std::chrono::steady_clock::now() + stop_grace;
        while (std::chrono::steady_clock::now() < until) {
            if (void (*request)() = stop_request.load()) request();
            if (next_signal(read_end, 100) != 0) break;
        }
        if (void (*overdue)(int) = stop_overdue.load()) overdue(sig);
    }
    end_by_signal(sig);
}

bool process_alive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool all_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The private folders are named "vyx-" + process id + "-" + six characters
// of mkdtemp's.
constexpr const char* private_temp_prefix = "vyx-";
constexpr std::size_t private_temp_random = 6;

// The process id in the name of a private folder, or 0 when the name is
// not of that form.
pid_t private_temp_owner(const std::string& name) {
    const std::string head = private_temp_prefix;
    if (name.size() <= head.size() + private_temp_random + 1 || name.rfind(head, 0) != 0) return 0;
    const std::size_t dash = name.size() - private_temp_random - 1;
    const std::string pid = name.substr(head.size(), dash - head.size());
    if (name[dash] != '-' || !all_digits(pid) || pid.size() > 9) return 0;
    return static_cast<pid_t>(std::stol(pid));
}

// Removes the private folders in base that runs which no longer exist left
// there (killed outright, or ended by a fault): only folders of that name
// owned by this user, not links, whose process is gone and whose lock no
// process holds (a run in another process namespace may have the same
// number as a process gone here, but it holds its folder's lock).
void remove_stale_private_temp_dirs(const std::string& base) {
    const int dir = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(base, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const pid_t pid = private_temp_owner(name);
        if (pid <= 0 || pid == ::getpid() || process_alive(pid)) continue;
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        // Still the folder looked at, and no run holds it.
        if (::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code removed;
            // remove_all removes links inside, never what they point to.
            std::filesystem::remove_all(it->path(), removed);
        }
        ::close(fd);
    }
    ::close(dir);
}

}  // namespace

void end_by_signal(int sig) {
    parts().remove_all();
    temp_holder().remove();
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

void stop_on_exit_signals(void (*request)(), void (*overdue)(int sig)) {
    stop_overdue = overdue;
    stop_request = request;
}

int stop_signal() {
    return stop_signal_seen.load();
}

std::string signal_name(int sig) {
    const char* abbrev = ::sigabbrev_np(sig);
    return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
}

void note_part_file(const std::string& path) {
    std::lock_guard lock(parts().mutex);
    parts().paths.push_back(path);
}

void part_file_done(const std::string& path) {
    std::lock_guard lock(parts().mutex);
    std::vector<std::string>& p = parts().paths;
    for (auto it = p.begin(); it != p.end(); ++it)
        if (*it == path) {
            p.erase(it);
            return;
        }
}

void remove_stale_part_files(const std::string& dir, const std::string& name,
                             const std::string& suffix) {
    const std::string head = "." + name + ".";
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.size() <= head.size() + suffix.size() || file.rfind(head, 0) != 0 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // ".NAME." + process id + "." + count + suffix
        const std::string middle =
            file.substr(head.size(), file.size() - head.size() - suffix.size());
        const std::size_t dot = middle.find('.');
        if (dot == std::string::npos || !all_digits(middle.substr(0, dot)) ||
            !all_digits(middle.substr(dot + 1)) || middle.size() - dot > 12 || dot > 9)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(middle.substr(0, dot)));
        std::error_code kind;
        if (pid > 0 && pid != ::getpid() && !process_alive(pid) && it->is_regular_file(kind) &&
            !it->is_symlink(kind))
            std::filesystem::remove(it->path(), kind);
    }
}

std::string program_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path().string();
    return exe.parent_path().string();
}

namespace {

// The settings folder a run was given ($VYX_CONFIG_HOME), without a
// trailing "/"; "" when none was.
std::string given_settings_dir() {
    const char* over = std::getenv("VYX_CONFIG_HOME");
    if (!over || !*over) return "";
    std::string dir = over;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

std::string user_settings_path() {
    const std::string given = given_settings_dir();
    if (!given.empty()) return given + "/settings.ini";
    return env_or("XDG_CONFIG_HOME", home_dir() + "/.config") + "/Brenlow/VYX/settings.ini";
}

std::string machine_settings_path() {
    return env_or("VYX_MACHINE_CONFIG", "/etc/xdg/Brenlow/VYX/settings.ini");
}

std::string user_data_dir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return std::string(data) + "/Brenlow/VYX";
    const std::string given = given_settings_dir();
    if (!given.empty()) return given;
    return home_dir() + "/.local/share/Brenlow/VYX";
}

std::string private_temp_dir() {
    private_temp& holder = temp_holder();
    std::lock_guard lock(holder.mutex);
    if (holder.path.empty()) {
        std::string base = env_or("TMPDIR", "/tmp");
        remove_stale_private_temp_dirs(base);
        std::string tmpl = base + "/" + private_temp_prefix + std::to_string(::getpid()) + "-" +
                           std::string(private_temp_random, 'X');
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) {
            holder.path = buf.data();
            holder.lock_fd = ::open(holder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (holder.lock_fd >= 0) ::flock(holder.lock_fd, LOCK_EX | LOCK_NB);
        }
    }
    return holder.path.empty() ? std::string("/tmp/") : holder.path + "/";
}

void remove_private_temp_on_exit_signals() {
    static std::once_flag once;
    std::call_once(once, [] {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        exit_signal_pipe = fds[1];
        std::thread(watch_exit_signals, fds[0]).detach();
        struct sigaction sa {};
        sa.sa_handler = on_exit_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            // A signal the starter ignores (nohup, a background job) stays ignored.
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
            ::sigaction(sig, &sa, nullptr);
        }
    });
}

std::string os_user_name() {
    if (passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return env_or("USER", "");
}

std::string host_name() {
    char buf[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return "";
    return buf;
}

std::string errno_text(int err) {
    // The system's "File too large" names neither the limit nor its remedy.
    if (err == EFBIG) return "the file size limit (ulimit -f) does not let the file grow larger";
    return std::strerror(err);
}

}  // namespace vyx::platform
