#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/batch_log.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/output_guard.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/system.h"
#include "support/test_env.h"

namespace vyx {
namespace {

namespace fs = std::filesystem;

class dirs : public test::settings_test {};

TEST_F(dirs, default_folders_and_version) {
    EXPECT_EQ(get_default_dir("x"), platform::program_dir());
    EXPECT_EQ(get_default_dir("C"), platform::program_dir());
    EXPECT_EQ(get_default_dir("c"), platform::program_dir() + "/cfg");
    appdata_dir = "/data/app";
    EXPECT_EQ(get_default_dir("d"), "/data/app/workfiles");
    EXPECT_EQ(get_default_dir("q"), "/data/app/queries");
    EXPECT_EQ(get_version_text().rfind("VYX v", 0), 0u);
}

TEST_F(dirs, existence_tests) {
    test::write_file_bytes(dir_.file("a/data.txt"), "x");
    test::write_file_bytes(dir_.file("a/.hidden"), "x");
    EXPECT_TRUE(direxists(dir_.file("a")));
    EXPECT_TRUE(direxists(dir_.file("a/data.txt")));
    EXPECT_FALSE(direxists(dir_.file("b")));
    EXPECT_TRUE(fileexists(dir_.file("a/data.txt")));
    EXPECT_TRUE(fileexists(dir_.file("a/*.txt")));
    EXPECT_FALSE(fileexists(dir_.file("a/.hidden")));
    EXPECT_FALSE(fileexists(dir_.file("a")));
    EXPECT_FALSE(fileexists(""));
}

// Purging used to delete every "vyx*" file of the work folder (the trace and
// history among them) and let statement 10's purge take statement 100's files.
TEST_F(dirs, purge_touches_only_private_long_value_files) {
    lob_temp_dir = platform::private_temp_dir() + "lobs";
    test::write_file_bytes(lob_owner_dir(10) + "/vyx1001.txt", "a");
    test::write_file_bytes(lob_owner_dir(100) + "/vyx10001.txt", "b");
    test::write_file_bytes(lob_owner_dir(7) + "/vyx0701.txt", "c");
    test::write_file_bytes(dir_.file("work/vyxdebug.txt"), "trace");

    purgedir(lob_temp_dir, 10);
    EXPECT_FALSE(fs::exists(lob_owner_dir(10) + "/vyx1001.txt"));
    EXPECT_TRUE(fs::exists(lob_owner_dir(100) + "/vyx10001.txt"));
    EXPECT_TRUE(fs::exists(lob_owner_dir(7) + "/vyx0701.txt"));

    purgedir(dir_.file("work"), 0);  // outside the private folder: untouched
    EXPECT_TRUE(fs::exists(dir_.file("work/vyxdebug.txt")));

    purgedir(lob_temp_dir, 0);
    EXPECT_FALSE(fs::exists(lob_owner_dir(100) + "/vyx10001.txt"));
    EXPECT_FALSE(fs::exists(lob_owner_dir(7) + "/vyx0701.txt"));
}

// Before start-up sets lob_temp_dir (tests, early code) the long-value
// folders used to land at the file-system root ("/vyx03").
TEST_F(dirs, long_value_folders_stay_inside_the_private_temporary_folder) {
    lob_temp_dir.clear();
    const std::string owner = lob_owner_dir(3);
    EXPECT_EQ(owner.rfind(platform::private_temp_dir(), 0), 0u) << owner;
    EXPECT_EQ(owner, lob_temp_dir + "/vyx03");
    EXPECT_TRUE(fs::is_directory(lob_temp_dir));
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Folders and files the program makes for itself are its owner's alone,
// whatever the umask; a file the user names (the batch log) gets what the
// umask gives; a file that exists keeps its mode and is never widened.
TEST_F(dirs, the_programs_folders_and_files_are_private) {
    const mode_t old_mask = ::umask(022);
    make_directory(dir_.file("made/deep"));
    EXPECT_EQ(mode_of(dir_.file("made")), 0700u);
    EXPECT_EQ(mode_of(dir_.file("made/deep")), 0700u);
    Save_Setting(app_name, "Options", "Probe", "1");
    EXPECT_EQ(mode_of(user_ini()), 0600u);
    EXPECT_EQ(mode_of(dir_.file("user")), 0700u);

    debug_on = true;
    debug_file = dir_.file("made/vyxdebug.txt");
    struct maker {
        const char* name;
        std::function<void(const std::string&)> make;
        mode_t existing_after;  // for an existing 0644 file
        mode_t fresh = 0600;    // for a new one, under the umask 022
    };
    const maker makers[] = {
        {"replaced",
         [](const std::string& p) { EXPECT_EQ(write_file(p, "x", new_file_for::program), ""); },
         0644},
        {"appended",
         [](const std::string& p) {
             write_options o;
             o.append = true;
             EXPECT_EQ(write_file(p, "x", new_file_for::program, o), "");
         },
         0644},
        {"history", [](const std::string& p) { EXPECT_EQ(file_append_line(p, "x"), ""); }, 0644},
        {"record",
         [](const std::string& p) {
             output_file out;
             int err = 0;
             EXPECT_EQ(out.open({"file", p}, err, new_file_for::program), "");
             outfile_rec rec;
             rec.handle = out.stream();
             EXPECT_EQ(file_write_text(rec, "x", false), "");
             EXPECT_EQ(out.commit(), 0);
         },
         0644},
        {"trace",
         [](const std::string& p) {
             debug_file = p;
             write_debug("probe");
         },
         0644},
        {"log", [](const std::string& p) { write_batch_log("probe", p); }, 0644, 0644},
        {"user's file",
         [](const std::string& p) { EXPECT_EQ(write_file(p, "x", new_file_for::user), ""); }, 0644,
         0644},
    };
    for (const maker& m : makers) {
        const std::string fresh = dir_.file(std::string("made/") + m.name + ".txt");
        m.make(fresh);
        EXPECT_EQ(mode_of(fresh), m.fresh) << m.name;
        const std::string shared = dir_.file(std::string("made/") + m.name + "-shared.txt");
        test::write_file_bytes(shared, "old");
        ::chmod(shared.c_str(), 0644);
        m.make(shared);
        EXPECT_EQ(mode_of(shared), m.existing_after) << m.name;
    }
    EXPECT_TRUE(debug_on);
    ::umask(old_mask);
}

// The batch log keeps its file open between lines: each line must still be
// in the file when the call returns (a run killed later loses nothing), and
// a log deleted or emptied meanwhile gets the next line in a file of its own
// name.
TEST_F(dirs, batch_log_lines_are_in_the_file_at_once) {
    const std::string log = dir_.file("run.log");
    auto tails = [&log] {
        std::vector<std::string> out;
        const std::string text = test::read_file_bytes(log);
        for (size_t pos = 0; pos < text.size();) {
            const size_t end = text.find("\r\n", pos);
            if (end == std::string::npos) break;
            out.push_back(text.substr(pos + 20, end - pos - 20));  // after the date and time
            pos = end + 2;
        }
        return out;
    };
    write_batch_log("one", log);
    write_batch_log("two pwd=secret,x", log);
    EXPECT_EQ(tails(), (std::vector<std::string>{"one", "two pwd=******,x"}));
    fs::remove(log);
    write_batch_log("three", log);
    EXPECT_EQ(tails(), (std::vector<std::string>{"three"}));
    test::write_file_bytes(log, "");
    write_batch_log("four", log);
    EXPECT_EQ(tails(), (std::vector<std::string>{"four"}));
    // Another log between two lines of this one.
    write_batch_log("elsewhere", dir_.file("other.log"));
    write_batch_log("five", log);
    EXPECT_EQ(tails(), (std::vector<std::string>{"four", "five"}));
    close_batch_log();
    write_batch_log("six", log);
    EXPECT_EQ(tails(), (std::vector<std::string>{"four", "five", "six"}));
}

TEST_F(dirs, work_files_move_without_losing_any) {
    const std::string src = dir_.file("old"), dst = dir_.file("new");
    test::write_file_bytes(src + "/vyxdebug.txt", "trace");
    test::write_file_bytes(src + "/vyx_history_1.txt", "h1");
    test::write_file_bytes(src + "/sales.udr", "u");
    test::write_file_bytes(src + "/fav1.txt", "f");
    test::write_file_bytes(src + "/other.txt", "o");
    test::write_file_bytes(dst + "/fav1.txt", "different");
    // A different file already at the target is a failure; the source stays.
    EXPECT_FALSE(move_work_files(src, dst));
    EXPECT_EQ(test::read_file_bytes(src + "/fav1.txt"), "f");
    EXPECT_EQ(test::read_file_bytes(dst + "/fav1.txt"), "different");
    EXPECT_EQ(test::read_file_bytes(dst + "/vyx_history_1.txt"), "h1");
    EXPECT_FALSE(fs::exists(src + "/vyx_history_1.txt"));

    fs::remove(dst + "/fav1.txt");
    EXPECT_TRUE(move_work_files(src, dst));
    EXPECT_EQ(test::read_file_bytes(dst + "/fav1.txt"), "f");
    EXPECT_TRUE(fs::exists(src + "/other.txt"));
    // An empty or missing source counts as moved.
    EXPECT_TRUE(copy_file("missing.txt", src, dst, true));
}

}  // namespace
}  // namespace vyx
