#pragma once
// The data compare: two tables or queries, on one connection or two, read
// in key order at the same time and merged by their key. Every row on one
// side only, and every pair that differs in a compared column, goes to the
// report, the synchronisation script and the difference file as
// its options ask; a second pass can re-read the differing rows after a
// delay. One row per side is held at a time.
//
// The files the run writes are written beside their targets and put in
// place at the end: the report always (it says how far the run got), the
// scripts and the difference file only when the run completed, so a failed
// or aborted compare never leaves a script that looks complete.
//
// UI thread only; the message loop runs at most every 100 rows or 50 ms,
// and abort_flag is tested there.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/sysq_run.h"
#include "compare/datacomp_options.h"
#include "compare/datacomp_values.h"
#include "core/status_text.h"
#include "exec/data_window.h"
#include "odbc/fetch.h"

namespace vyx {

// One merge step as the result grids show it.
struct dc_step {
    bool has1 = false, has2 = false;
    const dc_row* row1 = nullptr;  // valid during the call only
    const dc_row* row2 = nullptr;
    const std::vector<char>* differs = nullptr;  // per compared-column position
    std::string code;                            // "ok", "notok", "tab1", "tab2", "none"
};

// Where the Data Compare window's two result grids receive the compare.
class dc_grid_sink {
  public:
    virtual ~dc_grid_sink() = default;
    // Before the first step: the columns of both sides, the compared-column
    // positions, the key columns of each side (1-based column numbers) and
    // each side's description ("t in database d", or the query's).
    virtual void begin(const std::vector<dc_column>& cols1, const std::vector<dc_column>& cols2,
                       const std::vector<dc_position>& positions, const std::vector<int>& keys1,
                       const std::vector<int>& keys2, const std::string& desc1,
                       const std::string& desc2) = 0;
    // Shows a step; the identifier by which the pair is found again (> 0).
    virtual std::int32_t add_step(const dc_step& step) = 0;
    // The second pass: the pair with that identifier compared again. A pair
    // that is equal now loses its marks (or leaves the grids with showdiff);
    // a pair in neither table leaves the grids.
    virtual void update_step(std::int32_t id, const dc_step& step) = 0;
    virtual void end() = 0;
};

// What one compare run reports.
struct dc_outcome {
    std::string text;  // the summary ("Compare completed. ...") or why it stopped
    // 0 when the compare ran to its end; 12 when it was refused, failed or
    // was aborted.
    std::int16_t rc = 0;
    bool aborted = false;
    std::int32_t rows_compared = 0, differences = 0, rows1 = 0, rows2 = 0;
    // Each side's key list as the run compared by: a table side the options
    // gave no key gets its primary key here (empty when the run stopped
    // before it read the keys).
    std::array<std::string, 2> keys;
};

// The user's options a compare works by, as they stood when its run began:
// a change made in Options while it runs (the compare lets the windows run)
// holds from the next compare on. Every statement of the run (both sides,
// the second pass's re-reads) binds and fetches by fetch, the report shows
// NULL as null_display, and the scripts end their statements with
// stmt_delim; its questions to the catalog (columns, keys) follow catalog.
struct dc_user_options {
    fetch_options fetch;
    catalog_rules catalog;
    std::string null_display = "(null)";
    std::string stmt_delim = ";";
    // The Unicode option, which the files the run writes record (every file
    // is UTF-8 alike).
    bool unicode = false;
};

// The user's options as they stand now, for a caller to take as its
// compare starts.
dc_user_options user_compare_options();

struct dc_run {
    // Taken by the caller as the run starts (user_compare_options).
    dc_user_options user;
    status_text* status = nullptr;  // progress texts; none in batch
    abort_button abort;
    dc_grid_sink* grids = nullptr;  // none from the directive
    // Long values fetched to files for the grids stay until the window
    // deletes them; without grids each is dropped once its row is done.
    bool keep_files = false;
    // An Oracle DATE key column is matched through TO_DATE, as a load's
    // markers are with the Data Loader's TO_DATE choice (the caller passes
    // that choice).
    bool key_todate = true;
};

// Runs the compare that the options describe. A table side with an empty
// key list is compared by the table's primary key (the outcome's keys).
dc_outcome compare_data(const datacomp_options& options, const dc_run& run);

// The DATACOMP directive's compare: compare_data without grids.
dc_outcome datacomp_batch_run(const datacomp_options& options, const dc_user_options& user,
                              status_text* status, const abort_button& abort, bool key_todate);

// Reads a spec file (its line ends trimmed) into datacomp_opts: "" or the
// message of datacomp_set_options, or why the file could not be read.
std::string datacomp_read_spec_file(const std::string& path);

}  // namespace vyx
