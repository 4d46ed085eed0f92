#include "output/export_data.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/output_guard.h"
#include "core/phase_timer.h"
#include "core/plural_text.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_files.h"
#include "output/export_fast.h"
#include "output/export_file.h"
#include "output/export_files.h"
#include "output/export_forms.h"
#include "output/markup_text.h"
#include "output/spec_text.h"
#include "output/stmt_source.h"
#include "platform/system.h"
#include "sqltext/ident_quote.h"
#include "sqltext/naming_rules.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"

namespace vyx {

namespace {

using steady = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The output file could not be opened; err is the system's errno.
struct open_failure : std::runtime_error {
    open_failure(const std::string& text, int e) : std::runtime_error(text), err(e) {}
    int err;
};

// Thrown by the workbook form for a sheet name or start cell the workbook
// cannot take.
bool is_workbook_range_error(const std::exception& e) {
    return std::string(e.what()).find("object-defined") != std::string::npos;
}

std::unique_ptr<export_form> make_form(export_type t) {
    switch (t) {
        case export_type::fixed:
            return make_fixed_form();
        case export_type::html:
            return make_html_form();
        case export_type::xml:
            return make_xml_form();
        case export_type::insert:
            return make_insert_form();
        case export_type::excel:
            return make_excel_form();
        default:
            return make_delimited_form();
    }
}

// The first name of base_0001.ext to base_1000.ext that is free; "" when
// every one exists.
std::string next_free_name(const std::string& file) {
    std::string dir = get_file_dir(file), name = get_file_name(file);
    std::string ext = get_file_ext(name), stem = ext.empty() ? name : strip_file_ext(name);
    for (int n = 1; n <= 1000; ++n) {
        std::string candidate = dir + stem + "_" + zero_pad(n, 4) + (ext.empty() ? "" : "." + ext);
        std::error_code ec;
        if (!fs::exists(candidate, ec)) return candidate;
    }
    return "";
}

class export_driver {
  public:
    export_driver(export_call& call, row_source& source) : call_(call), src_(source) {}

    std::string run();

  private:
    void setup();
    void name_files();
    void open_output();
    void write_texts(const std::string& text, std::int64_t numrows);
    void make_headings();
    void setup_lobs();
    bool row_loop();
    void export_row(std::vector<export_cell>& cells);
    void count_replaced_text(std::string& text);
    void progress(std::int64_t rows_read, std::int64_t& since_report);
    void normal_ending();
    void error_ending(const std::exception& e);
    void finishing(bool normal);
    void count_rows();
    std::string rate_text(std::int64_t rows) const;
    std::string changed_values_note() const;

    export_call& call_;
    row_source& src_;
    export_job job_;
    std::unique_ptr<export_form> form_;
    export_file file_;
    std::unique_ptr<line_channel> channel_;
    std::vector<std::string> removals_;
    std::vector<export_cell> cells_;
    std::vector<std::string> temp_lob_files_;
    steady::time_point start_ = src_.timed_from();
    std::string label_;
    int step_ = 0;
    std::int64_t rows_read_ = 0, rows_written_ = 0;
    // failed_: an error ended the export; the target is left as it was.
    bool output_open_ = false, failed_ = false;
    // The export's file is named (job_.file; a workbook's as its form settles it).
    bool file_named_ = false;
    // The export's message: the end, abort or error text.
    std::string msg_;
    // The caller's sequence the export joins; without one the export stands
    // alone, as the first of a sequence of its own.
    export_sequence lone_;
    export_sequence& seq_ = call_.sequence ? *call_.sequence : lone_;
};

std::string export_driver::run() {
    seq_.failure.clear();
    seq_.options = call_.options;
    call_.success = true;
    bool normal = false;
    try {
        setup();
        if (row_loop()) {
            normal_ending();
            normal = true;
        }
    } catch (const std::exception& e) {
        error_ending(e);
    }
    finishing(normal);
    return msg_;
}

void export_driver::setup() {
    const export_options& o = call_.options;
    step_ = 1;
    job_.opts = &o;
    job_.dbnum = call_.dbnum;
    // A change in Options while the statement runs holds from the next one:
    // its rows are all cut and written alike.
    const fetch_options* run = src_.run_options();
    job_.max_len = run ? run->max_column_size : col_len_limit;
    job_.rtrim = run ? run->display_rtrim : rtrim_strings;
    job_.null_text = run ? run->null_text : null_text;
    job_.decimal_comma = decimal_comma;
    job_.date_format = date_format;
    job_.time_format = time_format;
    job_.font_name = data_font_name;
    job_.font_size = data_font_size;
    job_.type = export_type_of(o.delim);
    job_.to_text = call_.run_mode == "W";
    job_.from_query = src_.is_query();
    job_.cols = src_.columns();
    job_.time_zone = src_.read_time_zone();
    // Values read at UTC: a script sets that zone first, a file keeps it
    // with each value.
    if (job_.type != export_type::insert && !job_.time_zone.empty()) src_.give_instants_zone();
    job_.query_name = call_.query_name;
    bool lob_form = job_.type == export_type::excel || job_.type == export_type::insert ||
                    job_.type == export_type::html;
    job_.lobs_on = job_.type == export_type::xml || (o.showlobs && lob_form);
    label_ = job_.from_query ? "Fetching data" : "Reading grid";
    if (debug_on)
        write_debug("get_data_file", std::to_string(call_.dbnum), o.delim, o.file,
                    std::to_string(call_.row_count));
    form_ = make_form(job_.type);
    bool delimited = job_.type == export_type::csv || job_.type == export_type::tab ||
                     job_.type == export_type::delimited;
    if (delimited && o.remdel && !o.sdelim.empty()) removals_.push_back(o.sdelim);
    if (delimited && o.remlf) {
        removals_.push_back("\r");
        removals_.push_back("\n");
    }
    step_ = 2;
    name_files();
    job_.quoting = call_.run_mode.rfind("F", 0) == 0 && delimited && o.quote_strings;
    step_ = 3;
    open_output();
    step_ = 4;
    form_->open(job_);
    if (!o.stext.empty() && job_.type != export_type::insert && job_.type != export_type::xml &&
        !job_.to_text)
        write_texts(o.stext, 0);
    step_ = 5;
    make_headings();
    form_->headings(job_);
    step_ = 6;
    setup_lobs();
    form_->head(job_);
    if (call_.abort_button) call_.abort_button(true);
    step_ = 7;
}

// Placeholders, the numbered name of file mode new, append and out_file.
void export_driver::name_files() {
    const export_options& o = call_.options;
    std::string owner, table = call_.table_name, catalog;
    if (valid_dbnum(call_.dbnum) && !call_.table_name.empty()) {
        split_qualified_name(user_naming_rules(), call_.dbnum, call_.table_name, owner, table,
                             false, catalog);
    } else if (size_t dot = call_.table_name.rfind('.'); dot != std::string::npos) {
        owner = call_.table_name.substr(0, dot);
        table = call_.table_name.substr(dot + 1);
    }
    job_.file = expand_path_placeholders(o.file, owner, table);
    // The INSERT table is a name typed as in a statement: the schema and
    // the table go into it quoted where a dot, a quote or a blank in them
    // would read as something else, the letter case left as typed.
    const naming_rules rules = user_naming_rules();
    job_.insert_tab =
        expand_file_placeholders(o.insert_tab, quote_raw_name(rules, call_.dbnum, owner, true),
                                 quote_raw_name(rules, call_.dbnum, table, true));
    job_.sheet = expand_file_placeholders(o.sheet, owner, table);
    job_.lob_prefix = expand_path_placeholders(o.lobpref, owner, table);
    if (o.showlobs) job_.lob_dir = get_file_dir(o.file) + o.lobdir;
    if (++seq_.series == 1) seq_.files.clear();
    if (job_.to_text) return;
    std::error_code ec;
    if (o.filemode_new && job_.type != export_type::excel && fs::exists(job_.file, ec)) {
        std::string free_name = next_free_name(job_.file);
        if (free_name.empty())
            throw export_write_error("Every file name from " +
                                     insert_before_ext(job_.file, "_0001") + " to " +
                                     insert_before_ext(job_.file, "_1000") +
                                     " exists already. Remove some of them or use another name");
        job_.file = free_name;
    }
    const bool follows = seq_.series > 1 && job_.file == seq_.last_file;
    job_.append = o.filemode_append || follows;
    file_named_ = true;
}

void export_driver::open_output() {
    if (job_.to_text) {
        call_.text.clear();
        channel_ = std::make_unique<line_channel>(channel_kind::text, nullptr, &call_.text);
    } else if (!form_->own_file()) {
        int err = 0;
        std::string msg = file_.open(job_.file, job_.append, err);
        // Refused without a system error: the text says why, as it stands.
        if (!msg.empty() && err == 0) throw export_write_error(msg);
        if (!msg.empty()) throw open_failure(msg, err);
        channel_ = std::make_unique<line_channel>(channel_kind::utf8_file, &file_, nullptr);
    }
    job_.out = channel_.get();
    output_open_ = true;
}

void export_driver::write_texts(const std::string& text, std::int64_t numrows) {
    for (const std::string& line : text_lines(text, form_->text_break()))
        form_->text_line(job_, expand_text_placeholders(line, static_cast<std::int32_t>(numrows),
                                                        call_.options.sql));
}

void export_driver::make_headings() {
    const export_options& o = call_.options;
    std::vector<std::string> custom;
    if (!o.colheader.empty() && job_.type != export_type::insert)
        custom = spec_text::list_items(o.colheader, 1000);
    int group = valid_dbnum(call_.dbnum) ? conns[call_.dbnum].profile_group : 0;
    for (size_t j = 0; j < job_.cols.size(); ++j) {
        export_column& c = job_.cols[j];
        if (c.type_name.empty() && group > 0) {
            bool prefix = false;
            c.type_name = col_type_name(group, c.sql_type, prefix);
        }
        job_.classes.push_back(get_type_class(c.sql_type));
        job_.headings.push_back(j < custom.size() ? strip_parens(custom[j]) : c.name);
    }
}

// Large objects go to files: for XML the binary long types, for the other
// forms the types the DBMS calls large objects.
void export_driver::setup_lobs() {
    job_.lob_cols.assign(job_.cols.size(), false);
    if (!job_.lobs_on) return;
    bool any = false;
    for (size_t j = 0; j < job_.cols.size(); ++j) {
        const export_column& c = job_.cols[j];
        job_.lob_cols[j] = job_.type == export_type::xml ? c.sql_type == -4 || c.sql_type == -98
                                                         : is_lob_type(call_.dbnum, c.type_name);
        any = any || job_.lob_cols[j];
    }
    if (!job_.lob_dir.empty() && (any || !job_.from_query)) make_directory(job_.lob_dir);
    if (!any) return;
    std::string err =
        src_.fetch_to_files(job_.lob_cols, {job_.lob_dir, job_.lob_prefix, call_.options.lobtype});
    if (!err.empty()) throw std::runtime_error(err);
}

// False when an abort found at the top of the loop ends the export early.
bool export_driver::row_loop() {
    const std::int64_t limit = call_.options.maxrows;
    src_.set_display_dates(call_.options.userdate);
    // A file holds a binary value as the hexadecimal digits of its bytes
    // (an INSERT statement as the literal of them): the display option's
    // characters would write a NUL byte, and bytes that happen to be
    // printable could not be told from a text. XML embeds its own form.
    src_.set_binary_hex(job_.type != export_type::xml);
    src_.set_binary_text(job_.type == export_type::xml);
    std::string msg;
    std::int64_t since_report = 0;
    source_status status = src_.next(cells_, msg);
    while ((status == source_status::row || status == source_status::skipped) &&
           (limit == 0 || job_.rows_exported < limit)) {
        if (abort_flag) {
            abort_flag = false;
            msg_ = "Query aborted after writing " + std::to_string(rows_read_) +
                   " rows of data to file " + job_.file;
            if (call_.status) call_.status->set_text(msg_);
            job_.success = false;
            seq_.confirmed = true;
            return false;
        }
        ++rows_read_;
        ++since_report;
        if (status == source_status::row) {
            ++job_.rows_exported;
            export_row(cells_);
            ++rows_written_;
        }
        progress(rows_read_, since_report);
        if (abort_flag) break;
        status = src_.next(cells_, msg);
    }
    if (status == source_status::failed) {
        msg_ = msg;
        failed_ = true;
    }
    return true;
}

void export_driver::export_row(std::vector<export_cell>& cells) {
    const export_options& o = call_.options;
    for (size_t j = 0; j < cells.size() && j < job_.classes.size(); ++j) {
        export_cell& c = cells[j];
        char cls = cell_class(job_, j, c);
        if (!job_.from_query) {
            // Only a file the fetch wrote is copied; any other "<vyxfile>"
            // text (from the database or a saved results file) is text.
            std::string from = c.null || !o.showlobs ? "" : lob_value_path(c.text);
            if (!from.empty()) {
                std::string to = job_.lob_dir + "/" + get_file_name(from) + "." + o.lobtype;
                std::error_code ec;
                if (!fs::is_regular_file(from, ec))
                    throw std::runtime_error("Unable to copy " + from + " to " + to + ": " +
                                             platform::errno_text(ENOENT));
                if (const std::string err = copy_file_over(from, to); !err.empty())
                    throw export_write_error(write_failure({"LOB file", to}, err));
                c.text = "<vyxfile>" + to;
            }
        } else if (job_.decimal_comma && cls == 'N' && !c.null) {
            std::replace(c.text.begin(), c.text.end(), '.', ',');
        }
        if (c.null) {
            c.text = o.nulls;
            continue;
        }
        if (job_.lob_dir.empty() && job_.lob_cols[j]) {
            std::string temp = lob_value_path(c.text);
            if (!temp.empty()) temp_lob_files_.push_back(temp);
        }
        // A text enclosed in the string delimiter keeps that delimiter: the
        // form doubles it inside the value, so the field reads back whole.
        const bool enclosed = job_.quoting && cls == 'C';
        if (cls == 'C' || cls == 'B') {
            bool blank_break = false, blank_delim = false;
            for (const std::string& r : removals_)
                if (!(enclosed && r == o.sdelim) && c.text.find(r) != std::string::npos) {
                    c.text = replace_all(c.text, r, " ");
                    (r == o.sdelim ? blank_delim : blank_break) = true;
                }
            job_.breaks_blanked += blank_break;
            job_.delims_blanked += blank_delim;
        }
        if (cls != 'B') count_replaced_text(c.text);
    }
    form_->row(job_, cells);
}

// Lets the windows run every 10 rows; a progress text every 100.
void export_driver::progress(std::int64_t rows_read, std::int64_t& since_report) {
    if (rows_read % 10 == 0) current_host().pump_events();
    if (!call_.status) return;
    if (rows_read == 1) call_.status->set_text(label_);
    if (since_report < 100) return;
    auto secs = static_cast<std::int64_t>(secs_since(start_));
    std::int32_t limit = call_.options.maxrows;
    call_.status->set_text(label_ + ". " + std::to_string(rows_read) + " rows processed so far (" +
                           std::to_string(secs) + " secs, " +
                           std::to_string(rows_read / (secs == 0 ? 1 : secs)) +
                           " rows/sec). Limit=" + (limit == 0 ? "none" : std::to_string(limit)));
    since_report = 0;
}

std::string export_driver::rate_text(std::int64_t rows) const {
    double secs = secs_since(start_);
    if (secs <= 0) secs = 0.1;
    return " (" + std::to_string(static_cast<std::int64_t>(rows / secs)) + " rows/sec)";
}

// A text the form's file cannot hold whole is counted for the end message:
// XML writes its forbidden characters as U+FFFD (escape_xml); a worksheet
// cell would end at a NUL, which becomes U+FFFD here, so that the rest of
// the text is kept.
void export_driver::count_replaced_text(std::string& text) {
    if (job_.type == export_type::xml) {
        job_.texts_replaced += xml_cannot_hold(text);
    } else if (job_.type == export_type::excel && text.find('\0') != std::string::npos) {
        text = replace_all(text, std::string(1, '\0'), "\xEF\xBF\xBD");
        ++job_.texts_replaced;
    }
}

// What the options changed in the values written: a file or a SQL window's
// text that reads back other than the data says so, and names the option
// that did it.
std::string export_driver::changed_values_note() const {
    std::string note;
    if (job_.values_cut > 0)
        note += "\r\nNote: " + plural_text("value", job_.values_cut, true) + " cut to " +
                std::to_string(job_.max_len) +
                " characters by the option Max Column Size (Options, Display Limits)";
    if (job_.breaks_blanked > 0)
        note += "\r\nNote: " + plural_text("value", job_.breaks_blanked, true) +
                " had line breaks made blanks by the export option remlf (Remove newline "
                "characters from strings)";
    if (job_.delims_blanked > 0)
        note += "\r\nNote: " + plural_text("value", job_.delims_blanked, true) +
                " had the string delimiter made blanks by the export option remdel (Remove "
                "delimiter character from strings)";
    if (job_.texts_replaced > 0)
        note += "\r\nNote: " + plural_text("value", job_.texts_replaced, true) + " held " +
                (job_.type == export_type::xml
                     ? "a NUL or another control character, which an XML file cannot hold"
                     : "a NUL character, which a worksheet cell cannot hold") +
                ": each such character was written as U+FFFD";
    return note;
}

void export_driver::normal_ending() {
    const export_options& o = call_.options;
    step_ = 8;
    if (job_.from_query && !msg_.empty()) job_.success = false;
    form_->rows_done(job_);
    if (!o.etext.empty() && job_.type != export_type::insert && job_.type != export_type::xml &&
        !job_.to_text)
        write_texts(o.etext, job_.rows_exported);
    form_->after_text(job_);
    call_.secs = secs_since(start_);
    if (msg_.empty()) {
        std::string count = plural_text("row", job_.rows_exported);
        std::string target = job_.to_text ? "SQL Window" : job_.file;
        if (abort_flag) {
            msg_ = "Export aborted after writing " + count + " to " + target;
            job_.success = false;
        } else {
            msg_ = count + " written to " + target;
            if (!job_.sheet_shown.empty()) msg_ += " (Worksheet \"" + job_.sheet_shown + "\")";
        }
        msg_ += rate_text(job_.rows_exported);
        msg_ += changed_values_note();
    }
    if (call_.status) call_.status->set_text(msg_);
    seq_.confirmed = true;
}

void export_driver::error_ending(const std::exception& e) {
    job_.success = false;
    failed_ = true;
    if (const auto* w = dynamic_cast<const export_write_error*>(&e)) {
        msg_ = w->what();
        return;
    }
    std::string extra = is_workbook_range_error(e)
                            ? "This error can happen if your Start Cell is invalid (eg. very high) "
                              "OR if you have an invalid worksheet name"
                            : "";
    const auto* open = dynamic_cast<const open_failure*>(&e);
    if (open && open->err == ENOENT)
        report_error("export_data. Cannot write to file:", e.what());
    else
        report_error("export_data at line " + std::to_string(step_), e.what(), extra);
    msg_ = "Error exporting data to file " + job_.file + " (line " + std::to_string(step_) + ") " +
           e.what();
    seq_.confirmed = false;
}

// The rows of an export that reached its file, for the sequence's summary.
void export_driver::count_rows() {
    std::int64_t counted = job_.from_query ? rows_read_ : job_.rows_exported;
    seq_.rows = static_cast<std::int32_t>(
        seq_.series <= 1 || !job_.from_query ? counted : seq_.rows + counted);
    if (!job_.to_text) seq_.add_file_rows(job_.file, job_.rows_exported, !job_.append);
}

void export_driver::finishing(bool normal) {
    if (file_named_) seq_.last_file = job_.file;
    bool written = false;
    // A run stopped by an exit signal leaves the file as it was.
    const bool stopped = platform::stop_signal() != 0 && output_open_ && !job_.to_text && !failed_;
    if (stopped) {
        failed_ = true;
        job_.success = false;
        msg_ = "Export stopped by " + platform::signal_name(platform::stop_signal()) +
               " after fetching " + plural_text("row", rows_written_) + ": " + job_.file +
               " was not changed";
    }
    if (output_open_) {
        try {
            job_.discard = failed_;
            form_->finish(job_, normal && job_.success);
            if (!job_.workbook.empty()) seq_.workbook = job_.workbook;
            if (failed_) {
                file_.discard();
            } else {
                file_.commit();
                written = true;
            }
        } catch (const std::exception& e) {
            msg_ = e.what();
            job_.success = false;
            failed_ = true;
            file_.discard();
        }
    }
    // Said once rows were on their way; a refusal before that is its own message.
    if (failed_ && !stopped && step_ >= 7 && !job_.to_text)
        msg_ += "\r\nExport incomplete: " + std::to_string(rows_written_) +
                (rows_written_ == 1 ? " row" : " rows") + " written before the error; " +
                job_.file + " was not changed";
    if (written) count_rows();
    std::error_code ec;
    for (const std::string& f : temp_lob_files_) fs::remove(f, ec);
    if (debug_on) {
        const statement_timing none;
        const statement_timing& t = src_.timing() ? *src_.timing() : none;
        write_debug("Export timing info: Elapsed=" + std::to_string(secs_since(start_)),
                    "Fetch=" + std::to_string(t.fetch_call_secs),
                    "Convert=" + std::to_string(t.convert_secs),
                    "SQLGetData=" + std::to_string(t.getone_secs));
    }
    if (call_.abort_button && !batch_mode) call_.abort_button(false);
    abort_flag = false;
    call_.secs = secs_since(start_);
    if (!job_.success) seq_.failure = msg_;
    call_.success = job_.success;
    call_.query_name = job_.query_name;
}

}  // namespace

std::string export_data(export_call& call, row_source& source) {
    if (call.run_mode != "W" && trim(call.options.file).empty()) {
        // Nothing is written without a file to write to.
        call.success = false;
        if (batch_mode) return "Must specify an export file with '--vyx export' command";
        return "File name not specified";
    }
    if (batch_mode && !call.options.refused.empty() && call.run_mode.rfind("F", 0) == 0) {
        call.success = false;
        return "No rows written: " + call.options.refused;
    }
    if (call.options.fastmode)
        if (auto* st = dynamic_cast<stmt_source*>(&source)) return get_data_file_fast(call, *st);
    export_driver driver(call, source);
    return driver.run();
}

}  // namespace vyx
