#include "platform/system.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <pwd.h>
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

// Waits for an exit signal, removes the private temporary folder, then ends
// the process with the signal's default action.
void watch_exit_signals(int read_end) {
    unsigned char byte = 0;
    for (;;) {
        const ssize_t n = ::read(read_end, &byte, 1);
        if (n == 1) break;
        if (n < 0 && errno == EINTR) continue;
        return;
    }
    const int sig = byte;
    temp_holder().remove();
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

}  // namespace

std::string program_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path().string();
    return exe.parent_path().string();
}

std::string user_settings_path() {
    const char* over = std::getenv("VYX_CONFIG_HOME");
    if (over && *over) return std::string(over) + "/settings.ini";
    return env_or("XDG_CONFIG_HOME", home_dir() + "/.config") + "/Brenlow/VYX/settings.ini";
}

std::string machine_settings_path() {
    return env_or("VYX_MACHINE_CONFIG", "/etc/xdg/Brenlow/VYX/settings.ini");
}

std::string user_data_dir() {
    return env_or("XDG_DATA_HOME", home_dir() + "/.local/share") + "/Brenlow/VYX";
}

std::string private_temp_dir() {
    private_temp& holder = temp_holder();
    std::lock_guard lock(holder.mutex);
    if (holder.path.empty()) {
        std::string base = env_or("TMPDIR", "/tmp");
        std::string tmpl = base + "/vyx-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) holder.path = buf.data();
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
    return std::strerror(err);
}

}  // namespace vyx::platform
