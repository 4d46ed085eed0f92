#pragma once
// DBMS identification at sign-on: what the driver says about the DBMS, the
// DBMS type code the whole program switches on (from the DBMS-to-profile
// table, corrected by a few names), and that DBMS's conventions for
// identifiers and literals. Every value lands in the connection's slot,
// including the binary literal form (hex_prefix / hex_suffix), which is kept
// per connection.
//
// UI thread only.
#include <string>
#include <vector>

#include "core/conn_table.h"

namespace vyx {

// Values carried between the steps of one sign-on.
struct signon_work {
    std::string type_code;  // "?" when the DBMS-to-profile table has no entry
    std::string profile;    // profile base name ("" = the built-in profile)
    std::string admin;      // admin base name
    bool new_group = false;
    bool default_adm = false;  // the admin file is "default_adm"
};

// Reads the DBMS version, schema term, user, driver name and version,
// identifier quote, long-data and transaction answers and the identifier
// case and the reserved words into the slot (dbms_name must be there
// already); driver receives the driver's name.
void read_dbms_info(int dbnum, std::string& driver);

// The reserved words of a connection: the driver's SQL_KEYWORDS text and
// the ODBC reserved words, split at commas, trimmed, in upper case, sorted,
// without repeats.
std::vector<std::string> reserved_word_list(const std::string& driver_keywords);

// The version number of a DBMS version text: "08.00.2039" gives 8.0,
// "10.02.0010" 10.2, "11.5" 11.5, "7" 7.
double version_number(const std::string& dbms_ver);
// The version as people write it: each number of the driver's text without
// its leading zeros ("10.11.000019" from MariaDB Connector/ODBC gives
// "10.11.19"); words and other characters stay as they are.
std::string shown_version(const std::string& dbms_ver);

// Looks the slot's dbms_name up in the DBMS-to-profile table.
void lookup_dbms_profile(int dbnum, signon_work& work);

// The type code after the corrections by DBMS name (Access, SAP, MaxDB,
// text files, Excel, Btrieve, Teradata, Vertica).
std::string corrected_type_code(const std::string& dbms_name, const std::string& type_code);

// The conventions of the DBMS type: binary literal form, owner prefix, date
// delimiter, row id name, identifier quotes and case, date and time formats.
void set_dbms_conventions(conn_info& c, const std::string& type_code);

// is_db2, is_mssyb, dbms_type and syntax_warn from the type code.
void set_dbms_flags(conn_info& c, const std::string& type_code);

// Which catalog functions the driver offers (primary keys, foreign keys,
// statistics, table privileges).
void read_driver_functions(int dbnum);

}  // namespace vyx
