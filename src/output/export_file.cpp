/*
 * Writes an export's bytes to its target along one of two routes. A replacing or in-place write
 * goes through the output object's stream; other appends collect in a new part file, which commit
 * copies onto the end of the target. open must succeed before write, and commit must follow,
 * because discard, which the destructor runs too, drops a part file not yet copied. The line
 * channel at the end adds line ends and sends each line to such a file or to a text.
 */
#include "output/export_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "core/files.h"
#include "core/output_guard.h"
#include "core/text_basics.h"
#include "platform/system.h"

namespace vyx {

namespace {

constexpr size_t buffer_size = 1 << 20;

}  // namespace

void throw_write_error(const std::string& path, int err) {
    throw export_write_error(write_failure({"export file", path}, err));
}

export_file::~export_file() {
    discard();
}

// A new file in dir, named after the target, opened for writing; 0 or errno.
int export_file::open_new_file(const std::string& dir, const std::string& name) {
    const std::string tmp = unique_beside((std::filesystem::path(dir) / name).string(), ".part");
    f_ = std::fopen(tmp.c_str(), "wbx");
    if (!f_) {
        // Saved first, since the next call may change errno. tmp_ is still empty here, so discard
        // would not report this name as done.
        const int err = errno;
        platform::part_file_done(tmp);
        return err;
    }
    tmp_ = tmp;
    return 0;
}

std::string export_file::open(const std::string& path, bool append, int& errno_value) {
    discard();
    path_ = path;
    append_ = append;
    errno_value = 0;
    // A batch job never writes its export into its own script or log.
    if (std::string clash = output_clash({{"export file", path}}, batch_job_files());
        !clash.empty())
        return clash;
    const output_place place = place_output({"export file", path});
    if (!place.error.empty()) return place.error;
    int err = 0;
    if (!append || place.in_place) {
        // Replaced when whole, or written in place (a device, a fifo).
        if (std::string why = out_.open({"export file", path}, err); !why.empty() && err == 0)
            return why;
        if (err == 0) {
            f_ = out_.stream();
            path_ = out_.file();
            had_content_ = false;
        }
    } else {
        struct stat old {};
        const bool exists = ::stat(path.c_str(), &old) == 0;
        const std::filesystem::path target(path);
        const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
        const std::string name = target.filename().string();
        had_content_ = exists && old.st_size > 0;
        if (exists) {
            // Held until commit, so the rows go to this same file even if its name is given to
            // another meanwhile.
            target_fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (target_fd_ < 0) err = errno;
        }
        // ENOENT stays an error: in a missing folder commit could not create the target either.
        if (err == 0) err = open_new_file(dir, name);
        // Appending needs no room beside the target: the private folder will do.
        if (err != 0 && err != ENOENT && open_new_file(platform::private_temp_dir(), name) == 0)
            err = 0;
    }
    if (err != 0) {
        errno_value = err;
        discard();
        return "Unable to " + std::string(append ? "open" : "create") + " file " + path + "\r\n" +
               platform::errno_text(err);
    }
    // The stream uses this buffer until it is closed, so it is freed only after that; setvbuf must
    // come before the first write.
    buffer_ = new char[buffer_size];
    std::setvbuf(f_, buffer_, _IOFBF, buffer_size);
    return "";
}

void export_file::write(std::string_view bytes) {
    if (bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size())
        throw_write_error(path_, errno ? errno : EIO);
}

// Copies the new file onto the end of the target under an exclusive lock;
// a copy that fails is cut off again. Returns 0 or errno.
int export_file::append_to_target() {
    if (target_fd_ < 0) {
        target_fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (target_fd_ < 0) return errno;
    }
    int in = ::open(tmp_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    while (::flock(target_fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Read under the lock: a size taken earlier could miss rows another export appended during the
    // wait, and cutting back to it would remove them.
    struct stat before {};
    int err = ::fstat(target_fd_, &before) == 0 ? 0 : errno;
    std::vector<char> chunk(buffer_size);
    while (err == 0) {
        ssize_t got = ::read(in, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) err = errno;
        if (got <= 0) break;
        // write may take only part: of 1048576 bytes read, 1000000 may go first and the next turn
        // writes the other 48576. An interrupted call moves nothing and is repeated.
        for (ssize_t done = 0; done < got && err == 0;) {
            ssize_t put = ::write(target_fd_, chunk.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR) err = errno;
            if (put > 0) done += put;
        }
    }
    if (err != 0) {
        int cut = ::ftruncate(target_fd_, before.st_size);
        (void)cut;  // the copy's own error is the one reported
    }
    ::close(in);
    ::flock(target_fd_, LOCK_UN);
    return err;
}

void export_file::commit() {
    if (!f_) return;
    int err = 0;
    if (out_.is_open()) {
        // The stream belongs to out_, so f_ is let go to keep discard from closing it as well.
        f_ = nullptr;
        err = out_.commit();
    } else {
        // Buffered bytes may fail only at the flush or close, so both are checked before the copy
        // starts; the first error is kept.
        err = std::fflush(f_) == 0 ? 0 : errno;
        if (std::fclose(f_) != 0 && err == 0) err = errno;
        f_ = nullptr;
        if (err == 0) err = append_to_target();
    }
    delete[] buffer_;
    buffer_ = nullptr;
    // Done before the throw so that the part file and descriptor go either way; path_ survives for
    // the message.
    discard();
    if (err != 0) throw_write_error(path_, err);
}

// Can be repeated, as each resource is marked gone once released; open, commit and the destructor
// rely on this.
void export_file::discard() {
    if (out_.is_open()) {
        f_ = nullptr;
        out_.discard();
    }
    if (f_) std::fclose(f_);
    f_ = nullptr;
    delete[] buffer_;
    buffer_ = nullptr;
    if (!tmp_.empty()) {
        std::remove(tmp_.c_str());
        platform::part_file_done(tmp_);
    }
    tmp_.clear();
    if (target_fd_ >= 0) ::close(target_fd_);
    target_fd_ = -1;
}

line_channel::line_channel(channel_kind kind, export_file* file, std::string* text)
    : kind_(kind), file_(file), text_(text) {}

// Uses only the target that matches kind_, so the other pointer is not touched.
void line_channel::line(std::string_view text) {
    switch (kind_) {
        case channel_kind::utf8_file:
            scratch_.assign(text);
            scratch_ += crlf;
            file_->write(scratch_);
            break;
        case channel_kind::text:
            text_->append(text);
            text_->append(crlf);
            break;
    }
}

}  // namespace vyx
