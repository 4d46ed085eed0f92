/*
 * Runs a select in export mode on a SQLite connection with the engine links installed, then checks
 * the call's message and the bytes of the CSV file it wrote.
 */
#include <gtest/gtest.h>

#include <regex>

#include "app/engine_links.h"
#include "exec/do_sql.h"
#include "exec/exec_fixture.h"
#include "exec/exec_hooks.h"
#include "output/export_options.h"
#include "output/export_spec.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

class engine_links : public exec_test {
  protected:
    void SetUp() override {
        exec_test::SetUp();
        install_engine_links();
        sign_on_sqlite();
    }
};

// The pipeline's export mode writes the real file through the export writer.
TEST_F(engine_links, an_export_run_writes_the_file_through_the_writer) {
    make_rows("t1", 3);
    export_defaults();
    const std::string file = dir_.file("t1.csv");
    ASSERT_EQ(export_set_options("--vyx export,file=" + file + ",type=csv"), "");
    sql_call c = user_call("select id, name from t1 order by id", "F");
    EXPECT_TRUE(c.ok) << c.msg;
    // The rate varies with the run's speed, so any whole number matches.
    EXPECT_TRUE(
        std::regex_match(c.msg, std::regex("3 rows written to " + file + R"( \(\d+ rows/sec\))")))
        << c.msg;
    const std::string text = read_file_bytes(file);
    EXPECT_EQ(text.rfind("id,name\r\n1,", 0), 0u) << text;
    // Four line feeds: one for the header and one for each of the 3 rows, so the last row ends its
    // line too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
}

}  // namespace
}  // namespace vyx::test
