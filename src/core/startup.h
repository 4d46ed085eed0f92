#pragma once
// Start-up settings: the values init() sets after the options are read.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

// Explorer grid menus (Options/List3).
inline bool explorer_mid_two_tone = false, explorer_mid_grid = false,
            explorer_right_two_tone = false, explorer_right_grid = false,
            explorer_expand_rows = false;

inline std::string sql_delim;
// Copy options.
inline int copy_headings = 0, copy_append = 0, copy_quote = 0;
inline std::string copy_col_delim, copy_row_delim;

// Fonts.
inline std::string msg_font_name, data_font_name, sql_font_name, db_font_name, print_font_name,
    default_font_name;
inline int msg_font_size = 0, data_font_size = 0, sql_font_size = 0, db_font_size = 0,
           print_font_size = 0, default_font_size = 0, db_row_height = 0;
inline bool sql_font_bold = false, data_font_is_default = false;

// Date and time formats.
inline std::string date_format, time_format, date_format_informix, time_format_informix;

inline int max_query_tables = 0;
inline std::array<std::string, 11> recent_queries, recent_tables;  // 1 to 10
inline std::vector<std::string> find_history, replace_history;     // at most 10 each

// Result buffers: the most result columns (Options/maxcols).
inline int cache_size = 0;

// SQL editor and window.
inline int editor_tabs_to_spaces = 0, editor_tab_size = 0, editor_auto_indent = 0;
inline bool sqlwin_data_grid = false, sqlwin_line_numbers = false, sqlwin_line_wrap = false;
inline int sqlwin_list_pos = 0, sqlwin_tab = 0, sqlwin_pane_height = 0;

// Cancel window.
inline bool cancel_window_on = false;
inline int cancel_delay = 0;

inline std::string exp390_schema, exp390_qno;
inline std::int16_t always_prompt = 0;
inline bool xp_style = false;
inline int explorer_history_size = 0;
inline bool parms_on = false;
inline std::string parm_char;
// safe_mode and safe_remember are declared with the options.
inline bool beta_features = false;
inline std::string idms_plan_table, idms_code_table;
inline bool udr_only = false;

// Fixed values and file names.
inline bool diag_warnings_on = false, excel_first_use = false, decimal_comma = false,
            config_changed = false, show_lengths = false, grid_font_changed = false,
            copy_options_changed = false, qb_assistant = false, allow_multi_resultsets = false,
            show_rowid = false, no_menu_pictures = false, runlog_copy_blank = false,
            runlog_show_state = false, runlog_show_rows = false, decimal_dot = false,
            explain_detail_visible = false;
inline int compare_by = 0, explain_split = 0, find_direction = 0, search_style = 0, vals_limit = 0;
inline std::string version_digits, about_picture, gen_text_template, sort_note, clipboard_msg,
    old_hist_file, old_prochist_file, load_spec_file, datacomp_spec_file, export_spec_file,
    pivot_spec_file, sql_keywords_file, datacomp_script_file, datacomp_report_file,
    datacomp_diff_file, user_parms_file, export_xls_file, mon_dir, monhist_file;
inline std::array<bool, 11> notice_once{};  // 1 to 10

// Word lists (1-based; readers skip empty slots).
inline std::array<std::string, 31> sql_keyword_list, sql_operator_list;
inline std::vector<std::string> where_operators;
inline int where_operator_count = 0;
struct stmt_kind {
    std::string prefix;
    std::string kind;
};
inline std::vector<stmt_kind> stmt_kind_table;

// Sets up the rest of the user-facing settings; every step runs even when
// an earlier one fails.
void init();

void reset_startup_values();

}  // namespace vyx
