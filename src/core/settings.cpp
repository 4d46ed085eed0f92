#include "core/settings.h"

#include <stdexcept>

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

platform::ini_file load_or_throw(const std::string& path) {
    platform::ini_file f;
    std::string error;
    if (!f.load(path, error)) throw std::runtime_error("Unable to read " + path + ": " + error);
    return f;
}

void save_or_throw(const platform::ini_file& f, const std::string& path) {
    std::string error;
    if (!f.save(path, error)) throw std::runtime_error("Unable to write " + path + ": " + error);
}

std::string user_value(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def) {
    auto v = load_or_throw(platform::user_settings_path()).get(user_section(app, section), key);
    if (!v) return def;
    return v->is_dword ? std::to_string(v->dword) : v->text;
}

void save_user_value(const std::string& app, const std::string& section, const std::string& key,
                     const platform::ini_value& value) {
    const std::string path = platform::user_settings_path();
    const platform::ini_lock lock(path);
    platform::ini_file f = load_or_throw(path);
    f.set(user_section(app, section), key, value);
    save_or_throw(f, path);
}

}  // namespace

std::string Get_Setting_reg(const std::string& section, const std::string& key) {
    std::string result = "*";
    try {
        platform::ini_file f;
        std::string error;
        if (!f.load(platform::machine_settings_path(), error)) return result;
        auto v = f.get(section, key);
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
    const platform::ini_lock lock(path);
    platform::ini_file f;
    std::string error;
    bool ok = f.load(path, error);
    if (ok) {
        f.set(section, key, platform::ini_value{false, value, 0});
        ok = f.save(path, error);
    }
    if (ok) return 0;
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
        const std::string path = platform::user_settings_path();
        const platform::ini_lock lock(path);
        platform::ini_file f = load_or_throw(path);
        if (!f.remove_key(user_section(app, section), key)) return false;
        save_or_throw(f, path);
        return true;
    } catch (const std::exception& e) {
        report_error("delete_setting", e);
        return false;
    }
}

bool delete_section(const std::string& app, const std::string& section) {
    try {
        const std::string path = platform::user_settings_path();
        const platform::ini_lock lock(path);
        platform::ini_file f = load_or_throw(path);
        if (!f.remove_section(user_section(app, section))) return false;
        save_or_throw(f, path);
        return true;
    } catch (const std::exception& e) {
        report_error("delete_section", e);
        return false;
    }
}

std::optional<std::uint32_t> get_setting_dword(const std::string& app, const std::string& section,
                                               const std::string& key) {
    try {
        auto v = load_or_throw(platform::user_settings_path()).get(user_section(app, section), key);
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
    const std::string path = platform::machine_settings_path();
    const platform::ini_lock lock(path);
    platform::ini_file f;
    std::string error;
    if (!f.load(path, error)) return false;
    f.set(section, key, platform::ini_value{true, "", value});
    return f.save(path, error);
}

}  // namespace vyx
