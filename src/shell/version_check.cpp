/*
 * Compares dotted version numbers and works out which upgrade steps a stored version calls for.
 * plan_upgrade only returns flags; carrying out the steps and writing the version are left to its
 * caller.
 */
#include "shell/version_check.h"

#include <algorithm>
#include <vector>

#include "core/text_basics.h"
#include "vyx_version.h"

namespace vyx {
namespace {

// Even empty text gives one part, so the result is never empty.
std::vector<long long> version_parts(const std::string& text) {
    std::vector<long long> parts;
    size_t pos = 0;
    while (true) {
        size_t dot = text.find('.', pos);
        parts.push_back(val_int(text.substr(pos, dot == std::string::npos ? dot : dot - pos)));
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return parts;
}

}  // namespace

int compare_versions(const std::string& a, const std::string& b) {
    const auto pa = version_parts(a), pb = version_parts(b);
    for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // Padding with 0 makes "9.0" equal to "9.0.0".
        const long long x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::string current_version() {
    return std::to_string(VYX_VERSION_MAJOR) + "." + std::to_string(VYX_VERSION_MINOR) + "." +
           std::to_string(VYX_VERSION_PATCH);
}

upgrade_plan plan_upgrade(const std::string& stored, const std::string& current) {
    upgrade_plan p;
    const bool older = stored.empty() || compare_versions(stored, current) < 0;
    p.write_version = older;
    // Without a stored version only write_version is set: there is nothing to convert or relocate.
    if (stored.empty() || !older) return p;
    p.upgraded = true;
    const long long major = val_int(stored);
    p.convert_history = major < 7;
    p.small_buttons = p.relocate = major < 8;
    return p;
}

}  // namespace vyx
