#pragma once
// The profile writer: the tables of one DBMS group written back out in the
// profile format the loader reads (profile_loader.h), so that reading the
// written file gives the same tables again.
//
// Every kind of line the reader takes is written: menus with their show-if
// conditions, all menu4 entries, the queries with their roles, functions,
// constants, the types that came from a profile (with their display names),
// tablist, obj, objxref (only those read from a profile, not the ones the
// loader built from menu4 lines), db2advis, db2exfmt, every sysquery role,
// dbms, dblist, explain, displaycol and schemalist. The menus and queries
// the loader added after reading (query files, saved results) are left out;
// the next load adds them again.
//
// UI thread only.
#include <string>

namespace vyx {

// The group's profile as text, every line ending in CR LF.
std::string profile_text(int group);

// Writes profile_text to path (beside it first, then renamed over it).
// Returns "" or the error text.
std::string write_profile(int group, const std::string& path);

}  // namespace vyx
