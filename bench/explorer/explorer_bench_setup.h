#pragma once
// What both explorer benchmarks start from: an empty work folder of their
// own as the settings home, the engine services and settings, the default
// profile table and catalog reads through the system tables.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "connect/inifiles.h"
#include "core/options.h"
#include "shell/main_load.h"
#include "support/bench_util.h"

inline std::string explorer_bench_setup(const std::string& name) {
    const std::string dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("VYX_CONFIG_HOME", dir.c_str(), 1);
    vyx::install_engine_services();
    vyx::main_load_settings({});
    vyx::bench::init_engine();
    vyx::set_default_inifiles(false);
    vyx::catalog_via_odbc = "N";
    return dir;
}
