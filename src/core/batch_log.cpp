#include "core/batch_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <mutex>

#include "core/date_time.h"
#include "core/encodings.h"
#include "core/files.h"
#include "core/host.h"
#include "core/state.h"
#include "core/utf8.h"
#include "platform/system.h"

namespace vyx {

namespace {

// The log last written to stays open for the next line: a script of many
// small statements writes two lines for each, and opening and closing the
// file for every line cost more than running the statement. Each line goes
// to the file in one write as it is logged, unbuffered, so that a run that
// is killed or crashes leaves every line logged before.
class open_log {
  public:
    ~open_log() { close(); }
    // Appends bytes to path; 0, or the errno of the failure (the file is
    // closed then, and opened again for the next line).
    int append(const std::string& path, const std::string& bytes) {
        std::lock_guard<std::mutex> lock(m_);
        if (fd_ >= 0 && (path != path_ || removed())) close_locked();
        if (fd_ < 0) {
            fd_ = open_user_fd(path, true);
            if (fd_ < 0) return errno;
            path_ = path;
        }
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int err = n < 0 ? errno : EIO;
                close_locked();
                return err;
            }
            done += static_cast<size_t>(n);
        }
        return 0;
    }
    void close() {
        std::lock_guard<std::mutex> lock(m_);
        close_locked();
    }

  private:
    // The file was deleted since it was opened (a new log of the same name
    // is then made).
    bool removed() const {
        struct stat st {};
        return ::fstat(fd_, &st) != 0 || st.st_nlink == 0;
    }
    void close_locked() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        path_.clear();
    }

    std::mutex m_;
    int fd_ = -1;
    std::string path_;
};

open_log& the_log() {
    static open_log log;
    return log;
}

}  // namespace

void write_batch_log(const std::string& text, const std::string& log_path) {
    const std::string path = log_path.empty() ? batch_log_file : log_path;
    if (path.empty()) return;
    // A statement of a script may hold bytes that are not UTF-8 (a dump's
    // binary values): the log shows them as Latin-1 characters.
    const std::string line = format_date_time(now()) + " " +
                             mask_password(is_valid_utf8(text) ? text : utf8_or_latin1(text), ",") +
                             "\r\n";
    const int err = the_log().append(path, line);
    if (err == 0) return;
    // A batch job whose log was lost (a full disk, a folder gone) has not
    // done what it was asked: it ends with the failure code.
    if (batch_mode && path == batch_log_file && batch_exit_code < 8) batch_exit_code = 8;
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

void close_batch_log() {
    the_log().close();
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
