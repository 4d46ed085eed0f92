// Building and appending history records.
#include "exec/history_file.h"

#include "core/date_time.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/option_groups.h"
#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {
namespace {

const std::string sep = "\x03";

}  // namespace

std::string hist_encode(const std::string& text) {
    // The swap is one character for one, so a coded text keeps its length: "a", CR, LF, "b"
    // becomes "a", chr(1), chr(2), "b", and the record stays on one line.
    return replace_all(replace_all(text, "\r", "\x01"), "\n", "\x02");
}

std::string hist_decode(const std::string& text) {
    return replace_all(replace_all(text, "\x01", "\r"), "\x02", "\n");
}

std::string history_sql_record(const sql_hist_entry& e) {
    if (e.sql.empty()) return "";
    // Masking comes before the cuts, so a secret lying across the 1000 or 20000 limit is still
    // seen whole. The readers index these fields by position from 0: SQL text 4, explain id 7, key
    // 9.
    return format_date_time(e.run_time) + sep + e.elapsed + sep +
           left_chars(hist_encode(mask_secrets(e.result)), 1000) + sep + e.saved + sep +
           hist_encode(left_chars(mask_secrets(e.sql), 20000)) + sep + e.database + sep + e.query +
           sep + e.expl + sep + e.querytime + sep + e.key + sep + e.run_from;
}

std::string history_proc_record(const prochist_entry& p) {
    if (p.name.empty()) return "";
    return format_date_time(p.run_time) + sep + p.elapsed + sep + hist_encode(p.result) + sep +
           p.creator + sep + p.name + sep + hist_encode(p.parms) + sep + p.database;
}

void history_append(const std::string& path, const std::string& record) {
    if (record.empty()) return;
    std::string err = file_append_line(path, record);
    // Failures on files A, A, B, A show three messages, since just the last reported path is
    // remembered.
    if (err.empty() || path == last_failed_hist_file) return;
    show_error("Error writing to history file " + path + "\r\n" + err);
    last_failed_hist_file = path;
}

bool history_record(const sql_hist_entry& e) {
    if (e.sql.empty()) return false;
    const recorded_statement& last = last_recorded_statement;
    // A last record that carried a saved results file does not hold back the next identical run.
    if (e.sql == last.sql && e.database == last.database && last.saved.empty()) return false;
    history_record_always(e);
    return true;
}

void history_record_always(const sql_hist_entry& e) {
    history_append(hist_file, history_sql_record(e));
    last_recorded_statement = {e.sql, e.database, e.saved};
}

void history_write_save(const std::string& key, const std::string& results_file) {
    // The reader looks for the key among records already read, so the entry's own record must be
    // appended before this line.
    history_append(hist_file, "save" + sep + key + sep + results_file);
}

}  // namespace vyx
