// Statement-layer behaviour that only SQLite's driver shows.
#include <gtest/gtest.h>

#include "core/options.h"
#include "core/state.h"
#include "driver_layer.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/proc_cols.h"

namespace vyx::test {
namespace {

// "Continue on fetch error" used to hand the error text to every caller as
// an ordinary row.
TEST_F(driver_layer, a_passed_over_fetch_error_is_not_an_ordinary_row) {
    fresh_table("f", "id integer");
    insert_series("f", 5);
    fetch_err_continue = true;
    stmt_ptr st;
    std::string sql =
        "select case when id = 3 then abs(-9223372036854775807 - 1) else id end from f";
    ASSERT_EQ(SQLPrep(1, 0, st, sql, 0, false, nullptr, false, false, true, false), "");
    int cols = 0;
    bool files = false;
    ASSERT_EQ(SQLColInfo(1, *st, cols), "");
    ASSERT_EQ(SQLBindCols(1, 0, *st, cols, "test", 200, false, files, false, false), "");
    std::string err;
    EXPECT_EQ(SQLFetchOne(1, *st, cols, err, nullptr, {}), fetch_row);
    EXPECT_EQ(SQLFetchOne(1, *st, cols, err, nullptr, {}), fetch_row);
    EXPECT_EQ(SQLFetchOne(1, *st, cols, err, nullptr, {}), fetch_error_row);
    EXPECT_NE(err.find("integer overflow"), std::string::npos) << err;
    EXPECT_EQ(row_values[1], err);
    EXPECT_EQ(fetch_err_total, 1);
    fetch_err_continue = false;
    EXPECT_NE(SQLFetchOne(1, *st, cols, err, nullptr, {}), fetch_row);
    SQLCleanup(1, st, "test", false);
}

TEST_F(driver_layer, sqlite_knows_no_procedure_columns) {
    getODBCProcCols(1, "", "anything", "");
    EXPECT_EQ(proc_cols_count, 0);
    EXPECT_EQ(proc_cols_attrs, 7);
    EXPECT_TRUE(host_.messages().empty());
}

}  // namespace
}  // namespace vyx::test
