#pragma once
// The export options: one record that steers every export (delimited,
// fixed width, HTML, XML, INSERT statements, Excel), with the values that
// travel beside it. Filled at start-up from the stored export spec or the
// defaults; changed by export specs and by the Export Options window; read
// by every export writer. The export spec file is the core's
// export_spec_file.
//
// UI thread only; nothing locks the record.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vyx {

// One row of HTML formatting. Colours are red + 256 * green + 65536 * blue.
struct html_style {
    std::string font;
    std::int16_t size = 0;
    bool bold = false;
    bool italic = false;
    std::string align;
    std::int32_t color = 0;
    std::int32_t backcolor = 0;
};

// Rows of export_options::styles.
enum html_style_row { style_body = 0, style_th = 1, style_odd = 2, style_even = 3 };

// Export types. The type and the column delimiter share the field delim:
// " " fixed, "," csv, TAB tab, "H" html, "I" insert, "X" excel, "M" xml;
// any other text (also "") is the delimiter of a delimited export.
enum class export_type { fixed, csv, tab, html, insert, excel, xml, delimited };
export_type export_type_of(const std::string& delim);
// The word of the spec's type key: fixed csv tab html insert excel xml delim.
std::string export_type_word(export_type type);

// The options of one export: a value an export call takes (export_call in
// export_data.h). export_opts holds the ones the user chose in the Export
// Options window and the stored settings.
struct export_options {
    // Kept by export_defaults: the query's SQL text (sql).
    std::string delim;
    bool quote_strings = false;
    std::string sdelim;
    std::int32_t maxrows = 0;
    // May hold "<schema>", "<table>" and "<time>".
    std::string file;
    std::string xls_file;
    bool filemode_append = false, filemode_replace = false, filemode_new = false;
    std::string nulls;
    bool remdel = false, remlf = false, header = false;
    std::string colheader;
    bool prompt = false;
    std::string stext, etext;
    bool userdate = false;
    std::string sql;
    bool incblank = false, genctl = false;
    std::string ctlfile;
    std::string insert_tab;
    bool isrtcols = false;
    std::string colnames;
    std::int32_t maxlen = 0;
    bool todate = false, uniwrite = false;
    std::string insert_delim;
    std::string sheet;
    std::int32_t startrow = 0, startcol = 0;
    bool start_given = false, bulkmode = false;
    // Held in plain text in memory only; a written spec carries it encrypted.
    std::string xlpwd;
    std::string xmlformat;
    bool gendtd = false;
    std::string dtdname;
    bool showlobs = false;
    std::string lobtype, lobdir, lobpref;
    bool fastmode = false;
    // A workbook export makes a new workbook in the file's place instead of
    // adding its sheet to the one there (the user agreed to overwrite it).
    bool new_workbook = false;
    // The result's column names, each followed by a NUL character.
    std::string col_signature;
    bool batchonly = false;
    // The message of an OUTPUT or EXPORT directive that was refused: the
    // exports it would have steered write nothing until the next one.
    std::string refused;
    std::array<html_style, 4> styles;
    std::string border, padding, spacing;
    // 0 styles inline, 1 written to stylefile and linked, 2 an existing stylefile linked.
    std::int16_t styletype = 0;
    std::string stylefile;
    std::string title;
};

inline export_options export_opts;

// The rows one file of an export sequence received.
struct file_rows {
    std::string file;
    std::int64_t rows = 0;
};

// Exports a caller makes one after another as one sequence, and what they
// wrote. Whoever runs exports one after another owns one (a batch run, each
// SQL window, Query Builder, Data Display, Run and Database Explorer
// window) and hands it to each export (export_call::sequence); the export
// records in it what it wrote, and file_msg reports it. From the second
// export of a sequence on, an export to the file the one before it wrote
// appends to that file, so the sequence makes one file. Exports of two
// owners never join: each starts its own sequence.
struct export_sequence {
    // Exports since the sequence started.
    std::int16_t series = 0;
    // The file the last export wrote; "" before the first.
    std::string last_file;
    // Rows written by the exports of the sequence.
    std::int32_t rows = 0;
    // The rows each file of the sequence received, in the order the files
    // were first written; an export that failed adds nothing.
    std::vector<file_rows> files;
    // The last export wrote its rows (or was aborted after some), or the
    // Export Options window confirmed the one to come.
    bool confirmed = false;
    // The message of the last export when it failed; "" when it did not.
    std::string failure;
    // The workbook an export of the sequence wrote, until file_msg brings it
    // to the front and releases it; "" when there is none.
    std::string workbook;
    // The options the last export wrote with (the ones the Export Options
    // window confirmed, until an export runs): file_msg words its questions
    // by them.
    export_options options;

    // The Export Options window confirmed a new run of exports under chosen:
    // the next export is the sequence's first again.
    void start_confirmed(const export_options& chosen);
    // The owner starts a run: its first export begins the sequence again,
    // so a file the last run wrote is written by the file mode alone, not
    // added to.
    void start_run() { series = 0; }
    // The rows an export wrote to file: added to what the sequence wrote
    // there before, or, where the export replaced the file, its count.
    void add_file_rows(const std::string& file, std::int64_t rows, bool replaced = false);
};

// export_opts takes options as the user's chosen ones (a directive's, as
// the Export Options window's are), keeping the window's query text (sql).
void keep_export_options(const export_options& options);

// Every field of options that has a default gets it (the file names in
// query_dir); sql keeps its value. Without
// options: export_opts.
void export_defaults(export_options& options);
void export_defaults();
// The HTML fields: border, padding, spacing, styletype, title, stylefile and
// the four style rows (in the data grids' font). Without options: export_opts.
void html_style_defaults(export_options& options);
void html_style_defaults();
// The starting state of the record and the workbook references (all empty).
void reset_export_state();

// The saved-password form of the Excel password: the connection
// subsystem's encrypt_password and decrypt_password, installed when the
// program is wired together. While they are missing a written spec carries
// no password and a stored one reads as empty (never in plain text).
struct export_password_codec {
    // (password, scheme) -> stored text, "" on failure.
    std::function<std::string(const std::string&, int)> encrypt;
    // stored text -> password, nothing when it cannot be decrypted.
    std::function<std::optional<std::string>(const std::string&)> decrypt;
};
export_password_codec& export_password();

}  // namespace vyx
