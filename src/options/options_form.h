#pragma once
// The values of the options window's pages, held apart from the window so
// that loading, checking and saving them run without a display.
//
// load_options_form copies the option variables and settings into the
// values the pages show; save_options_form runs the OK sequence: it checks
// every typed value first (nothing is saved while one is wrong), then
// copies the values into the option variables, writes the settings and the
// option-flag string, reads the options again and applies the changes to
// the open connections and windows. Both walk the option table
// (options/option_table.h), which names every value once. Questions and
// messages go through the current host.
//
// UI thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/fixed_options.h"
#include "options/option_rules.h"
#include "window_kit/form_kinds.h"

namespace vyx {

struct config_row {
    std::string dbs, type, ini, adm;
};

struct options_form {
    // Window state.
    int dbnum = 0;
    fixed_option_locks locks;

    // General and Window Behaviour.
    bool oracle_server_name = false, show_db_user = false, alt_sel_colour = false,
         grid_256_colours = false, prompt_on_exit = false, close_when_empty = false;
    std::string caption_len;
    int caption_table_only = 0;
    bool debug = false;
    bool new_data_window = false, new_sql_window = false, new_qb_window = false,
         new_sql_blank = false, link_sql_data = false;

    // File Locations: Default Directory, config files, saved queries, history.
    std::array<std::string, 4> dirs;

    // Run SQL.
    bool show_saved_msg = false, autosave = false, std_file_dialog = false,
         prompt_save_query = false, safe_mode = false, safe_rollback = false, safe_remember = false,
         remove_comments = false, get_more_rows = false, get_more_append = false,
         tran_prompt = false, display_while_fetching = false, multi_results_one_window = false,
         multi_queries_one_window = false, blank_line_between_results = false;
    std::string safe_rows, delimiter;

    // Technical Parameters (Use GetData all and Bind all cols to strings act
    // at once on their option variables; the pages set them directly).
    bool oracle_crlf_to_lf = false, add_limit_clause = false, db2_fetch_first = false,
         use_set_rowcount = false, use_exec_direct = false, fetch_err_continue = false,
         defer_prepare = false, auto_commit = false, multi_results_allowed = false,
         uncommitted_read = false;
    std::string disc_int, max_cols, max_tabs;
    bool chg_maxcols = false, chg_maxtabs = false;

    // Table Information (the catalog source and Use Parameters act at once).
    std::string db_font_name, db_font_size, db_row_height, hist_cache;
    bool chg_dbfont = false;
    bool udr_only = false, qualify_names = false, iseries_sys_naming = false,
         show_favourites = false, quote_names = false;

    // Cancel Queries (the choice of mode acts at once on async_cancel) and
    // Explain Plan.
    int cancel_mode = 0;  // 0 none, 1 the driver's asynchronous mode, 2 the cancel task
    std::string cancel_delay;
    bool cancel_start_min = false, chg_cancel = false;
    std::string explain_schema, idms_plan, idms_code;

    // Display Options and Display Limits.
    bool oracle_tochar_ts = false, db2400_col_headers = false, cursor_wrap = false,
         typed_sort = false, grid_num_format = false, show_lengths = false, show_rowid = false,
         rtrim_strings = false, show_row_numbers = false, show_groupby_box = false,
         two_tone_rows = false, variable_row_height = false;
    std::string max_col_width, max_row_height, min_row_height;
    std::int32_t max_rows = 0, fetch_rows = 0;

    // Display Format.
    bool layout_queries = false, layout_tables = false, convert_ebcdic = false,
         hex0_as_space = false;
    int bin_display = 0, num_justify = 0, null_index = 0;
    std::string date_format, time_format, date_format_informix, time_format_informix;

    // LOB Options, Table Editing, Unicode Options.
    bool exclude_lobs = false;
    lob_choice lobs;
    bool chg_lobs = false;
    editing_choice editing;
    bool chg_editing = false;
    bool unicode_on = false, unicode_names = false, unistr_oracle = false,
         unicode_n_sqlserver = false, unichar_sybase = false, unicode_parms_asa = false;
    std::string uni_font_name, uni_font_size;
    bool chg_unifont = false;

    // Config Files.
    std::vector<config_row> config;
    bool chg_config = false;
    std::string current_dbms_name;

    // User Rights.
    bool read_only_mode = false, hide_admin = false, no_save_password = false,
         hide_odbc_admin = false, hide_sysmon = false;
    std::string driver_list_loaded, driver_list_edited;

    // Auditing.
    std::string audit_dir, audit_file, audit_rows, audit_width;
    bool audit_on = false, audit_sepfiles = false, audit_results = false, audit_select = false;

    // History: the two file names and the eight flags of hist_options.
    std::string hist_name, prochist_name;
    std::array<bool, 8> hist_flags{};
    bool chg_hist = false;

    // Syntax Highlighting: the tab settings (colours and the font are
    // stored the moment they change).
    bool tabs_replace = false, tabs_indent = false;
    std::string tab_width;
    bool chg_syntax = false;
};

// The pages' values from the option variables and settings, after the
// machine-wide fixed options were applied (their locks recorded).
options_form load_options_form(int dbnum);

// Where OK stopped: the page to bring to the front and the control to
// focus (the member's name in options_form, such as "max_cols" or
// "dirs2"). Empty when OK went through.
struct options_stop {
    std::string page, control;
    bool write_failed = false;  // a settings write failed (reported by the store)
    bool stopped() const { return !page.empty() || write_failed; }
};

// The OK sequence. On a stop nothing has been saved (except folders the
// user agreed to create); on a failed settings write the running option
// values are put back as they were and the stop says write_failed.
options_stop save_options_form(options_form& f, options_change* applied = nullptr);

// The checks of the typed values, in the order of the option table
// (options/option_table.h); the first that fails stops.
options_stop check_options_form(options_form& f);

// The folder check of File Locations for row r (0 Default Directory,
// 1 config files, 2 saved queries, 3 history): the folder to use, or
// nothing when it is not acceptable (the user refused to create it or it
// could not be made; the messages were shown). def_dir_new: the Default
// Directory as validated in the same OK.
std::optional<std::string> check_dir(int row, const std::string& text,
                                     const std::string& def_dir_new);

// Isolation level at OK for the window's connection: "" when taken, else
// the message shown.
std::string apply_isolation(int dbnum, bool uncommitted_read);

// Read Only mode on every open connection.
void apply_read_only(bool on);

// The note the Cancel Queries page shows for the driver's asynchronous mode.
inline const std::string async_cancel_hint =
    "The drivers in use run statements on a worker thread: the asynchronous mode cancels them as "
    "the cancel task does.";

// "Lock this setting" for marker i (0 Mode, 1 Drivers, 2 Admin, 3 Mode2,
// 4 Admin2, 5 Sysmon): asks first; true when the marker was written.
bool lock_user_right(int i);
// The machine-wide lock marker of a User Rights row.
bool user_right_locked(int i);

// The profile table rows as stored (entries in ascending number, gaps
// closed) and "Load Defaults".
std::vector<config_row> load_config_rows();
void load_default_config();

// Reset of all settings (the Defaults button): asks first; false when the
// user said No. refill shows the default values on the caller's pages; it
// runs before the closing message, so that the message stands over them.
bool reset_all_settings(const std::function<void()>& refill);

}  // namespace vyx
