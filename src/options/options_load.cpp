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

const std::vector<form_flag>& form_flags() {
    static const std::vector<form_flag> table = {
        {"oracle_server_name", &options_form::oracle_server_name, &oracle_server_name},
        {"show_db_user", &options_form::show_db_user, &show_db_user},
        {"alt_sel_colour", &options_form::alt_sel_colour, &alt_sel_colour},
        {"grid_256_colours", &options_form::grid_256_colours, &grid_256_colours},
        {"prompt_on_exit", &options_form::prompt_on_exit, &prompt_on_exit},
        {"close_when_empty", &options_form::close_when_empty, &close_when_empty},
        {"new_data_window", &options_form::new_data_window, &new_data_window},
        {"new_sql_window", &options_form::new_sql_window, &new_sql_window},
        {"new_qb_window", &options_form::new_qb_window, &new_qb_window},
        {"new_sql_blank", &options_form::new_sql_blank, &new_sql_blank},
        {"link_sql_data", &options_form::link_sql_data, &link_sql_data},
        {"show_saved_msg", &options_form::show_saved_msg, &show_saved_msg},
        {"autosave", &options_form::autosave, &autosave},
        {"std_file_dialog", &options_form::std_file_dialog, &std_file_dialog},
        {"prompt_save_query", &options_form::prompt_save_query, &prompt_save_query},
        {"safe_rollback", &options_form::safe_rollback, &safe_rollback},
        {"remove_comments", &options_form::remove_comments, &remove_comments},
        {"get_more_rows", &options_form::get_more_rows, &get_more_rows},
        {"get_more_append", &options_form::get_more_append, &get_more_append},
        {"tran_prompt", &options_form::tran_prompt, &tran_prompt},
        {"display_while_fetching", &options_form::display_while_fetching, &display_while_fetching},
        {"multi_results_one_window", &options_form::multi_results_one_window,
         &multi_results_one_window},
        {"multi_queries_one_window", &options_form::multi_queries_one_window,
         &multi_queries_one_window},
        {"blank_line_between_results", &options_form::blank_line_between_results,
         &blank_line_between_results},
        {"oracle_crlf_to_lf", &options_form::oracle_crlf_to_lf, &oracle_crlf_to_lf},
        {"add_limit_clause", &options_form::add_limit_clause, &add_limit_clause},
        {"db2_fetch_first", &options_form::db2_fetch_first, &db2_fetch_first},
        {"use_set_rowcount", &options_form::use_set_rowcount, &use_set_rowcount},
        {"use_exec_direct", &options_form::use_exec_direct, &use_exec_direct},
        {"fetch_err_continue", &options_form::fetch_err_continue, &fetch_err_continue},
        {"defer_prepare", &options_form::defer_prepare, &defer_prepare},
        {"auto_commit", &options_form::auto_commit, &auto_commit},
        {"udr_only", &options_form::udr_only, &udr_only},
        {"qualify_names", &options_form::qualify_names, &qualify_names},
        {"iseries_sys_naming", &options_form::iseries_sys_naming, &iseries_sys_naming},
        {"show_favourites", &options_form::show_favourites, &show_favourites},
        {"cancel_start_min", &options_form::cancel_start_min, &cancel_start_min},
        {"oracle_tochar_ts", &options_form::oracle_tochar_ts, &oracle_tochar_ts},
        {"db2400_col_headers", &options_form::db2400_col_headers, &db2400_col_headers},
        {"cursor_wrap", &options_form::cursor_wrap, &cursor_wrap},
        {"typed_sort", &options_form::typed_sort, &typed_sort},
        {"grid_num_format", &options_form::grid_num_format, &grid_num_format},
        {"show_lengths", &options_form::show_lengths, &show_lengths},
        {"show_rowid", &options_form::show_rowid, &show_rowid},
        {"rtrim_strings", &options_form::rtrim_strings, &rtrim_strings},
        {"show_row_numbers", &options_form::show_row_numbers, &show_row_numbers},
        {"show_groupby_box", &options_form::show_groupby_box, &show_groupby_box},
        {"two_tone_rows", &options_form::two_tone_rows, &two_tone_rows},
        {"layout_queries", &options_form::layout_queries, &layout_queries},
        {"layout_tables", &options_form::layout_tables, &layout_tables},
        {"convert_ebcdic", &options_form::convert_ebcdic, &convert_ebcdic},
        {"hex0_as_space", &options_form::hex0_as_space, &hex0_as_space},
        {"exclude_lobs", &options_form::exclude_lobs, &exclude_lobs},
        {"unicode_on", &options_form::unicode_on, &unicode_on},
        {"unistr_oracle", &options_form::unistr_oracle, &unistr_oracle},
        {"unicode_n_sqlserver", &options_form::unicode_n_sqlserver, &unicode_n_sqlserver},
        {"unichar_sybase", &options_form::unichar_sybase, &unichar_sybase},
        {"unicode_parms_asa", &options_form::unicode_parms_asa, &unicode_parms_asa},
        {"read_only_mode", &options_form::read_only_mode, &read_only_mode},
        {"no_save_password", &options_form::no_save_password, &no_save_password},
        {"hide_odbc_admin", &options_form::hide_odbc_admin, &hide_odbc_admin},
        {"hide_sysmon", &options_form::hide_sysmon, &hide_sysmon},
    };
    return table;
}

options_form load_options_form(int dbnum) {
    options_form f;
    f.dbnum = conn_in_use(dbnum) ? dbnum : 0;
    fixed_options(&f.locks);
    for (const form_flag& o : form_flags()) f.*o.member = *o.var;

    f.caption_len = std::to_string(caption_len);
    f.caption_table_only = caption_table_only ? 1 : 0;
    f.debug = debug_on;

    f.dirs = {def_dir, ini_dir, query_dir, hist_dir == def_dir ? "" : hist_dir};

    f.safe_mode = safe_mode;
    f.safe_rows = std::to_string(safe_rows);
    f.safe_remember = safe_remember;
    f.delimiter = delimiter_text(sql_delim, delim_slash, delim_go);

    f.disc_int = std::to_string(disc_int);
    f.multi_results_allowed = allow_multi_resultsets;
    f.uncommitted_read = isolation_level == 1;
    f.max_cols = std::to_string(cache_size);
    f.max_tabs = std::to_string(max_query_tables);

    f.db_font_name = db_font_name;
    f.db_font_size = std::to_string(db_font_size);
    f.db_row_height = std::to_string(db_row_height);
    f.hist_cache = std::to_string(explorer_history_size);
    f.quote_names = quote_names != 0;

    f.cancel_mode = async_cancel == "Y" ? 1 : cancel_window_on ? 2 : 0;
    f.cancel_delay = cancel_delay > 0 ? std::to_string(cancel_delay) : "";
    f.explain_schema = exp390_schema;
    f.idms_plan = idms_plan_table;
    f.idms_code = idms_code_table;

    f.variable_row_height = variable_row_height;
    f.max_col_width = std::to_string(max_col_width);
    f.max_row_height = std::to_string(max_row_height);
    f.min_row_height = std::to_string(min_row_height);
    f.max_rows = max_rows;
    f.fetch_rows = fetch_rows;

    f.bin_display = bin_display > 2 || bin_display < 0 ? 0 : bin_display;
    f.num_justify = num_justify != 0 ? 1 : 0;
    f.null_index = null_text == "" ? 1 : null_text == "NULL" ? 2 : 0;
    f.date_format = date_format;
    f.time_format = time_format;
    f.date_format_informix = date_format_informix;
    f.time_format_informix = time_format_informix;

    f.lobs = {lob_mode == 1, lob_files_binary, lob_files_clob, lob_files_text};
    f.editing = {delete_key_deletes, confirm_update, confirm_delete,
                 confirm_insert,     new_row_at_top, edit_check_unique};
    f.unicode_names = unicode_names;
    f.uni_font_name = uni_font_name;
    f.uni_font_size = std::to_string(uni_font_size);

    f.config = load_config_rows();
    if (f.dbnum) f.current_dbms_name = conns[f.dbnum].dbms_name;

    f.hide_admin = !show_admin;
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
