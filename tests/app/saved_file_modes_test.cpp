// The permissions of the files the windows save. A file the user names
// (a query file, a spec, generated text, saved results, a layout, a
// favourites export, a converted file) is made as cp and the shell make
// files: 0644 under the umask 022; a file the user replaces keeps its
// permissions. The program's own files in its own folders (the key file,
// the favourites file, the saved parameters) stay readable by their owner
// alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "admin/generate_ddl_script.h"
#include "catalog/catalog_state.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/host.h"
#include "core/text_files.h"
#include "datawin/layout_files.h"
#include "exec/query_files.h"
#include "favorites/favorites_store.h"
#include "keys/key_store.h"
#include "pivot/pivot_choice.h"
#include "platform/grid_model.h"
#include "support/test_env.h"
#include "viewers/file_convert.h"

namespace vyx::test {
namespace {

mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class saved_file_modes : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        scoped_ = std::make_unique<scoped_host>(host_);
        old_umask_ = ::umask(022);
        conns[1].conn_name = "lite";
        conns[1].database = "d";
        conns[1].key_file = dir_.file("keylite.txt");
    }
    void TearDown() override {
        ::umask(old_umask_);
        conns[1] = conn_info{};
        scoped_.reset();
        settings_test::TearDown();
    }
    // The cell's value saved to path as the user does: the file chosen in
    // the Save dialog, Yes to replacing it.
    void save_cell(const std::string& path, const std::string& value) {
        host_.file_choices.push_back(file_dialog_answer{path, 1});
        host_.answers.push_back(msg_answer::yes);
        save_cell_to_file(value, "");
        host_.answers.clear();
    }
    test_host host_;
    std::unique_ptr<scoped_host> scoped_;
    mode_t old_umask_ = 022;
    std::string lob_file_;
};

TEST_F(saved_file_modes, files_the_user_names_take_the_umask_and_the_programs_own_stay_private) {
    write_file_bytes(dir_.file("in.txt"), "some text");
    // A long value of a result, in the program's own folder.
    std::filesystem::create_directories(lob_owner_dir(1));
    lob_file_ = lob_owner_dir(1) + "/value.txt";
    write_file_bytes(lob_file_, "a long value");
    ASSERT_EQ(::chmod(lob_file_.c_str(), 0600), 0);
    const struct {
        const char* command;
        std::function<void(const std::string&)> save;
        mode_t fresh;
    } cases[] = {
        {"SQL window: Save query file",
         [](const std::string& p) {
             std::string time;
             EXPECT_TRUE(query_write(p, time, "select 1", nullptr, false, false));
         },
         0644},
        {"text saved from a window (export spec, editor text, a value)",
         [](const std::string& p) { EXPECT_EQ(save_text_file(p, "x", false, false, false), 0); },
         0644},
        {"Generate DDL: Save",
         [](const std::string& p) { EXPECT_EQ(adm_ddl_save(p, "create table t (a int);"), ""); },
         0644},
        {"Data Display: Save Layout",
         [](const std::string& p) {
             platform::grid_model g;
             EXPECT_EQ(save_layout_file(g, p), "");
         },
         0644},
        {"Pivot: Save spec", [](const std::string& p) { EXPECT_EQ(save_pivot_spec_file(p), ""); },
         0644},
        {"Favorites: Export",
         [](const std::string& p) {
             EXPECT_EQ(fav_write_lines(p, {"node;;;d;/a;;;;"}, new_file_for::user), "");
         },
         0644},
        {"Convert File",
         [this](const std::string& p) {
             host_.answers.push_back(msg_answer::yes);  // to replacing a file
             EXPECT_EQ(convert_file(file_conversion::base64_encode, dir_.file("in.txt"), p,
                                    [](const std::string&) {}),
                       "");
         },
         0644},
        {"Data Display: Copy LOB File to ... (a value)",
         [this](const std::string& p) { save_cell(p, "a value"); }, 0644},
        {"Data Display: Copy LOB File to ... (a value kept in a file)",
         [this](const std::string& p) { save_cell(p, "<vyxfile>" + lob_file_); }, 0644},
        {"the connection's favourites file",
         [](const std::string& p) {
             EXPECT_EQ(fav_write_lines(p, {"node;;;d;/a;;;;"}, new_file_for::program), "");
         },
         0600},
        {"the connection's key file",
         [](const std::string& p) {
             conns[1].key_file = p;
             EXPECT_EQ(pk_write_records(1, {{"t", "d", "a"}}), "");
         },
         0600},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.command);
        const std::string fresh = dir_.file(std::string("new-") + k.command);
        k.save(fresh);
        EXPECT_EQ(mode_of(fresh), k.fresh);
        const std::string shared = dir_.file(std::string("old-") + k.command);
        write_file_bytes(shared, "old");
        ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);
        k.save(shared);
        EXPECT_NE(read_file_bytes(shared), "old");
        EXPECT_EQ(mode_of(shared), 0640u);
    }
}

}  // namespace
}  // namespace vyx::test
