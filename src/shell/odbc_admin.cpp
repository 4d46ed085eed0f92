/*
 * Passes data source requests to the ODBC installer and answers where data sources are kept. Names
 * go to the driver manager as UTF-16 and come back through the same conversion. The path functions
 * read the environment at each call and keep nothing, so a changed variable takes effect at once.
 */
#include "shell/odbc_admin.h"

#include <odbcinst.h>
#include <pwd.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/utf8.h"
#include "odbc/odbc_state.h"
#include "odbc/wide_text.h"

namespace vyx {

bool config_data_source(dsn_request request, const std::string& driver,
                        const std::string& attributes) {
    std::u16string d = odbc_detail::to_utf16(driver);
    std::u16string a = odbc_detail::to_utf16(attributes);
    // The installer expects a list of strings closed by an empty one, hence the extra terminators.
    // They are added to an empty list as well.
    a.push_back(u'\0');
    a.push_back(u'\0');
    // No window handle: unixODBC takes one as its own window record.
    return SQLConfigDataSourceW(nullptr, static_cast<WORD>(request),
                                reinterpret_cast<LPCWSTR>(d.c_str()),
                                reinterpret_cast<LPCWSTR>(a.c_str())) != 0;
}

// Searches the user data sources only and answers false on a match. Everything else counts as a
// system source, including an unknown name, a failed listing or no ODBC environment.
bool is_sys_dsn(const std::string& dsn) {
    if (!henv && !alloc_henv().empty()) return true;
    std::u16string name(256, u'\0'), desc(1024, u'\0');
    // Starting this way limits the listing to user sources, and the SQL_FETCH_NEXT calls continue
    // within it.
    SQLUSMALLINT direction = SQL_FETCH_FIRST_USER;
    for (;;) {
        SQLSMALLINT name_len = 0, desc_len = 0;
        const SQLRETURN rc =
            SQLDataSourcesW(henv, direction, reinterpret_cast<SQLWCHAR*>(name.data()),
                            static_cast<SQLSMALLINT>(name.size()), &name_len,
                            reinterpret_cast<SQLWCHAR*>(desc.data()),
                            static_cast<SQLSMALLINT>(desc.size()), &desc_len);
        if (!SQL_SUCCEEDED(rc)) return true;
        // The reported length can exceed the buffer when a name was cut short, and substr then
        // stops at the buffer's end. A negative length becomes an empty name.
        std::u16string n = name.substr(0, static_cast<size_t>(std::max<SQLSMALLINT>(name_len, 0)));
        n = n.substr(0, n.find(u'\0'));
        if (iequals_text(odbc_detail::from_utf16(n), dsn)) return false;
        direction = SQL_FETCH_NEXT;
    }
}

std::string odbc_admin_program() {
    const char* path = std::getenv("PATH");
    if (!path) return "";
    const std::string dirs = path;
    // The whole path is searched for the first program before the second is tried, so the first
    // wins even from a later directory.
    for (const char* program : {"ODBCManageDataSourcesQ5", "ODBCManageDataSourcesQ4"}) {
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            const std::string candidate = dirs.substr(start, end - start) + "/" + program;
            std::error_code ec;
            // Empty path entries are skipped, and the error code keeps an unreadable directory
            // from throwing.
            if (end > start && std::filesystem::is_regular_file(candidate, ec)) return candidate;
            start = end + 1;
        }
    }
    return "";
}

// A non-empty ODBCINI wins, then the passwd home, then HOME. With none of them the result is
// "/.odbc.ini".
std::string user_odbc_ini() {
    if (const char* f = std::getenv("ODBCINI"); f && *f) return f;
    // unixODBC takes the home of the passwd entry, not $HOME.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return std::string(pw->pw_dir) + "/.odbc.ini";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.odbc.ini";
}

std::string system_odbc_ini() {
    // The variable names a directory, so the file name is appended; set but empty counts as unset.
    if (const char* d = std::getenv("ODBCSYSINI"); d && *d) return std::string(d) + "/odbc.ini";
    return "/etc/odbc.ini";
}

}  // namespace vyx
