#include <gtest/gtest.h>

#include <filesystem>

#include "core/dirs.h"
#include "core/files.h"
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
