/*
 * Turns the record an export left in its sequence into what the user sees at the end of a run. The
 * row counts become a summary; batch mode logs it, otherwise it heads a question about viewing the
 * file, whose form depends on the export type. Errors while reporting are caught, so the workbook
 * is still released afterwards. The sequence must already hold its files, rows and failure text,
 * since nothing here recounts them.
 */
#include "output/export_done.h"

#include <filesystem>

#include "core/batch_log.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/plural_text.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "output/export_options.h"

namespace vyx {

namespace {

// The caption in show_file spells this size as 100K, so the two must change together.
constexpr std::int64_t sample_bytes = 100000;

bool yes(const std::string& question) {
    return ask(question, msg_buttons::yes_no, msg_answer::no) == msg_answer::yes;
}

void open_document(const std::string& path) {
    if (hooks().open_document) hooks().open_document(path);
}

// The questions after an export that wrote a file (not a workbook).
void offer_to_view(const export_sequence& exports, const std::string& summary) {
    const export_options& o = exports.options;
    const std::string& out_file = exports.last_file;
    export_type t = export_type_of(o.delim);
    // An abort keeps its rows, so a text such as "Export aborted after writing 5 rows to F" goes
    // on to the questions; another failure is shown and ends here.
    if (!exports.failure.empty() && ifind(exports.failure, "abort") == std::string::npos) {
        msgbox(exports.failure);
        return;
    }
    if (t == export_type::html) {
        if (yes(summary + ".\r\nDo you wish to view the file in your web browser?"))
            open_document(out_file);
    } else if (t != export_type::xml) {
        std::string q = summary + ".\r\nDo you wish to view a sample of the file?";
        if (o.filemode_append)
            q += "\r\n\r\nNote: as you have specified APPEND, your data may be at the bottom of "
                 "the file and not visible";
        if (yes(q)) show_file(out_file, t == export_type::fixed);
        // Asked whatever the answer about the sample was.
        if (t == export_type::fixed && o.genctl && yes("Do you wish to view the Control file?"))
            show_file(o.ctlfile, true);
    } else if (yes(summary + ".\r\nDo you wish to view the file in your XML viewer?")) {
        open_document(out_file);
    }
}

// "N rows of data written to F", a line for each file of the sequence.
std::string rows_summary(const export_sequence& exports) {
    // With no list of files, the total and the last file stand for the whole run.
    if (exports.files.empty())
        return plural_text("row", exports.rows) + " of data written to " + exports.last_file;
    std::string text;
    for (const file_rows& f : exports.files) {
        if (!text.empty()) text += "\r\n";
        text += plural_text("row", f.rows) + " of data written to " + f.file;
    }
    return text;
}

}  // namespace

void file_msg(export_sequence& exports, const std::string& note) {
    const export_options& o = exports.options;
    try {
        std::string summary = rows_summary(exports);
        // With several files the note lands after the last line only.
        if (!note.empty()) summary += " " + note;
        if (debug_on)
            write_debug("file_msg", exports.confirmed ? "True" : "False", o.delim,
                        o.prompt ? "True" : "False", xl_was_running ? "True" : "False");
        // Batch mode asks nothing: its log gets the summary alone.
        if (export_type_of(o.delim) != export_type::excel && exports.confirmed && o.prompt) {
            if (batch_mode)
                write_batch_log(summary, "");
            else
                offer_to_view(exports, summary);
        }
        if (export_type_of(o.delim) == export_type::insert && !batch_mode &&
            hooks().recent_query_add)
            hooks().recent_query_add(exports.last_file);
    } catch (const std::exception& e) {
        report_error("file_msg", e);
    }
    if (!exports.workbook.empty()) {
        if (o.prompt && !batch_mode) {
            if (debug_on) write_debug("Activating Excel");
            open_document(exports.workbook);
        }
        // Cleared even when not opened, so a later call with this sequence does not bring up the
        // same workbook again.
        exports.workbook.clear();
    }
    xl_recheck = true;
}

// Index 0 is a valid sheet, so only a negative result means absent.
bool sheet_exists(const platform::xlsx_book& book, const std::string& name) {
    return book.find_sheet(name) >= 0;
}

void show_file(const std::string& path, bool fixed_font) {
    std::error_code ec;
    // With the error code overload a path that cannot be examined counts as no file instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return;
    read_outcome r = read_file(path, sample_bytes, true);
    if (!r.ok()) {
        show_error(r.error);
        return;
    }
    std::string caption =
        r.limit_reached ? "Sample of " + path + " (first 100K bytes shown)" : path;
    if (hooks().show_text)
        hooks().show_text(r.text, caption, fixed_font);
    else
        msgbox(r.text);
}

}  // namespace vyx
