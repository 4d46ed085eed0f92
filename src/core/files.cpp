#include "core/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fnmatch.h>

#include "core/errors.h"

namespace vyx {
namespace fs = std::filesystem;

namespace {

bool same_bytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(fb));
}

}  // namespace

void reset_outfile_rec(outfile_rec& rec) {
    rec.file_name.clear();
    rec.handle = nullptr;
    rec.is_empty = true;
    rec.unicode = true;
}

bool copy_file(const std::string& name, const std::string& source_dir,
               const std::string& target_dir, bool delete_source) {
    const fs::path src = fs::path(source_dir) / name;
    const fs::path dst = fs::path(target_dir) / name;
    std::error_code ec;
    auto size = fs::file_size(src, ec);
    if (ec || size == 0) return true;
    if (fs::exists(dst, ec)) {
        if (!same_bytes(src, dst)) return false;
    } else {
        fs::copy_file(src, dst, fs::copy_options::none, ec);
        if (ec || fs::file_size(dst, ec) != size || ec) return false;
    }
    if (delete_source) fs::remove(src, ec);
    return true;
}

bool move_files(const std::string& pattern, const std::string& source_dir,
                const std::string& target_dir, std::int16_t& count, bool delete_source) {
    count = 0;
    try {
        std::error_code ec;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(source_dir, ec)) {
            if (!e.is_regular_file(ec)) continue;
            std::string n = e.path().filename().string();
            if (n.empty() || n[0] == '.') continue;
            if (::fnmatch(pattern.c_str(), n.c_str(), 0) == 0) names.push_back(n);
        }
        for (const auto& n : names) {
            if (!copy_file(n, source_dir, target_dir, delete_source)) return false;
            ++count;
        }
        return true;
    } catch (const std::exception& e) {
        report_error("move_files", e);
        return false;
    }
}

void make_directory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
}

}  // namespace vyx
