#pragma once
// The forms of the export writer (delimited, fixed width, HTML, XML, INSERT
// statements, workbook) as seen by its driver (output/export_data.h). The
// driver owns the job, the row loop and the messages; a form writes its
// head, each row and its trailer.
//
// UI thread only; internal to the output folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/export_file.h"
#include "output/export_options.h"
#include "output/row_source.h"

namespace vyx {

// One export in progress, shared by the driver and its form.
struct export_job {
    const export_options* opts = nullptr;  // the call's options, for the whole export
    int dbnum = 0;
    export_type type = export_type::csv;
    bool to_text = false;    // run mode "W": lines for a SQL window
    bool from_query = true;  // the rows come from a statement
    std::string file;        // placeholders replaced; "" for "W"
    std::string insert_tab, sheet, lob_prefix;
    std::string lob_dir;   // "" when LOB values stay in temporary files
    bool lobs_on = false;  // large objects are fetched to files
    std::vector<bool> lob_cols;
    bool quoting = false;  // string values enclosed in sdelim
    bool append = false;
    // The export failed: the finishing steps write nothing to the target.
    bool discard = false;
    std::vector<export_column> cols;
    std::vector<char> classes;  // get_type_class of each column
    std::vector<std::string> headings;
    std::string query_name;  // the XML form cleans it
    // The time zone the rows' timestamps were read in, when the session was
    // set to one for them: the INSERT form's script sets it first.
    std::string time_zone;
    line_channel* out = nullptr;
    std::int64_t rows_exported = 0;
    // Values the options changed on their way out, for the end message:
    // cut to the Max Column Size, line breaks or the string delimiter made
    // blanks (remlf, remdel).
    std::int64_t values_cut = 0, breaks_blanked = 0, delims_blanked = 0;
    // Texts holding a character the form's file cannot hold (a NUL in a
    // workbook's cell, a NUL or another control character in XML), written
    // with U+FFFD in its place.
    std::int64_t texts_replaced = 0;
    bool success = true;
    std::string sheet_shown;  // the worksheet named in the end message
    std::string workbook;     // out: the workbook the form wrote
    // The display options the export reads, as they stood when it started:
    // one made in Options while it runs holds from the next export on.
    std::int32_t max_len = 0;  // Max Column Size (col_len_limit); 0 or less: none
    bool rtrim = false;        // trailing blanks removed (rtrim_strings)
    std::string null_text;     // the text a grid shows for NULL (null_text)
    // Numbers are written with a decimal comma (decimal_comma).
    bool decimal_comma = false;
    // A workbook's date and time formats (date_format, time_format) and the
    // font of its cells (data_font_name, data_font_size).
    std::string date_format, time_format, font_name;
    int font_size = 0;
};

// The class a cell's value is written by: its column's, or bytes ('B')
// for a blob of a column read as text.
inline char cell_class(const export_job& job, std::size_t j, const export_cell& cell) {
    return cell.bytes ? 'B' : job.classes[j];
}

class export_form {
  public:
    virtual ~export_form() = default;
    // Before the before-text: the HTML page head.
    virtual void open(export_job& job) { (void)job; }
    // One line of the before- or after-text (placeholders replaced); the
    // INSERT and XML forms take none.
    virtual void text_line(export_job& job, const std::string& line) { job.out->line(line); }
    // "<cr>" in the before- and after-texts becomes this ("" keeps the cut).
    virtual std::string text_break() const { return ""; }
    // The heading row (and what goes with it: fixed layout, control file).
    virtual void headings(export_job& job) { (void)job; }
    // After the large objects are set up: the XML head and DTD, the INSERT
    // statement head.
    virtual void head(export_job& job) { (void)job; }
    // One exported row (after the driver's NULL and removal steps).
    virtual void row(export_job& job, std::vector<export_cell>& cells) = 0;
    // The rows are done (normal ending, before the after-text).
    virtual void rows_done(export_job& job) { (void)job; }
    // After the after-text (normal ending).
    virtual void after_text(export_job& job) { (void)job; }
    // Finishing steps, on every path once the output is open: trailers,
    // saving a workbook. normal: the export reached its normal ending.
    virtual void finish(export_job& job, bool normal) {
        (void)job;
        (void)normal;
    }
    // The form writes its own file (workbook) instead of lines.
    virtual bool own_file() const { return false; }
};

std::unique_ptr<export_form> make_delimited_form();
std::unique_ptr<export_form> make_fixed_form();
std::unique_ptr<export_form> make_html_form();
std::unique_ptr<export_form> make_xml_form();
std::unique_ptr<export_form> make_insert_form();
std::unique_ptr<export_form> make_excel_form();

// Values cut to the most characters kept (max_len; 0 or less: none); true
// when the value was longer.
bool cut_to_max_len(std::string& value, std::int32_t max_len);
// Trailing blanks removed in place.
void rtrim_in_place(std::string& value);
// The cut lines of a before- or after-text: "<cr>" made brk (when not
// empty) or a line break, at most 100 lines.
std::vector<std::string> text_lines(const std::string& text, const std::string& brk);

}  // namespace vyx
