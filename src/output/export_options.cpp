/*
 * Supplies the values an options record starts from, and maps the delimiter field to an export
 * type and the type to its word. Callers pass a record of their own or use the overloads that work
 * on export_opts. export_defaults() ends in html_style_defaults(), so one call fills both the
 * general and the HTML fields. For a sequence of exports it restarts the count and sums the rows
 * written to each file.
 */
#include "output/export_options.h"

#include <utility>

#include "core/startup.h"
#include "core/state.h"
#include "output/export_data.h"
#include "output/export_done.h"

namespace vyx {

namespace {

constexpr std::int32_t colour_white = 16777215;
// Red is the lowest byte: 130 + 256 * 130 + 65536 * 255 = 16745090.
constexpr std::int32_t colour_th_back = 16745090;    // #8282FF
constexpr std::int32_t colour_even_back = 12582911;  // #FFFFBF

struct type_row {
    const char* code;
    export_type type;
    const char* word;
};
// Read in both directions. The delimited type has no row, so a delimiter such as ";" falls through
// to it, and its word is the fallback "delim".
const type_row type_rows[] = {
    {" ", export_type::fixed, "fixed"},   {",", export_type::csv, "csv"},
    {"\t", export_type::tab, "tab"},      {"H", export_type::html, "html"},
    {"I", export_type::insert, "insert"}, {"X", export_type::excel, "excel"},
    {"M", export_type::xml, "xml"},
};

}  // namespace

export_type export_type_of(const std::string& delim) {
    for (const type_row& r : type_rows)
        if (delim == r.code) return r.type;
    return export_type::delimited;
}

std::string export_type_word(export_type type) {
    for (const type_row& r : type_rows)
        if (type == r.type) return r.word;
    return "delim";
}

void html_style_defaults() {
    html_style_defaults(export_opts);
}

void html_style_defaults(export_options& o) {
    o.border = "2";
    o.padding = "2";
    o.spacing = "1";
    o.styletype = 0;
    o.title.clear();
    o.stylefile = query_dir + "/vyx.css";
    // Each row gets the same base first; the heading and even rows below then change some of its
    // fields, so this loop has to run before them.
    for (html_style& s : o.styles)
        s = html_style{
            data_font_name, static_cast<std::int16_t>(data_font_size), false, false, "Left", 0,
            colour_white};
    html_style& th = o.styles[style_th];
    th.size = static_cast<std::int16_t>(data_font_size + 2);
    th.align = "Center";
    th.color = colour_white;
    th.backcolor = colour_th_back;
    o.styles[style_even].backcolor = colour_even_back;
}

void keep_export_options(const export_options& options) {
    // The copy is taken before the SQL text is moved out, so passing export_opts itself also
    // works.
    export_options kept = options;
    kept.sql = std::move(export_opts.sql);
    export_opts = std::move(kept);
}

void export_defaults() {
    export_defaults(export_opts);
}

void export_defaults(export_options& o) {
    o.delim = ",";
    o.quote_strings = true;
    o.sdelim = "\"";
    o.maxrows = 0;
    o.file = query_dir + "/output.txt";
    o.xls_file = "output.xls";
    o.filemode_append = o.filemode_replace = o.filemode_new = false;
    o.nulls = "(null)";
    o.remdel = o.remlf = o.header = o.prompt = true;
    o.colheader.clear();
    o.stext.clear();
    o.etext.clear();
    o.userdate = o.incblank = o.genctl = false;
    o.ctlfile = query_dir + "/output_ctl.txt";
    o.insert_tab.clear();
    o.isrtcols = false;
    o.colnames.clear();
    o.maxlen = 1000;
    o.todate = true;
    o.uniwrite = false;
    o.insert_delim = ";";
    o.sheet.clear();
    o.startrow = o.startcol = 1;
    o.start_given = false;
    o.bulkmode = true;
    o.xlpwd.clear();
    o.xmlformat = "FlatXMLDataset";
    o.gendtd = false;
    o.dtdname = "output.dtd";
    o.showlobs = false;
    o.lobtype.clear();
    o.lobdir.clear();
    o.lobpref = "vyx";
    o.fastmode = false;
    o.col_signature.clear();
    o.batchonly = false;
    o.refused.clear();
    html_style_defaults(o);
}

void reset_export_state() {
    // Unlike export_defaults(), a fresh record drops the SQL text as well.
    export_opts = export_options{};
    xl_was_running = false;
    xl_recheck = true;
}

void export_sequence::start_confirmed(const export_options& chosen) {
    series = 0;
    confirmed = true;
    options = chosen;
}

void export_sequence::add_file_rows(const std::string& file, std::int64_t count, bool replaced) {
    // A file keeps one entry: 10 rows and then 5 make 15, but 5 when the second export replaced
    // the file.
    for (file_rows& f : files)
        if (f.file == file) {
            f.rows = replaced ? count : f.rows + count;
            return;
        }
    files.push_back({file, count});
}

export_password_codec& export_password() {
    // Created on the first call and shared by every caller, so a codec installed once serves them
    // all.
    static export_password_codec codec;
    return codec;
}

}  // namespace vyx
