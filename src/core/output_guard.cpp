#include "core/output_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "core/files.h"
#include "core/state.h"
#include "platform/system.h"

namespace vyx {
namespace fs = std::filesystem;

namespace {

std::vector<std::string>& running_scripts() {
    static std::vector<std::string> scripts;
    return scripts;
}

// The path with its symbolic links followed as far as they go (a link to a
// file not yet made ends at that file's name), made absolute and without
// "." and "..".
fs::path resolved(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal();
    // A chain of links longer than this is a loop: the path as it stands.
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    const fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

std::string sentence_start(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string clash_text(const run_file& out, const run_file& other) {
    return sentence_start(out.role) + " " + out.path + " names the same file as the " + other.role +
           " " + other.path;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    struct stat sa {};
    struct stat sb {};
    const bool has_a = ::stat(a.c_str(), &sa) == 0, has_b = ::stat(b.c_str(), &sb) == 0;
    if (has_a && has_b) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (has_a != has_b) return false;
    return resolved(a) == resolved(b);
}

running_script_file::running_script_file(const std::string& path) {
    running_scripts().push_back(path);
}

running_script_file::~running_script_file() {
    running_scripts().pop_back();
}

std::vector<run_file> batch_job_files() {
    std::vector<run_file> files;
    for (const std::string& s : running_scripts()) files.push_back({"running script", s});
    if (!batch_log_file.empty()) files.push_back({"batch log", batch_log_file});
    return files;
}

std::string output_clash(const std::vector<run_file>& outputs, const std::vector<run_file>& read) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const run_file& out = outputs[i];
        if (out.path.empty()) continue;
        for (const run_file& r : read)
            if (same_file(out.path, r.path)) return clash_text(out, r);
        for (std::size_t j = 0; j < i; ++j)
            if (same_file(out.path, outputs[j].path)) return clash_text(out, outputs[j]);
    }
    return "";
}

std::string output_unwritable(const run_file& output) {
    const std::string head =
        sentence_start(output.role) + " " + output.path + " cannot be written: ";
    std::error_code ec;
    if (fs::is_directory(output.path, ec)) return head + "it is a folder, not a file";
    const std::string probe = unique_beside(output.path, ".part");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return head + platform::errno_text(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
}

}  // namespace vyx
