#pragma once
// What the Export Options window does to export_opts, without the window:
// the derived names of an opening, the format table and switching formats,
// the file names that follow the file box, and the checks of Run.
//
// UI thread only (export_opts).
#include <string>
#include <vector>

#include "output/export_options.h"

namespace vyx {

// One format of the window's tree.
struct export_format {
    std::string key, text, delim, ext;
    bool set_nulls;  // the format sets nulls to nulls_to
    std::string nulls_to;
    bool unicode;      // "Export data in Unicode format" is enabled
    std::string lobs;  // caption of the LOB box; "" hides it
};
// "del", "fixed", "html", "insert", "excel", "xml" in the tree's order.
const std::vector<export_format>& export_formats();
// The format of a key, or null.
const export_format* find_export_format(const std::string& key);
// The tree key of export_opts.delim.
std::string export_format_key(const std::string& delim);

// The table's base name: its last part as the DBMS reads it (a "." inside
// identifier quotes is the name's own), lower case, without its quotes,
// trimmed; "subselect" for a subselect.
std::string export_base_name(int dbnum, const std::string& table);

// The opening: title, column signature (a different statement or column
// list clears the custom header and insert column lists), sheet, file
// name, LOB prefix; the Excel password is cleared. Returns the remembered
// file name of the non-Excel formats.
std::string export_window_open(int dbnum, const std::string& sql, const std::string& table,
                               const std::string& query_name,
                               const std::vector<std::string>& col_names);

// The text up to and including its last "." followed by ext (text, "."
// and ext when it has none).
std::string set_filetype(const std::string& file, const std::string& ext);
// "/out/data.txt" gives "/out/data_ctl.txt"; "" when the name's last "."
// is its first character.
std::string derived_ctl_file(const std::string& file);
// The file name without folder and extension, then ".dtd".
std::string derived_dtd_name(const std::string& file);

// The file name a format switch puts in the file box: the folder of
// export_opts.file with xls_file (Excel) or remembered, then the format's
// extension. Unless loading, delim and nulls follow the format.
std::string export_apply_format(const export_format& f, const std::string& remembered,
                                bool loading);

// A column list as the Insert Column Names dialog takes and gives it: the names joined by ",", a
// name holding "," in "(" and ")" (the Customize buttons start from this).
std::string join_column_list(const std::vector<std::string>& col_names);
// And back: split at commas outside quotes and parentheses (at most 1000
// names, each trimmed), one pair of enclosing parentheses removed.
std::vector<std::string> split_column_list(const std::string& list);
// A name cleared in row n (from 1) of the list becomes "Col" + n.
std::string blank_column_name(int row);
// The ten INSERT table names used last, most recent first (for the life
// of the process).
inline std::vector<std::string> recent_insert_tabs;
void recent_insert_add(const std::string& table);

// Run's first check: "Enter a file name", "Enter a Delimiter" (delimited
// page shown with an empty delimiter) or "".
std::string export_check_info(bool delimited_shown);
// Run once every check passed: the Excel file name is remembered and the
// options made those of a confirmed export from a window (prompt on, fast
// mode and batch-only off). The caller starts its sequence of exports.
void export_run_confirmed();

}  // namespace vyx
