#pragma once
// Error reporting, the debug trace and the audit file.
//
// UI thread only. Messages reach the user through the current host: a
// message box interactively, a batch-log line in batch mode.
#include <exception>
#include <string>

namespace vyx {

// Reports an error trapped in the named procedure: "Processing error at "
// & proc & CRLF & the error text [& CRLF & extra].
void report_error(const std::string& proc, const std::string& error_text,
                  const std::string& extra = "");
void report_error(const std::string& proc, const std::exception& e, const std::string& extra = "");

// Shows a message that needs no error text, and traces it.
void show_error(const std::string& text);

// Writes an error to the trace only (when debugging).
void trace_error(const std::string& proc, const std::string& error_text,
                 const std::string& extra = "");

// Appends one trace line: the date and time, then the nine items, each
// after a ";". Lines whose first item begins "adm" go to the admin trace too.
void write_debug(const std::string& i1 = "", const std::string& i2 = "", const std::string& i3 = "",
                 const std::string& i4 = "", const std::string& i5 = "", const std::string& i6 = "",
                 const std::string& i7 = "", const std::string& i8 = "",
                 const std::string& i9 = "");

// Names the trace files from def_dir.
void set_debug_files();

// Builds audit_file for today (at the first write of a run and of a day).
void do_audit_fname();

// Appends to the audit file: with header, the header line for connection
// dbnum first; then the text on one line (an empty text: an empty line).
// Callers test whether their run audits (statement_options::audit, taken
// from audit_on as the run started). False when the line could not be
// written: the failure was shown and auditing switched off (and the run's
// later lines are not tried), unless it is fixed on machine-wide
// (audit_on_fixed), when it stays on and the caller refuses the statement.
bool write_audit(int dbnum, const std::string& text, bool header);
// The result of a statement refused because its audit line could not be
// written.
inline const std::string audit_refusal =
    "Statement not run: its audit line could not be written and auditing is required";

}  // namespace vyx
