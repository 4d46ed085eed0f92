#include "output/export_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "core/utf8.h"
#include "platform/system.h"

namespace vyx {

namespace {

constexpr size_t buffer_size = 1 << 20;
const std::string_view crlf = "\r\n";

}  // namespace

void throw_write_error(const std::string& path, int err) {
    throw export_write_error("Error writing to " + path + "\r\n" + platform::errno_text(err));
}

export_file::~export_file() {
    discard();
}

std::string export_file::open(const std::string& path, bool append, int& errno_value) {
    discard();
    path_ = path;
    errno_value = 0;
    struct stat old {};
    bool exists = ::stat(path.c_str(), &old) == 0;
    if (append) {
        had_content_ = exists && old.st_size > 0;
        f_ = std::fopen(path.c_str(), "ab");
    } else {
        had_content_ = false;
        static std::atomic<unsigned> counter{0};
        std::error_code ec;
        std::filesystem::path target(path);
        // A link stays a link: the file it points to is replaced.
        if (std::filesystem::is_symlink(target, ec)) {
            target = std::filesystem::weakly_canonical(target, ec);
            path_ = target.string();
        }
        std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
        tmp_ = (dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                       std::to_string(counter++) + ".part"))
                   .string();
        f_ = std::fopen(tmp_.c_str(), "wbx");
        if (f_ && exists) ::fchmod(::fileno(f_), (old.st_mode & 07777) | S_IWUSR);
    }
    if (!f_) {
        errno_value = errno;
        std::string text = platform::errno_text(errno);
        tmp_.clear();
        return "Unable to " + std::string(append ? "open" : "create") + " file " + path + "\r\n" +
               text;
    }
    buffer_ = new char[buffer_size];
    std::setvbuf(f_, buffer_, _IOFBF, buffer_size);
    return "";
}

void export_file::write(std::string_view bytes) {
    if (bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size())
        throw_write_error(path_, errno ? errno : EIO);
}

void export_file::commit() {
    if (!f_) return;
    int err = std::fflush(f_) == 0 ? 0 : errno;
    if (std::fclose(f_) != 0 && err == 0) err = errno;
    f_ = nullptr;
    delete[] buffer_;
    buffer_ = nullptr;
    if (err == 0 && !tmp_.empty() && std::rename(tmp_.c_str(), path_.c_str()) != 0) err = errno;
    if (err != 0 && !tmp_.empty()) std::remove(tmp_.c_str());
    tmp_.clear();
    if (err != 0) throw_write_error(path_, err);
}

void export_file::discard() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
    delete[] buffer_;
    buffer_ = nullptr;
    if (!tmp_.empty()) std::remove(tmp_.c_str());
    tmp_.clear();
}

line_channel::line_channel(channel_kind kind, export_file* file, std::string* text)
    : kind_(kind), file_(file), text_(text) {
    if (kind_ == channel_kind::utf16_file && file_) {
        if (file_->had_content())
            need_separator_ = true;
        else
            file_->write("\xFF\xFE");
    }
}

void line_channel::line(std::string_view text) {
    switch (kind_) {
        case channel_kind::utf8_file:
            scratch_.assign(text);
            scratch_ += crlf;
            file_->write(scratch_);
            break;
        case channel_kind::utf16_file:
            scratch_.clear();
            if (need_separator_) scratch_ += crlf;
            scratch_ += text;
            file_->write(utf8_to_utf16le(scratch_));
            need_separator_ = true;
            break;
        case channel_kind::text:
            text_->append(text);
            text_->append(crlf);
            break;
    }
}

}  // namespace vyx
