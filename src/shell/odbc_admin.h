#pragma once
// The ODBC installer and administrator as the sign-on window and the new
// data source window use them: creating, configuring and removing data
// sources, telling user data sources from system ones, and finding a
// graphical ODBC administrator.
//
// UI thread only.
#include <string>

namespace vyx {

// Requests of SQLConfigDataSource.
enum class dsn_request : unsigned short {
    add_user = 1,
    config_user = 2,
    remove_user = 3,
    add_system = 4,
    config_system = 5,
    remove_system = 6,
};

// Runs the installer's request for a driver with attributes ("key=value"
// items separated by NUL characters). The driver's set-up asks for what is
// missing where it can. True when the installer reports success.
bool config_data_source(dsn_request request, const std::string& driver,
                        const std::string& attributes);

// True when the name is not one of the current user's data sources.
bool is_sys_dsn(const std::string& dsn);

// A graphical ODBC administrator on the PATH, or "".
std::string odbc_admin_program();

// Where the user's and the system's data sources are kept.
std::string user_odbc_ini();
std::string system_odbc_ini();

}  // namespace vyx
