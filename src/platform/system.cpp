#include "platform/system.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include <limits.h>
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
    std::string path;
    ~private_temp() {
        if (!path.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    }
};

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
    static private_temp holder;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string base = env_or("TMPDIR", "/tmp");
        std::string tmpl = base + "/vyx-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) holder.path = buf.data();
    });
    return holder.path.empty() ? std::string("/tmp/") : holder.path + "/";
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

std::string errno_text(int err) { return std::strerror(err); }

}  // namespace vyx::platform
