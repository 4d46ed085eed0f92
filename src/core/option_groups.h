#pragma once
// Option groups kept in settings keys of their own: editing, history files,
// long values (LOB), load and export.
#include <string>

#include "core/date_time.h"

namespace vyx {

// Editing (Options/editing).
inline bool delete_key_deletes = false, confirm_update = false, confirm_delete = false,
            confirm_insert = false, new_row_at_top = false;
// edit_check_unique is declared with the options (the fixed options set it).

// History files (Options/hist_filename, prochist_filename, hist_options).
inline std::string hist_name_pattern, prochist_name_pattern;
inline bool hist_dated = false, hist_from_scripts = false, hist_from_qbuilder = false,
            hist_from_inline_edit = false, hist_from_row_update = false, prochist_dated = false,
            hist_from_search = false, hist_from_link = false;
inline std::string hist_file, prochist_file;

// Long values (Settings/lobs); lob_mode is declared with the options.
inline bool lob_files_binary = false, lob_files_clob = false, lob_files_text = false;

void get_options_editing();
// Names the history files for the date given (today by default).
void load_hist_options(date_time today = now());
void get_lob_options();
void get_load_options();
void get_export_options();

// The pattern with "yyyy", "mm", "dd" and "ww" (week of the year, weeks
// beginning on Sunday, week 1 holding 1 January) replaced, case-sensitively.
std::string expand_dated_name(const std::string& pattern, date_time day);

void reset_option_groups();

}  // namespace vyx
