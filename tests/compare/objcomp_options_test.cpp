/*
 * Checks how the compare options move between the global record objcomp_options, its one-line text
 * form and the stored setting. Each test starts from the defaults, then parses a line, stores a
 * record or runs the start-up load and looks at the record again. The two tests that write a line
 * and read it back reset the record in between, so what they see comes from the line.
 */
#include <gtest/gtest.h>

#include "app/wiring.h"
#include "compare/objcomp_options.h"
#include "core/settings.h"
#include "core/state.h"
#include "shell/main_load.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class objcomp : public test::settings_test {
  protected:
    // def_dir has to be set before objcomp_defaults, which builds the report path from it: /d
    // gives /d/compare_report.txt.
    void SetUp() override {
        settings_test::SetUp();
        def_dir = "/d";
        objcomp_defaults();
    }
};

TEST_F(objcomp, the_line_of_the_defaults) {
    EXPECT_EQ(objcomp_get_options(),
              "--vyx objcomp compcols=N,ignorecase=Y,report=N,file=\"/d/compare_report.txt\","
              "detail=N,diffs=N,showrep=Y");
}

TEST_F(objcomp, reading_lines) {
    EXPECT_EQ(objcomp_set_options("--vyx objcomp report=Y"), "");
    EXPECT_TRUE(objcomp_options.report && objcomp_options.ignorecase && objcomp_options.showrep);
    EXPECT_FALSE(objcomp_options.compcols);

    // Keys match by exact case, so COMPCOLS=Y leaves compcols off. Y and y both turn a flag on,
    // but Yes does not.
    objcomp_set_options("--vyx objcomp COMPCOLS=Y,detail=Yes,diffs=y,file=/x/r.txt,what=1");
    EXPECT_FALSE(objcomp_options.compcols || objcomp_options.detail);
    EXPECT_TRUE(objcomp_options.diffs);
    EXPECT_EQ(objcomp_options.file, "/x/r.txt");

    // report is on beforehand, so the report=N of the refused line would show if it were applied.
    objcomp_options.report = true;
    EXPECT_EQ(objcomp_set_options("--VYX OBJCOMP report=N"), "Not an VYX objcomp spec");
    EXPECT_TRUE(objcomp_options.report);
}

TEST_F(objcomp, options_round_trip) {
    // Position by position these flags reverse the default line, so one that was not read back
    // would keep its default and change the second line. The path holds a comma, which outside
    // quotes separates keys.
    objcomp_options = {true, false, true, "/r/a, b (c).txt", true, true, false};
    std::string line = objcomp_get_options();
    objcomp_defaults();
    EXPECT_EQ(objcomp_set_options(line), "");
    EXPECT_EQ(objcomp_get_options(), line);
    EXPECT_EQ(objcomp_options.file, "/r/a, b (c).txt");
}

// The line keeps the path between double quotes unescaped: a path holding
// one swallowed the keys after it (detail=Y came back as N).
TEST_F(objcomp, a_report_path_holding_a_double_quote_is_refused_and_the_line_reads_back) {
    const std::string kept = objcomp_options.file;
    objcomp_option_set shown = objcomp_options;
    shown.file = "/r/a\"b.txt";
    shown.detail = true;
    EXPECT_EQ(objcomp_store_options(shown), objcomp_quote_in_path);
    objcomp_defaults();
    EXPECT_EQ(objcomp_set_options(Get_Setting(app_name, "Options", "Objcomp", "")), "");
    EXPECT_TRUE(objcomp_options.detail);
    EXPECT_EQ(objcomp_options.file, kept);

    // Unchanged options are not saved again.
    Save_Setting(app_name, "Options", "Objcomp", "--vyx objcomp report=Y");
    // The line planted above differs from what the record would write, so a save would overwrite
    // it and show here.
    EXPECT_EQ(objcomp_store_options(objcomp_options), "");
    EXPECT_EQ(Get_Setting(app_name, "Options", "Objcomp", ""), "--vyx objcomp report=Y");
}

TEST_F(objcomp, start_up_reads_the_stored_line_or_applies_the_defaults) {
    install_engine_services();
    main_load_settings({});
    EXPECT_EQ(objcomp_options.file, def_dir + "/compare_report.txt");
    EXPECT_TRUE(objcomp_options.ignorecase && objcomp_options.showrep);

    Save_Setting(app_name, "Options", "Objcomp", "--vyx objcomp report=Y,file=\"/s.txt\"");
    main_load_settings({});
    EXPECT_TRUE(objcomp_options.report);
    EXPECT_EQ(objcomp_options.file, "/s.txt");

    // A damaged setting gives the defaults, not an empty record.
    Save_Setting(app_name, "Options", "Objcomp", "compcols=Y");
    // The stored line lacks the --vyx objcomp prefix. The /s.txt of the load before must give way
    // too.
    main_load_settings({});
    EXPECT_TRUE(objcomp_options.ignorecase && objcomp_options.showrep);
    EXPECT_EQ(objcomp_options.file, def_dir + "/compare_report.txt");
}

}  // namespace
}  // namespace vyx
