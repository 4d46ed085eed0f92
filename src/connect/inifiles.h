#pragma once
// The DBMS-to-profile table (settings section Inifiles): which type code,
// profile and admin definition file a connection gets, by a prefix of the
// DBMS name its driver reports. Entries 0 to 35; the first match wins.
#include <cstdint>
#include <string>

namespace vyx {

constexpr int inifiles_max_entry = 35;

struct inifiles_match {
    int entry = -1;         // -1: no entry matched
    std::string type_code;  // "?" when nothing matched
    std::string profile;    // profile base name ("" = built-in default profile)
    std::string admin;      // admin base name
};

// Writes the default table when the store has none (dbs0 empty) or when
// reset is true; a reset also removes entries 31 to 35.
void set_default_inifiles(bool reset);

// Completes a table written by an older version.
void upgrade_inifiles();

// Saves the four keys of entry n; does nothing when dbs is empty.
void save_inifiles_entry(int n, const std::string& dbs, const std::string& ini,
                         const std::string& adm, const std::string& type);

// Looks the DBMS name up.
inifiles_match lookup_inifiles(const std::string& dbms_name);

}  // namespace vyx
