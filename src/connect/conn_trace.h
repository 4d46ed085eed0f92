#pragma once
// The demo data source and the connection trace.
//
// UI thread only.
#include <string>

namespace vyx {

// Writes the connection's DBMS, driver, profile, type code and ODBC
// capabilities to the debug trace (nothing while the trace is off).
void trace_conn_info(int dbnum);

// The name the demo data source is registered under.
inline const std::string demo_dsn = "VYXDemo";

// The folder of the files the program ships (the demo database script):
// $VYX_DATA, else "data" beside the program, else the source tree's.
std::string shipped_data_dir();

// Builds the demo database (an SQLite file in the user's data folder, from
// the shipped script "vyxdemo.sql"; an existing file is kept) and registers
// it as the user data source "VYXDemo" with the SQLite3 driver and
// StepAPI=1. With show_messages the outcome is shown. True on success (the
// sign-on window then hides its "&Demo" menu item).
bool setup_demo_database(bool show_messages);

// Builds the demo database when a sign-on names it and it is not there: the
// data source is not registered, or it is the demo's SQLite data source and
// its file is gone (the user's data folder was removed, or the data source
// was registered under another home). A data source of that name the user
// set up for another driver is left alone.
void ensure_demo_database();

}  // namespace vyx
