// The parameter windows' rules against the real files: the User-Defined
// Parameters rows written to "parms.txt", and the values refused before a
// statement runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.h"
#include "core/settings.h"
#include "core/startup.h"
#include "exec/parm_lists.h"
#include "exec/user_parms.h"
#include "odbc/parameters.h"
#include "run_fixture.h"
#include "stmttools/parm_entry.h"
#include "stmttools/user_parm_edit.h"

namespace vyx::test {
namespace {

// Checks how edited parameter rows reach the parameter file and the list in memory, and which
// values are refused before a run. SetUp fills the shared list with a password and a plain
// parameter behind an empty slot 0, as parameters count from 1. A test takes rows from
// user_parm_rows, edits them and saves them; an empty result means success.
class parm_test : public run_test {
  protected:
    void SetUp() override {
        run_test::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // here.
        if (IsSkipped()) return;
        user_parms = {
            {}, {"pw", "The password", "secret1", true, "a,b"}, {"region", "", "north", false, ""}};
        user_parm_count = 2;
    }
};

// OK used to rebuild every parameter from name and value alone, so a
// password lost its flag and went to "parms.txt" in clear.
TEST_F(parm_test, OkKeepsThePasswordFlagOfUnrenamedRows) {
    std::vector<user_parm_row> rows = user_parm_rows();
    ASSERT_EQ(rows.size(), 2u);
    // Rows count from 0 and parameters from 1: rows[1] is user_parms[2], the region.
    rows[1].value = "south";
    rows.push_back({"added", "x", 0});
    EXPECT_EQ(save_user_parm_rows(rows, true, ":"), "");
    const std::string bytes = read_file_bytes(user_parms_file);
    // The password may reach the file only in its encoded form, so its plain text must not occur
    // anywhere in the bytes.
    EXPECT_EQ(bytes.find("secret1"), std::string::npos);
    EXPECT_EQ(bytes.rfind("pw;<vyxenc>", 0), 0u);
    EXPECT_NE(bytes.find("region;south\r\nadded;x\r\n"), std::string::npos);
    ASSERT_EQ(user_parm_count, 3);
    EXPECT_TRUE(user_parms[1].pwd);
    EXPECT_EQ(user_parms[1].desc, "The password");
    EXPECT_EQ(user_parms[1].select, "a,b");
    EXPECT_TRUE(parms_on);
    EXPECT_EQ(parm_char, ":");
    EXPECT_EQ(Get_Setting(app_name, "Options", "parms", ""), "Y");

    rows = user_parm_rows();
    // The flag is kept by name: under a new name the row counts as a new parameter and is no
    // password any more.
    rows[0].name = "renamed";
    EXPECT_EQ(save_user_parm_rows(rows, false, "$"), "");
    EXPECT_FALSE(user_parms[1].pwd);
    EXPECT_EQ(Get_Setting(app_name, "Options", "parms", ""), "N");
}

TEST_F(parm_test, RefusedRowsAndFailedWriteChangeNothing) {
    std::vector<user_parm_row> rows = user_parm_rows();
    rows[1].name = "pw";
    EXPECT_EQ(save_user_parm_rows(rows, true, "$"), "Row 2: the parameter name pw is used already");
    EXPECT_EQ(user_parms[2].name, "region");

    std::filesystem::create_directory(dir_.file("parmsdir"));
    // A folder stands where the file should go, so the write must fail.
    user_parms_file = dir_.file("parmsdir");
    rows = user_parm_rows();
    rows[1].value = "east";
    const std::string err = save_user_parm_rows(rows, true, "$");
    EXPECT_FALSE(err.empty());
    // The list in memory still holds the old value, so a failed save leaves it matching what was
    // there before.
    EXPECT_EQ(user_parms[2].value, "north");
    EXPECT_EQ(user_parm_count, 2);
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back().rfind("Unable to write to " + user_parms_file, 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(user_parms_file));
}

TEST_F(parm_test, NumericMarkerRefusesText) {
    // Types and rows go by position: 4 belongs to the INTEGER row and 12 to the VARCHAR row, whose
    // text is accepted.
    const std::vector<std::int16_t> types = {4, 12};
    parm_rows rows = {{"", "12x", "INTEGER", "", 0}, {"", "any text", "VARCHAR(20)", "", 0}};
    EXPECT_EQ(refuse_values(rows, types, true),
              "The value of parameter 1 must be a number (INTEGER): \"12x\"");
    rows[0].value = "12";
    EXPECT_EQ(refuse_values(rows, types, true), "");
    rows[0].value = "12x";
    // With the last argument false the same "12x" passes, as the number check is off.
    EXPECT_EQ(refuse_values(rows, types, false), "");
}

}  // namespace
}  // namespace vyx::test
