/*
 * Gathers the long-value files that a grid's cells name into one private folder and removes that
 * folder with its owner. The constructor only reserves a name; claim makes the folder when the
 * first file qualifies, and the destructor deletes it only if that succeeded.
 */
#include "datawin/lob_folder.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "core/dirs.h"
#include "core/errors.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/parameters.h"

namespace vyx {

namespace fs = std::filesystem;

namespace {

int next_folder_no = 0;

// Compares path text only, so both paths must be normalised first: for folder /t/a, /t/a/x gives
// "x" and is inside, while /t/b/x gives "../b/x" and is not.
bool inside(const fs::path& file, const fs::path& folder) {
    auto rel = file.lexically_relative(folder);
    return !rel.empty() && rel.native().rfind("..", 0) != 0;
}

}  // namespace

lob_folder::lob_folder() : path_(lob_root_dir() + "/vyxr" + zero_pad(++next_folder_no, 4)) {}

lob_folder::~lob_folder() {
    if (!made_) return;
    std::error_code ec;
    // The error_code form does not report failure by throwing, which matters in a destructor.
    fs::remove_all(path_, ec);
    if (ec) trace_error("lob_folder", ec.message(), path_);
}

int lob_folder::claim(platform::grid_model& grid, std::int32_t first_row, bool copy) {
    const std::string& marker = file_value_marker;
    const fs::path own = fs::path(path_).lexically_normal();
    const fs::path shared = fs::path(lob_temp_dir).lexically_normal();
    // Maps old paths to new ones, so that several cells naming one file share the result; after a
    // move, the old path could not be found a second time.
    std::unordered_map<std::string, std::string> moved;
    int taken = 0;
    for (std::int32_t row = std::max(first_row, 1); row <= grid.row_count(); ++row) {
        if (grid.is_group_row(row)) continue;
        for (std::int32_t col = 1; col <= grid.col_count(); ++col) {
            std::string_view cell = grid.cell(row, col);
            if (cell.size() <= marker.size() || cell.compare(0, marker.size(), marker) != 0)
                continue;
            std::string old_path(cell.substr(marker.size()));
            auto known = moved.find(old_path);
            if (known == moved.end()) {
                fs::path file = fs::path(old_path).lexically_normal();
                std::error_code ec;
                // Only files the fetch wrote count: a cell text naming any
                // other file (data from the database, a saved result) stays
                // plain text, and that file is never read.
                if (inside(file, own) || !inside(file, shared) || !fs::is_regular_file(file, ec))
                    continue;
                if (!made_) {
                    fs::create_directories(own, ec);
                    made_ = !ec;
                }
                fs::path target = own / file.filename();
                // A name already used here gets a number: "x", then "x_2", then "x_3".
                for (int n = 2; fs::exists(target, ec); ++n)
                    target = own / (file.filename().string() + "_" + std::to_string(n));
                if (!copy) fs::rename(file, target, ec);
                // A rename can fail, for instance across file systems, and is then retried as a
                // copy that leaves the source in place.
                if (copy || ec) {
                    ec.clear();
                    fs::copy_file(file, target, ec);
                }
                if (ec) {
                    trace_error("lob_folder", ec.message(), old_path);
                    // The cell keeps its old path, and a later cell with the same path tries
                    // again.
                    continue;
                }
                known = moved.emplace(old_path, target.string()).first;
                ++taken;
            }
            grid.set_cell(row, col, marker + known->second);
        }
    }
    return taken;
}

}  // namespace vyx
