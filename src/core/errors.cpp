/*
 * Turns failures into messages, trace lines and audit lines. Reports go to the batch log when
 * batch_mode is set and to a message box otherwise. The trace and the audit share one append
 * helper that returns an errno value, and each reacts to a failed write by switching itself off
 * through global flags and then telling the user, unless auditing is fixed on. The trace file
 * names must be set before the first trace write, while the audit file name is checked at each
 * audit write.
 */
#include "core/errors.h"

#include <cctype>
#include <cerrno>
#include <stdexcept>

#include <unistd.h>

#include "core/batch_log.h"
#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/files.h"
#include "core/host.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/file_replace.h"
#include "platform/system.h"

namespace vyx {
namespace {

// True when the message names one of the program's component files.
bool names_component_file(const std::string& msg) {
    // The first two extensions match anywhere, but ".so" counts only when no letter or digit
    // follows. So "libx.so.1" and a final "libx.so" match, while "a.sort" does not, and the search
    // goes on from there.
    if (msg.find(".dll") != std::string::npos || msg.find(".ocx") != std::string::npos) return true;
    for (size_t pos = msg.find(".so"); pos != std::string::npos; pos = msg.find(".so", pos + 1)) {
        size_t after = pos + 3;
        if (after >= msg.size() || !std::isalnum(static_cast<unsigned char>(msg[after])))
            return true;
    }
    return false;
}

// Appends text to the file at path, whole or not at all; returns the errno
// of a failure, else 0.
int append_to_file(const std::string& path, const std::string& text) {
    const int fd = open_private_fd(path, true);
    // A zero errno becomes EIO, because the callers read 0 as success.
    if (fd < 0) return errno ? errno : EIO;
    int err = platform::append_whole(fd, text.data(), text.size());
    // A failed close can be the first sign of lost data, so it counts as a failure, but it does
    // not replace an earlier write error.
    if (::close(fd) != 0 && err == 0) err = errno ? errno : EIO;
    return err;
}

}  // namespace

void report_error(const std::string& proc, const std::string& error_text,
                  const std::string& extra) {
    std::string msg = "Processing error at " + proc + crlf + error_text;
    if (!extra.empty()) msg += crlf + extra;
    current_host().restore_cursor();
    if (batch_mode) {
        // Line breaks become spaces so that the report stays on one log line. Returning here also
        // keeps a batch run from opening the registration window.
        write_batch_log(replace_all(msg, crlf, " "), "");
        return;
    }
    if (names_component_file(msg)) {
        msg += crlf + crlf +
               "This error is due to one of the components used by VYX being missing or not "
               "registered correctly." +
               "After you click OK you will be shown a window where you can manually register "
               "the components.";
        msgbox(msg, msg_icon::error);
        current_host().show_window("dbaregserv");
        return;
    }
    msgbox(msg);
}

void report_error(const std::string& proc, const std::exception& e, const std::string& extra) {
    report_error(proc, std::string(e.what()), extra);
}

void show_error(const std::string& text) {
    if (batch_mode)
        write_batch_log(text, "");
    else
        msgbox(text);
    if (debug_on) write_debug("Processing error", text);
}

void trace_error(const std::string& proc, const std::string& error_text, const std::string& extra) {
    if (!debug_on) return;
    write_debug("Processing error at " + proc, error_text, extra);
}

void write_debug(const std::string& i1, const std::string& i2, const std::string& i3,
                 const std::string& i4, const std::string& i5, const std::string& i6,
                 const std::string& i7, const std::string& i8, const std::string& i9) {
    if (!debug_on) return;
    std::string items;
    // Omitted items still add their ";", so an item keeps its position in the line: items "a" and
    // "b" give ";a;b;;;;;;;".
    for (const std::string* item : {&i1, &i2, &i3, &i4, &i5, &i6, &i7, &i8, &i9})
        items += ";" + *item;
    // The trace never holds a password: not in a connection string, not as
    // a password parameter's value written into a statement.
    const std::string line = format_date_time(now()) + mask_password(items, ";") + crlf;
    int err = append_to_file(debug_file, line);
    // The admin copy is attempted only once the main trace line is written, so err holds the first
    // failure.
    if (err == 0 && i1.compare(0, 3, "adm") == 0) err = append_to_file(debug_adm_file, line);
    if (err != 0) {
        // Must be cleared before show_error, which calls write_debug again while debug_on is set
        // and would recurse on a file that keeps failing.
        debug_on = false;
        show_error("Error writing to debug file " + debug_file +
                   ". Debug mode will be switched off" + crlf + platform::errno_text(err));
    }
}

void set_debug_files() {
    debug_file = def_dir + "/vyxdebug.txt";
    debug_adm_file = def_dir + "/vyxdebugadm.txt";
}

void do_audit_fname() {
    try {
        date_time t = now();
        // Both times are compared as days, so later calls on the same day keep the current
        // audit_file.
        if (format_yyyymmdd(audit_date) == format_yyyymmdd(t)) return;
        std::string name = audit_filename;
        audit_date = t;
        if (audit_sepfiles) {
            std::string ymd = format_yyyymmdd(t);
            // With separate files, "audit_yyyymmdd.log" becomes "audit_20240305.log" on 5 March
            // 2024. Otherwise the name stays as it is and successive days append to the same file.
            name = replace_all(name, "yyyy", ymd.substr(0, 4));
            name = replace_all(name, "mm", ymd.substr(4, 2));
            name = replace_all(name, "dd", ymd.substr(6, 2));
        }
        if (audit_dir.empty() || audit_dir.back() != '/') audit_dir += "/";
        make_directory(audit_dir);
        audit_file = audit_dir + name;
    } catch (const std::exception& e) {
        report_error("do_audit_fname", e);
    }
}

bool write_audit(int dbnum, const std::string& text, bool header) {
    do_audit_fname();
    // After a failure has switched auditing off, further lines for the same file are refused
    // without another message. A new file name, or audit_on being set again, lets the write be
    // tried.
    if (!audit_on && !audit_on_fixed && !audit_failed_file.empty() &&
        audit_file == audit_failed_file)
        return false;
    std::string out;
    std::string failure;
    if (header) {
        // Checked before conns is indexed. A bad number takes the same failure path as a disk
        // error.
        if (!valid_dbnum(dbnum)) {
            failure = "Invalid connection number " + std::to_string(dbnum);
        } else {
            const conn_info& c = conns[dbnum];
            out += format_date_time(now()) + "," + c.conn_name + ",OSUser=" + os_user +
                   ",DBUser=" + c.db_user + crlf;
        }
    }
    if (failure.empty()) {
        // Masking comes before compacting, so it sees the whole statement. Header and text then go
        // out in a single append, which keeps a header from being written without its text.
        out += compact_sql(mask_secrets(text), audit_maxrowlen, false) + crlf;
        if (int err = append_to_file(audit_file, out)) failure = platform::errno_text(err);
    }
    if (failure.empty()) {
        audit_failed_file.clear();
        return true;
    }
    // The flags and audit_failed_file stay untouched here, so the next statement tries the file
    // again.
    if (audit_on_fixed) {
        show_error(
            "Error writing to audit file; auditing is required, so the statement is not run" +
            crlf + failure);
        return false;
    }
    show_error("Error writing to audit file; audit mode will be switched off" + crlf + failure);
    audit_failed_file = audit_file;
    audit_on = false;
    audit_results = false;
    return false;
}

}  // namespace vyx
