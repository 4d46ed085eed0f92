#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/errors.h"
#include "core/host.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/ini_store.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class settings_store : public test::settings_test {};

TEST_F(settings_store, per_user_values_round_trip_any_text) {
    for (const std::string v : {"", "plain", " padded ", "\"quoted\"", "line1\r\nline2", "dword:12",
                                "tab\there", "a=b;c", "\xC3\xA9t\xC3\xA9"}) {
        ASSERT_EQ(Save_Setting(app_name, "Options", "Key", v), 0);
        EXPECT_EQ(Get_Setting(app_name, "Options", "Key", "def"), v);
    }
    EXPECT_EQ(Get_Setting(app_name, "Options", "Missing", "def"), "def");
    // Keys and sections are matched without regard to case.
    EXPECT_EQ(Get_Setting(app_name, "OPTIONS", "key", "def"), "\xC3\xA9t\xC3\xA9");
    Save_Setting(app_name, "Signon", "Install Dir", "/opt/x");
    EXPECT_EQ(Get_Setting(app_name, "Signon", "Install Dir", ""), "/opt/x");
}

TEST_F(settings_store, machine_wide_override_rules) {
    Save_Setting(app_name, "Settings", "K", "user");
    struct row {
        const char* machine;  // nullptr: no machine-wide value
        const char* override_read;
        const char* machine_only_read;
    };
    const row rows[] = {
        {nullptr, "user", ""},
        {"", "user", ""},
        {"*", "user", ""},
        {"admin", "admin", "admin"},
    };
    for (const auto& r : rows) {
        std::filesystem::remove(machine_ini());
        if (r.machine) set_machine("Settings", "K", r.machine);
        SCOPED_TRACE(r.machine ? r.machine : "(none)");
        EXPECT_EQ(Get_Setting(app_name, "Settings", "K", "def", true, false), r.override_read);
        EXPECT_EQ(Get_Setting(app_name, "Settings", "K", "def", true, true), r.machine_only_read);
        EXPECT_EQ(Get_Setting_reg("Settings", "K"),
                  r.machine ? (std::string(r.machine).empty() ? "" : r.machine) : "*");
    }
    // A 32-bit value in the machine-wide store reads as absent.
    ASSERT_TRUE(save_machine_dword("Settings", "K", 7));
    EXPECT_EQ(Get_Setting_reg("Settings", "K"), "*");
    EXPECT_EQ(Get_Setting(app_name, "Settings", "K", "def", true, false), "user");
    // A long value reads back whole.
    std::string long_value(254, 'x');
    set_machine("Settings", "K", long_value);
    EXPECT_EQ(Get_Setting(app_name, "Settings", "K", "", true, true), long_value);
}

TEST_F(settings_store, save_setting_return_codes) {
    bool saved = true;
    EXPECT_EQ(Save_Setting(app_name, "Settings", "Mode", "Y", true, true, saved), 0);
    EXPECT_TRUE(saved);
    EXPECT_EQ(Get_Setting(app_name, "Settings", "Mode", "", true, true), "Y");
    EXPECT_EQ(Get_Setting(app_name, "Settings", "Mode", "none"), "none");  // not per user

    // No right to write the machine-wide store: its folder cannot exist.
    test::write_file_bytes(dir_.file("blocker"), "x");
    ::setenv("VYX_MACHINE_CONFIG", dir_.file("blocker/settings.ini").c_str(), 1);
    debug_on = true;
    def_dir = dir_.path();
    set_debug_files();
    EXPECT_EQ(Save_Setting(app_name, "Settings", "Mode2", "Y", true, true, saved), -1);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Get_Setting(app_name, "Settings", "Mode2", "none"), "none");
    EXPECT_EQ(Save_Setting(app_name, "Settings", "Mode2", "Y", true, false, saved), -1);
    EXPECT_EQ(Get_Setting(app_name, "Settings", "Mode2", "none"), "Y");
    // Two failures, one trace line.
    std::string trace = test::read_file_bytes(debug_file);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << trace;
}

TEST_F(settings_store, failed_write_keeps_old_file_and_is_reported) {
    test_host h;
    scoped_host installed(h);
    ASSERT_EQ(Save_Setting(app_name, "Options", "A", "1"), 0);
    const std::string before = test::read_file_bytes(user_ini());
    // Make the folder read-only for the rename... as root, permissions do not
    // stop us, so put a folder where the temporary file must go instead.
    ::setenv("VYX_CONFIG_HOME", dir_.file("user/settings.ini").c_str(), 1);
    EXPECT_EQ(Save_Setting(app_name, "Options", "A", "2"), 1);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_NE(h.messages()[0].find("Processing error at Save_Setting"), std::string::npos);
    ::setenv("VYX_CONFIG_HOME", dir_.file("user").c_str(), 1);
    EXPECT_EQ(test::read_file_bytes(user_ini()), before);
}

// The settings were written to "settings.ini.tmpXXXXXX" of their own
// making: a save killed half-way left that file for good, and a save past
// the file size limit said "File too large". They are written as every
// replaced file is now: the next save removes what a killed one left, and
// the limit is named.
TEST_F(settings_store, a_save_past_the_limit_or_killed_leaves_no_part_file_behind) {
    test_host h;
    scoped_host installed(h);
    ASSERT_EQ(Save_Setting(app_name, "Options", "A", "1"), 0);
    const std::string before = test::read_file_bytes(user_ini());
    const std::filesystem::path folder = std::filesystem::path(user_ini()).parent_path();
    // What a save killed by SIGKILL left: a part of a process gone.
    const std::string left = (folder / ".settings.ini.4194300.0.part").string();
    test::write_file_bytes(left, "[half");
    int status = 0;
    {
        const test::file_size_limit limited(4096, true);
        ASSERT_TRUE(limited.set());
        status = Save_Setting(app_name, "Options", "B", std::string(8000, 'b'));
    }
    EXPECT_EQ(status, 1);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_NE(h.messages()[0].find("the file size limit (ulimit -f)"), std::string::npos)
        << h.messages()[0];
    EXPECT_EQ(test::read_file_bytes(user_ini()), before);
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_NE(e.path().filename().string().rfind(".settings.ini", 0), 0u) << e.path();
}

// settings.ini kept elsewhere through a symbolic link (dotfiles in a
// repository): a write replaced the link by a regular file and never
// updated the link's target.
TEST_F(settings_store, a_linked_settings_file_is_written_through_the_link) {
    ASSERT_EQ(Save_Setting(app_name, "Options", "A", "1"), 0);
    const std::string kept = dir_.file("dotfiles/settings.ini");
    std::filesystem::create_directories(dir_.file("dotfiles"));
    std::filesystem::rename(user_ini(), kept);
    std::filesystem::create_symlink(kept, user_ini());
    ASSERT_EQ(Save_Setting(app_name, "Options", "B", "2"), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(user_ini()));
    const std::string target = test::read_file_bytes(kept);
    EXPECT_NE(target.find("B=2"), std::string::npos) << target;
    EXPECT_EQ(Get_Setting(app_name, "Options", "A", ""), "1");
    EXPECT_EQ(Get_Setting(app_name, "Options", "B", ""), "2");
    for (const auto& e : std::filesystem::directory_iterator(dir_.file("dotfiles")))
        EXPECT_EQ(e.path().filename(), "settings.ini");
}

// Each start of the program saves the day's date: a value the file holds
// already leaves the file as it is (a write replaces it, a new file each
// time, and waits for the disk); a changed value or kind replaces it.
TEST_F(settings_store, saving_the_value_held_leaves_the_file_alone) {
    auto file_id = [this] {
        struct stat st {};
        EXPECT_EQ(::stat(user_ini().c_str(), &st), 0);
        return st.st_ino;
    };
    ASSERT_EQ(Save_Setting(app_name, "Settings", "LastDate", "2026-12-16"), 0);
    ASSERT_TRUE(save_setting_dword(app_name, "Syntax", "Colour1", 255));
    const auto first = file_id();
    ASSERT_EQ(Save_Setting(app_name, "SETTINGS", "lastdate", "2026-12-16"), 0);
    ASSERT_TRUE(save_setting_dword(app_name, "Syntax", "Colour1", 255));
    EXPECT_EQ(file_id(), first);
    ASSERT_EQ(Save_Setting(app_name, "Settings", "LastDate", "2026-12-17"), 0);
    const auto changed = file_id();
    EXPECT_NE(changed, first);
    EXPECT_EQ(Get_Setting(app_name, "Settings", "LastDate", ""), "2026-12-17");
    ASSERT_EQ(Save_Setting(app_name, "Syntax", "Colour1", "255"), 0);
    EXPECT_NE(file_id(), changed);
    EXPECT_FALSE(get_setting_dword(app_name, "Syntax", "Colour1").has_value());
}

// A first start saves some hundred defaults: within a write batch they
// are read back at once and the file is written once, at the outermost
// batch's end, keeping what another program wrote in the meantime; the
// machine-wide file, whose callers learn whether it was saved, is written
// at once.
TEST_F(settings_store, a_write_batch_writes_the_file_once_at_its_end) {
    ASSERT_EQ(Save_Setting(app_name, "Options", "Gone", "x"), 0);
    ASSERT_EQ(Save_Setting(app_name, "Old", "K", "x"), 0);
    const std::string before = test::read_file_bytes(user_ini());
    {
        const settings_write_batch outer;
        {
            const settings_write_batch inner;
            for (int i = 0; i < 50; ++i)
                ASSERT_EQ(Save_Setting(app_name, "Options", "K" + std::to_string(i), "v"), 0);
            ASSERT_TRUE(save_setting_dword(app_name, "Syntax", "Colour1", 255));
            EXPECT_TRUE(delete_setting(app_name, "Options", "Gone"));
            EXPECT_FALSE(delete_setting(app_name, "Options", "Never"));
            EXPECT_TRUE(delete_section(app_name, "Old"));
            bool machine_saved = false;
            EXPECT_EQ(Save_Setting(app_name, "Settings", "Mode", "Y", true, true, machine_saved),
                      0);
            EXPECT_TRUE(machine_saved);
        }
        EXPECT_EQ(test::read_file_bytes(user_ini()), before);
        EXPECT_EQ(Get_Setting(app_name, "Settings", "Mode", "", true, true), "Y");
        EXPECT_EQ(Get_Setting(app_name, "Options", "K49", ""), "v");
        EXPECT_EQ(get_setting_dword(app_name, "Syntax", "Colour1"), 255u);
        EXPECT_EQ(Get_Setting(app_name, "Options", "Gone", "none"), "none");
        // Another program changes the file meanwhile: read again, it keeps
        // the batch's changes too.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        test::write_file_bytes(user_ini(), before + "[Brenlow\\Other]\nB=kept\n");
        EXPECT_EQ(Get_Setting(app_name, "Other", "B", ""), "kept");
        EXPECT_EQ(Get_Setting(app_name, "Options", "K0", ""), "v");
    }
    const std::string after = test::read_file_bytes(user_ini());
    for (const char* text : {"K0=v", "K49=v", "B=kept", "Colour1=dword:255"})
        EXPECT_NE(after.find(text), std::string::npos) << text << "\n" << after;
    for (const char* text : {"Gone=", "[Brenlow\\Old]"})
        EXPECT_EQ(after.find(text), std::string::npos) << text << "\n" << after;
    // A batch whose changes change nothing leaves the file alone.
    struct stat st {};
    ASSERT_EQ(::stat(user_ini().c_str(), &st), 0);
    {
        const settings_write_batch batch;
        ASSERT_EQ(Save_Setting(app_name, "Options", "K0", "v"), 0);
    }
    struct stat again {};
    ASSERT_EQ(::stat(user_ini().c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, st.st_ino);
}

// A batch's write that fails is reported once, as a failed save is, and
// the old file stays whole.
TEST_F(settings_store, a_write_batch_that_cannot_write_reports_it) {
    test_host h;
    scoped_host installed(h);
    ASSERT_EQ(Save_Setting(app_name, "Options", "A", "1"), 0);
    const std::string before = test::read_file_bytes(user_ini());
    {
        const settings_write_batch batch;
        // The settings folder is a file: no settings file can be made in it.
        ::setenv("VYX_CONFIG_HOME", user_ini().c_str(), 1);
        ASSERT_EQ(Save_Setting(app_name, "Options", "A", "2"), 0);
        ASSERT_EQ(Save_Setting(app_name, "Options", "B", "2"), 0);
        EXPECT_TRUE(h.messages().empty());
    }
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_NE(h.messages()[0].find("Processing error at Save_Setting"), std::string::npos);
    ::setenv("VYX_CONFIG_HOME", dir_.file("user").c_str(), 1);
    EXPECT_EQ(test::read_file_bytes(user_ini()), before);
}

TEST_F(settings_store, dword_values_are_told_apart_from_strings) {
    ASSERT_TRUE(save_setting_dword(app_name, "Syntax", "Colour1", 255));
    EXPECT_EQ(get_setting_dword(app_name, "Syntax", "Colour1"), 255u);
    Save_Setting(app_name, "Syntax", "Name", "dword:255");
    EXPECT_FALSE(get_setting_dword(app_name, "Syntax", "Name").has_value());
    EXPECT_EQ(Get_Setting(app_name, "Syntax", "Name", ""), "dword:255");
    EXPECT_TRUE(delete_setting(app_name, "Syntax", "Name"));
    EXPECT_EQ(Get_Setting(app_name, "Syntax", "Name", "gone"), "gone");
    EXPECT_TRUE(delete_section(app_name, "Syntax"));
    EXPECT_FALSE(get_setting_dword(app_name, "Syntax", "Colour1").has_value());
}

// The file is read again only when it changed: another program's change,
// a new file renamed over it or the file rewritten in place, is seen; a
// save re-reads it under the lock and keeps the other program's keys.
TEST_F(settings_store, a_change_by_another_program_is_seen) {
    ASSERT_EQ(Save_Setting(app_name, "Options", "A", "one"), 0);
    EXPECT_EQ(Get_Setting(app_name, "Options", "A", ""), "one");
    const std::string text = test::read_file_bytes(user_ini());
    auto with_a = [&text](const std::string& value) {
        std::string t = text;
        t.replace(t.find("A=one"), 5, "A=" + value);
        return t;
    };
    test::write_file_bytes(user_ini() + ".new", with_a("two"));
    std::filesystem::rename(user_ini() + ".new", user_ini());
    EXPECT_EQ(Get_Setting(app_name, "Options", "A", ""), "two");
    // Rewritten in place a clock tick later, the size unchanged.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    test::write_file_bytes(user_ini(), with_a("six"));
    EXPECT_EQ(Get_Setting(app_name, "Options", "A", ""), "six");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    test::write_file_bytes(user_ini(), with_a("six") + "[Brenlow\\Other]\nB=kept\n");
    ASSERT_EQ(Save_Setting(app_name, "Options", "A", "ten"), 0);
    EXPECT_EQ(Get_Setting(app_name, "Other", "B", ""), "kept");
    const std::string after = test::read_file_bytes(user_ini());
    EXPECT_NE(after.find("A=ten"), std::string::npos) << after;
    EXPECT_NE(after.find("B=kept"), std::string::npos) << after;
}

// Large sections and many sections read and change as few do.
TEST_F(settings_store, many_keys_and_sections_keep_their_values) {
    std::string text = "[Brenlow\\Big]\n";
    for (int i = 0; i < 5000; ++i)
        text += "Key" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    for (int i = 0; i < 2000; ++i)
        text += "[Brenlow\\S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    test::write_file_bytes(user_ini(), text);
    EXPECT_EQ(Get_Setting(app_name, "big", "KEY4321", ""), "v4321");
    EXPECT_EQ(Get_Setting(app_name, "s1999", "K", ""), "1999");
    ASSERT_EQ(Save_Setting(app_name, "Big", "Key17", "changed"), 0);
    EXPECT_TRUE(delete_setting(app_name, "Big", "Key16"));
    EXPECT_TRUE(delete_section(app_name, "S5"));
    EXPECT_EQ(Get_Setting(app_name, "Big", "Key17", ""), "changed");
    EXPECT_EQ(Get_Setting(app_name, "Big", "Key16", "gone"), "gone");
    EXPECT_EQ(Get_Setting(app_name, "Big", "Key4999", ""), "v4999");
    EXPECT_EQ(Get_Setting(app_name, "S5", "k", "gone"), "gone");
    EXPECT_EQ(Get_Setting(app_name, "S6", "k", ""), "6");
}

}  // namespace
}  // namespace vyx
