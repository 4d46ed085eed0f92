#include <algorithm>

#include "core/conn_table.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "options/options_form.h"

namespace vyx {

std::vector<config_row> load_config_rows() {
    std::vector<config_row> rows;
    auto get = [](const std::string& key, int n) {
        return Get_Setting(app_name, "Inifiles", key + std::to_string(n), "");
    };
    for (int n = 0; n <= 35; ++n) {
        std::string dbs = get("dbs", n);
        if (dbs.empty()) continue;
        rows.push_back({dbs, get("type", n), get("ini", n), get("adm", n)});
    }
    return rows;
}

options_form load_options_form(int dbnum) {
    options_form f;
    f.dbnum = conn_in_use(dbnum) ? dbnum : 0;
    fixed_options(&f.locks);

    f.oracle_server_name = oracle_server_name;
    f.show_db_user = show_db_user;
    f.alt_sel_colour = alt_sel_colour;
    f.grid_256_colours = grid_256_colours;
    f.prompt_on_exit = prompt_on_exit;
    f.close_when_empty = close_when_empty;
    f.caption_len = std::to_string(caption_len);
    f.caption_table_only = caption_table_only ? 1 : 0;
    f.debug = debug_on;
    f.new_data_window = new_data_window;
    f.new_sql_window = new_sql_window;
    f.new_qb_window = new_qb_window;
    f.new_sql_blank = new_sql_blank;
    f.link_sql_data = link_sql_data;

    f.dirs = {def_dir, ini_dir, query_dir, hist_dir == def_dir ? "" : hist_dir};

    f.show_saved_msg = show_saved_msg;
    f.autosave = autosave;
    f.std_file_dialog = std_file_dialog;
    f.prompt_save_query = prompt_save_query;
    f.safe_mode = safe_mode;
    f.safe_rollback = safe_rollback;
    f.safe_rows = std::to_string(safe_rows);
    f.safe_remember = safe_remember;
    f.remove_comments = remove_comments;
    f.get_more_rows = get_more_rows;
    f.get_more_append = get_more_append;
    f.tran_prompt = tran_prompt;
    f.display_while_fetching = display_while_fetching;
    f.multi_results_one_window = multi_results_one_window;
    f.multi_queries_one_window = multi_queries_one_window;
    f.blank_line_between_results = blank_line_between_results;
    f.delimiter = delimiter_text(sql_delim, delim_slash, delim_go);

    f.oracle_crlf_to_lf = oracle_crlf_to_lf;
    f.add_limit_clause = add_limit_clause;
    f.db2_fetch_first = db2_fetch_first;
    f.use_set_rowcount = use_set_rowcount;
    f.use_exec_direct = use_exec_direct;
    f.fetch_err_continue = fetch_err_continue;
    f.defer_prepare = defer_prepare;
    f.disc_int = std::to_string(disc_int);
    f.auto_commit = auto_commit;
    f.multi_results_allowed = allow_multi_resultsets;
    f.uncommitted_read = isolation_level == 1;
    f.max_cols = std::to_string(cache_size);
    f.max_tabs = std::to_string(max_query_tables);

    f.db_font_name = db_font_name;
    f.db_font_size = std::to_string(db_font_size);
    f.db_row_height = std::to_string(db_row_height);
    f.hist_cache = std::to_string(explorer_history_size);
    f.udr_only = udr_only;
    f.qualify_names = qualify_names;
    f.iseries_sys_naming = iseries_sys_naming;
    f.show_favourites = show_favourites;
    f.quote_names = quote_names != 0;

    f.cancel_mode = async_cancel == "Y" ? 1 : cancel_window_on ? 2 : 0;
    f.cancel_delay = cancel_delay > 0 ? std::to_string(cancel_delay) : "";
    f.cancel_start_min = cancel_start_min;
    f.explain_schema = exp390_schema;
    f.idms_plan = idms_plan_table;
    f.idms_code = idms_code_table;

    f.oracle_tochar_ts = oracle_tochar_ts;
    f.db2400_col_headers = db2400_col_headers;
    f.cursor_wrap = cursor_wrap;
    f.typed_sort = typed_sort;
    f.grid_num_format = grid_num_format;
    f.show_lengths = show_lengths;
    f.show_rowid = show_rowid;
    f.rtrim_strings = rtrim_strings;
    f.show_row_numbers = show_row_numbers;
    f.show_groupby_box = show_groupby_box;
    f.two_tone_rows = two_tone_rows;
    f.variable_row_height = variable_row_height;
    f.max_col_width = std::to_string(max_col_width);
    f.max_row_height = std::to_string(max_row_height);
    f.min_row_height = std::to_string(min_row_height);
    f.max_rows = max_rows;
    f.fetch_rows = fetch_rows;

    f.layout_queries = layout_queries;
    f.layout_tables = layout_tables;
    f.convert_ebcdic = convert_ebcdic;
    f.hex0_as_space = hex0_as_space;
    f.bin_display = bin_display > 2 || bin_display < 0 ? 0 : bin_display;
    f.num_justify = num_justify != 0 ? 1 : 0;
    f.null_index = null_text == "" ? 1 : null_text == "NULL" ? 2 : 0;
    f.date_format = date_format;
    f.time_format = time_format;
    f.date_format_informix = date_format_informix;
    f.time_format_informix = time_format_informix;

    f.exclude_lobs = exclude_lobs;
    f.lobs = {lob_mode == 1, lob_files_binary, lob_files_clob, lob_files_text};
    f.editing = {delete_key_deletes, confirm_update, confirm_delete,
                 confirm_insert,     new_row_at_top, edit_check_unique};
    f.unicode_on = unicode_on;
    f.unicode_names = unicode_names;
    f.unistr_oracle = unistr_oracle;
    f.unicode_n_sqlserver = unicode_n_sqlserver;
    f.unichar_sybase = unichar_sybase;
    f.unicode_parms_asa = unicode_parms_asa;
    f.uni_font_name = uni_font_name;
    f.uni_font_size = std::to_string(uni_font_size);

    f.config = load_config_rows();
    if (f.dbnum) f.current_dbms_name = conns[f.dbnum].dbms_name;

    f.read_only_mode = read_only_mode;
    f.hide_admin = !show_admin;
    f.no_save_password = no_save_password;
    f.hide_odbc_admin = hide_odbc_admin;
    f.hide_sysmon = hide_sysmon;
    f.driver_list_loaded = f.driver_list_edited =
        Get_Setting(app_name, "Settings", "DriverList", "", true, true);

    f.audit_dir = audit_dir;
    f.audit_file = audit_filename;
    f.audit_rows = std::to_string(audit_maxrows);
    f.audit_width = std::to_string(audit_maxrowlen);
    f.audit_on = audit_on;
    f.audit_sepfiles = audit_sepfiles;
    f.audit_results = audit_results;
    f.audit_select = audit_select;

    f.hist_name = hist_name_pattern;
    f.prochist_name = prochist_name_pattern;
    f.hist_flags = {
        hist_dated,           hist_from_scripts, hist_from_qbuilder, hist_from_inline_edit,
        hist_from_row_update, prochist_dated,    hist_from_search,   hist_from_link};

    f.tabs_replace = editor_tabs_to_spaces != 0;
    f.tab_width = std::to_string(editor_tab_size);
    f.tabs_indent = editor_auto_indent != 0;
    return f;
}

}  // namespace vyx
