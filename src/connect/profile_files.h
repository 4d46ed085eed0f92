#pragma once
// The profile files of a connection and its DBMS group. At sign-on the
// connection gets its profile (".cfg"), user and admin files, the choice
// between the profile's system queries and the ODBC catalog, its
// relationship, favourites and key files, and a DBMS group: connections
// with the same profile file share a group, whose profile is loaded once.
//
// A group is free when no open connection uses it; sign-on takes a free
// group for a new profile (an empty one first) and clears it completely, so
// signing on and off many DBMS never runs out of groups.
//
// UI thread only.
#include <functional>
#include <string>

#include "connect/dbms_info.h"

namespace vyx {

using status_fn = std::function<void(const std::string&)>;

// The folder profiles are read from: ini_dir, or the program's folder.
std::string profile_dir();

// cfg_file, adm_cfg_file and usr_cfg_file from the profile and admin base
// names (a version file such as oracle_v10.cfg when it exists; the default
// admin file "default_adm" when the admin file is missing).
void choose_profile_files(int dbnum, signon_work& work);

// The variants of the profile (and MySQL admin) file for the DBMS version
// and type code, where they exist; then the trace of the three choices.
void apply_version_variants(int dbnum, const std::string& type_code);

// use_odbc_catalog: no profile file, or the option to always use the ODBC
// catalog. A profile file that does not exist is reported ("Could not find
// database config file ...") and the connection uses the ODBC catalog.
void set_catalog_source(int dbnum);
void check_profile_file(int dbnum);

// The relationship file (from the connection name) and the favourites and
// key files (from the data source name).
void name_connection_files(int dbnum);

// True when an open connection other than except_dbnum uses the group.
bool group_in_use(int group, int except_dbnum);

// Assigns the connection's group (unless reconnecting, which keeps it):
// shares the group holding the same profile, else takes a free one. Returns
// "" or "Unable to create new database group. You will have to restart VYX."
// when no group is free.
std::string assign_profile_group(int dbnum, signon_work& work, bool reconnect);

// For a new group: fills its type list from the driver and loads its
// profile (the built-in one when the connection uses the ODBC catalog).
// Then the owner prefix that shows the explorer's database list.
void load_group_profile(int dbnum, const signon_work& work, const status_fn& status);

}  // namespace vyx
