/*
 * Builds the display names and numbered captions for recent entries by plain string work, touching
 * neither disk nor shared state.
 */
#include "sqlwin/recent_names.h"

#include "core/text_basics.h"

namespace vyx {

std::string recent_query_name(const std::string& path, const std::string& folder) {
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty()) return path;
    const std::size_t at = to_lower(path).find(to_lower(dir));
    if (at == std::string::npos) return path;
    // The min keeps substr from throwing when path is the folder itself. With folder "/q/",
    // "/q/a/b.sql" becomes "a/b.sql", then "../a/b".
    std::string name = path.substr(std::min(path.size(), at + dir.size() + 1));
    if (name.find('/') != std::string::npos) name = "../" + name;
    if (name.size() >= 4 && to_lower(name.substr(name.size() - 4)) == ".sql")
        name.resize(name.size() - 4);
    return name;
}

std::string recent_menu_caption(int n, const std::string& name) {
    return (n == 10 ? std::string("1&0") : "&" + std::to_string(n)) + ". " + name;
}

}  // namespace vyx
