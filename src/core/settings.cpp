#include "core/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/state.h"
#include "platform/ini_store.h"
#include "platform/system.h"

namespace vyx {
namespace {

// The per-user file keeps one section per application name and section,
// "Brenlow\Options"; the machine-wide file keeps the bare section name, as
// the application name plays no part in the machine-wide path.
std::string user_section(const std::string& app, const std::string& section) {
    return app + "\\" + section;
}

// What tells one version of a settings file from another without reading
// it: its identity (a file written whole is a new file, renamed over the
// old one), size and change times.
struct file_stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};
    bool operator==(const file_stamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
               ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

file_stamp stamp_of(const std::string& path) {
    file_stamp st;
    struct stat sb {};
    if (::stat(path.c_str(), &sb) != 0) return st;
    st = {true, sb.st_dev, sb.st_ino, sb.st_size, sb.st_mtim, sb.st_ctim};
    return st;
}

// Every program that writes the file whole, this one included, renames a
// new file over it: a new identity, seen at once. A file changed in place
// shows new times, but a file system that keeps times in whole seconds
// shows none for a change within the same second: such a version younger
// than two seconds is checked by its bytes at every use.
bool settled(const file_stamp& st) {
    if (!st.exists || st.mtime.tv_nsec != 0 || st.ctime.tv_nsec != 0) return true;
    return ::time(nullptr) - st.mtime.tv_sec > 2;
}

std::size_t bytes_hash(const std::string& bytes) {
    return std::hash<std::string_view>{}(bytes);
}

using file_change = std::function<bool(platform::ini_file&)>;

// A settings file as last read or written, kept while the file on disk
// stays the same: it is read once, and again only when it changed.
struct cached_file {
    std::string path;
    file_stamp stamp;
    bool young = false;    // checked by its bytes at every use
    std::size_t hash = 0;  // of the bytes read, for a young version
    platform::ini_file file;
    // The changes of a write batch not written yet, which the store above
    // holds; made again on the file's text whenever it is read afresh.
    std::vector<file_change> pending;
    bool pending_change = false;  // one of them changed what the store held
};

// How many settings_write_batch scopes are open.
int write_batch_depth = 0;

// The settings files of the run (the per-user and machine-wide ones; a
// test may point them elsewhere).
std::vector<cached_file>& cached_files() {
    static std::vector<cached_file> files;
    return files;
}

constexpr std::size_t most_cached = 4;

cached_file& cache_entry(const std::string& path) {
    std::vector<cached_file>& files = cached_files();
    for (cached_file& f : files)
        if (f.path == path) return f;
    // A file with changes not written yet stays.
    const auto unused = std::find_if(files.begin(), files.end(),
                                     [](const cached_file& f) { return f.pending.empty(); });
    if (files.size() >= most_cached && unused != files.end()) files.erase(unused);
    files.push_back({path, {}, false, 0, {}, {}, false});
    files.back().stamp.size = -1;  // never equal to a real file's stamp
    return files.back();
}

// The whole bytes of the file ("" when it does not exist); throws when it
// exists but cannot be read.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT || !std::filesystem::exists(path)) return "";
        throw std::runtime_error("Unable to read " + path + ": " + std::strerror(errno));
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw std::runtime_error("Unable to read " + path + ": " + std::strerror(errno));
    return std::move(bytes).str();
}

// The store as the file holds it now.
platform::ini_file& current(const std::string& path) {
    cached_file& c = cache_entry(path);
    const file_stamp now = stamp_of(path);
    if (now == c.stamp && !c.young) return c.file;
    try {
        const std::string bytes = now.exists ? read_bytes(path) : std::string();
        const std::size_t hash = bytes_hash(bytes);
        if (!(now == c.stamp && hash == c.hash)) {
            c.file.parse(bytes);
            for (const file_change& change : c.pending) change(c.file);
        }
        c.stamp = now;
        c.hash = hash;
        c.young = !settled(now);
    } catch (...) {
        c.stamp.size = -1;
        throw;
    }
    return c.file;
}

// Writes the store over the file (whole, beside it, then renamed) and
// keeps it as the file's current version; on failure the next use reads
// the file again.
void save_or_throw(platform::ini_file& f, const std::string& path) {
    cached_file& c = cache_entry(path);
    const std::string bytes = f.text();
    std::string error;
    if (!platform::ini_file::save_text(path, bytes, error)) {
        c.stamp.size = -1;
        throw std::runtime_error("Unable to write " + path + ": " + error);
    }
    c.stamp = stamp_of(path);
    c.hash = bytes_hash(bytes);
    c.young = !settled(c.stamp);
}

std::string user_value(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def) {
    auto v = current(platform::user_settings_path()).get(user_section(app, section), key);
    if (!v) return def;
    return v->is_dword ? std::to_string(v->dword) : v->text;
}

// Read, change and write the file under its lock, so that programs
// changing it at once each see the others' changes. Within a write batch a
// change to the per-user file is made on the store and kept for the
// batch's end (the machine-wide file, whose callers learn whether the
// write worked, is written at once).
bool change_file(const std::string& path, const file_change& change) {
    if (write_batch_depth > 0 && path == platform::user_settings_path()) {
        platform::ini_file& f = current(path);
        cached_file& c = cache_entry(path);
        c.pending.push_back(change);
        if (!change(f)) return false;
        c.pending_change = true;
        return true;
    }
    const platform::ini_lock lock(path);
    platform::ini_file& f = current(path);
    if (!change(f)) return false;
    save_or_throw(f, path);
    return true;
}

void save_user_value(const std::string& app, const std::string& section, const std::string& key,
                     const platform::ini_value& value) {
    change_file(platform::user_settings_path(),
                [where = user_section(app, section), key, value](platform::ini_file& f) {
                    // A value the file holds already leaves the file as it is: each
                    // start of the program saves the day's date, and a write of the
                    // file waits for the disk.
                    const std::optional<platform::ini_value> old = f.get(where, key);
                    if (old && old->is_dword == value.is_dword && old->text == value.text &&
                        old->dword == value.dword)
                        return false;
                    f.set(where, key, value);
                    return true;
                });
}

// Writes each file with changes of the batch, re-read under its lock when
// another program changed it (the store then takes the changes again).
void write_batched_changes() {
    std::vector<cached_file>& files = cached_files();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].pending.empty()) continue;
        const std::string path = files[i].path;
        const bool changed = files[i].pending_change;
        try {
            if (changed) {
                const platform::ini_lock lock(path);
                platform::ini_file& f = current(path);
                files[i].pending.clear();
                save_or_throw(f, path);
            }
        } catch (const std::exception& e) {
            report_error("Save_Setting", e);
        }
        files[i].pending.clear();
        files[i].pending_change = false;
    }
}

}  // namespace

settings_write_batch::settings_write_batch() {
    ++write_batch_depth;
}

settings_write_batch::~settings_write_batch() {
    if (--write_batch_depth > 0) return;
    try {
        write_batched_changes();
    } catch (...) {
        // report_error itself failed: nothing more can be told.
    }
}

std::string Get_Setting_reg(const std::string& section, const std::string& key) {
    std::string result = "*";
    try {
        const platform::ini_file* f = nullptr;
        // A machine-wide file that cannot be read holds nothing.
        try {
            f = &current(platform::machine_settings_path());
        } catch (const std::runtime_error&) {
            return result;
        }
        auto v = f->get(section, key);
        if (v && !v->is_dword) result = v->text;
    } catch (const std::exception& e) {
        report_error("Get_Setting_reg", e);
    }
    return result;
}

std::string Get_Setting(const std::string& app, const std::string& section, const std::string& key,
                        const std::string& def, bool machine, bool machine_only) {
    try {
        if (!machine) return user_value(app, section, key, def);
        std::string m = Get_Setting_reg(section, key);
        if (machine_only) return m == "*" ? std::string() : m;
        if (m.empty() || m == "*") return user_value(app, section, key, def);
        return m;
    } catch (const std::exception& e) {
        report_error("Get_Setting", e);
        return "";
    }
}

std::int32_t save_setting_machine(const std::string& section, const std::string& key,
                                  const std::string& value) {
    const std::string path = platform::machine_settings_path();
    std::string error;
    try {
        change_file(path, [&](platform::ini_file& f) {
            f.set(section, key, platform::ini_value{false, value, 0});
            return true;
        });
        return 0;
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    if (!machine_save_warned) {
        if (debug_on)
            write_debug("Unable to save machine-wide setting " + path + " [" + section + "] " +
                        key + ". Code=" + error);
        machine_save_warned = true;
    }
    return -1;
}

std::int16_t Save_Setting(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& value, bool machine,
                          bool machine_only, bool& machine_saved) {
    try {
        if (!machine) {
            save_user_value(app, section, key, platform::ini_value{false, value, 0});
            return 0;
        }
        std::int32_t rc = save_setting_machine(section, key, value);
        machine_saved = rc == 0;
        if (!machine_only) save_user_value(app, section, key, platform::ini_value{false, value, 0});
        return static_cast<std::int16_t>(rc);
    } catch (const std::exception& e) {
        report_error("Save_Setting", e);
        return 1;
    }
}

std::int16_t Save_Setting(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& value) {
    bool unused = false;
    return Save_Setting(app, section, key, value, false, false, unused);
}

bool delete_setting(const std::string& app, const std::string& section, const std::string& key) {
    try {
        return change_file(platform::user_settings_path(),
                           [where = user_section(app, section), key](platform::ini_file& f) {
                               return f.remove_key(where, key);
                           });
    } catch (const std::exception& e) {
        report_error("delete_setting", e);
        return false;
    }
}

bool delete_section(const std::string& app, const std::string& section) {
    try {
        return change_file(platform::user_settings_path(),
                           [where = user_section(app, section)](platform::ini_file& f) {
                               return f.remove_section(where);
                           });
    } catch (const std::exception& e) {
        report_error("delete_section", e);
        return false;
    }
}

std::optional<std::uint32_t> get_setting_dword(const std::string& app, const std::string& section,
                                               const std::string& key) {
    try {
        auto v = current(platform::user_settings_path()).get(user_section(app, section), key);
        if (!v || !v->is_dword) return std::nullopt;
        return v->dword;
    } catch (const std::exception& e) {
        report_error("get_setting_dword", e);
        return std::nullopt;
    }
}

bool save_setting_dword(const std::string& app, const std::string& section, const std::string& key,
                        std::uint32_t value) {
    try {
        save_user_value(app, section, key, platform::ini_value{true, "", value});
        return true;
    } catch (const std::exception& e) {
        report_error("save_setting_dword", e);
        return false;
    }
}

bool save_machine_dword(const std::string& section, const std::string& key, std::uint32_t value) {
    try {
        return change_file(platform::machine_settings_path(), [&](platform::ini_file& f) {
            f.set(section, key, platform::ini_value{true, "", value});
            return true;
        });
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace vyx
