/*
 * Keeps the program's option variables in step with the settings store. get_options loads
 * everything at start-up as a series of guarded steps, passing the List1 string to set_options and
 * the Main string to decode_main_value; encode_options and encode_main_value build the same
 * strings back from the variables. One table of flag positions drives decoding, encoding and
 * resetting, so the three agree on where each flag lives. The order of steps in get_options
 * matters, because later ones use folders set earlier or override flags that List1 has just set.
 */
#include "core/options.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "core/dirs.h"
#include "core/errors.h"
#include "core/hooks.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/system.h"

namespace vyx {
namespace {

// The one-character flag positions of the option-flag string. A Y-flag is
// true only for "Y"; an N-flag is true unless it holds "N".
struct flag_position {
    // Counted from 1, as char_at and mid take it; encode_options subtracts 1 for its own string
    // index.
    int pos;
    char kind;  // 'Y' or 'N'
    bool* var;
};

// Positions absent here hold numbers, multi-character groups or values with their own rules, and
// are handled by hand in set_options and encode_options. A new flag needs a position that neither
// of them uses, and one beyond 92 also needs a longer string in encode_options and in the default.
const flag_position flag_positions[] = {
    {20, 'Y', &list1_spare20},
    {21, 'Y', &list1_spare21},
    {22, 'N', &new_data_window},
    {24, 'Y', &new_sql_window},
    {25, 'Y', &new_qb_window},
    {26, 'Y', &show_row_numbers},
    {27, 'Y', &delim_slash},
    {28, 'Y', &delim_go},
    {29, 'Y', &close_when_empty},
    {30, 'Y', &prompt_on_exit},
    {31, 'N', &show_groupby_box},
    {32, 'N', &two_tone_rows},
    {34, 'Y', &std_file_dialog},
    {35, 'Y', &read_only_mode},
    {36, 'N', &prompt_save_query},
    {37, 'Y', &grid_256_colours},
    {38, 'Y', &safe_rollback},
    {39, 'Y', &hist_edits_default},
    {40, 'N', &auto_commit},
    {41, 'N', &help_chm},
    {42, 'Y', &alt_sel_colour},
    {43, 'N', &show_admin},
    {44, 'Y', &multi_results_one_window},
    {45, 'Y', &multi_queries_one_window},
    {46, 'N', &blank_line_between_results},
    {47, 'Y', &get_more_rows},
    {48, 'Y', &fetch_err_continue},
    {50, 'N', &unicode_on},
    {51, 'Y', &db2_fetch_first},
    {52, 'Y', &new_sql_blank},
    {53, 'Y', &bind_all_strings},
    {54, 'Y', &getdata_all},
    {55, 'Y', &typed_sort},
    {56, 'Y', &unistr_oracle},
    {57, 'N', &unicode_n_sqlserver},
    {58, 'Y', &use_set_rowcount},
    {59, 'Y', &use_exec_direct},
    {60, 'Y', &display_while_fetching},
    {61, 'N', &unichar_sybase},
    {62, 'Y', &link_sql_data},
    {63, 'N', &unicode_parms_asa},
    {64, 'Y', &hex0_as_space},
    {65, 'N', &tran_prompt},
    {66, 'N', &grid_num_format},
    {67, 'N', &defer_prepare},
    {68, 'Y', &unicode_names},
    {69, 'Y', &no_save_password},
    {70, 'Y', &cancel_start_min},
    {71, 'N', &rtrim_strings},
    {72, 'N', &cursor_wrap},
    {73, 'Y', &show_favourites},
    {74, 'Y', &autosave},
    {75, 'N', &show_saved_msg},
    {76, 'Y', &convert_ebcdic},
    {77, 'Y', &show_db_user},
    {78, 'Y', &layout_queries},
    {79, 'Y', &layout_tables},
    {80, 'Y', &db2400_col_headers},
    {81, 'N', &oracle_tochar_ts},
    {82, 'Y', &get_more_append},
    {83, 'Y', &add_limit_clause},
    {84, 'N', &remove_comments},
    {85, 'Y', &hide_odbc_admin},
    {86, 'Y', &oracle_server_name},
    {87, 'N', &oracle_crlf_to_lf},
    {88, 'Y', &hide_sysmon},
    {90, 'Y', &iseries_sys_naming},
    {91, 'Y', &exclude_lobs},
    {92, 'N', &qualify_names},
};

// A numeric group: its value, or the replacement when it is missing or blank.
std::int64_t group_number(const std::string& text, size_t pos, size_t len, std::int64_t blank) {
    // Only a blank group gets the replacement; a written zero is kept. For the row limit, four
    // spaces give 50 but "0000" gives 0.
    std::string g = mid(text, pos, len);
    if (trim(g).empty()) return blank;
    return val_int(g);
}

std::string yn(bool b) {
    return b ? "Y" : "N";
}

std::string first_char_or(const std::string& s, const std::string& def) {
    return s.empty() ? def : s.substr(0, 1);
}

// Lets callers join with "/" without doubling it: "/data/" becomes "/data". Only one slash goes,
// so "/data//" still ends in one.
std::string strip_one_trailing_slash(std::string s) {
    if (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
    return s;
}

std::string get_opt(const std::string& key, const std::string& def) {
    return Get_Setting(app_name, "Options", key, def);
}

// Only an exact "Y" locks. The two true arguments, also used for FixedOptions, ask for the
// machine-wide value rather than the user's own.
bool machine_lock(const std::string& key) {
    return Get_Setting(app_name, "Settings", key, "", true, true) == "Y";
}

// VISUAL wins over EDITOR. A variable that is set but empty counts as unset, so the search moves
// on to the next.
std::string default_editor() {
    for (const char* var : {"VISUAL", "EDITOR"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "";
}

}  // namespace

std::string build_default_option_string() {
    // Must come to 92 characters, as each one is read by position. The head "32NY" gives isolation
    // level 2, "0050" is the row limit at 5-8, and the tail starts at position 9; its "0200" lands
    // on 14-17 as fetch_rows 200, and the "2" near its end on 89 as bin_display. Position 1 is not
    // read by set_options, so the "3" here and the "0" from encode_options decode alike.
    return "32NY" + zero_pad(50, 4) +
           "Y030N020000NNY1NNNNNNYYYNNNYNNNYYNYNNYNN1YNNNNNNYNNNYNYYYYYNNNYYNNYNNNNNYNNYNNYN2NNY";
}

void reset_option_values() {
    // N-flags go to false as well, which differs from decoding a blank string, where they would
    // come out true.
    for (const auto& f : flag_positions) *f.var = false;
    // Clearing default_option_string makes get_options build the default again when it next finds
    // List1 empty.
    for (std::string* s :
         {&catalog_via_odbc, &use_parms, &list1_spare9, &async_cancel, &null_text, &editor_path,
          &auth_name, &back_image, &fixed_options_text, &uni_font_name, &default_option_string})
        s->clear();
    isolation_level = quote_names = num_justify = safe_rows = bin_display = list1_spare10 = 0;
    max_rows = fetch_rows = col_len_limit = 0;
    variable_row_height = false;
    bar_align = bar_button_size = caption_table_only = caption_len = 0;
    main_spare3 = show_winlist_button = bar_shrink = false;
    back_colour = two_tone_colour = max_col_width = max_row_height = min_row_height = 0;
    disc_int = 0;
    uni_font_size = 0;
    sqlwin_band_flag = false;
    sqlwin_band_width = 0;
    read_only_locked = no_save_password_locked = hide_odbc_admin_locked = hide_sysmon_locked =
        false;
    safe_mode = safe_remember = get_more_append_fixed = edit_check_unique = false;
    lob_mode = 0;
}

// Decodes field by field straight into the globals. An exception is reported and not passed on, so
// the fields before it keep their new values and those after it their old ones.
void set_options(const std::string& text) {
    try {
        isolation_level = static_cast<int>(group_number(text, 2, 1, 0));
        // Catches the blank case too: group_number gives 0 there, which becomes 1.
        if (isolation_level < 1 || isolation_level > 2) isolation_level = 1;
        catalog_via_odbc = char_at(text, 3);
        use_parms = char_at(text, 4);
        // Four digits cannot hold the large limits, so the top three values are codes: "9999" is
        // 10000, "9998" is 100000 and "9997" is no limit. They are compared as text before the
        // group is read as a number.
        std::string rows = mid(text, 5, 4);
        if (rows == "9999")
            max_rows = 10000;
        else if (rows == "9998")
            max_rows = 100000;
        else if (rows == "9997")
            max_rows = no_row_limit;
        else
            max_rows = static_cast<std::int32_t>(group_number(text, 5, 4, 50));
        list1_spare9 = first_char_or(char_at(text, 9), "Y");
        list1_spare10 = static_cast<int>(group_number(text, 10, 3, 30));
        async_cancel = char_at(text, 13) == "Y" ? "Y" : "N";
        // Has its own codes, unlike the row limit: "0000" means 100000 here, and only "9999" means
        // the same in both groups.
        std::string len = mid(text, 14, 4);
        if (len == "0000")
            fetch_rows = 100000;
        else if (len == "9999")
            fetch_rows = 10000;
        else
            fetch_rows = static_cast<std::int32_t>(group_number(text, 14, 4, 200));
        col_len_limit = fetch_rows;
        std::string nt = char_at(text, 18);
        // Any character other than "1" or "2" gives "(null)"; encode_options likewise writes "0"
        // for any text it does not know.
        null_text = nt == "1" ? "" : nt == "2" ? "NULL" : "(null)";
        quote_names = static_cast<int>(group_number(text, 19, 1, 0));
        // Numbers read best right-aligned: that is the default.
        num_justify = static_cast<int>(group_number(text, 23, 1, 1));
        safe_rows = static_cast<int>(group_number(text, 49, 1, 1));
        // Ascii, Hex or Smart; anything else reads as Ascii, as the options
        // dialog resets it.
        bin_display = static_cast<int>(group_number(text, 89, 1, 0));
        if (bin_display < 0 || bin_display > 2) bin_display = 0;
        for (const auto& f : flag_positions) {
            std::string c = char_at(text, static_cast<size_t>(f.pos));
            *f.var = f.kind == 'Y' ? c == "Y" : c != "N";
        }
    } catch (const std::exception& e) {
        report_error("set_options", e);
    }
}

// The reverse of set_options, though not exact for every value: a limit between the codes drops to
// the one below, so max_rows 25000 is written as "9999" and reads back as 10000.
std::string encode_options() {
    std::string s(92, 'N');
    auto put = [&s](int pos, const std::string& text) {
        // Overwrites as many characters as the text has, so a text wider than its group would
        // spill into the next one. The clamps and zero padding below keep each number to its
        // width, as with 30 written as "030" over 10-12.
        s.replace(static_cast<size_t>(pos - 1), text.size(), text);
    };
    put(1, "0");
    put(2, std::to_string(isolation_level == 1 ? 1 : 2));
    put(3, first_char_or(catalog_via_odbc, "N"));
    put(4, first_char_or(use_parms, "Y"));
    std::string rows;
    if (max_rows >= no_row_limit)
        rows = "9997";
    else if (max_rows >= 100000)
        rows = "9998";
    else if (max_rows >= 10000)
        rows = "9999";
    else
        rows = zero_pad(std::max(max_rows, 0), 4);
    put(5, rows);
    put(9, first_char_or(list1_spare9, "Y"));
    put(10, zero_pad(std::clamp(list1_spare10, 0, 999), 3));
    put(13, async_cancel == "Y" ? "Y" : "N");
    std::string len;
    if (fetch_rows >= 100000)
        len = "0000";
    else if (fetch_rows >= 10000)
        len = "9999";
    else
        len = zero_pad(std::max(fetch_rows, 0), 4);
    put(14, len);
    put(18, null_text == "" ? "1" : null_text == "NULL" ? "2" : "0");
    put(19, std::to_string(std::clamp(quote_names, 0, 9)));
    put(23, std::to_string(std::clamp(num_justify, 0, 9)));
    // Has to come before the puts for 41 and 68, which replace what the table wrote there: 41 is
    // "Y" whatever help_chm holds, and 68 also depends on unicode_on.
    for (const auto& f : flag_positions) put(f.pos, yn(*f.var));
    put(33, yn(variable_row_height));
    put(41, "Y");
    put(49, safe_rows == 0 ? "0" : "1");
    // Names may hold wide characters only while Unicode is on.
    put(68, yn(unicode_names && unicode_on));
    put(89, std::to_string(std::clamp(bin_display, 0, 9)));
    return s;
}

// The default "11YNY015" reads as align 1, button size 1, main_spare3 on, window list button off,
// shrink on, caption_table_only 0 and caption length 15.
void decode_main_value(const std::string& value) {
    bar_align = static_cast<int>(val_int(mid(value, 1, 1)));
    bar_button_size = static_cast<int>(val_int(mid(value, 2, 1)));
    main_spare3 = char_at(value, 3) == "Y";
    show_winlist_button = char_at(value, 4) == "Y";
    bar_shrink = char_at(value, 5) != "N";
    caption_table_only = static_cast<int>(val_int(mid(value, 6, 1)));
    caption_len = static_cast<int>(val_int(mid(value, 7, 2)));
    // An out-of-range length goes to 15, not to the nearest bound: 40 becomes 15, not 30.
    if (caption_len < 8 || caption_len > 30) caption_len = 15;
}

// Gives eight characters in the order decode_main_value reads them; the clamps hold each number to
// its one or two digits.
std::string encode_main_value() {
    return std::to_string(std::clamp(bar_align, 0, 9)) +
           std::to_string(std::clamp(bar_button_size, 0, 9)) + yn(main_spare3) +
           yn(show_winlist_button) + yn(bar_shrink) +
           std::to_string(std::clamp(caption_table_only, 0, 9)) +
           zero_pad(std::clamp(caption_len, 0, 99), 2);
}

void get_options() {
    // Every step runs even when one fails.
    auto step = [](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            show_error(std::string("Error in get_options: ") + e.what());
        }
    };
    // The options' list, read first and applied last.
    std::string list;
    // On a first run the default is also saved, so later runs find a stored List1 and no longer
    // depend on the built-in string.
    step([&list] {
        list = get_opt("List1", "");
        if (list.empty()) {
            if (default_option_string.empty())
                default_option_string = build_default_option_string();
            list = default_option_string;
            Save_Setting(app_name, "Options", "List1", list);
        }
    });
    step([] {
        ini_dir = get_opt("IniDir", "");
        if (ini_dir.empty()) ini_dir = get_default_dir("c");
        ini_dir = strip_one_trailing_slash(ini_dir);
        def_dir = get_opt("DefDir", "");
        if (def_dir.empty()) def_dir = get_default_dir("d");
        def_dir = strip_one_trailing_slash(def_dir);
        query_dir = get_opt("QueryDir", "");
        if (query_dir.empty()) query_dir = get_default_dir("q");
        query_dir = strip_one_trailing_slash(query_dir);
        hist_dir = get_opt("HistDir", "");
        // def_dir has to be settled by now, as it stands in for a missing history folder. A stored
        // HistDir is used as it is, with no slash stripped.
        if (hist_dir.empty()) hist_dir = def_dir;
    });
    step([] { decode_main_value(get_opt("Main", "11YNY015")); });
    step([] { temp_dir = platform::private_temp_dir(); });
    step([] {
        back_colour = static_cast<std::int32_t>(val_int(get_opt("BackColour", "16777152")));
    });
    step([] {
        two_tone_colour = static_cast<std::int32_t>(val_int(get_opt("ColColour", "13893373")));
    });
    step([] {
        // Set before the read so that a failing step still leaves a usable width. Stored values
        // under 500 also become 3000, while a missing setting gives 5000. The two row height steps
        // follow the same pattern with their own limits.
        max_col_width = 3000;
        max_col_width = static_cast<std::int32_t>(val_int(get_opt("ColWidth", "5000")));
        if (max_col_width < 500) max_col_width = 3000;
    });
    step([] {
        max_row_height = 500;
        max_row_height = static_cast<std::int32_t>(val_int(get_opt("RowHeight", "10000")));
        if (max_row_height < 500) max_row_height = 500;
    });
    step([] {
        min_row_height = 250;
        min_row_height = static_cast<std::int32_t>(val_int(get_opt("RowHeightMin", "280")));
        // Both ends lead to 250, so 1500 becomes 250 and not 1000.
        if (min_row_height < 200 || min_row_height > 1000) min_row_height = 250;
    });
    step([] {
        editor_path = get_opt("Editor", default_editor());
        auth_name = get_opt("AuthName", "");
        // Relies on def_dir from the folder step for its default.
        audit_dir = Get_Setting(app_name, "Audit", "dir", def_dir + "/audit");
        audit_filename = Get_Setting(app_name, "Audit", "file", "vyx_audit_yyyymmdd.txt");
        audit_maxrows =
            static_cast<std::int32_t>(val_int(Get_Setting(app_name, "Audit", "rows", "50")));
        // Clamped before the cast, so that 40000 becomes 32767 instead of wrapping to a negative
        // width.
        audit_maxrowlen = static_cast<std::int16_t>(std::clamp<std::int64_t>(
            val_int(Get_Setting(app_name, "Audit", "width", "1000")), -32768, 32767));
        std::string opts = Get_Setting(app_name, "Audit", "opts", "00000");
        audit_on = char_at(opts, 1) == "1";
        audit_sepfiles = char_at(opts, 2) == "1";
        audit_results = char_at(opts, 3) == "1";
        audit_select = char_at(opts, 4) == "1";
        // Results are audited only along with selects: "10100" asks for results without position
        // 4, so audit_results ends up false.
        if (!audit_select) audit_results = false;
    });
    step([] { back_image.clear(); });
    step([] {
        if (hooks().set_default_inifiles) hooks().set_default_inifiles(false);
    });
    step([] {
        // Only the text is kept at this point; get_options does not apply it.
        fixed_options_text = Get_Setting(app_name, "Settings", "FixedOptions", "", true, true);
    });
    step([&list] { set_options(list); });
    step([] {
        // Must follow set_options, which would otherwise overwrite read_only_mode from List1. A
        // lock is only ever turned on here; reset_option_values is what clears it. The Admin2 and
        // Sysmon locks below need the same order.
        if (machine_lock("Mode")) read_only_mode = read_only_locked = true;
        if (machine_lock("Mode2")) no_save_password = no_save_password_locked = true;
    });
    step([] {
        disc_int =
            static_cast<std::int32_t>(val_int(Get_Setting(app_name, "Settings", "DiscInt", "0")));
        // Outside 0 to 1440 the value becomes 0, not the nearest bound.
        if (disc_int < 0 || disc_int > 1440) disc_int = 0;
    });
    step([] {
        uni_font_name = Get_Setting(app_name, "Settings", "UniFontName", "MS Sans Serif");
        uni_font_size = static_cast<std::int16_t>(
            val_int(Get_Setting(app_name, "Settings", "UniFontSize", "8")));
        std::string pos = Get_Setting(app_name, "Toolbars", "sqlpos", "00");
        sqlwin_band_flag = char_at(pos, 1) == "1";
        // The first character is the flag and the rest the width, so "12400" gives true and 2400.
        // The size test matters for an empty string, where substr(1) would throw.
        sqlwin_band_width = static_cast<int>(val_int(pos.size() > 1 ? pos.substr(1) : ""));
    });
    step([] {
        if (machine_lock("Admin2")) hide_odbc_admin = hide_odbc_admin_locked = true;
        if (machine_lock("Sysmon")) hide_sysmon = hide_sysmon_locked = true;
    });
}

// Writes the form get_options splits: the flag digit, then the width without padding, which works
// because the width runs to the end of the string.
std::string sql_band_setting() {
    return (sqlwin_band_flag ? "1" : "0") + std::to_string(sqlwin_band_width);
}

void save_sql_band_setting() {
    Save_Setting(app_name, "Toolbars", "sqlpos", sql_band_setting());
}

}  // namespace vyx
