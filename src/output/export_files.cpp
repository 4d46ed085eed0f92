/*
 * Decides whether an export may start on its output file, and turns placeholders and paths into
 * their final text. A caller goes on when check_export_file() returns "". File names and paths
 * share one expansion, but for a path the schema and table are first made into plain file names;
 * the lines around the data have placeholders of their own. The short overloads read export_opts,
 * so their result follows the Export Options window.
 */
#include "output/export_files.h"

#include <ctime>
#include <filesystem>

#include "core/date_time.h"
#include "core/file_names.h"
#include "core/host.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "output/export_options.h"

namespace vyx {

std::string check_export_file(bool prompt) {
    return check_export_file(export_opts, prompt);
}

std::string check_export_file(const export_options& o, bool prompt) {
    // A chosen file mode already settles what happens to an existing file, so no question is
    // needed.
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
    // Workbooks skip the question. With an error code given, exists() reports a failed lookup as
    // false instead of throwing, so such a path passes here.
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

std::string expand_file_placeholders(const std::string& name, const std::string& schema,
                                     const std::string& table) {
    std::time_t tt = std::chrono::system_clock::to_time_t(now());
    std::tm tm{};
    ::localtime_r(&tt, &tm);
    // Fourteen digits and the closing NUL take 15 of the 16 bytes.
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
    std::string n = replace_all(name, "<schema>", schema);
    n = replace_all(n, "<time>", stamp);
    // The table goes in last, so a "<time>" inside a table's name stays as it is.
    return replace_all(n, "<table>", table);
}

std::string expand_path_placeholders(const std::string& path, const std::string& schema,
                                     const std::string& table) {
    // A "/" in a name would lead into another folder: a table named
    // "../../x" would be written two folders up.
    return expand_file_placeholders(path, safe_file_name(schema), safe_file_name(table));
}

std::string expand_text_placeholders(const std::string& line, std::int32_t numrows,
                                     const std::string& sql) {
    std::string s = replace_all(line, "<blank>", "");
    s = replace_all(s, "<numrows>", std::to_string(numrows));
    s = replace_all(s, "<sql>", sql);
    // The SQL is compacted just for the lines that use it.
    if (s.find("<sqlc>") != std::string::npos)
        s = replace_all(s, "<sqlc>", compact_sql(sql, 0, false));
    return s;
}

std::string expand_text_placeholders(const std::string& line, std::int32_t numrows) {
    return expand_text_placeholders(line, numrows, export_opts.sql);
}

std::string file_url(const std::string& path) {
    std::string p = replace_all(path, "\\", "/");
    return p.rfind('/', 0) == 0 ? "file://localhost" + p : "file://localhost/" + p;
}

}  // namespace vyx
