/*
 * Moves texts between files and the windows and tells the user how it went. Saving a cell goes one
 * of two ways: a value kept in a file is copied with copy_file_over, any other value is written by
 * save_text_file. The two change checks compare a file's modification time with one seen earlier;
 * check_link_file keeps that time in the shared start-up state and renews it itself, while
 * check_query_changed leaves that to its caller.
 */
#include "core/text_files.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "core/dirs.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/splitters.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "platform/file_replace.h"
#include "platform/system.h"

namespace vyx {
namespace fs = std::filesystem;

namespace {

// The modification time of a file, to the nanosecond; nothing when missing.
std::optional<date_time> modified_at(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Seconds and nanoseconds are added up, so two saves within the same second still give
    // different times.
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) +
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

}  // namespace

// The new file gets the permissions the umask gives, not those of src (a
// long-value file of the program's own).
std::string copy_file_over(const std::string& src, const std::string& dst) {
    // The data goes to a part file first; dst is not touched until the whole copy has been
    // written.
    const std::string part = platform::part_file_beside(dst, ".part");
    // Cleared so that a value found after a failed stream call comes from this copy. Streams need
    // not set errno, hence the fallbacks ENOENT and EIO below.
    errno = 0;
    int err = 0;
    {
        // The inner block closes both streams before the part file is put in place. Once err is
        // set, the later steps are skipped and the first error is the one reported.
        std::ifstream in(src, std::ios::binary);
        if (!in) err = errno ? errno : ENOENT;
        std::ofstream out;
        if (err == 0) out.open(part, std::ios::binary | std::ios::trunc);
        if (err == 0 && !out) err = errno ? errno : EIO;
        // Inserting an empty stream buffer sets the fail bit, so an empty source would look like a
        // failed copy; peek leaves the insertion out for it.
        if (err == 0 && in.peek() != std::ifstream::traits_type::eof() && !(out << in.rdbuf()))
            err = errno ? errno : EIO;
        // Buffered data may reach the disk no earlier than here, so a full disk can show up at
        // this point.
        if (err == 0 && !out.flush()) err = errno ? errno : EIO;
    }
    if (err == 0) err = platform::put_part_in_place(part, dst);
    if (err == 0) return "";
    // Failure path: the part file is removed, and an error in doing so is ignored in favour of the
    // one that stopped the copy.
    std::error_code ignored;
    fs::remove(part, ignored);
    platform::part_file_done(part);
    return platform::errno_text(err);
}

text_file_read read_text_file(const std::string& path) {
    text_file_read out;
    const read_outcome r = read_file(path, 0, true);
    if (!r.ok()) {
        out.failed = true;
        out.message = "Error reading file " + path + crlf + r.error;
        return out;
    }
    std::size_t chars = 0, lines = 0;
    for (std::size_t i = 0; i < r.text.size();) {
        // A line ends at the first CR or LF, or at the end of the text if neither follows.
        std::size_t end = r.text.find_first_of("\r\n", i);
        if (end == std::string::npos) end = r.text.size();
        const std::string line = r.text.substr(i, end - i);
        const std::size_t n = char_count(line);
        // The limit counts characters, not bytes, and a line is taken whole or not at all. A first
        // line of more than 32000 characters therefore gives an empty text and a note of 0 lines.
        if (chars + n > text_file_limit) {
            out.cut = true;
            out.message = "File " + path + " is longer than " + std::to_string(text_file_limit) +
                          " characters; only its first " + std::to_string(lines) +
                          " lines were read";
            break;
        }
        // Tests the line count and not whether the text is empty, so that blank lines at the start
        // of the file are kept.
        if (lines > 0) {
            out.text += crlf;
            chars += 2;
        }
        out.text += line;
        chars += n;
        ++lines;
        // CR LF is one line break; without this step "a\r\nb" would gain an empty line between its
        // two lines.
        if (end < r.text.size() && r.text[end] == '\r' && end + 1 < r.text.size() &&
            r.text[end + 1] == '\n')
            ++end;
        i = end + 1;
    }
    return out;
}

int save_text_file(const std::string& path, const std::string& text, bool ask_first, bool show,
                   bool append) {
    // Exceptions end here as result 2, so callers have just the return code to check.
    try {
        std::error_code ec;
        // Any answer other than Yes declines, and the file is left as it is.
        if (ask_first && fs::exists(path, ec) &&
            ask("Overwrite contents of " + path + "?", msg_buttons::yes_no, msg_answer::no) !=
                msg_answer::yes)
            return 1;
        write_options w;
        w.append = append;
        w.detect_unicode = true;
        const std::string err = write_file(path, text, new_file_for::user, w);
        if (err.empty()) {
            if (show) msgbox("Saved to " + path);
            return 0;
        }
        if (show) msgbox("Saved to " + path + " failed" + crlf + err, msg_icon::warning);
        return 2;
    } catch (const std::exception& e) {
        if (show) msgbox("Saved to " + path + " failed" + crlf + e.what(), msg_icon::warning);
        return 2;
    }
}

void save_cell_to_file(const std::string& value, const std::string& default_name) {
    // Only a long-value file of a result counts as a file; any other
    // "<vyxfile>" text is saved as the text it is.
    const std::string source = lob_value_path(value);
    const bool in_file = !source.empty();
    int filter_index = 1;
    const std::string path =
        choose_save_file(in_file ? source : default_name, "All Files (*.*)|*.*", filter_index, "");
    if (path.empty()) return;
    // The folder is remembered as soon as a file is chosen, even if the user then declines to
    // overwrite it.
    lob_copy_dir = get_file_dir(path);
    std::error_code ec;
    if (fs::exists(path, ec) && ask("Overwrite contents of " + path + "?", msg_buttons::yes_no,
                                    msg_answer::no) != msg_answer::yes)
        return;
    std::string message;
    if (in_file) {
        const std::string err = copy_file_over(source, path);
        message = err.empty() ? "File copied to " + path : "Saved failed" + crlf + err;
    } else {
        // The overwrite question has been asked above and the result is shown below, so
        // save_text_file is told to do neither.
        message = save_text_file(path, value, false, false, false) == 0 ? "Value copied to " + path
                                                                        : "Saved failed";
    }
    msgbox(message);
}

// Without a path or a load time there is nothing to compare, and the answer is false. A deleted or
// unreadable file is reported but also gives false, since there is no newer version to load.
bool check_query_changed(const std::string& path, const std::string& loaded_time) {
    if (path.empty() || loaded_time.empty()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            msgbox("Note: query '" + path + "' has been deleted.", msg_icon::warning);
        } else {
            msgbox(std::to_string(errno) + " " + platform::errno_text(errno));
        }
        return false;
    }
    // The times are compared as texts, so loaded_time must come from get_file_datetime. After a No
    // the caller's time is still the old one, and the next check asks again unless the caller
    // renews it.
    if (get_file_datetime(path) == loaded_time) return false;
    return ask("Query '" + path + "' has changed." + crlf +
                   "Do you wish to load the latest version?",
               msg_buttons::yes_no, msg_answer::no, msg_icon::warning) == msg_answer::yes;
}

bool check_link_file() {
    if (startup_infile.empty()) return false;
    try {
        const auto modified = modified_at(startup_infile);
        if (!modified || *modified == startup_infile_time) return false;
        // Stored before the file is read, so one change is handled once: if reading fails, the
        // file is not tried again until its time changes.
        startup_infile_time = *modified;
        const text_file_read r = read_text_file(startup_infile);
        if (r.cut) msgbox(r.message, msg_icon::warning);
        // A read error is handed to the window in place of the text, so the user sees the reason
        // there.
        const std::string text = r.failed ? r.message : r.text;
        // False as well when no window hook is installed; the change counts as seen all the same.
        return hooks().show_link_sql && hooks().show_link_sql(text);
    } catch (const std::exception& e) {
        trace_error("check_link_file", e.what());
        return false;
    }
}

}  // namespace vyx
