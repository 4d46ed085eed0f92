/*
 * Checks SQLite's driver through raw connections to a file in a temporary directory.
 */
#include <gtest/gtest.h>

#include "support/odbc_raw.h"
#include "support/test_env.h"

namespace vyx {
namespace {

TEST(sqlite_driver, opens_a_temporary_file_and_reads_a_value_back) {
    test::temp_dir dir;
    const std::string cs = "Driver=SQLite3;Database=" + dir.file("t.db") + ";StepAPI=1";
    {
        test::raw_connection c(cs);
        c.exec("create table t (id integer primary key, name varchar(20))");
        c.exec("insert into t values (1, '\xC3\xA9t\xC3\xA9')");
    }
    // The first connection is closed by now, so the accented UTF-8 text has to come from the file.
    test::raw_connection c(cs);
    EXPECT_EQ(c.scalar("select name from t where id = 1"), "\xC3\xA9t\xC3\xA9");
}

}  // namespace
}  // namespace vyx
