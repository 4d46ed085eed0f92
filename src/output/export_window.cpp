/*
 * Applies the export window's choices to export_opts and derives the names it displays. An opening
 * returns a base name that the caller keeps and hands back to export_apply_format at each format
 * switch, which keeps the folder and changes name and extension. Excel goes its own way: its file
 * name lives in xls_file, which a confirmed run updates. export_check_info comes before
 * export_run_confirmed, which checks nothing itself.
 */
#include "output/export_window.h"

#include "core/file_names.h"
#include "core/names.h"
#include "core/splitters.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "sqltext/ident_quote.h"

namespace vyx {

// Built on the first call and not changed afterwards, so the pointers find_export_format returns
// stay valid while the program runs.
const std::vector<export_format>& export_formats() {
    static const std::vector<export_format> formats = {
        {"del", "Delimited File", ",", "csv", false, "", true, ""},
        {"fixed", "Fixed Format", " ", "txt", false, "", true, ""},
        {"html", "HTML", "H", "html", true, "", false, "Write LOBs to files"},
        {"insert", "Insert Statements", "I", "sql", true, "NULL", true, "Write LOBs to files"},
        // F8 writes .xlsx workbooks.
        {"excel", "Excel", "X", "xlsx", true, "", false, "Write LOBs to files"},
        {"xml", "XML", "M", "xml", true, "NULL", false, "Write BLOBs to files"},
    };
    return formats;
}

const export_format* find_export_format(const std::string& key) {
    for (const export_format& f : export_formats())
        if (f.key == key) return &f;
    return nullptr;
}

// Text that is no other format's code is an ordinary delimiter, so "|", a tab and an empty text
// all give "del".
std::string export_format_key(const std::string& delim) {
    if (delim == " ") return "fixed";
    for (const export_format& f : export_formats())
        if (f.key != "del" && f.delim == delim) return f.key;
    return "del";
}

std::string export_base_name(int dbnum, const std::string& table) {
    if (!table.empty() && table[0] == '(') return "subselect";
    // A result of no table is named as its window is ("Results"): a file
    // name made of an extension alone would be hidden and shared by every
    // such export.
    if (trim_blanks(table).empty()) return "results";
    // The name's last part as the DBMS reads it: a "." or a quote inside
    // identifier quotes belongs to the name.
    return trim_blanks(to_lower(split_typed_name(dbnum, table).back().text));
}

std::string export_window_open(int dbnum, const std::string& sql, const std::string& table,
                               const std::string& query_name,
                               const std::vector<std::string>& col_names) {
    export_options& o = export_opts;
    o.title = query_name;
    std::string signature;
    // The zero character after each name keeps different lists apart: "ab","c" and "a","bc" would
    // otherwise give the same signature.
    for (const std::string& n : col_names) signature += n + '\0';
    if (sql != o.sql || signature != o.col_signature) {
        o.colheader.clear();
        o.colnames.clear();
    }
    o.sql = sql;
    o.col_signature = signature;
    std::string base = export_base_name(dbnum, table);
    // With batchonly set, the sheet and file name stay as they are, while the LOB prefix and
    // password below still change.
    if (!o.batchonly) {
        // The sheet takes the name before its blanks are replaced. With "/out/old.csv", a table
        // "Order Items" in identifier quotes gives the sheet "order items" and the file
        // "/out/order_items.csv"; the LOB prefix and the returned name then have the underscore
        // too.
        o.sheet = base;
        const std::string ext = get_file_ext(o.file);
        if (ext != "xlsx") {
            base = replace_all(base, " ", "_");
            o.file = get_file_dir(o.file) + base + "." + ext;
        } else {
            o.file = get_file_dir(o.file) + o.xls_file;
        }
    }
    o.lobpref = base;
    o.xlpwd.clear();
    return base;
}

// Only the last extension is replaced: "data.tar.gz" with "csv" gives "data.tar.csv".
std::string set_filetype(const std::string& file, const std::string& ext) {
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file + "." + ext : file.substr(0, dot + 1) + ext;
}

// A text without any "." gives "" as well.
std::string derived_ctl_file(const std::string& file) {
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    return file.substr(0, dot) + "_ctl" + file.substr(dot);
}

std::string derived_dtd_name(const std::string& file) {
    return strip_file_ext(get_file_name(file)) + ".dtd";
}

std::string export_apply_format(const export_format& f, const std::string& remembered,
                                bool loading) {
    export_options& o = export_opts;
    // While loading, the options already hold the user's values. Applying the format then would
    // turn a "|" delimiter into the "," of the delimited format.
    if (!loading) {
        o.delim = f.delim;
        if (f.set_nulls) o.nulls = f.nulls_to;
        if (f.key == "html") o.filemode_append = false;
    }
    const std::string name = f.key == "excel" ? o.xls_file : remembered;
    return set_filetype(get_file_dir(o.file) + name, f.ext);
}

std::string join_column_list(const std::vector<std::string>& col_names) {
    std::string out;
    for (size_t i = 0; i < col_names.size(); ++i) {
        const std::string& n = col_names[i];
        // The parentheses let split_column_list tell a comma in a name from a separator: the names
        // id and "a,b" become id,(a,b) and split back into two.
        out += (i ? "," : "") + (n.find(',') != std::string::npos ? "(" + n + ")" : n);
    }
    return out;
}

std::vector<std::string> split_column_list(const std::string& list) {
    std::vector<std::string> names;
    if (list.empty()) return names;
    for (const std::string& part : splitup_line(list, ",", true, true)) {
        std::string w = trim_blanks(part);
        // The length test comes first because front and back need a non-empty text. Blanks inside
        // the parentheses are kept.
        if (w.size() >= 2 && w.front() == '(' && w.back() == ')') w = w.substr(1, w.size() - 2);
        names.push_back(w);
    }
    return names;
}

std::string blank_column_name(int row) {
    return "Col" + std::to_string(row);
}

void recent_insert_add(const std::string& table) {
    if (table.empty()) return;
    // Erasing first moves a repeated name to the front instead of listing it twice. The comparison
    // is exact, so names differing in case are separate entries.
    std::erase(recent_insert_tabs, table);
    recent_insert_tabs.insert(recent_insert_tabs.begin(), table);
    if (recent_insert_tabs.size() > 10) recent_insert_tabs.resize(10);
}

std::string export_check_info(bool delimited_shown) {
    if (export_opts.file.empty()) return "Enter a file name";
    if (delimited_shown && export_opts.delim.empty()) return "Enter a Delimiter";
    return "";
}

void export_run_confirmed() {
    export_options& o = export_opts;
    // The next opening with an xlsx file and the next switch to Excel take their file name from
    // here.
    if (o.delim == "X") o.xls_file = get_file_name(o.file);
    o.prompt = true;
    o.fastmode = false;
    o.batchonly = false;
}

}  // namespace vyx
