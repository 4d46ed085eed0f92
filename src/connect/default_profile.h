#pragma once
// The built-in default profile: the profile lines of a connection whose DBMS
// has no profile file, or that works through the ODBC catalog alone. The
// lines depend on the connection's DBMS type (Excel and MS Access differ) and
// on what its driver supports; their query texts are catalog selectors that
// the catalog layer turns into ODBC catalog calls.
//
// UI thread only.

namespace vyx {

// Writes the built-in lines for connection dbnum (1 to 20) into
// default_profile_lines and sets default_profile_count. A bad connection
// number shows "Error while loading system info in file Code=..." and
// leaves the lines and the count as they were.
void load_system_odbc(int dbnum);

}  // namespace vyx
