/*
 * Reads the query folders from disk and deletes or renames single files in them. Nothing is
 * cached, so each call sees the disk as it is then. File system failures come back as counts,
 * shorter lists or message texts. The favourites callback is called only after a delete or rename
 * has succeeded, so favourites do not run ahead of the disk.
 */
#include "explorer/query_folders.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/date_time.h"
#include "core/file_names.h"
#include "core/text_basics.h"

namespace vyx {
namespace fs = std::filesystem;
namespace {

// The subfolders of dir, links to folders left out, by name.
std::vector<std::string> subfolders(const std::string& dir, int& errors) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) {
        ++errors;
        return names;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            ++errors;
            break;
        }
        std::error_code sec;
        // symlink_status looks at the link itself, so a link to a folder is not taken for a
        // folder. An entry whose status cannot be read is skipped too.
        if (!fs::is_directory(it->symlink_status(sec))) continue;
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified. The comparison is by byte, so "Zeta" comes before "alpha".
    std::sort(names.begin(), names.end());
    return names;
}

// "yyyy-mm-dd hh:nn".
std::string changed_text(const fs::file_time_type& t) {
    const auto sys =
        std::chrono::time_point_cast<date_time::duration>(std::chrono::file_clock::to_sys(t));
    // Ten characters of date, a space and five of time make 16; the seconds are cut off.
    return format_date_time(sys).substr(0, 16);
}

}  // namespace

// Walks one level at a time, so a parent always precedes its children and a caller can insert
// nodes in order. Root "/q" holding a, b and a/c gives "/q/a", "/q/b", "/q/a/c".
std::vector<query_folder_node> query_folder_tree(const std::string& root, int& errors) {
    errors = 0;
    std::vector<query_folder_node> nodes;
    std::vector<std::string> level{root};
    while (!level.empty()) {
        std::vector<std::string> next;
        for (const std::string& dir : level) {
            // A root given with or without its final slash yields the same keys, with no doubled
            // slash.
            const std::string base = !dir.empty() && dir.back() == '/' ? dir : dir + "/";
            for (const std::string& name : subfolders(dir, errors)) {
                nodes.push_back({base + name, name, dir});
                next.push_back(base + name);
            }
        }
        level = std::move(next);
    }
    return nodes;
}

// Rows come in directory order, unsorted, and an unreadable folder gives an empty list.
std::vector<query_file_row> query_folder_files(const std::string& dir) {
    std::vector<query_file_row> rows;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // Unlike the folder walk, this test follows links, so a link to a query file is listed.
        if (!it->is_regular_file(sec)) continue;
        const std::string name = it->path().filename().string();
        // Keeps out a file named just "sql", which has no extension.
        if (name.find('.') == std::string::npos) continue;
        const std::string ext = to_lower(get_file_ext(name));
        if (ext != "sql" && ext != "grd") continue;
        query_file_row r;
        r.name = strip_file_ext(name);
        r.key = ext == "sql" ? "query" : "grd";
        r.type = ext == "sql" ? "SQL" : "Results";
        r.fullname = it->path().string();
        r.size = static_cast<std::int64_t>(it->file_size(sec));
        r.changed = changed_text(it->last_write_time(sec));
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string query_folder_status(std::size_t rows) {
    return std::to_string(rows) + " queries displayed";
}

std::string delete_query_file(const std::string& path, const fav_file_change& favs) {
    std::error_code ec;
    fs::remove(path, ec);
    // What counts is whether the path is gone, not what remove returned: a file already deleted by
    // someone else is a success and its favourites are still updated.
    if (fs::exists(fs::symlink_status(path, ec))) return "Could not delete file";
    // "x.grd" takes "x_layout.txt" with it; a missing layout file is no error.
    if (iequals(get_file_ext(path), "grd")) fs::remove(strip_file_ext(path) + "_layout.txt", ec);
    if (favs) favs(path, "", "");
    return "";
}

std::string rename_query_file(const std::string& path, const std::string& new_name,
                              const fav_file_change& favs, std::string& new_path) {
    // An empty return also covers a name left unchanged, so only a filled new_path tells the
    // caller that the file moved.
    new_path.clear();
    const std::string old_name = strip_file_ext(get_file_name(path));
    if (new_name.empty() || new_name == old_name) return "";
    const std::string target = get_file_dir(path) + new_name + "." + get_file_ext(path);
    const std::string failed = "Error renaming file " + path + " to " + target + "\r\n";
    if (new_name.find('/') != std::string::npos) return failed + "A file name cannot hold \"/\"";
    // A hard link cannot replace a file that exists: no other file is lost.
    if (::link(path.c_str(), target.c_str()) != 0)
        return failed + (errno == EEXIST ? std::string("The file exists already")
                                         : std::string(std::strerror(errno)));
    // Until this succeeds the file has both names. If the old one cannot be removed, the new one
    // is taken away again, leaving the folder as it was.
    if (::unlink(path.c_str()) != 0) {
        // Saved first, because the second unlink may overwrite errno.
        const std::string reason = std::strerror(errno);
        ::unlink(target.c_str());
        return failed + reason;
    }
    new_path = target;
    if (favs) favs(path, target, new_name);
    return "";
}

}  // namespace vyx
