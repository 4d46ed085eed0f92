// The SQL window closed while PostgreSQL runs its statement.
#include <gtest/gtest.h>

#include "close_during_run.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

TEST_F(sql_close_during_run, the_statement_is_cancelled_before_the_window_goes) {
    VYX_REQUIRE_PG(cs);
    pg = true;
    sign_on(cs, "pgtest");
    check_close_during_run("select pg_sleep(20)");
}

}  // namespace
}  // namespace vyx::test
