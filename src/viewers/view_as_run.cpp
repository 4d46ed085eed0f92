/*
 * Writes a viewer's value to a fresh file whose extension suits the chosen entry, and reports
 * where it went or why it failed. view_as_prepare checks the entry, makes a numbered folder and
 * fills it from the value file or the text; view_as_arguments turns the result into a start
 * command. Callers test path first, because program is filled in even when the copy failed.
 */
#include "viewers/view_as_run.h"

#include <filesystem>

#include "core/files.h"
#include "platform/system.h"
#include "sqltext/view_as.h"

namespace vyx {

namespace fs = std::filesystem;

namespace {

// A new folder for one copy, so that no earlier copy (still open in a
// viewer, perhaps) is overwritten.
std::string new_copy_folder() {
    // The count restarts at 0 with the process while folders of an earlier run may remain, so
    // taken numbers are skipped: with 1 and 2 on disk, the first call returns folder 3.
    static int serial = 0;
    const std::string root = platform::private_temp_dir() + "viewas";
    std::error_code ec;
    for (;;) {
        const std::string dir = root + "/" + std::to_string(++serial);
        if (!fs::exists(dir, ec)) {
            make_directory(dir);
            return dir;
        }
    }
}

}  // namespace

view_as_target view_as_prepare(int entry, const std::string& value_file, const std::string& text) {
    view_as_target t;
    if (entry < 1 || entry > max_view_as) {
        t.error = "No viewer program";
        return t;
    }
    view_as_entry& e = view_as_list[static_cast<std::size_t>(entry)];
    if (e.ftype.empty()) e.ftype = "txt";
    t.program = e.prog;
    const std::string dir = new_copy_folder();
    if (!value_file.empty()) {
        // Only the last extension is replaced: a.b.dat with type txt becomes a.b.txt.
        const std::string stem = fs::path(value_file).stem().string();
        const std::string path = dir + "/" + (stem.empty() ? "vyx" : stem) + "." + e.ftype;
        read_outcome r = read_file(value_file, 0, false);
        if (!r.ok()) {
            t.error = "Unable to access file " + value_file + "\r\n" + r.error;
            return t;
        }
        if (std::string err = write_file(path, r.text, new_file_for::program); !err.empty()) {
            t.error = "Saved failed\r\n" + err;
            return t;
        }
        t.path = path;
        return t;
    }
    const std::string path = dir + "/vyx." + e.ftype;
    write_options o;
    o.detect_unicode = true;
    o.whole_text = true;
    if (std::string err = write_file(path, text, new_file_for::program, o); !err.empty()) {
        t.error = "Saved failed";
        return t;
    }
    t.path = path;
    return t;
}

std::vector<std::string> view_as_arguments(const view_as_target& target) {
    return {target.program, target.path};
}

}  // namespace vyx
