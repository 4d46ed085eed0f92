/*
 * Checks PostgreSQL's driver through a raw connection: sign-on, a numeric that keeps its two
 * decimals, and a refused password.
 */
#include <gtest/gtest.h>

#include "support/odbc_raw.h"
#include "support/test_env.h"

namespace vyx {
namespace {

TEST(pg_driver, connects_with_password_and_reads_a_value_back) {
    VYX_REQUIRE_PG(cs);
    test::raw_connection c(cs);
    c.exec("drop table if exists vyx_smoke");
    c.exec("create table vyx_smoke (id integer primary key, amount numeric(10,2))");
    c.exec("insert into vyx_smoke values (1, 12.50)");
    EXPECT_EQ(c.scalar("select amount from vyx_smoke where id = 1"), "12.50");
    c.exec("drop table vyx_smoke");
}

TEST(pg_driver, a_wrong_password_is_refused) {
    VYX_REQUIRE_PG(cs);
    std::string bad = cs;
    auto pos = bad.find("Pwd=");
    ASSERT_NE(pos, std::string::npos);
    // Replaces up to the next semicolon, leaving other settings as given; without one, the
    // replacement runs to the end.
    bad.replace(pos, bad.find(';', pos) - pos, "Pwd=wrong");
    EXPECT_THROW(test::raw_connection c(bad), std::runtime_error);
}

}  // namespace
}  // namespace vyx
