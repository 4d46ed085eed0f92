#include "core/batch_log.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "core/date_time.h"
#include "core/encodings.h"
#include "core/files.h"
#include "core/host.h"
#include "core/state.h"
#include "core/utf8.h"
#include "platform/system.h"

namespace vyx {

void write_batch_log(const std::string& text, const std::string& log_path) {
    const std::string path = log_path.empty() ? batch_log_file : log_path;
    if (path.empty()) return;
    // A statement of a script may hold bytes that are not UTF-8 (a dump's
    // binary values): the log shows them as Latin-1 characters.
    const std::string line = format_date_time(now()) + " " +
                             mask_password(is_valid_utf8(text) ? text : utf8_or_latin1(text), ",") +
                             "\r\n";
    std::FILE* f = open_private_file(path, true);
    bool ok = f != nullptr;
    int err = errno;
    if (ok) {
        ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        if (!ok) err = errno;
        if (std::fclose(f) != 0 && ok) {
            ok = false;
            err = errno;
        }
    }
    if (ok) return;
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

}  // namespace vyx
