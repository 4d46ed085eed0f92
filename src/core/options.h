#pragma once
// Option values: read at start-up from the settings store, forced by the
// machine-wide fixed options, edited by the options window, read everywhere
// directly. The option-flag string Options/List1 packs 92 of them.
//
// UI thread only.
#include <cstdint>
#include <string>

namespace vyx {

// Row limit meaning "no limit".
constexpr std::int32_t no_row_limit = 10000000;

// --- Options/List1, position by position (see option_flag_table) ---
inline int isolation_level = 0;         // 2: 1 read uncommitted, 2 read committed
inline std::string catalog_via_odbc;    // 3: "Y" ODBC functions, "N" system tables
inline std::string use_parms;           // 4
inline std::int32_t max_rows = 0;       // 5-8
inline std::string list1_spare9;        // 9
inline int list1_spare10 = 0;           // 10-12
inline std::string async_cancel;        // 13: "Y" / "N"
inline std::int32_t fetch_rows = 0;     // 14-17
inline std::int32_t col_len_limit = 0;  // 14-17
inline std::string null_text;           // 18
inline int quote_names = 0;             // 19
inline bool list1_spare20 = false, list1_spare21 = false, new_data_window = false;
inline int num_justify = 0;  // 23
inline bool new_sql_window = false, new_qb_window = false, show_row_numbers = false,
            delim_slash = false, delim_go = false, close_when_empty = false, prompt_on_exit = false,
            show_groupby_box = false, two_tone_rows = false, variable_row_height = false,
            std_file_dialog = false, read_only_mode = false, prompt_save_query = false,
            grid_256_colours = false, safe_rollback = false, hist_edits_default = false,
            auto_commit = false, help_chm = false, alt_sel_colour = false, show_admin = false,
            multi_results_one_window = false, multi_queries_one_window = false,
            blank_line_between_results = false, get_more_rows = false, fetch_err_continue = false;
inline int safe_rows = 0;  // 49
inline bool unicode_on = false, db2_fetch_first = false, new_sql_blank = false,
            bind_all_strings = false, getdata_all = false, typed_sort = false,
            unistr_oracle = false, unicode_n_sqlserver = false, use_set_rowcount = false,
            use_exec_direct = false, display_while_fetching = false, unichar_sybase = false,
            link_sql_data = false, unicode_parms_asa = false, hex0_as_space = false,
            tran_prompt = false, grid_num_format = false, defer_prepare = false,
            unicode_names = false, no_save_password = false, cancel_start_min = false,
            rtrim_strings = false, cursor_wrap = false, show_favourites = false, autosave = false,
            show_saved_msg = false, convert_ebcdic = false, show_db_user = false,
            layout_queries = false, layout_tables = false, db2400_col_headers = false,
            oracle_tochar_ts = false, get_more_append = false, add_limit_clause = false,
            remove_comments = false, hide_odbc_admin = false, oracle_server_name = false,
            oracle_crlf_to_lf = false, hide_sysmon = false;
inline int bin_display = 0;  // 89: 0 Ascii, 1 Hex, 2 Smart
inline bool iseries_sys_naming = false, exclude_lobs = false, qualify_names = false;

// --- Options/Main ---
inline int bar_align = 0, bar_button_size = 0, caption_table_only = 0, caption_len = 0;
inline bool main_spare3 = false, show_winlist_button = false, bar_shrink = false;

// --- Other values read by get_options ---
inline std::int32_t back_colour = 0, two_tone_colour = 0, max_col_width = 0, max_row_height = 0,
                    min_row_height = 0;
inline std::string editor_path, auth_name, back_image, fixed_options_text;
inline std::int32_t disc_int = 0;
inline std::string uni_font_name;
inline std::int16_t uni_font_size = 0;
inline bool sqlwin_band_flag = false;
inline int sqlwin_band_width = 0;

// User-rights locks (machine-wide only).
inline bool read_only_locked = false, no_save_password_locked = false,
            hide_odbc_admin_locked = false, hide_sysmon_locked = false;

// --- Values of other option groups that the machine-wide fixed options set ---
inline bool safe_mode = false, safe_remember = false;
inline bool get_more_append_fixed = false;
inline int lob_mode = 0;
inline bool edit_check_unique = false;

// The default option-flag string, built by the main window's load.
inline std::string default_option_string;
std::string build_default_option_string();

// Reads the main option group, in this order: List1, folders, Main, sizes,
// editor, audit, FixedOptions text, machine locks, DiscInt, fonts.
void get_options();
// Decodes an option-flag string into the option variables.
void set_options(const std::string& text);
// Encodes the option variables into an option-flag string (what the
// options window saves).
std::string encode_options();

// Decodes and encodes Options/Main.
void decode_main_value(const std::string& value);
std::string encode_main_value();

// Resets every option variable to the empty value of its kind.
void reset_option_values();

// Toolbars/sqlpos, the SQL windows' tool band arrangement: "1" when the
// edit toolbar shares the main toolbar's row, else "0", followed by the
// main band's width in twips. get_options reads it.
std::string sql_band_setting();
void save_sql_band_setting();

}  // namespace vyx
