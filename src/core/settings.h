#pragma once
// The settings store. Every setting is a string addressed by an application
// name, a section and a key. The per-user store is an INI file in the user's
// config folder; the machine-wide store, where an administrator fixes values
// for every user, is an INI file under /etc/xdg (see platform/system.h for
// both paths and their overrides). Each file is read once and again only
// when it changed on disk (another program may write it): its identity,
// size and times tell (on a file system that keeps times in whole seconds,
// a version changed in the last two seconds is also checked by its bytes).
// Every change re-reads the file under its lock when it changed, and
// writes it whole, beside it, then renamed over it.
//
// UI thread only.
#include <cstdint>
#include <optional>
#include <string>

namespace vyx {

inline const std::string app_name = "Brenlow";

// machine false: the per-user value or the default.
// machine true, machine_only false: the machine-wide value unless it is
//   absent, empty or "*"; otherwise the per-user value or the default.
// machine true, machine_only true: the machine-wide value, or "" when absent.
std::string Get_Setting(const std::string& app, const std::string& section, const std::string& key,
                        const std::string& def, bool machine = false, bool machine_only = false);

// The machine-wide string value, or "*" when there is none (a missing file,
// section or key, a value that is not a string, or a stored "*").
std::string Get_Setting_reg(const std::string& section, const std::string& key);

// machine false: saves per user, returns 0 (1 when the write failed, which
// is reported). machine true: saves machine-wide first (machine_saved tells
// whether that worked), then per user unless machine_only; returns the
// machine-wide result, 0 or -1.
std::int16_t Save_Setting(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& value, bool machine,
                          bool machine_only, bool& machine_saved);
std::int16_t Save_Setting(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& value);

// Saves one machine-wide value: 0 on success, -1 on failure (traced once per run).
std::int32_t save_setting_machine(const std::string& section, const std::string& key,
                                  const std::string& value);

// Direct access to the per-user store for the owners that delete keys or
// whole sections, or keep 32-bit values.
bool delete_setting(const std::string& app, const std::string& section, const std::string& key);
bool delete_section(const std::string& app, const std::string& section);
std::optional<std::uint32_t> get_setting_dword(const std::string& app, const std::string& section,
                                               const std::string& key);
bool save_setting_dword(const std::string& app, const std::string& section, const std::string& key,
                        std::uint32_t value);

// Writes a 32-bit value into the machine-wide store (tests and the
// administrator's tools); machine-wide readers take it as absent.
bool save_machine_dword(const std::string& section, const std::string& key, std::uint32_t value);

// Gathers the changes made while it lives and writes each settings file
// they touch once, when the outermost one ends: a first start saves some
// hundred defaults, and each write of the whole file waits for the disk.
// Reads in the meantime see the changes. The files are not locked in the
// meantime; at the end each is re-read under its lock when another program
// changed it, the gathered changes are made again on what it holds, and it
// is written. A write that fails is reported as a failed save is.
class settings_write_batch {
  public:
    settings_write_batch();
    ~settings_write_batch();
    settings_write_batch(const settings_write_batch&) = delete;
    settings_write_batch& operator=(const settings_write_batch&) = delete;
};

}  // namespace vyx
