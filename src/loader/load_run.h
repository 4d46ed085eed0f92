#pragma once
// load_data: runs the load that the options describe: prepares the target
// (created, dropped, emptied), reads the source row by row, maps each row
// through the column load specs, inserts, inserts-or-updates or updates it
// with bound parameters (or literal statements, also into a script), and
// accounts for every row read: a row is loaded (once its transaction is
// committed), a duplicate (in the duplicate file) or in the error file with
// its reason. Writes the report and returns the message to show.
//
// UI thread only. Lets window messages run at most every 100 rows or 50 ms;
// the abort flag is tested before every row or batch.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/sysq_run.h"
#include "core/host.h"
#include "core/status_text.h"
#include "exec/data_window.h"
#include "loader/load_options.h"
#include "loader/load_source.h"
#include "platform/grid_model.h"

namespace vyx {

// One run's arguments and what it hands back.
struct load_call {
    status_text* status = nullptr;
    abort_button abort;
    // Target columns (1-based, element 0 unused) when the caller also gives
    // tabcols: type classes, lengths and full type texts. Empty: read from
    // the catalog.
    std::vector<std::int32_t> col_lens;
    std::vector<std::string> col_types;
    // The script of literal statements (script on with imode or umode).
    std::string script_file;
    // Preview: the rows are read and mapped into preview_grid only; nothing
    // in the database or on disk changes and the result is "". A value that
    // will not fit its column (col_classes, 1-based: "N" not numeric, "C"
    // longer than col_lens) takes the style "badval", unless the table is
    // to be created.
    bool preview = false;
    std::vector<std::string> col_classes;
    platform::grid_model* preview_grid = nullptr;

    // The user's options the run reads its source and writes its target and
    // files by, as they stood when the call was made: a change made in
    // Options while it runs holds from the next load on.
    source_read_options user = user_source_options();
    // The options its questions to the catalog follow, taken alike.
    catalog_rules catalog = user_catalog_rules();

    bool setup_done = false;                 // out: set up, rows about to be read
    msg_icon msg_style = msg_icon::warning;  // out: how the end message shows
};

std::string load_data(const load_options& options, load_call& call);

// The script file the Data Loader's runs write: loadscript.sql in def_dir.
std::string load_script_path();

// A run of the options as the program's windows and LOAD start it: the
// target columns' lengths and types (1-based, may be empty), the script
// into load_script_path().
struct load_result {
    std::string message;
    bool setup_done = false;
    msg_icon msg_style = msg_icon::warning;
};
load_result run_load(const load_options& options, status_text* status, const abort_button& abort,
                     const std::vector<std::int32_t>& lengths,
                     const std::vector<std::string>& types);

// Rows of one batch of inserts (0: the run's own choice, 1000 within the
// DBMS's parameter limit; 1: one row at a time). Tests run the same loads
// with batches on and off.
inline int load_batch_rows = 0;

// Once a batch has met a key the target table holds, the keys of a table of
// at most this many rows are read at once (a hash of each, 8 to 16 bytes a
// key) and answer for every later batch; a larger table is asked batch by
// batch. Tests lower it to run the asking on a table of test size.
inline std::size_t load_table_keys_most = std::size_t{1} << 19;

// The Data Loader's window services. Empty slots: the CREATE TABLE text is
// run as generated.
struct loader_services {
    // Shows a CREATE TABLE for review (interactive only); false when the
    // user refused it. The text may be edited in place.
    std::function<bool(std::string& text)> review_create_table;
};
loader_services& loader_hooks();

}  // namespace vyx
