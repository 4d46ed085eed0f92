#include "core/file_names.h"

namespace vyx {

std::string get_file_dir(const std::string& path) {
    std::size_t p = path.rfind('/');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string get_file_name(const std::string& path) {
    std::size_t p = path.rfind('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string get_file_ext(const std::string& file_name) {
    std::size_t p = file_name.rfind('.');
    return p == std::string::npos ? std::string() : file_name.substr(p + 1);
}

std::string strip_file_ext(const std::string& file_name) {
    std::size_t p = file_name.rfind('.');
    return p == std::string::npos ? file_name : file_name.substr(0, p);
}

void split_path(const std::string& path, std::string& file, std::string& dir) {
    std::size_t p = path.rfind('/');
    file = p == std::string::npos ? path : path.substr(p + 1);
    dir = p == std::string::npos ? std::string() : path.substr(0, p);
}

std::string insert_before_ext(const std::string& file_name, const std::string& text) {
    std::size_t p = file_name.rfind('.');
    if (p == std::string::npos) return file_name + text;
    return file_name.substr(0, p) + text + file_name.substr(p);
}

std::string query_name_from_file(const std::string& path) {
    if (path.empty()) return "";
    const std::string name = get_file_name(path);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".sql") == 0)
        return name.substr(0, name.size() - 4);
    return name;
}

}  // namespace vyx
