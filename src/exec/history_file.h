#pragma once
// The SQL history file (hist_file) and the procedure history file
// (prochist_file): UTF-16LE text beginning with FF FE, one record per line,
// lines separated by CR LF, fields separated by chr(3); inside the text
// fields marked so, a CR is stored as chr(1) and a LF as chr(2). A line
// beginning "'" is a comment; blank lines are passed over.
//
// SQL record (11 fields; a password parameter's value in the result and the
// SQL text is masked): run time, elapsed, result (coded, first 1000
// characters), saved results file, SQL text (first 20000 characters,
// coded), database, query file, explain id, query time, key, run from.
// A "save" line (three fields: "save", key, path) links a saved results
// file to the entry of that key. Procedure record (7 fields): run time,
// elapsed, result (coded), creator, name, parameters (coded), database.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "core/date_time.h"
#include "core/history_entry.h"
#include "platform/grid_model.h"

namespace vyx {

// A procedure run, filled by the Run Procedure window before and after it
// (each window keeps its last recorded run), and a row of the procedure
// history the Run Procedure History window hands back.
struct prochist_entry {
    std::string creator;
    std::string name;
    std::string database;
    date_time run_time = zero_date();
    std::string elapsed;
    std::string parms;  // each value followed by "|" ("|" inside a value as chr(4))
    std::string result;
};

// The history file whose last append failure was reported.
inline std::string last_failed_hist_file;

// The statement of the SQL history's last record: its SQL text, connection
// name and saved results file. It is the file's, as the file is the whole
// program's: a statement recorded from one window is the one another
// window's same statement would repeat.
struct recorded_statement {
    std::string sql;
    std::string database;
    std::string saved;
};
inline recorded_statement last_recorded_statement;

// CR as chr(1), LF as chr(2); and back.
std::string hist_encode(const std::string& text);
std::string hist_decode(const std::string& text);

// The record line of an entry; "" when its SQL text is empty.
std::string history_sql_record(const sql_hist_entry& entry);
// The record line of a procedure run; "" when its name is empty.
std::string history_proc_record(const prochist_entry& p);

// Appends the record as one line (a new file gets FF FE). An empty record
// writes nothing. A failure shows "Error writing to history file " + path +
// CR LF + why, once for a run of failures on the same file.
void history_append(const std::string& path, const std::string& record);
// Records the completed entry of a statement in hist_file, unless it
// repeats the statement recorded last (the same SQL text on the same
// connection, recorded without a saved results file): the same statement
// run twice in a row is recorded once. True when it was recorded.
bool history_record(const sql_hist_entry& entry);
// Appends the entry's record to hist_file as it stands (a conversion's
// entries, which keep their repeats) and notes it as recorded last.
void history_record_always(const sql_hist_entry& entry);
// Appends the "save" line linking a saved results file to entry key.
void history_write_save(const std::string& key, const std::string& results_file);

// Fills the SQL Statement History window's grid (14 columns: Time,
// Database, SQL Text, Elapsed, Saved, Result, query, expl, querytime,
// fulltime, seq, key, Run From, Date) with the newest 10001 entries of the
// file, newest first. A Saved cell holds the results file's path and takes
// the style saved_results_style (the "grd" picture).
void history_read_grid(const std::string& path, platform::grid_model& grid);
inline const std::string saved_results_style = "grd";
constexpr std::int32_t history_rows_shown = 10001;

// Fills the Run Procedure History window's grid (11 columns: Time,
// Database, Procedure, Parms, Elapsed, Result, creator, name, parms, date,
// seq), newest first; procedure names qualified for connection dbnum.
void history_read_proc(const std::string& path, platform::grid_model& grid, int dbnum);

// The SQL text (line breaks restored) of the first entry of hist_file whose
// explain id is id; "" when there is none.
std::string history_explainid(const std::string& id);

// One-time conversion of an older release's history files (def_dir
// "history.vyx" and "historyproc.vyx") into hist_file and prochist_file.
void history_read();
void history_convert_proc();

}  // namespace vyx
