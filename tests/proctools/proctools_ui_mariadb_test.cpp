// The Run Procedure window offscreen on MariaDB.
#include <gtest/gtest.h>

#include <string>

#include "proc_window_fixture.h"
#include "support/test_env.h"

namespace vyx::test {

void proc_window_test::SetUp() {
    sqlwin_test::SetUp();
    VYX_REQUIRE_MARIADB(cs);
    sign_on(cs, "mariadbtest");
    install_windows();
    // The explorer passes the database where other DBMSs have a schema.
    schema_ = "vyxtest";
    run("drop procedure if exists vyx_pp");
    run("create procedure vyx_pp(a varchar(20), inout b integer) begin "
        "set b = b + char_length(a); end");
}

void proc_window_test::TearDown() {
    if (!IsSkipped()) run("drop procedure if exists vyx_pp");
    close_proc_window();
    sqlwin_test::TearDown();
}

}  // namespace vyx::test
