/*
 * Reads small option groups from the settings store into global variables that other code uses
 * directly. The editing, history and LOB values hold one character per option, counted from 1,
 * while load and export values go to hooks unparsed. The history group depends on get_options
 * having run first, since it takes hist_dir for its paths and hist_edits_default for its default
 * string.
 */
#include "core/option_groups.h"

#include <ctime>

#include "core/errors.h"
#include "core/hooks.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"

namespace vyx {

// Leaves edit_check_unique and lob_mode alone although readers below fill them.
// reset_option_values clears those two, so a full reset takes both calls.
void reset_option_groups() {
    delete_key_deletes = confirm_update = confirm_delete = confirm_insert = new_row_at_top = false;
    hist_name_pattern.clear();
    prochist_name_pattern.clear();
    hist_dated = hist_from_scripts = hist_from_qbuilder = hist_from_inline_edit =
        hist_from_row_update = prochist_dated = hist_from_search = hist_from_link = false;
    hist_file.clear();
    prochist_file.clear();
    lob_files_binary = lob_files_clob = lob_files_text = false;
}

void get_options_editing() {
    // Position 1 is not read. In the default "0001000" only position 4 is "1", so confirm_delete
    // starts on and the other five start off.
    std::string v = Get_Setting(app_name, "Options", "editing", "0001000");
    delete_key_deletes = char_at(v, 2) == "1";
    confirm_update = char_at(v, 3) == "1";
    confirm_delete = char_at(v, 4) == "1";
    confirm_insert = char_at(v, 5) == "1";
    new_row_at_top = char_at(v, 6) == "1";
    edit_check_unique = char_at(v, 7) == "1";
    if (debug_on) write_debug("get_options_editing", v, edit_check_unique ? "True" : "False");
}

std::string expand_dated_name(const std::string& pattern, date_time day) {
    std::time_t tt = std::chrono::system_clock::to_time_t(day);
    std::tm tm{};
    ::localtime_r(&tt, &tm);
    // Weekday of 1 January (0 = Sunday), from today's weekday and day of year.
    int jan1_wday = ((tm.tm_wday - tm.tm_yday) % 7 + 7) % 7;
    // Friday 15 March 2024 has tm_wday 5 and tm_yday 74, so jan1_wday is 1 (Monday) and the week
    // is (74 + 1) / 7 + 1 = 11.
    int week = (tm.tm_yday + jan1_wday) / 7 + 1;
    std::string n = pattern;
    n = replace_all(n, "yyyy", zero_pad(tm.tm_year + 1900, 4));
    n = replace_all(n, "mm", zero_pad(tm.tm_mon + 1, 2));
    n = replace_all(n, "dd", zero_pad(tm.tm_mday, 2));
    n = replace_all(n, "ww", zero_pad(week, 2));
    return n;
}

void load_hist_options(date_time today) {
    hist_name_pattern = Get_Setting(app_name, "Options", "hist_filename", "vyx_history.txt");
    prochist_name_pattern =
        Get_Setting(app_name, "Options", "prochist_filename", "vyx_prochistory.txt");
    std::string v = Get_Setting(app_name, "Options", "hist_options",
                                hist_edits_default ? "00011000" : "00000000");
    // The order here is the storage format: entry i takes character i + 1. Moving an entry changes
    // the meaning of strings already saved.
    bool* flags[] = {
        &hist_dated,           &hist_from_scripts, &hist_from_qbuilder, &hist_from_inline_edit,
        &hist_from_row_update, &prochist_dated,    &hist_from_search,   &hist_from_link};
    for (size_t i = 0; i < 8; ++i) *flags[i] = char_at(v, i + 1) == "1";
    std::string n = hist_dated ? expand_dated_name(hist_name_pattern, today) : hist_name_pattern;
    hist_file = hist_dir + "/" + n;
    std::string p =
        prochist_dated ? expand_dated_name(prochist_name_pattern, today) : prochist_name_pattern;
    prochist_file = hist_dir + "/" + p;
}

void get_lob_options() {
    std::string v = Get_Setting(app_name, "Settings", "lobs", "0YNN");
    lob_mode = static_cast<int>(val_int(mid(v, 1, 1)));
    lob_files_binary = char_at(v, 2) == "Y";
    lob_files_clob = char_at(v, 3) == "Y";
    lob_files_text = char_at(v, 4) == "Y";
}

void get_load_options() {
    std::string v = Get_Setting(app_name, "Settings", "Loadopts", "");
    if (!v.empty()) {
        // A stored value with no hook set is passed over; it does not fall back to the defaults.
        if (hooks().load_set_options) hooks().load_set_options(v);
    } else if (hooks().load_defaults) {
        hooks().load_defaults();
    }
}

void get_export_options() {
    std::string v = Get_Setting(app_name, "Settings", "Exportopts", "");
    if (!v.empty()) {
        if (hooks().export_set_options) hooks().export_set_options(v);
    } else if (hooks().export_defaults) {
        hooks().export_defaults();
    }
}

}  // namespace vyx
