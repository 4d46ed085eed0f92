#include "connect/conn_string.h"
#include "connect/dsn_lists.h"
#include "connect/sign_on.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

struct file_kind {
    const char* ending;
    const char* pattern;  // what the driver's description contains
    const char* dsn;      // the name the connection is known by
    bool whole_folder;    // the driver serves every file of the folder
    const char* extra;    // attributes after the file
};

const file_kind file_kinds[] = {
    {".mdb", "*.mdb", "ACCESS", false, ""},
    {".xls", "*.xls", "Excel", false, ";ReadOnly=0;"},
    {".csv", "*.csv", "CSV", true, ";"},
    {".dbf", "*.dbf", "Dbase", true, ";"},
};

}  // namespace

void open_file_database(int dbnum, const std::string& path) {
    const std::string ending = to_lower(path.size() >= 4 ? path.substr(path.size() - 4) : path);
    for (const file_kind& kind : file_kinds) {
        if (ending != kind.ending) continue;
        const std::string driver = find_driver(kind.pattern);
        if (driver.empty()) return;
        std::string conn = "Driver={" + replace_all(driver, "}", "}}") + "};";
        if (kind.whole_folder) {
            size_t slash = path.find_last_of('/');
            conn += "DefaultDir=" +
                    brace_value(slash == std::string::npos ? "" : path.substr(0, slash));
        } else {
            conn += "Dbq=" + brace_value(path);
        }
        conn += kind.extra;
        do_conn_args a;
        a.dbnum = dbnum;
        a.conn_str = conn;
        a.dsn = kind.dsn;
        do_conn(a);
        return;
    }
}

}  // namespace vyx
