/*
 * Gives the user-facing settings their values in two phases. reset_startup_values() empties the
 * shared variables, and init() then fills them step by step from stored settings, fixed values and
 * paths. The steps hand values on through those shared variables, so their order matters: the font
 * steps, for instance, build on the default font set before them. def_dir, query_dir and
 * read_only_mode are read here but not set, so they must be in place before init() runs.
 * Subsystems take part through optional hooks, each tested before it is called.
 */
#include "core/startup.h"

#include <algorithm>
#include <functional>
#include <locale>

#include "core/dirs.h"
#include "core/errors.h"
#include "core/hooks.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/system.h"

namespace vyx {
namespace {

// Reads one stored value under app_name, with def handed on as the fallback. Everything comes back
// as text, so callers convert it with num() or compare it with a letter.
std::string opt(const std::string& section, const std::string& key, const std::string& def) {
    return Get_Setting(app_name, section, key, def);
}

int num(const std::string& s) {
    return static_cast<int>(val_int(s));
}

}  // namespace

// Puts the variables into an empty state, not into the user's defaults: numbers become 0 and
// switches false, and the defaults come only with init(). A new setting has to be added to the
// list of its type here, or it keeps its old value over a reset.
void reset_startup_values() {
    for (std::string* s : {&sql_delim,
                           &copy_col_delim,
                           &copy_row_delim,
                           &msg_font_name,
                           &data_font_name,
                           &sql_font_name,
                           &db_font_name,
                           &print_font_name,
                           &default_font_name,
                           &date_format,
                           &time_format,
                           &date_format_informix,
                           &time_format_informix,
                           &exp390_schema,
                           &exp390_qno,
                           &parm_char,
                           &idms_plan_table,
                           &idms_code_table,
                           &version_digits,
                           &about_picture,
                           &gen_text_template,
                           &sort_note,
                           &clipboard_msg,
                           &old_hist_file,
                           &old_prochist_file,
                           &load_spec_file,
                           &datacomp_spec_file,
                           &export_spec_file,
                           &pivot_spec_file,
                           &sql_keywords_file,
                           &datacomp_script_file,
                           &datacomp_report_file,
                           &datacomp_diff_file,
                           &user_parms_file,
                           &export_xls_file,
                           &mon_dir,
                           &monhist_file})
        s->clear();
    for (int* n : {&copy_headings,
                   &copy_append,
                   &copy_quote,
                   &msg_font_size,
                   &data_font_size,
                   &sql_font_size,
                   &db_font_size,
                   &print_font_size,
                   &default_font_size,
                   &db_row_height,
                   &max_query_tables,
                   &cache_size,
                   &editor_tabs_to_spaces,
                   &editor_tab_size,
                   &editor_auto_indent,
                   &sqlwin_list_pos,
                   &sqlwin_tab,
                   &sqlwin_pane_height,
                   &cancel_delay,
                   &explorer_history_size,
                   &compare_by,
                   &explain_split,
                   &find_direction,
                   &search_style,
                   &vals_limit,
                   &where_operator_count})
        *n = 0;
    for (bool* b : {&explorer_mid_two_tone,
                    &explorer_mid_grid,
                    &explorer_right_two_tone,
                    &explorer_right_grid,
                    &explorer_expand_rows,
                    &sql_font_bold,
                    &data_font_is_default,
                    &sqlwin_data_grid,
                    &sqlwin_line_numbers,
                    &sqlwin_line_wrap,
                    &cancel_window_on,
                    &xp_style,
                    &parms_on,
                    &beta_features,
                    &udr_only,
                    &diag_warnings_on,
                    &excel_first_use,
                    &decimal_comma,
                    &config_changed,
                    &show_lengths,
                    &grid_font_changed,
                    &copy_options_changed,
                    &qb_assistant,
                    &allow_multi_resultsets,
                    &show_rowid,
                    &no_menu_pictures,
                    &runlog_copy_blank,
                    &runlog_show_state,
                    &runlog_show_rows,
                    &decimal_dot,
                    &explain_detail_visible})
        *b = false;
    // always_prompt is a 16-bit integer, so its address does not fit the int* list above and it is
    // reset on its own. The arrays are filled rather than cleared because their size is fixed.
    always_prompt = 0;
    recent_queries.fill("");
    recent_tables.fill("");
    find_history.clear();
    replace_history.clear();
    notice_once.fill(false);
    sql_keyword_list.fill("");
    sql_operator_list.fill("");
    where_operators.clear();
    stmt_kind_table.clear();
}

// Runs the steps in the order written. When a step throws, the assignments it had already made
// stay, the rest of that step is skipped, and the next step starts from whatever the variables
// then hold. Keep a value and the code that needs it in the same step, or put the value in an
// earlier one.
void init() {
    // Catches only exceptions derived from std::exception and passes them to report_error();
    // anything else thrown would leave init().
    auto step = [](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            report_error("init", e);
        }
    };
    const std::string prog = platform::program_dir();
    step([&] {
        diag_warnings_on = excel_first_use = true;
        version_digits = get_version_digits();
        decimal_comma = false;
        // std::locale("") throws when the environment names a locale the system lacks. The inner
        // catch keeps the false set just before and lets the rest of this step, the picture path,
        // still run.
        try {
            decimal_comma =
                std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point() == ',';
        } catch (const std::exception&) {
            // No usable user locale: the C locale's "." stands.
        }
        about_picture = prog + "/back.jpg";
    });
    step([] {
        config_changed = show_lengths = false;
        gen_text_template = "$1.$2";
    });
    step([&] {
        // Writes only when the stored folder differs, so an ordinary start from the same place
        // causes no save.
        if (opt("Signon", "Install Dir", "") != prog)
            Save_Setting(app_name, "Signon", "Install Dir", prog);
    });
    step([] {
        grid_font_changed = false;
        sort_note =
            "Note: this has only sorted the rows displayed in the grid. To sort the entire table "
            "use an ORDER BY clause in your SQL.";
        // One letter per switch, in the order of the flags array. "YNNNY" turns on
        // explorer_mid_two_tone and explorer_expand_rows and leaves the other three off. The loop
        // counts from 0 while char_at takes 1-based positions, hence i + 1.
        std::string l3 = opt("Options", "List3", "NNNNN");
        bool* flags[] = {&explorer_mid_two_tone, &explorer_mid_grid, &explorer_right_two_tone,
                         &explorer_right_grid, &explorer_expand_rows};
        for (size_t i = 0; i < 5; ++i) *flags[i] = char_at(l3, i + 1) == "Y";
    });
    step([] {
        allow_multi_resultsets = false;
        set_debug_files();
    });
    step([] {
        sql_delim = opt("Options", "SQLDelim", ";");
        clipboard_msg = "Data copied to clipboard";
        // Three digits, one per option: "101" gives copy_headings 1, copy_append 0 and copy_quote
        // 1.
        std::string co = opt("Options", "CopyOptions", "000");
        // With an empty value the stored CopyCol and CopyRow are not looked at either; the
        // delimiters are then fixed as comma and CR LF.
        if (co.empty()) {
            copy_headings = copy_append = copy_quote = 0;
            copy_col_delim = ",";
            copy_row_delim = "\r\n";
        } else {
            copy_headings = num(mid(co, 1, 1));
            copy_append = num(mid(co, 2, 1));
            copy_quote = num(mid(co, 3, 1));
            copy_col_delim = opt("Options", "CopyCol", ",");
            copy_row_delim = opt("Options", "CopyRow", "\r\n");
        }
    });
    step([] {
        copy_options_changed = false;
        old_hist_file = def_dir + "/history.vyx";
        old_prochist_file = def_dir + "/historyproc.vyx";
        qb_assistant = false;
        machine_save_warned = false;
    });
    // Must come before the font step, which uses this name and size as the fallback for the data
    // font.
    step([] {
        default_font_name = "MS Sans Serif";
        default_font_size = 8;
        std::string ft = opt("Options", "FileTypes", "Text,txt;Html,html;Image,jpg");
        if (hooks().sendto_parse) hooks().sendto_parse(ft);
    });
    step([] {
        msg_font_name = opt("Fonts", "msgname", "MS Sans Serif");
        msg_font_size = num(opt("Fonts", "msgsize", "8"));
        data_font_name = opt("Fonts", "dataname", default_font_name);
        data_font_size = num(opt("Fonts", "datasize", std::to_string(default_font_size)));
        sql_font_name = opt("Fonts", "sqlname", "Courier New");
        sql_font_size = num(opt("Fonts", "sqlsize", "9"));
        sql_font_bold = opt("Fonts", "sqlbold", "0") == "1";
        db_font_name = opt("Fonts", "dbname", "MS Sans Serif");
        db_font_size = num(opt("Fonts", "dbsize", "8"));
        db_row_height = num(opt("Fonts", "dbrowheight", "260"));
        // The print font falls back to the data font read a few lines above, so the order counts.
        // With datasize stored as 10 and no printsize, the fallback handed on for printing is 10.
        print_font_name = opt("Fonts", "printname", data_font_name);
        print_font_size = num(opt("Fonts", "printsize", std::to_string(data_font_size)));
    });
    step([] {
        date_format = trim(opt("Options", "DateFormat", "yyyy-mm-dd"));
        time_format = trim(opt("Options", "TimeFormat", "hh:nn:ss"));
        date_format_informix = trim(opt("Options", "DateFormatInformix", "yyyy-mm-dd"));
        time_format_informix = trim(opt("Options", "TimeFormatInformix", "hh:nn:ss"));
    });
    step([] {
        // Set before the hook is called, so that the allocation can go by the new number.
        max_query_tables = num(opt("Options", "QueryTabs", "30"));
        if (hooks().alloc_query_tables) hooks().alloc_query_tables();
    });
    step([] {
        if (hooks().recent_dir_add) {
            // Counts down, so dir10 is handed over first, dir1 after the other stored folders, and
            // query_dir last of all. Reversing the loop would change the order in which the hook
            // receives them.
            for (int i = 10; i >= 1; --i)
                hooks().recent_dir_add(opt("Save", "dir" + std::to_string(i), ""), "");
            hooks().recent_dir_add(query_dir, "");
        }
    });
    step([] {
        // The arrays have 11 slots so that the index equals the number in the key: "query1" goes
        // to slot 1, "query10" to slot 10, and slot 0 stays unused.
        for (int i = 1; i <= 10; ++i) {
            recent_queries[i] = opt("Save", "query" + std::to_string(i), "");
            recent_tables[i] = opt("Save", "tab" + std::to_string(i), "");
        }
    });
    step([] {
        // Sizes below 6 are replaced together with the font name. The data font is put right first
        // because the print font falls back to it: with sizes 4 for data and 5 for print, data
        // becomes MS Sans Serif 8 and print then copies that.
        if (data_font_size < 6) {
            data_font_name = default_font_name;
            data_font_size = default_font_size;
        }
        if (sql_font_size < 6) {
            sql_font_name = default_font_name;
            sql_font_size = default_font_size;
            sql_font_bold = false;
        }
        if (print_font_size < 6) {
            print_font_name = data_font_name;
            print_font_size = data_font_size;
        }
        // Compared last, so a data font that was just replaced counts as the default too.
        data_font_is_default =
            data_font_name == default_font_name && data_font_size == default_font_size;
    });
    step([] {
        for (int i = 1; i <= 10; ++i) notice_once[i] = true;
    });
    step([] {
        const char* keywords[] = {"WHERE",  "AND",      "OR",       "SELECT",   "UPDATE", "DELETE",
                                  "INSERT", "ORDER BY", "GROUP BY", "COUNT(*)", "SUM(",   "MAX(",
                                  "FROM",   "SET",      "DISTINCT", "TRUNCATE"};
        for (int i = 1; i <= 16; ++i) {
            // These numbers are the 1-based places of UPDATE, DELETE, INSERT, SET and TRUNCATE in
            // the array above, so moving a word means changing them as well. In read-only mode
            // these slots are not written, which leaves them empty only if reset_startup_values()
            // ran before; the other words keep their places.
            bool updating = i == 5 || i == 6 || i == 7 || i == 14 || i == 16;
            if (!updating || !read_only_mode) sql_keyword_list[i] = keywords[i - 1];
        }
        const char* ops[] = {"=",  "LIKE",    "BETWEEN",     "IN",        "NOT",
                             "<",  "<=",      ">",           ">=",        "<>",
                             ",",  "%",       "(",           ")",         "\xC2\xAC=",
                             "||", "IS NULL", "IS NOT NULL", "<newline>", "<tab>"};
        for (int i = 1; i <= 20; ++i) sql_operator_list[i] = ops[i - 1];
        // Two-character operators stand before "=", "<" and ">", so a search in list order meets
        // ">=" before either of its single characters. Keep that order when adding one.
        where_operators = {">=", "<=",     "<>",        "!=",   "*=",   "=*",  "=",   "<",
                           ">",  " LIKE ", " BETWEEN ", " IS ", " IN ", "(+)", " IN("};
        // Counted by hand; it has to be changed together with the list above.
        where_operator_count = 15;
        // Prefixes hold at most five letters, so "VALUES" is represented by "VALUE". WITH and
        // VALUE share the kind SEL with SELECT.
        stmt_kind_table = {{"SELEC", "SEL"}, {"INSER", "INS"}, {"UPDAT", "UPD"}, {"DELET", "DEL"},
                           {"COMMI", "COM"}, {"ROLLB", "ROL"}, {"WITH", "SEL"},  {"VALUE", "SEL"},
                           {"TRUNC", "TRU"}, {"CREAT", "CRE"}, {"DROP", "DRO"},  {"ALTER", "ALT"},
                           {"EXPLA", "EXP"}};
        show_rowid = false;
        compare_by = 0;
    });
    step([] {
        // Joined without a "/", so this relies on private_temp_dir() ending in one.
        lob_temp_dir = platform::private_temp_dir() + "lobs";
        lob_copy_dir = lob_temp_dir;
        explain_detail_visible = true;
        explain_split = 7500;
    });
    step([] {
        int n = num(opt("Options", "maxcols", ""));
        // A number outside 100 to 5000 is dropped, not moved to the nearest limit: 5000 is kept,
        // while 6000 and 99 both give 500.
        cache_size = (n >= 100 && n <= 5000) ? n : 500;
    });
    step([] {
        find_direction = 1;
        // Fixed positions: one digit, two digits, one digit. "00410" gives tabs-to-spaces 0, tab
        // size 4 and auto-indent 1; the fifth character is not used here.
        std::string tabs = opt("SQL", "tabs", "00410");
        editor_tabs_to_spaces = num(mid(tabs, 1, 1));
        editor_tab_size = num(mid(tabs, 2, 2));
        editor_auto_indent = num(mid(tabs, 4, 1));
        // Stops at 10 entries and ignores the rest. An empty text gives an empty list, and a tab
        // at the very end adds no entry, but two tabs in a row do give an empty entry between
        // them.
        auto split_tabs = [](const std::string& s) {
            std::vector<std::string> out;
            size_t start = 0;
            while (out.size() < 10 && start < s.size()) {
                size_t end = s.find('\t', start);
                out.push_back(
                    s.substr(start, end == std::string::npos ? std::string::npos : end - start));
                if (end == std::string::npos) break;
                start = end + 1;
            }
            return out;
        };
        find_history = split_tabs(opt("Save", "find", ""));
        replace_history = split_tabs(opt("Save", "repl", ""));
        // One character per option. "Y3NN2" turns the data grid on, turns the 3 into list position
        // 0 as it is out of range, turns line numbers and wrapping off, and selects tab 2.
        // Wrapping is off only for an exact "N", whereas the grid and the line numbers need an
        // exact "Y".
        std::string so = opt("Options", "sqlopt", "N0");
        sqlwin_data_grid = char_at(so, 1) == "Y";
        sqlwin_list_pos = num(mid(so, 2, 1));
        if (sqlwin_list_pos < 0 || sqlwin_list_pos > 2) sqlwin_list_pos = 0;
        sqlwin_line_numbers = char_at(so, 3) == "Y";
        sqlwin_line_wrap = char_at(so, 4) != "N";
        sqlwin_tab = num(mid(so, 5, 1));
        if (sqlwin_tab > 3) sqlwin_tab = 0;
    });
    step([] {
        std::string qd = query_dir;
        load_spec_file = qd + "/loadspec.txt";
        datacomp_spec_file = qd + "/datacomp_spec.txt";
        export_spec_file = qd + "/export_spec.txt";
        pivot_spec_file = qd + "/pivot_spec.txt";
        search_style = -1;
        if (hooks().sv_init_syntax) hooks().sv_init_syntax();
    });
    step([] {
        vals_limit = 500;
        cancel_window_on = opt("Options", "ShowCancel", "Y") == "Y";
        cancel_delay = num(opt("Options", "CancelPeriod", "5"));
        // Called last so that the delay is already set, and not at all when the user has switched
        // the window off.
        if (cancel_window_on && hooks().cancel_show) hooks().cancel_show();
    });
    step([&] {
        sql_keywords_file = prog + "/sqlkeywords.txt";
        datacomp_script_file = query_dir + "/datacomp_script.sql";
        datacomp_report_file = query_dir + "/datacomp_report.txt";
        datacomp_diff_file = query_dir + "/datacomp_diff.txt";
        if (hooks().datacomp_defaults) hooks().datacomp_defaults();
        std::string oc = opt("Options", "Objcomp", "");
        // Stored options and defaults exclude each other: when options are stored but no hook is
        // there to take them, the defaults hook is not called either.
        if (!oc.empty()) {
            if (hooks().objcomp_set_options) hooks().objcomp_set_options(oc);
        } else if (hooks().objcomp_defaults) {
            hooks().objcomp_defaults();
        }
    });
    step([] {
        exp390_schema = opt("DBOptions", "exp390schema", "");
        exp390_qno = opt("DBOptions", "exp390qno", "678");
        sqlwin_pane_height = 4000;
        always_prompt = static_cast<std::int16_t>(num(opt("Settings", "AlwaysPrompt", "1")));
        xp_style = opt("Toolbars", "XPStyle", "y") == "y";
        // The "CacheSize" key feeds the explorer history, not cache_size, which comes from
        // "maxcols". Here values are moved to the nearest limit: 250 becomes 100 and -5 becomes 0.
        explorer_history_size = std::clamp(num(opt("Settings", "CacheSize", "10")), 0, 100);
    });
    step([] {
        no_menu_pictures = runlog_copy_blank = decimal_dot = false;
        // The path is set before the hook that reads the parameters is called.
        user_parms_file = def_dir + "/parms.txt";
        if (hooks().parms_read) hooks().parms_read();
        parms_on = opt("Options", "parms", "") == "Y";
        parm_char = opt("Options", "parmchar", "$");
    });
    step([] {
        runlog_show_state = runlog_show_rows = false;
        if (hooks().pivot_defaults) hooks().pivot_defaults();
    });
    step([] {
        export_xls_file = query_dir + "/export.xls";
        std::string sm = opt("Options", "SafeMode", "");
        // An empty value means no choice is stored: safe mode is on and safe_remember stays false.
        // Otherwise the choice counts as remembered, and "N", like any text but "Y", turns safe
        // mode off.
        if (!sm.empty()) {
            safe_mode = sm == "Y";
            safe_remember = true;
        } else {
            safe_mode = true;
            safe_remember = false;
        }
        beta_features = opt("Options", "BetaTester", "") == "Y";
        // Ends in "/", unlike def_dir, so file names are appended to it directly.
        mon_dir = def_dir + "/mon/";
        monhist_file = mon_dir + "monhist.txt";
        idms_plan_table = opt("Options", "IDMS_Plan", "");
        idms_code_table = opt("Options", "IDMS_Code", "");
        std::string u = opt("Options", "OnlyLookatUDRs", "n");
        // Only the first character counts, in either case, so "yes" and "Y" both turn it on.
        udr_only = !u.empty() && (u[0] == 'y' || u[0] == 'Y');
    });
}

}  // namespace vyx
