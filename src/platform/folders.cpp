// Folder making for the program's own folders. Kept apart from the rest of
// system.cpp because the cancel component compiles it in with the settings
// store.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/system.h"

namespace vyx::platform {

bool make_private_dirs(const std::string& path, std::error_code& ec) {
    ec.clear();
    std::filesystem::path built;
    for (const auto& part : std::filesystem::path(path)) {
        if (part.empty()) continue;
        built /= part;
        if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) continue;
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    if (!std::filesystem::is_directory(built, ec)) {
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

}  // namespace vyx::platform
