/*
 * Settles which profile, admin and user files a connection works with, and which numbered group
 * holds its loaded profile. Choosing writes full paths into the connection, the version variants
 * may then replace them, and only after that is the ODBC catalog flag derived, because it depends
 * on whether a path is there at all. Group assignment compares the final path with those stored in
 * the group headers, so it must follow these steps, and a profile is loaded only for a group that
 * assignment has marked as new. The connections, the group headers and ini_dir are shared state
 * changed in place.
 */
#include "connect/profile_files.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "connect/conn_text.h"
#include "connect/conn_trace.h"
#include "connect/connect_hooks.h"
#include "connect/default_profile.h"
#include "connect/profile_loader.h"
#include "connect/profile_tables.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "platform/system.h"

namespace vyx {
namespace {

const std::string default_adm = "default_adm";

// Exact test for one file (names from the server may hold wildcard characters).
bool file_present(const std::string& path) {
    // With the error_code overload, a path that cannot be examined gives false instead of
    // throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string cfg_path(const std::string& dir, const std::string& base) {
    return dir + "/" + base + ".cfg";
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Drops four characters without looking at them, so the argument must end in ".cfg".
std::string without_ext(const std::string& cfg) {
    return cfg.substr(0, cfg.size() - 4);
}

// A whole number as plain decimal text, else the shortest decimal form.
std::string number_text(double v) {
    if (v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    std::ostringstream out;
    out << v;
    return out.str();
}

// The Sybase minor digit of a version text, or '\0'.
char sybase_minor_digit(const std::string& ver) {
    // The longer form is tried first because "11.0" also matches inside "11.00.3", where the
    // offset of 5 would land on a dot. "11.00.3" gives index 6 and '3'; "11.0.3" gives index 5 and
    // '3'. A text that ends too soon gives '\0'.
    size_t p = ver.find("11.00");
    if (p != std::string::npos) return p + 6 < ver.size() ? ver[p + 6] : '\0';
    p = ver.find("11.0");
    if (p != std::string::npos) return p + 5 < ver.size() ? ver[p + 5] : '\0';
    return '\0';
}

struct variant {
    std::function<bool(const conn_info&, const std::string&)> applies;
    const char* ending;
    const char* file;
    bool admin;  // replaces adm_cfg_file instead of cfg_file
};

// A version number of 9 or more passes for every type code; the ending test in apply_variant is
// what keeps other systems' profiles out of the SQL Server rows.
bool sqlserver_variants(const conn_info& c, const std::string& type_code) {
    return c.dbms_ver_num >= 9 ||
           (type_code == "M" && (c.dbms_ver.rfind("07", 0) == 0 ||
                                 c.dbms_ver.substr(0, 2).find('8') != std::string::npos));
}

// Order matters, since only the first row that applies is used. The last row accepts anything, but
// sqlserver_variants lets through only versions from 9, with an 8 in the first two characters or
// starting with "07", so it is reached by "07" alone.
const variant sqlserver_rows[] = {
    {[](const conn_info& c, const std::string&) { return c.dbms_ver_num >= 9; }, "sqlserver.cfg",
     "sqlserver2005.cfg", false},
    {[](const conn_info& c, const std::string&) {
         return c.dbms_ver.substr(0, 2).find('8') != std::string::npos;
     },
     "sqlserver.cfg", "sqlserver2000.cfg", false},
    {[](const conn_info&, const std::string&) { return true; }, "sqlserver.cfg", "sqlserver7.cfg",
     false},
};

// These rows are tested without stopping at a match, so both MySQL rows can act on one connection,
// one on the profile and one on the admin file.
const variant other_rows[] = {
    {[](const conn_info& c, const std::string& t) {
         char d = sybase_minor_digit(c.dbms_ver);
         return t == "E" && (d == '1' || d == '2' || d == '3');
     },
     "sybasee.cfg", "sybasee1103.cfg", false},
    {[](const conn_info& c, const std::string& t) {
         return t == "D" && c.dbms_ver.rfind("05", 0) == 0;
     },
     "db2udb.cfg", "db2udb5.cfg", false},
    {[](const conn_info& c, const std::string& t) {
         return t == "3" && c.dbms_ver.rfind("05", 0) == 0;
     },
     "db2390.cfg", "db23905.cfg", false},
    {[](const conn_info& c, const std::string& t) { return t == "Z" && c.dbms_ver_num >= 7.6; },
     "maxdb.cfg", "maxdb_v7.cfg", false},
    {[](const conn_info& c, const std::string& t) { return t == "Y" && c.dbms_ver_num >= 5; },
     "mysql.cfg", "mysql5.cfg", false},
    {[](const conn_info& c, const std::string& t) { return t == "Y" && c.dbms_ver_num >= 5; },
     "mysql_adm.cfg", "mysql5_adm.cfg", true},
};

void apply_variant(conn_info& c, const variant& v) {
    std::string& target = v.admin ? c.adm_cfg_file : c.cfg_file;
    // A version file picked earlier, such as mysql_v5.cfg, does not end in mysql.cfg and so is
    // left in place.
    if (!ends_with(target, v.ending)) return;
    std::string path = profile_dir() + "/" + v.file;
    if (file_present(path)) target = path;
}

// Takes a group for a new profile: an empty one first, else one that no
// open connection uses; 0 when none is free.
int take_free_group(int dbnum) {
    for (int g = 1; g <= max_profile_groups; ++g)
        if (prof_hdr[g].cfg_file.empty()) return g;
    for (int g = 1; g <= max_profile_groups; ++g)
        if (!group_in_use(g, dbnum)) return g;
    return 0;
}

}  // namespace

std::string profile_dir() {
    return ini_dir.empty() ? platform::program_dir() : ini_dir;
}

void choose_profile_files(int dbnum, signon_work& work) {
    conn_info& c = conns[dbnum];
    const std::string dir = profile_dir();
    c.cfg_file = work.profile.empty() ? "" : cfg_path(dir, work.profile);
    // Only a profile folder equal to the program's own folder is given up this way. The new folder
    // becomes ini_dir for all that follows and is saved as a setting as well.
    if (!c.cfg_file.empty() && ini_dir == platform::program_dir() && !file_present(c.cfg_file)) {
        const std::string moved = get_default_dir("c");
        if (file_present(cfg_path(moved, work.profile))) {
            c.cfg_file = cfg_path(moved, work.profile);
            ini_dir = moved;
            Save_Setting(app_name, "Options", "IniDir", moved);
        }
    }
    // The profiles that ship with the program serve where the profile
    // folder has none of its own.
    if (!c.cfg_file.empty() && !file_present(c.cfg_file)) {
        const std::string shipped = cfg_path(shipped_data_dir() + "/profiles", work.profile);
        if (file_present(shipped)) c.cfg_file = shipped;
    }
    if (!c.cfg_file.empty()) {
        // Version "10.2.0" gives major "10", so oracle.cfg becomes oracle_v10.cfg if that exists
        // beside it; "09.1" gives 9 and "_v9". A version without a dot is used whole.
        const std::string major = c.dbms_ver.substr(0, c.dbms_ver.find('.'));
        std::string candidate = without_ext(c.cfg_file) + "_v" +
                                number_text(conn_text::number_at_start(major)) + ".cfg";
        if (file_present(candidate)) c.cfg_file = candidate;
    }
    // Asked again rather than reusing dir, because ini_dir may have changed above.
    const std::string adm_dir = profile_dir();
    c.adm_cfg_file = cfg_path(adm_dir, work.admin);
    if (!file_present(c.adm_cfg_file)) {
        // The fallback is written back to work.admin, so the flag below is true whether
        // default_adm was asked for or substituted.
        work.admin = default_adm;
        c.adm_cfg_file = cfg_path(adm_dir, work.admin);
    }
    work.default_adm = work.admin == default_adm;
    c.usr_cfg_file = without_ext(c.adm_cfg_file) + "_usr.cfg";
}

void apply_version_variants(int dbnum, const std::string& type_code) {
    conn_info& c = conns[dbnum];
    if (sqlserver_variants(c, type_code)) {
        for (const variant& v : sqlserver_rows) {
            if (v.applies(c, type_code)) {
                apply_variant(c, v);
                // The first matching row ends the search even when its file is missing; the
                // profile then stays as it was.
                break;
            }
        }
    }
    for (const variant& v : other_rows)
        if (v.applies(c, type_code)) apply_variant(c, v);
    // The user's admin definitions sit beside the admin file in use.
    c.usr_cfg_file = without_ext(c.adm_cfg_file) + "_usr.cfg";
    write_debug("cfg=" + c.cfg_file, "adm=" + c.adm_cfg_file,
                "always-use-ODBC=" + catalog_via_odbc);
}

void set_catalog_source(int dbnum) {
    conn_info& c = conns[dbnum];
    // Overwrites the flag, so it has to run after the file choice is final and before
    // check_profile_file, which may raise it.
    c.use_odbc_catalog = c.cfg_file.empty() || catalog_via_odbc == "Y";
}

void check_profile_file(int dbnum) {
    conn_info& c = conns[dbnum];
    if (!c.cfg_file.empty() && !file_present(c.cfg_file)) {
        show_error("Could not find database config file " + c.cfg_file + crlf +
                   "System started in default mode");
        write_debug("Cannot find cfg file " + c.cfg_file);
        c.use_odbc_catalog = true;
    }
    write_debug("end of dbinfo");
}

void name_connection_files(int dbnum) {
    conn_info& c = conns[dbnum];
    std::string folder = ini_dir.empty() ? platform::program_dir() : def_dir;
    if (folder.empty() || folder.back() != '/') folder += "/";
    c.udr_file = folder + safe_file_name(lower_text(c.conn_name)) + ".udr";
    c.fav_file = def_dir + "/fav" + safe_file_name(c.dsn) + ".txt";
    c.key_file = def_dir + "/key" + safe_file_name(c.dsn) + ".txt";
    c.key_file_exists = file_present(c.key_file);
}

bool group_in_use(int group, int except_dbnum) {
    for (int d = 1; d <= max_connections; ++d)
        if (d != except_dbnum && conn_in_use(d) && conns[d].profile_group == group) return true;
    return false;
}

std::string assign_profile_group(int dbnum, signon_work& work, bool reconnect) {
    conn_info& c = conns[dbnum];
    work.new_group = false;
    if (!reconnect) {
        c.profile_group = 0;
        work.new_group = true;
        if (!c.use_odbc_catalog) {
            for (int g = 1; g <= max_profile_groups; ++g) {
                // The path is not empty here as long as set_catalog_source has run; an empty one
                // would match a group that has no profile yet.
                if (prof_hdr[g].cfg_file == c.cfg_file) {
                    c.profile_group = static_cast<std::int16_t>(g);
                    work.new_group = false;
                    break;
                }
            }
        } else {
            // A connection on the ODBC catalog skips the search and so takes a group of its own,
            // filled from its own driver.
            c.cfg_file.clear();
        }
        if (work.new_group) {
            int g = take_free_group(dbnum);
            if (g != 0) {
                reset_group(g);
                // Set after the reset, which clears the group. The built-in path stands in for an
                // empty one because take_free_group reads an empty name as an unused group.
                prof_hdr[g].cfg_file = c.cfg_file.empty() ? builtin_profile_path : c.cfg_file;
                c.profile_group = static_cast<std::int16_t>(g);
            }
        }
    }
    if (c.profile_group == 0) {
        work.new_group = false;
        return "Unable to create new database group. You will have to restart VYX.";
    }
    if (conn_hooks().admin_group_reset)
        conn_hooks().admin_group_reset(c.profile_group, work.default_adm);
    return "";
}

void load_group_profile(int dbnum, const signon_work& work, const status_fn& status) {
    conn_info& c = conns[dbnum];
    write_debug("***Signon", c.dsn, std::to_string(dbnum), std::to_string(c.profile_group),
                std::to_string(reinterpret_cast<std::uintptr_t>(c.hdbc)));
    if (work.new_group) {
        if (status) status("Loading cfg file");
        // The driver's types have to be in place before the profile is read, because its type
        // lines look for an entry of the same name and overwrite it.
        if (conn_hooks().get_odbc_col_types) conn_hooks().get_odbc_col_types(c.hdbc, dbnum);
        if (c.use_odbc_catalog) load_system_odbc(dbnum);
        load_system_info(c.profile_group, c.cfg_file);
    }
    // Tested for shared groups as well, and after loading, since dblist_query is filled by the
    // profile. A prefix already set is kept.
    if (c.owner_prefix.empty() && !prof_hdr[c.profile_group].dblist_query.empty())
        c.owner_prefix = "xx";
}

}  // namespace vyx
