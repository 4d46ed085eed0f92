#pragma once
// The options window's actions that act at once, outside OK: the driver
// manager's trace switch and trace file, and the IDMS explain table script.
//
// UI thread only.
#include <string>

namespace vyx {

// The driver manager's trace state (connection attributes on a null
// connection handle, so for the driver manager as a whole).
struct odbc_trace_state {
    bool on = false;
    std::string file;
    std::string error;  // "" when both could be read
};
odbc_trace_state get_odbc_tracing();
// The trace holds every connection string, password included, in clear:
// before tracing starts its file is created readable by its owner only
// (0600), and an existing file loses any permission for group and others.
// "" or the error text.
std::string make_trace_file_private(const std::string& path);
// Switches the trace (the trace file made private first when switching
// on); "" or the error text shown.
std::string set_odbc_trace(bool on);
// Names the trace file (made private first while tracing is on); "" or the
// error text shown.
std::string set_odbc_trace_file(const std::string& path);

// "Create" beside an IDMS explain table name on the Explain Plan page:
// which 0 ACCESS_PLAN, 1 ACCESS_CODE. Creating ACCESS_CODE loads the
// shipped script, with the table name put in, into the run window.
void idms_create_table(int dbnum, int which, const std::string& table_name);

}  // namespace vyx
