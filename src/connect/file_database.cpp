#include "connect/conn_string.h"
#include "connect/dsn_lists.h"
#include "connect/sign_on.h"
#include "core/errors.h"
#include "core/text_basics.h"

#include <vector>

namespace vyx {
namespace {

struct file_kind {
    const char* ending;
    const char* pattern;             // what a Windows driver's name contains
    std::vector<std::string> words;  // what other drivers' names or libraries hold
    const char* dsn;                 // the name the connection is known by
    bool whole_folder;               // the driver serves every file of the folder
    const char* extra;               // attributes after the file
};

const file_kind file_kinds[] = {
    {".mdb", "*.mdb", {"mdb", "access"}, "ACCESS", false, ""},
    {".xls", "*.xls", {"excel", "xls"}, "Excel", false, ";ReadOnly=0;"},
    {".csv", "*.csv", {"csv"}, "CSV", true, ";"},
    {".dbf", "*.dbf", {"dbase", "dbf", "xbase"}, "Dbase", true, ";"},
};

const file_kind* kind_of(const std::string& path) {
    const std::string ending = to_lower(path.size() >= 4 ? path.substr(path.size() - 4) : path);
    for (const file_kind& kind : file_kinds)
        if (ending == kind.ending) return &kind;
    return nullptr;
}

}  // namespace

std::string file_database_driver(const std::string& path) {
    const file_kind* kind = kind_of(path);
    return kind ? find_file_driver(kind->pattern, kind->words) : "";
}

bool driver_opens_file_kind(const std::string& driver, const std::string& ending) {
    const file_kind* kind = kind_of(ending);
    return kind && driver_serves_files(driver, kind->pattern, kind->words);
}

void open_file_database(int dbnum, const std::string& path) {
    const file_kind* kind = kind_of(path);
    if (!kind) return;
    const std::string driver = find_file_driver(kind->pattern, kind->words);
    if (driver.empty()) return;
    std::string conn = "Driver={" + replace_all(driver, "}", "}}") + "};";
    if (kind->whole_folder) {
        size_t slash = path.find_last_of('/');
        conn +=
            "DefaultDir=" + brace_value(slash == std::string::npos ? "" : path.substr(0, slash));
    } else {
        conn += "Dbq=" + brace_value(path);
    }
    conn += kind->extra;
    do_conn_args a;
    a.dbnum = dbnum;
    a.conn_str = conn;
    a.dsn = kind->dsn;
    // A driver's own dialog that was cancelled needs no message.
    if (const sign_on_result result = do_conn(a); !result.error.empty())
        report_error("open_file_database", result.error);
}

}  // namespace vyx
