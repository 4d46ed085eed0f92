#include "output/export_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>

#include "core/date_time.h"
#include "core/file_names.h"
#include "core/host.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "output/export_options.h"

namespace vyx {

std::string check_export_file(bool prompt) {
    const export_options& o = export_opts;
    if (o.filemode_append || o.filemode_replace || o.filemode_new) return "";
    std::string lower = to_lower(o.file);
    if (lower.find("<schema>") != std::string::npos || lower.find("<table>") != std::string::npos) {
        std::string msg =
            "When your file name contains <schema> or <table>, you must specify either Replace or "
            "Append";
        if (prompt) msgbox(msg);
        return msg;
    }
    // Any existing entry counts, hidden files too: nothing is overwritten unasked.
    std::error_code ec;
    if (export_type_of(o.delim) != export_type::excel && std::filesystem::exists(o.file, ec)) {
        if (prompt && ask("Overwrite contents of " + o.file + "?", msg_buttons::yes_no,
                          msg_answer::no) == msg_answer::yes)
            return "";
        return "Output file " + o.file +
               " already exists. Use a different file, or specify a FILEMODE of APPEND, "
               "REPLACE or NEW";
    }
    return "";
}

namespace {

// Takes the lock that claims path for this process; false when another
// process holds it or no lock file can be made.
bool lock_claim(const std::string& path, bool& lockable) {
    std::string lock = get_file_dir(path) + "." + get_file_name(path) + ".lock";
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        lockable = false;
        return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        lockable = errno == EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    // Held, by this descriptor left open, until the process ends.
    return true;
}

}  // namespace

std::string claim_output_file(const std::string& path) {
    // Asked-for path and the file claimed for it.
    static std::map<std::string, std::string> claims;
    if (auto it = claims.find(path); it != claims.end()) return it->second;
    for (const auto& [asked, claimed] : claims)
        if (claimed == path) return path;
    bool lockable = true;
    std::string chosen;
    if (lock_claim(path, lockable)) chosen = path;
    for (int n = 1; n <= 1000 && chosen.empty() && lockable; ++n) {
        std::string candidate = insert_before_ext(path, "_" + zero_pad(n, 4));
        // A dot in a folder name is not an extension.
        if (get_file_dir(candidate) != get_file_dir(path)) candidate = path + "_" + zero_pad(n, 4);
        if (lock_claim(candidate, lockable)) chosen = candidate;
    }
    if (chosen.empty()) return path;
    claims[path] = chosen;
    return chosen;
}

std::string expand_file_placeholders(const std::string& name, const std::string& schema,
                                     const std::string& table) {
    std::time_t tt = std::chrono::system_clock::to_time_t(now());
    std::tm tm{};
    ::localtime_r(&tt, &tm);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
    std::string n = replace_all(name, "<schema>", schema);
    n = replace_all(n, "<time>", stamp);
    return replace_all(n, "<table>", table);
}

std::string expand_text_placeholders(const std::string& line, std::int32_t numrows) {
    std::string s = replace_all(line, "<blank>", "");
    s = replace_all(s, "<numrows>", std::to_string(numrows));
    s = replace_all(s, "<sql>", export_opts.sql);
    if (s.find("<sqlc>") != std::string::npos)
        s = replace_all(s, "<sqlc>", compact_sql(export_opts.sql, 0, false));
    return s;
}

std::string file_url(const std::string& path) {
    std::string p = replace_all(path, "\\", "/");
    return p.rfind('/', 0) == 0 ? "file://localhost" + p : "file://localhost/" + p;
}

}  // namespace vyx
