/*
 * Replaces a file through a part file written beside it, and appends to a file with a rollback on
 * failure. A caller gets a name from part_file_beside, writes the new content there and passes it
 * to put_part_in_place, which renames it over the target or, where the owner cannot be kept that
 * way, copies its bytes into the existing file. The part file is noted when it is named and
 * reported done at the end, whatever the result. The functions that replace or append return 0 or
 * an errno value.
 */
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/system.h"

namespace vyx::platform {
namespace fs = std::filesystem;

namespace {

// The file a link names, followed to its end; the path itself otherwise.
std::string final_file(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    // This fails for a link whose target is missing; the path itself is then used, and the rename
    // replaces the link.
    const fs::path c = fs::canonical(path, ec);
    return ec ? path : c.string();
}

// Repeats until all bytes are written, since pwrite may take fewer than asked; an interrupted call
// is tried again. Returns 0 or the errno value.
int write_all_at(int fd, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return 0;
}

// Writes the bytes of the file `from` into `to`, which keeps its identity
// (owner, links to it). The room the new content needs is taken before a
// byte changes: a refusal then leaves the old file whole.
int copy_into(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    const int out = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    struct stat src {
    }, old{};
    int err = ::fstat(in, &src) == 0 && ::fstat(out, &old) == 0 ? 0 : errno;
    if (err == 0 && src.st_size > old.st_size) {
        // posix_fallocate returns its error instead of setting errno. It is needed only when the
        // file grows, as smaller content fits into the room already there.
        err = ::posix_fallocate(out, 0, src.st_size);
        // A file system without the call is written as it comes.
        if (err == EOPNOTSUPP || err == EINVAL) err = 0;
        // A refused allocation may already have lengthened the file, so the old size is restored.
        if (err != 0 && ::ftruncate(out, old.st_size) != 0) err = errno;
    }
    std::vector<char> chunk(1 << 20);
    for (off_t at = 0; err == 0;) {
        const ssize_t got = ::read(in, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) err = errno;
        if (got <= 0) break;
        err = write_all_at(out, chunk.data(), static_cast<std::size_t>(got), at);
        at += got;
    }
    // Cuts off the rest of longer old content: 60 new bytes over 100 old ones would otherwise
    // leave 40 behind.
    if (err == 0 && ::ftruncate(out, src.st_size) != 0) err = errno;
    // The caller deletes the part file after this copy, so the bytes are forced to disk first.
    if (err == 0 && ::fsync(out) != 0) err = errno;
    // close can report a late write error; it counts only when nothing failed earlier.
    if (::close(out) != 0 && err == 0) err = errno;
    ::close(in);
    return err;
}

// The empty body is enough: once the signal is caught, the write over the limit fails with EFBIG
// instead of ending the process.
void on_file_size_signal(int) {}

}  // namespace

std::string part_file_beside(const std::string& target, const std::string& suffix) {
    static std::atomic<unsigned> counter{0};
    const fs::path t(target);
    const fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
    const std::string name = t.filename().string();
    remove_stale_part_files(dir.string(), name, suffix);
    // The process id separates running programs and the counter separates calls within one:
    // "data.csv" with suffix ".part" may give ".data.csv.4711.0.part". It lies in the target's own
    // directory because rename cannot cross file systems.
    const std::string beside = (dir / ("." + name + "." + std::to_string(::getpid()) + "." +
                                       std::to_string(counter++) + suffix))
                                   .string();
    note_part_file(beside);
    return beside;
}

int put_part_in_place(const std::string& part, const std::string& target) {
    const std::string file = final_file(target);
    struct stat old {
    }, now{};
    int err = 0;
    bool in_place = false;
    // Only an existing regular file passes on its mode and owner; for a new target the part file
    // is renamed with its own.
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::stat(part.c_str(), &now) == 0) {
        if (::chmod(part.c_str(), old.st_mode & 07777) != 0) err = errno;
        if (err == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
            ::chown(part.c_str(), old.st_uid, old.st_gid) != 0) {
            // An ordinary user may not give a file to another owner. Writing into the existing
            // file keeps that owner, so this error selects the copy instead of failing.
            if (errno == EPERM)
                in_place = true;
            else
                err = errno;
        }
        // chown clears the set-user and set-group bits: given back.
        if (err == 0 && !in_place && (old.st_mode & 06000) &&
            ::chmod(part.c_str(), old.st_mode & 07777) != 0)
            err = errno;
    }
    if (err == 0 && in_place) err = copy_into(part, file);
    // The rename swaps the file in one step: a reader opening the name finds either the old
    // content or the new, never a mixture.
    if (err == 0 && !in_place && std::rename(part.c_str(), file.c_str()) != 0) err = errno;
    // After a successful rename the part's name no longer exists; in the other cases it has to be
    // removed here.
    if (err != 0 || in_place) ::unlink(part.c_str());
    part_file_done(part);
    return err;
}

int append_whole(int fd, const char* data, std::size_t size) {
    struct stat before {};
    if (::fstat(fd, &before) != 0) return errno;
    std::size_t done = 0;
    int err = 0;
    while (done < size && err == 0) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing without an error becomes EIO, which also ends the loop.
        if (n <= 0) err = n < 0 ? errno : EIO;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    // The size check protects other writers: with 100 bytes before and 30 written, the file is cut
    // back only if it now has exactly 130.
    struct stat after {};
    // Cut back only what this call wrote.
    if (err != 0 && done > 0 && ::fstat(fd, &after) == 0 &&
        after.st_size == before.st_size + static_cast<off_t>(done) &&
        ::ftruncate(fd, before.st_size) != 0) {
        // The write's own error is the one reported.
    }
    return err;
}

void file_size_limit_as_error() {
    struct sigaction sa {};
    sa.sa_handler = on_file_size_signal;
    sigemptyset(&sa.sa_mask);
    // The handler applies to the whole process; SA_RESTART lets restartable calls that the signal
    // interrupts go on by themselves.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &sa, nullptr);
}

}  // namespace vyx::platform
