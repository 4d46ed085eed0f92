/*
 * Builds the version texts, chooses and creates the program's folders, moves old files out of the
 * program folder, and confines long-value files to a private temporary area. The chosen paths live
 * in shared variables such as def_dir and lob_temp_dir, which these functions read and partly set.
 * Long-value files sit in one subfolder per statement number; the same naming is used to build an
 * owner's folder and to purge it. Paths taken from cells or given for purging are resolved before
 * they are compared with their permitted root.
 */
#include "core/dirs.h"

#include <filesystem>

#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/system.h"
#include "vyx_version.h"

namespace vyx {
namespace fs = std::filesystem;

std::string get_version_text() {
    return "VYX v" + std::to_string(VYX_VERSION_MAJOR) + "." + std::to_string(VYX_VERSION_MINOR) +
           "." + std::to_string(VYX_VERSION_PATCH);
}

std::string get_version_digits() {
    return std::to_string(VYX_VERSION_MAJOR) + std::to_string(VYX_VERSION_MINOR) +
           std::to_string(VYX_VERSION_PATCH);
}

std::string get_appdata_dir() {
    return platform::user_data_dir();
}

std::string get_default_dir(const std::string& kind) {
    if (kind == "c") return platform::program_dir() + "/cfg";
    // The shared appdata_dir wins once it is set; until then the platform's folder is asked for
    // directly.
    if (kind == "d") return (appdata_dir.empty() ? get_appdata_dir() : appdata_dir) + "/workfiles";
    if (kind == "q") return (appdata_dir.empty() ? get_appdata_dir() : appdata_dir) + "/queries";
    return platform::program_dir();
}

// Stops at the first failure and moves nothing back, so files handled before it stay in target.
bool move_work_files(const std::string& source, const std::string& target) {
    if (!copy_file("vyxdebug.txt", source, target, true)) return false;
    for (const char* pattern : {"vyx_history*.txt", "vyx_prochistory*.txt", "*.udr", "fav*.txt"}) {
        std::int16_t count = 0;
        if (!move_files(pattern, source, target, count, true)) return false;
    }
    return true;
}

void relocate_dirs() {
    const std::string p = platform::program_dir();
    auto in_program_dir = [&p](const std::string& v) {
        // The comparison is textual: an unset value, or the program path with or without one
        // trailing separator, counts as still pointing there.
        return v.empty() || v == p || v == p + "/" || v == p + "\\";
    };
    try {
        if (in_program_dir(Get_Setting(app_name, "Options", "IniDir", ""))) {
            std::string c = get_default_dir("c");
            make_directory(c);
            std::int16_t count = 0;
            // The variable and the setting change only after the move succeeds. After a failure
            // the setting still points to the program folder, so a later call tries again.
            if (move_files("*.cfg", p, c, count, true)) {
                ini_dir = c;
                Save_Setting(app_name, "Options", "IniDir", c);
            }
        }
    } catch (const std::exception& e) {
        trace_error("relocate_dirs", e.what());
    }
    // A separate try block, so that an exception while moving profiles does not keep the work
    // files from being moved.
    try {
        if (in_program_dir(Get_Setting(app_name, "Options", "DefDir", ""))) {
            std::string d = get_default_dir("d");
            make_directory(d);
            if (move_work_files(p, d)) {
                def_dir = d;
                Save_Setting(app_name, "Options", "DefDir", d);
            }
        }
    } catch (const std::exception& e) {
        trace_error("relocate_dirs", e.what());
    }
}

bool direxists(const std::string& path) {
    write_debug("direxists", path);
    if (path.empty()) return false;
    std::error_code ec;
    return fs::exists(path, ec);
}

bool fileexists(const std::string& path) {
    bool found = false;
    if (!path.empty()) {
        fs::path p(path);
        std::string pattern = p.filename().string();
        fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
        std::error_code ec;
        // The folder is listed because the last part may be a wildcard pattern. With the error
        // code, a folder that cannot be opened yields no entries, and the answer is false.
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            std::string n = e.path().filename().string();
            if (n.empty() || n[0] == '.' || !e.is_regular_file(ec)) continue;
            if (name_matches(pattern, n)) {
                found = true;
                break;
            }
        }
    }
    if (debug_on) write_debug("fileexists", path, found ? "True" : "False");
    return found;
}

void make_work_dirs() {
    for (const std::string* dir : {&def_dir, &hist_dir, &query_dir})
        if (!dir->empty()) make_directory(*dir);
}

std::string lob_root_dir() {
    if (lob_temp_dir.empty()) {
        lob_temp_dir = platform::private_temp_dir() + "lobs";
        // A copy folder that was set earlier is kept; only an empty one follows the temporary
        // folder.
        if (lob_copy_dir.empty()) lob_copy_dir = lob_temp_dir;
    }
    // Done on every call, not just the first, so a folder deleted in the meantime is made again.
    make_directory(lob_temp_dir);
    return lob_temp_dir;
}

std::string lob_value_path(const std::string& cell) {
    if (cell.size() < 9 || !iequals(cell.substr(0, 9), "<vyxfile>")) return "";
    const std::string path = cell.substr(9);
    if (path.empty()) return "";
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(lob_root_dir(), ec);
    if (ec) return "";
    // Resolving removes ".." and follows links in the part that exists, so the file itself need
    // not exist yet.
    const fs::path file = fs::weakly_canonical(path, ec);
    if (ec || file == root) return "";
    const fs::path rel = file.lexically_relative(root);
    // With root /tmp/x/lobs, the path /tmp/x/lobs/../a resolves to /tmp/x/a, whose relative form
    // "../a" starts with ".." and is refused.
    if (rel.empty() || *rel.begin() == "..") return "";
    return path;
}

std::string lob_owner_dir(int stmt_no) {
    return lob_root_dir() + "/vyx" + zero_pad(stmt_no, 2);
}

void purgedir(const std::string& folder, std::int16_t n) {
    if (debug_on) write_debug("purgedir", folder);
    std::error_code ec;
    fs::path root = fs::weakly_canonical(platform::private_temp_dir(), ec);
    fs::path dir = fs::weakly_canonical(folder, ec);
    if (ec) return;
    auto rel = dir.lexically_relative(root);
    if (rel.empty() || rel.native().rfind("..", 0) == 0) return;
    auto clear_owner = [&ec](const fs::path& owner) {
        // Only regular files directly inside are removed; the owner folder and any subfolders
        // stay.
        for (const auto& e : fs::directory_iterator(owner, ec))
            if (e.is_regular_file(ec)) fs::remove(e.path(), ec);
    };
    if (n != 0) {
        // This name must match the one lob_owner_dir builds, or the statement's files are not
        // found.
        clear_owner(dir / ("vyx" + zero_pad(n, 2)));
        return;
    }
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind("vyx", 0) != 0) continue;
        if (e.is_directory(ec))
            clear_owner(e.path());
        else if (e.is_regular_file(ec))
            fs::remove(e.path(), ec);
    }
}

}  // namespace vyx
