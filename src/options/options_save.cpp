#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <set>
#include <stdexcept>

#include "catalog/catalog_state.h"
#include "connect/conn_actions.h"
#include "connect/session.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/query_files.h"
#include "odbc/transactions.h"
#include "options/option_table.h"
#include "options/options_form.h"
#include "platform/system.h"
#include "shell/cancel_client.h"
#include "shell/shell_state.h"

namespace vyx {

namespace {

std::string strip_trailing_slash(std::string s) {
    if (!s.empty() && (s.back() == '/' || s.back() == '\\') && s.size() > 1) s.pop_back();
    return s;
}

std::string parent_of(const std::string& path) {
    size_t p = path.find_last_of('/');
    return p == std::string::npos || p == 0 ? "" : path.substr(0, p);
}

// Makes one folder whose parent exists; parent_missing tells a failure
// because it does not.
bool make_one(const std::string& folder, std::string& error, bool& parent_missing) {
    parent_missing = false;
    if (::mkdir(folder.c_str(), 0700) == 0 || direxists(folder)) return true;
    parent_missing = errno == ENOENT;
    error = platform::errno_text(errno);
    return false;
}

// Settings writes of one OK: the first failure is remembered; later writes
// still run so that the store is not left half old, half new per group.
struct settings_writer {
    bool failed = false;
    void put(const std::string& section, const std::string& key, const std::string& value) {
        if (Save_Setting(app_name, section, key, value) != 0) failed = true;
    }
};

void editor_note() {
    if (!notice_once[3]) return;
    notice_once[3] = false;
    msgbox(
        "Note: these changes will only come into effect the next time a Run SQL window is "
        "opened");
}

void write_trace_header() {
    if (!debug_on) return;
    write_debug(std::string(20, '-') + "Trace On" + std::string(20, '-'));
    write_debug("VYX Version", get_version_text());
}

// The folders' changes that go beyond their values: the offer to copy the
// files of a new Default Directory, the recent-folder entry of the saved
// queries and the history group, whose files move with their folder. True
// when the program must be restarted.
bool folder_changes(options_form& f) {
    bool restart = false;
    if (f.dirs[0] != def_dir) {
        if (ask("You are changing your Default Directory. You must copy your existing files to "
                "the new directory, otherwise a number of functions in VYX may not work. Do you "
                "want VYX to do this for you?",
                msg_buttons::yes_no, msg_answer::no, msg_icon::information) == msg_answer::yes) {
            std::int16_t count = 0;
            if (move_files("*", def_dir, f.dirs[0], count, false))
                msgbox(std::to_string(count) + " files copied OK", msg_icon::information);
            else
                msgbox("Copy failed after copying " + std::to_string(count) +
                           " files. Files of the same names may already exist in the directory.",
                       msg_icon::warning);
        }
        restart = true;
    }
    if (f.dirs[2] != query_dir) {
        std::string& first = recent_dirs[1];
        if (first == query_dir || strip_trailing_slash(first) == query_dir) first = f.dirs[2];
    }
    const option_entry& hist = *find_option("dirs3");
    if (hist.value(f) != hist.running()) f.chg_hist = true;
    return restart;
}

// What OK applies to the running program once everything is stored.
void apply_changes(const options_form& f, const std::set<std::string>& changed,
                   options_change& done) {
    auto was = [&changed](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (changed.count(n)) return true;
        return false;
    };
    if (was({"db2400_col_headers", "oracle_tochar_ts", "show_rowid"})) reset_colinfo();
    if (was({"read_only_mode"})) apply_read_only(read_only_mode);
    if (was({"use_set_rowcount"}))
        for (int d = 1; d <= max_connections; ++d)
            if (conn_in_use(d)) set_rowcount(d, 0);
    if (was({"debug"})) {
        if (f.debug) write_trace_header();
        cancel_set_debug(f.debug);
    }
    if (was({"date_format", "time_format"}) && conn_in_use(f.dbnum) &&
        conns[f.dbnum].dbms_type == "O")
        set_oracle_nls_formats(date_format, f.dbnum);
    for (int d = 1; d <= max_connections; ++d) {
        if (!conn_in_use(d) || conns[d].dbms_type != "I") continue;
        if (was({"date_format_informix"})) conns[d].date_fmt = date_format_informix;
        if (was({"time_format_informix"})) conns[d].time_fmt = time_format_informix;
    }
    if (was({"max_cols"})) {
        msgbox(
            "Maximum Query Columns has been changed. Some VYX functions may not work correctly "
            "until you restart VYX",
            msg_icon::information);
    }
    if (f.chg_syntax) {
        editor_note();
        done.editor = true;
    }
    if (f.chg_cancel) {
        if (cancel_window_on && !cancel_task_started)
            cancel_show();
        else if (!cancel_window_on && cancel_task_started)
            cancel_hide();
    }
    if (was({"cancel_start_min"})) cancel_start_min_changed = true;
    if (was({"max_tabs"}) && hooks().alloc_query_tables) hooks().alloc_query_tables();
    if (f.chg_dbfont) done.explorer_font = true;
    done.grids = true;
}

}  // namespace

std::optional<std::string> check_dir(int row, const std::string& text,
                                     const std::string& def_dir_new) {
    std::string value = strip_trailing_slash(trim(text));
    if (value.empty()) {
        switch (row) {
            case 0:
                value = get_default_dir("d");
                break;
            case 1:
                value = get_default_dir("c");
                break;
            case 2:
                value = get_default_dir("q");
                break;
            default:
                value = def_dir_new;
                break;
        }
    }
    if (value.empty()) value = platform::program_dir();
    if (direxists(value)) return value;
    if (ask("Directory " + value + " does not exist. Would you like VYX to create it?",
            msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return std::nullopt;
    std::string error;
    bool parent_missing = false;
    if (make_one(value, error, parent_missing)) return value;
    const std::string parent = parent_of(value);
    parent_missing = parent_missing && !parent.empty();
    if (parent_missing)
        error += "\nThis error can happen if the parent directory (" + parent + ") doesn't exist";
    msgbox("Could not create directory: " + value + "\n" + error, msg_icon::error);
    if (!parent_missing) return std::nullopt;
    // The parent (with any folders above it that are missing too) first.
    if (ask("Would you like VYX to create directory " + parent + "?", msg_buttons::yes_no,
            msg_answer::no) != msg_answer::yes)
        return std::nullopt;
    make_directory(parent);
    if (!direxists(parent)) {
        msgbox("Failed to create directory " + parent + "\n" + error, msg_icon::error);
        return std::nullopt;
    }
    msgbox("Succeeded in creating directory: " + parent, msg_icon::information);
    if (!make_one(value, error, parent_missing)) {
        msgbox("Failed to create directory: " + value + "\n" + error, msg_icon::error);
        return std::nullopt;
    }
    msgbox("Succeeded in creating directory: " + value, msg_icon::information);
    return value;
}

std::string apply_isolation(int dbnum, bool uncommitted_read) {
    const int pend = uncommitted_read ? 1 : 2;
    if (!conn_in_use(dbnum)) {
        isolation_level = pend;
        return "";
    }
    if (pend == isolation_level) return "";
    std::string reason = db_isolation(dbnum, pend);
    if (reason.empty()) {
        isolation_level = pend;
        return "";
    }
    std::string msg =
        "Note: error changing Isolation level. Setting will not be changed\n" + reason;
    msgbox(msg);
    return msg;
}

void apply_read_only(bool on) {
    read_only_mode = on;
    for (int d = 1; d <= max_connections; ++d) {
        if (!conn_in_use(d)) continue;
        const std::string& t = conns[d].dbms_type;
        if (t == "M" || t == "E") set_rowcount(d, 0);
        set_stmt_rights(d);
    }
}

options_stop check_options_form(options_form& f) {
    for (const option_entry& e : option_table()) {
        if (!e.active(f)) continue;
        if (e.kind == option_kind::number && !whole_number(e.get(f), e.lo, e.hi)) {
            msgbox(number_message(e.caption, e.lo, e.hi), msg_icon::warning);
            return {e.page, e.control};
        }
        if (e.check && !e.check(f)) return {e.page, e.control};
    }
    return {};
}

options_stop save_options_form(options_form& f, options_change* applied) {
    options_stop stop = check_options_form(f);
    if (stop.stopped()) return stop;
    const std::vector<std::string> before = running_option_values();
    options_change done;

    const bool restart = folder_changes(f);
    // The isolation level is set on the window's connection first: a level
    // it refuses stays as it was.
    if (!apply_isolation(f.dbnum, f.uncommitted_read).empty())
        f.uncommitted_read = isolation_level == 1;

    // Every value into the running variables, noting which changed.
    std::set<std::string> changed;
    for (const option_entry& e : option_table()) {
        if (!e.active(f)) continue;
        const std::string v = e.value(f);
        if (v != e.running()) changed.insert(e.name);
        e.take(v);
    }
    // Long values now live in the private temporary folder, one subfolder
    // per owner that removes its own files: switching the mode deletes
    // nothing, it only makes sure the folder is there.
    if (changed.count("lobs.to_files")) lob_root_dir();

    // The settings: each key once, a grouped value when one of its parts is
    // due.
    settings_writer w;
    std::set<std::pair<std::string, std::string>> written;
    for (const option_entry& e : option_table()) {
        if (e.section.empty() || !e.active(f)) continue;
        if (e.when_changed && !changed.count(e.name)) continue;
        if (!written.insert({e.section, e.key}).second) continue;
        w.put(e.section, e.key, e.stored(f));
    }
    if (written.count({"Settings", "lobs"})) f.chg_lobs = true;
    // Values no page edits, written back as the program holds them.
    w.put("Options", "BackColour", std::to_string(back_colour));
    w.put("Options", "ColColour", std::to_string(two_tone_colour));
    w.put("Options", "Editor", editor_path);
    if (f.chg_config) {
        for (size_t r = 0; r < f.config.size() && r <= 35; ++r) {
            const config_row& c = f.config[r];
            const std::string n = std::to_string(r);
            if (!trim(c.dbs).empty()) {
                w.put("Inifiles", "dbs" + n, c.dbs);
                w.put("Inifiles", "type" + n, c.type);
                w.put("Inifiles", "ini" + n, c.ini);
                w.put("Inifiles", "adm" + n, c.adm);
            } else {
                for (const char* k : {"dbs", "type", "ini", "adm"})
                    delete_setting(app_name, "Inifiles", k + n);
            }
        }
    }
    if (w.failed) {
        // The store refused a write: what is running stays as it was.
        put_back_option_values(before);
        return {"", "", true};
    }

    // Machine-wide: the driver list (only this; per-user options went above).
    if (f.driver_list_edited != f.driver_list_loaded &&
        save_setting_machine("Settings", "DriverList", f.driver_list_edited) != 0)
        msgbox("Unable to save Driver List (you are not authorised)");

    // Everything is stored: read it back. A switch of the flag string reads
    // back as written (a machine-wide lock may force it); every other value
    // shown, and what the store keeps less of, stays as the pages show it.
    get_options();
    if (f.chg_editing) get_options_editing();
    if (f.chg_lobs) get_lob_options();
    if (f.chg_hist) load_hist_options();
    for (const option_entry& e : option_table())
        if (e.active(f) && (e.session || e.kind != option_kind::flag)) e.take(e.value(f));

    apply_changes(f, changed, done);
    fixed_options();
    if (restart)
        msgbox("As you have changed your Default Directory, you must now restart VYX.",
               msg_icon::information);
    if (applied) *applied = done;
    return {};
}

}  // namespace vyx
