#include "core/output_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <system_error>

#include "core/conn_table.h"
#include "core/files.h"
#include "core/state.h"
#include "platform/file_replace.h"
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

// Names the system keeps for devices and open descriptors (/dev/null,
// /dev/stdout, /proc/self/fd/1): written where they are, never replaced.
// /dev/shm is a folder of ordinary files in memory, which users write
// outputs into like any other.
bool system_name(const fs::path& p) {
    const std::string s = p.lexically_normal().string();
    if (s.rfind("/dev/shm/", 0) == 0) return false;
    return s.rfind("/dev/", 0) == 0 || s.rfind("/proc/", 0) == 0;
}

bool stream_kind(mode_t mode) {
    return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

// True when path is written in place (a device, fifo or socket, or a name
// the system keeps), followed through its links.
bool written_in_place(const std::string& path, fs::path* final_name = nullptr) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) p = fs::path(path);
    bool in_place = system_name(p);
    // A chain of links longer than this is a loop: stat below says so.
    for (int hops = 0; !in_place && hops < 40 && fs::is_symlink(p, ec); ++hops) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = (to.is_absolute() ? to : p.parent_path() / to).lexically_normal();
        in_place = system_name(p);
    }
    struct stat st {};
    if (!in_place && ::stat(p.c_str(), &st) == 0) in_place = stream_kind(st.st_mode);
    if (final_name) *final_name = p;
    return in_place;
}

std::string clash_text(const run_file& out, const run_file& other) {
    return sentence_start(out.role) + " " + out.path + " names the same file as the " + other.role +
           " " + other.path;
}

}  // namespace

std::string write_failure(const run_file& output, const std::string& reason) {
    return sentence_start(output.role) + " " + output.path + " cannot be written: " + reason;
}

std::string write_failure(const run_file& output, int err) {
    return write_failure(output, platform::errno_text(err));
}

bool read_only_file(const std::string& path, mode_t mode) {
    if (::geteuid() == 0) return (mode & 0222) == 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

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
        // Outputs written in place (/dev/null for both rejects, /dev/stdout
        // beside the log) take each other's lines as a terminal does.
        if (out.path.empty() || written_in_place(out.path)) continue;
        for (const run_file& r : read)
            if (same_file(out.path, r.path)) return clash_text(out, r);
        for (std::size_t j = 0; j < i; ++j)
            if (same_file(out.path, outputs[j].path)) return clash_text(out, outputs[j]);
    }
    return "";
}

namespace {

struct database_file {
    odbc_handle hdbc = nullptr;  // the connection the note is for
    std::string file;
};

std::array<database_file, max_connections + 1>& database_files() {
    static std::array<database_file, max_connections + 1> files;
    return files;
}

}  // namespace

void note_database_file(int dbnum, const std::string& file) {
    if (valid_dbnum(dbnum))
        database_files()[static_cast<std::size_t>(dbnum)] = {conns[dbnum].hdbc, file};
}

std::vector<run_file> open_database_files() {
    std::vector<run_file> files;
    for (int d = 1; d <= max_connections; ++d) {
        const conn_info& c = conns[static_cast<std::size_t>(d)];
        const database_file& f = database_files()[static_cast<std::size_t>(d)];
        // A note outlives its connection: it counts only while the handle
        // it was made for is the slot's.
        if (c.hdbc && c.hdbc == f.hdbc && !f.file.empty())
            files.push_back({"database of connection " + c.conn_name, f.file});
    }
    return files;
}

output_place place_output(const run_file& output) {
    output_place place;
    const std::string head = write_failure(output, "");
    fs::path final_name;
    place.in_place = written_in_place(output.path, &final_name);
    struct stat st {};
    const bool exists = ::stat(output.path.c_str(), &st) == 0;
    if (!exists && errno == ELOOP) {
        place.error = head + platform::errno_text(ELOOP);
        return place;
    }
    if (exists && S_ISDIR(st.st_mode)) {
        place.error = head + "it is a folder, not a file";
        return place;
    }
    if (exists && S_ISBLK(st.st_mode)) {
        place.error = head + "it is a disk device, not a file";
        return place;
    }
    if (place.in_place) {
        place.file = output.path;
        if (::access(output.path.c_str(), W_OK) != 0)
            place.error = head + platform::errno_text(errno);
        return place;
    }
    if (exists && read_only_file(output.path, st.st_mode)) {
        place.error = head + "it is read-only";
        return place;
    }
    std::error_code ec;
    const fs::path c = fs::weakly_canonical(final_name, ec);
    place.file = ec ? final_name.string() : c.string();
    place.error = output_clash({output}, open_database_files());
    return place;
}

std::string output_unwritable(const run_file& output) {
    const output_place place = place_output(output);
    if (!place.error.empty() || place.in_place) return place.error;
    // A new file must be possible beside the one replaced.
    std::string error;
    const std::string probe = unique_beside(place.file, ".part");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = write_failure(output, errno);
    } else {
        ::close(fd);
        ::unlink(probe.c_str());
    }
    platform::part_file_done(probe);
    return error;
}

std::string output_file::open(const run_file& output) {
    int err = 0;
    return open(output, err);
}

std::string output_file::open(const run_file& output, int& errno_value, new_file_for made_for) {
    discard();
    errno_value = 0;
    const output_place place = place_output(output);
    if (!place.error.empty()) return place.error;
    file_ = place.file;
    in_place_ = place.in_place;
    const std::string head = write_failure(output, "");
    int fd = -1;
    if (in_place_) {
        // A fifo without a reader would hold the run for ever: opened
        // without waiting, refused, and then written with waits as usual.
        fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENXIO) {
            errno_value = ENXIO;
            return head + "no program reads it";
        }
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    } else {
        part_ = unique_beside(file_, ".part");
        // The system applies the umask to a user's new file.
        fd = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    made_for == new_file_for::user ? 0666 : 0600);
        struct stat old {};
        if (fd >= 0 && ::stat(file_.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    }
    if (fd >= 0 && !(f_ = ::fdopen(fd, "wb"))) {
        const int err = errno;
        ::close(fd);
        fd = -1;
        errno = err;
    }
    if (fd < 0) {
        errno_value = errno;
        discard();
        return head + platform::errno_text(errno_value);
    }
    // A device or fifo gets each line as it is written (a reader follows
    // the rejects as they come).
    if (in_place_) std::setvbuf(f_, nullptr, _IOLBF, 0);
    return "";
}

int output_file::commit() {
    if (!f_) return EBADF;
    int err = std::fflush(f_) == 0 ? 0 : errno;
    if (std::fclose(f_) != 0 && err == 0) err = errno;
    f_ = nullptr;
    if (err == 0 && !part_.empty()) {
        err = platform::put_part_in_place(part_, file_);
        part_.clear();
    }
    discard();
    return err;
}

int output_file::settle_now(bool keep) {
    if (!f_) return EBADF;
    int err = std::fflush(f_) == 0 ? 0 : errno;
    if (part_.empty()) return err;
    if (keep && err == 0) {
        err = platform::put_part_in_place(part_, file_);
    } else {
        ::unlink(part_.c_str());
        platform::part_file_done(part_);
    }
    part_.clear();
    return err;
}

void output_file::discard() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    if (!part_.empty()) {
        ::unlink(part_.c_str());
        platform::part_file_done(part_);
    }
    part_.clear();
}

std::string write_output_named(const run_file& output,
                               const std::function<std::string(const std::string& name)>& write) {
    output_file out;
    if (std::string why = out.open(output); !why.empty()) return why;
    if (std::string why = write(out.in_place() ? out.file() : out.part()); !why.empty()) {
        out.discard();
        return write_failure(output, why);
    }
    if (const int err = out.commit(); err != 0) return write_failure(output, err);
    return "";
}

}  // namespace vyx
