#pragma once
// The user's options a statement's own calls read (the warnings its calls
// collect, its audit lines, the cancel window, which long values go to
// files), as they stood when the run it belongs to started: a change made in
// Options while the run lets the windows run holds from the next run on.
// A run of many statements takes them once (user_statement_options) and
// gives each statement the same; a statement allocated without them takes
// the user's as it is allocated.
//
// Thread-safe (a value).
namespace vyx {

struct statement_options {
    bool collect_warnings = false;  // the driver's warnings collected (diag_warnings_on)
    bool audit = false;             // statements and outcomes to the audit file (audit_on)
    bool audit_select = false;      // SELECTs audited too (audit_select)
    bool cancel_window = false;     // the cancel window in use (cancel_window_on)
    // Long values that may go to files go there by their kind
    // (Settings/lobs: lob_files_binary, lob_files_clob, lob_files_text).
    bool lob_files_binary = false, lob_files_clob = false, lob_files_text = false;
};

// The options above as the user's options stand now. UI thread only.
statement_options user_statement_options();

}  // namespace vyx
