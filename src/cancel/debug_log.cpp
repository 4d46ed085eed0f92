#include "cancel/debug_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "platform/file_replace.h"

namespace vyx::cancel {
namespace {

std::string local_date_time() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return std::string(buf, n);
}

}  // namespace

bool append_debug_line(const std::string& file, const std::string& name, const std::string& item1,
                       const std::string& item2, const std::string& item3, const std::string& item4,
                       const std::string& item5) {
    std::string line = local_date_time() + ";" + name;
    for (const std::string* item : {&item1, &item2, &item3, &item4, &item5}) line += ";" + *item;
    line += "\r\n";
    if (file.empty()) return false;
    // A new trace file is its owner's alone. The line goes in whole or not
    // at all: a full disk or the file size limit leaves the lines before it
    // as they were, and no half line for the next one to follow.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = platform::append_whole(fd, line.data(), line.size()) == 0;
    return ::close(fd) == 0 && written;
}

}  // namespace vyx::cancel
