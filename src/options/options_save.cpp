#include <cmath>
#include <functional>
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
#include "options/options_form.h"
#include "platform/system.h"
#include "shell/cancel_client.h"
#include "shell/shell_state.h"

namespace vyx {

namespace {

// The typed numbers of the pages, checked in page order before anything is
// saved. when: the number is only read when its group changed.
struct number_rule {
    const char* page;
    const char* control;
    std::string options_form::*member;
    std::int64_t lo, hi;
    const char* caption;
    bool options_form::*when;
};

const number_rule number_rules[] = {
    {"gen", "caption_len", &options_form::caption_len, 8, 30, "Maximum characters in caption",
     nullptr},
    {"sql", "safe_rows", &options_form::safe_rows, 0, 32767, "Safe Update Mode's row count",
     nullptr},
    {"stmt", "disc_int", &options_form::disc_int, 0, 1440, "The idle time before disconnecting",
     nullptr},
    {"stmt", "max_cols", &options_form::max_cols, 100, 5000, "Maximum Query Columns",
     &options_form::chg_maxcols},
    {"stmt", "max_tabs", &options_form::max_tabs, 10, 300, "Max Tables in Query Builder",
     &options_form::chg_maxtabs},
    {"tabinfo", "db_font_size", &options_form::db_font_size, 1, 100, "The font size",
     &options_form::chg_dbfont},
    {"tabinfo", "db_row_height", &options_form::db_row_height, 1, 32767, "Row Height",
     &options_form::chg_dbfont},
    {"tabinfo", "hist_cache", &options_form::hist_cache, 0, 100, "Number of items in History cache",
     nullptr},
    {"can", "cancel_delay", &options_form::cancel_delay, 0, 32767, "The delay period",
     &options_form::chg_cancel},
    {"disp", "max_col_width", &options_form::max_col_width, 500, 100000, "Maximum column width",
     nullptr},
    {"disp", "max_row_height", &options_form::max_row_height, 500, 100000, "Maximum row height",
     nullptr},
    {"disp", "min_row_height", &options_form::min_row_height, 200, 800, "Minimum row height",
     nullptr},
    {"unicode", "uni_font_size", &options_form::uni_font_size, 1, 100, "The font size",
     &options_form::chg_unifont},
    {"aud", "audit_rows", &options_form::audit_rows, 0, 2147483647, "Maximum Rows to write",
     nullptr},
    {"aud", "audit_width", &options_form::audit_width, 0, 32767, "Maximum Row length", nullptr},
    {"synt", "tab_width", &options_form::tab_width, 1, 99, "Num spaces", &options_form::chg_syntax},
};

std::int64_t number(const std::string& text) {
    return whole_number(text, INT64_MIN, INT64_MAX).value_or(0);
}

std::string strip_trailing_slash(std::string s) {
    if (!s.empty() && (s.back() == '/' || s.back() == '\\') && s.size() > 1) s.pop_back();
    return s;
}

std::string parent_of(const std::string& path) {
    size_t p = path.find_last_of('/');
    return p == std::string::npos || p == 0 ? "" : path.substr(0, p);
}

bool make_one(const std::string& folder, std::string& error) {
    try {
        make_directory(folder);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (direxists(folder)) return true;
    if (error.empty()) error = "The folder could not be made";
    return false;
}

// The running values OK changes, put back when a settings write fails.
struct running_values {
    std::string list1;
    std::int32_t max_rows = 0, fetch_rows = 0, disc_int = 0;
    bool variable_row_height = false, show_lengths = false, show_rowid = false, allow_multi = false,
         safe_mode = false, safe_remember = false, udr_only = false;
    int safe_rows = 0;
    std::string sql_delim, date_format, time_format, date_format_informix, time_format_informix,
        def_dir, ini_dir, query_dir, hist_dir;

    void take() {
        list1 = encode_options();
        max_rows = vyx::max_rows;
        fetch_rows = vyx::fetch_rows;
        disc_int = vyx::disc_int;
        variable_row_height = vyx::variable_row_height;
        show_lengths = vyx::show_lengths;
        show_rowid = vyx::show_rowid;
        allow_multi = allow_multi_resultsets;
        safe_mode = vyx::safe_mode;
        safe_remember = vyx::safe_remember;
        udr_only = vyx::udr_only;
        safe_rows = vyx::safe_rows;
        sql_delim = vyx::sql_delim;
        date_format = vyx::date_format;
        time_format = vyx::time_format;
        date_format_informix = vyx::date_format_informix;
        time_format_informix = vyx::time_format_informix;
        def_dir = vyx::def_dir;
        ini_dir = vyx::ini_dir;
        query_dir = vyx::query_dir;
        hist_dir = vyx::hist_dir;
    }
    void put_back() const {
        set_options(list1);
        vyx::max_rows = max_rows;
        vyx::fetch_rows = vyx::col_len_limit = fetch_rows;
        vyx::disc_int = disc_int;
        vyx::variable_row_height = variable_row_height;
        vyx::show_lengths = show_lengths;
        vyx::show_rowid = show_rowid;
        allow_multi_resultsets = allow_multi;
        vyx::safe_mode = safe_mode;
        vyx::safe_remember = safe_remember;
        vyx::udr_only = udr_only;
        vyx::safe_rows = safe_rows;
        vyx::sql_delim = sql_delim;
        vyx::date_format = date_format;
        vyx::time_format = time_format;
        vyx::date_format_informix = date_format_informix;
        vyx::time_format_informix = time_format_informix;
        vyx::def_dir = def_dir;
        vyx::ini_dir = ini_dir;
        vyx::query_dir = query_dir;
        vyx::hist_dir = hist_dir;
    }
};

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
    if (make_one(value, error)) return value;
    const std::string parent = parent_of(value);
    if (!parent.empty() && !direxists(parent))
        error += "\nThis error can happen if the parent directory (" + parent + ") doesn't exist";
    msgbox("Could not create directory: " + value + "\n" + error, msg_icon::error);
    return std::nullopt;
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
    std::string new_def;
    for (int r = 0; r < 4; ++r) {
        auto v = check_dir(r, f.dirs[static_cast<size_t>(r)], new_def);
        if (!v) return {"loc", "dirs" + std::to_string(r)};
        if (r == 0) new_def = *v;
        f.dirs[static_cast<size_t>(r)] = *v;
    }
    for (const auto& rule : number_rules) {
        if (rule.when && !(f.*rule.when)) continue;
        if (!whole_number(f.*rule.member, rule.lo, rule.hi)) {
            msgbox(number_message(rule.caption, rule.lo, rule.hi), msg_icon::warning);
            return {rule.page, rule.control};
        }
    }
    const std::pair<std::string options_form::*, bool> formats[] = {
        {&options_form::date_format, true},
        {&options_form::time_format, false},
        {&options_form::date_format_informix, true},
        {&options_form::time_format_informix, false},
    };
    const char* names[] = {"date_format", "time_format", "date_format_informix",
                           "time_format_informix"};
    for (size_t i = 0; i < 4; ++i) {
        const std::string& v = f.*formats[i].first;
        const bool date = formats[i].second;
        if (date ? valid_date_format(v) : valid_time_format(v)) continue;
        msgbox(date ? date_format_message : time_format_message, msg_icon::warning);
        return {"data", names[i]};
    }
    return {};
}

options_stop save_options_form(options_form& f, const options_form& loaded,
                               options_change* applied) {
    options_stop stop = check_options_form(f);
    if (stop.stopped()) return stop;
    options_change done;
    running_values before;
    before.take();
    settings_writer w;

    // Folders.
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
        def_dir = f.dirs[0];
        w.put("Options", "DefDir", def_dir);
        restart = true;
    }
    if (f.dirs[1] != ini_dir) {
        ini_dir = f.dirs[1];
        w.put("Options", "IniDir", ini_dir);
    }
    if (f.dirs[2] != query_dir) {
        std::string& first = recent_dirs[1];
        if (first == query_dir || strip_trailing_slash(first) == query_dir) first = f.dirs[2];
        query_dir = f.dirs[2];
        w.put("Options", "QueryDir", query_dir);
    }
    if (f.dirs[3] != hist_dir) {
        hist_dir = f.dirs[3];
        w.put("Options", "HistDir", hist_dir == def_dir ? "" : hist_dir);
        f.chg_hist = true;
    }

    // The pages into the option variables.
    const bool rowcount_changed = use_set_rowcount != f.use_set_rowcount;
    const bool start_min_changed = cancel_start_min != f.cancel_start_min;
    const bool read_only_changed = read_only_mode != f.read_only_mode;
    const bool colinfo_changed = db2400_col_headers != f.db2400_col_headers ||
                                 oracle_tochar_ts != f.oracle_tochar_ts ||
                                 show_rowid != f.show_rowid;
    for (const form_flag& o : form_flags()) *o.var = f.*o.member;

    const delimiter_choice delim = parse_delimiter(f.delimiter);
    sql_delim = delim.sql_delim;
    delim_slash = delim.slash;
    delim_go = delim.go;
    w.put("Options", "SQLDelim", sql_delim);
    safe_rows = static_cast<int>(number(f.safe_rows));

    quote_names = f.quote_names ? 1 : 0;

    max_rows = f.max_rows;
    fetch_rows = col_len_limit = f.fetch_rows > 0 ? f.fetch_rows : 100000;
    variable_row_height = f.variable_row_height;

    null_text = f.null_index == 1 ? "" : f.null_index == 2 ? "NULL" : "(null)";
    num_justify = f.num_justify;
    bin_display = f.bin_display;

    // Long values now live in the private temporary folder, one subfolder
    // per owner that removes its own files: switching the mode deletes
    // nothing, it only makes sure the folder is there.
    if ((lob_mode == 1) != f.lobs.to_files) {
        f.chg_lobs = true;
        lob_mode = f.lobs.to_files ? 1 : 0;
        lob_root_dir();
    }
    if (f.lobs.blobs != loaded.lobs.blobs || f.lobs.clobs != loaded.lobs.clobs ||
        f.lobs.long_varchar != loaded.lobs.long_varchar)
        f.chg_lobs = true;
    unicode_names = f.unicode_names && f.unicode_on;

    show_admin = !f.hide_admin;

    // Isolation level on the window's connection, then the flag string.
    if (!apply_isolation(f.dbnum, f.uncommitted_read).empty())
        f.uncommitted_read = isolation_level == 1;
    const std::string list1 = encode_options();

    // Debug Mode.
    const bool debug_changed = f.debug != debug_on;

    // Date and time formats.
    const std::string df = trim(f.date_format), tf = trim(f.time_format);
    const std::string dfi = trim(f.date_format_informix), tfi = trim(f.time_format_informix);
    const bool date_changed = df != date_format, time_changed = tf != time_format;
    const bool idate_changed = dfi != date_format_informix,
               itime_changed = tfi != time_format_informix;
    if (date_changed) w.put("Options", "DateFormat", date_format = df);
    if (time_changed) w.put("Options", "TimeFormat", time_format = tf);
    if (idate_changed) w.put("Options", "DateFormatInformix", date_format_informix = dfi);
    if (itime_changed) w.put("Options", "TimeFormatInformix", time_format_informix = tfi);

    // Settings.
    w.put("Options", "List1", list1);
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
    safe_mode = f.safe_mode;
    if (number(f.max_col_width) != max_col_width) w.put("Options", "ColWidth", f.max_col_width);
    if (number(f.max_row_height) != max_row_height) w.put("Options", "RowHeight", f.max_row_height);
    if (number(f.min_row_height) != min_row_height)
        w.put("Options", "RowHeightMin", f.min_row_height);
    w.put("Audit", "dir", f.audit_dir);
    w.put("Audit", "file", f.audit_file);
    w.put("Audit", "rows", trim(f.audit_rows));
    w.put("Audit", "width", trim(f.audit_width));
    w.put("Audit", "opts",
          encode_audit_opts(f.audit_on, f.audit_sepfiles, f.audit_results, f.audit_select));

    // Groups written when they changed.
    const int new_cols = static_cast<int>(number(f.max_cols));
    const bool cols_changed = f.chg_maxcols && new_cols != cache_size;
    if (cols_changed) w.put("Options", "maxcols", std::to_string(new_cols));
    if (f.chg_editing) w.put("Options", "editing", encode_editing(f.editing));
    const bool tabs_changed = f.chg_syntax;
    if (tabs_changed)
        w.put("SQL", "tabs", encode_tabs(f.tabs_replace, number(f.tab_width), f.tabs_indent));
    const std::int32_t disc = static_cast<std::int32_t>(number(f.disc_int));
    if (disc != disc_int) w.put("Settings", "DiscInt", std::to_string(disc));
    if (f.chg_hist) {
        w.put("Options", "hist_filename", f.hist_name);
        w.put("Options", "prochist_filename", f.prochist_name);
        w.put("Options", "hist_options", encode_hist_options(f.hist_flags));
    }
    const bool cancel_on = f.cancel_mode == 2;
    std::int64_t delay = cancel_delay;
    if (f.chg_cancel) {
        delay = std::max<std::int64_t>(3, number(f.cancel_delay));
        w.put("Options", "ShowCancel", cancel_on ? "Y" : "N");
        w.put("Options", "CancelPeriod", std::to_string(delay));
    }
    if (f.chg_unifont) {
        w.put("Settings", "UniFontName", f.uni_font_name);
        w.put("Settings", "UniFontSize", std::to_string(number(f.uni_font_size)));
    }
    const int tabs = static_cast<int>(number(f.max_tabs));
    if (f.chg_maxtabs && tabs != max_query_tables)
        w.put("Options", "QueryTabs", std::to_string(tabs));
    if (f.chg_dbfont) {
        w.put("Fonts", "dbname", f.db_font_name);
        w.put("Fonts", "dbsize", std::to_string(number(f.db_font_size)));
        w.put("Fonts", "dbrowheight", std::to_string(number(f.db_row_height)));
    }
    if (f.chg_lobs) w.put("Settings", "lobs", encode_lobs(f.lobs));
    if (f.explain_schema != exp390_schema) w.put("DBOptions", "exp390schema", f.explain_schema);
    const int cache = static_cast<int>(number(f.hist_cache));
    if (cache != explorer_history_size) w.put("Settings", "CacheSize", std::to_string(cache));
    const int caption = static_cast<int>(number(f.caption_len));
    if (caption != caption_len || f.caption_table_only != caption_table_only) {
        const int old_len = caption_len, old_idx = caption_table_only;
        caption_len = caption;
        caption_table_only = f.caption_table_only;
        w.put("Options", "Main", encode_main_value());
        caption_len = old_len;
        caption_table_only = old_idx;
    }
    w.put("Options", "SafeMode", f.safe_remember ? (f.safe_mode ? "Y" : "N") : "");
    if (f.idms_plan != idms_plan_table) w.put("Options", "IDMS_Plan", f.idms_plan);
    if (f.idms_code != idms_code_table) w.put("Options", "IDMS_Code", f.idms_code);
    w.put("Options", "OnlyLookatUDRs", f.udr_only ? "Y" : "N");

    if (w.failed) {
        // The store refused a write: what is running stays as it was.
        before.put_back();
        return {"", "", true};
    }

    // Machine-wide: the driver list (only this; per-user options went above).
    if (f.driver_list_edited != f.driver_list_loaded &&
        save_setting_machine("Settings", "DriverList", f.driver_list_edited) != 0)
        msgbox("Unable to save Driver List (you are not authorised)");

    // Everything is stored: read it back and apply it to the running program.
    get_options();
    safe_rows = static_cast<int>(number(f.safe_rows));
    variable_row_height = f.variable_row_height;
    // The running limit is the one chosen, also where the flag string can
    // only keep a smaller code.
    max_rows = f.max_rows;
    if (f.chg_editing) get_options_editing();
    if (f.chg_lobs) get_lob_options();
    if (f.chg_hist) load_hist_options();
    allow_multi_resultsets = f.multi_results_allowed;
    disc_int = disc;
    explorer_history_size = cache;
    exp390_schema = f.explain_schema;
    idms_plan_table = f.idms_plan;
    idms_code_table = f.idms_code;
    safe_mode = f.safe_mode;
    safe_remember = f.safe_remember;
    caption_len = caption;
    caption_table_only = f.caption_table_only;

    if (colinfo_changed) reset_colinfo();
    if (read_only_changed) apply_read_only(read_only_mode);
    if (rowcount_changed)
        for (int d = 1; d <= max_connections; ++d)
            if (conn_in_use(d)) set_rowcount(d, 0);
    if (debug_changed) {
        if (f.debug) {
            debug_on = true;
            write_trace_header();
        }
        cancel_set_debug(f.debug);
        debug_on = f.debug;
    }
    if ((date_changed || time_changed) && conn_in_use(f.dbnum) && conns[f.dbnum].dbms_type == "O")
        set_oracle_nls_formats(date_format, f.dbnum);
    for (int d = 1; d <= max_connections; ++d) {
        if (!conn_in_use(d) || conns[d].dbms_type != "I") continue;
        if (idate_changed) conns[d].date_fmt = date_format_informix;
        if (itime_changed) conns[d].time_fmt = time_format_informix;
    }
    if (cols_changed) {
        cache_size = new_cols;
        if (hooks().alloc_fetch_buffers) hooks().alloc_fetch_buffers();
        msgbox(
            "Maximum Query Columns has been changed. Some VYX functions may not work correctly "
            "until you restart VYX",
            msg_icon::information);
    }
    if (tabs_changed) {
        editor_tabs_to_spaces = f.tabs_replace ? 1 : 0;
        editor_tab_size = static_cast<int>(number(f.tab_width));
        editor_auto_indent = f.tabs_indent ? 1 : 0;
        editor_note();
        done.editor = true;
    }
    if (f.chg_cancel) {
        cancel_window_on = cancel_on;
        cancel_delay = static_cast<int>(delay);
        if (cancel_on && !cancel_task_started)
            cancel_show();
        else if (!cancel_on && cancel_task_started)
            cancel_hide();
    }
    if (start_min_changed) cancel_start_min_changed = true;
    if (f.chg_maxtabs && tabs != max_query_tables) {
        max_query_tables = tabs;
        if (hooks().alloc_query_tables) hooks().alloc_query_tables();
    }
    if (f.chg_dbfont) {
        db_font_name = f.db_font_name;
        db_font_size = static_cast<int>(number(f.db_font_size));
        db_row_height = static_cast<int>(number(f.db_row_height));
        done.explorer_font = true;
    }
    if (f.chg_unifont) {
        uni_font_name = f.uni_font_name;
        uni_font_size = static_cast<std::int16_t>(number(f.uni_font_size));
    }
    done.grids = true;
    fixed_options();
    if (restart)
        msgbox("As you have changed your Default Directory, you must now restart VYX.",
               msg_icon::information);
    if (applied) *applied = done;
    return {};
}

}  // namespace vyx
