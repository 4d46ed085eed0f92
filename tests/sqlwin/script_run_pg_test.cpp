// A script's statements after its STARTUP directive run in a SQL window by
// the options of the script's run, on the PostgreSQL test server: a run
// has Get More Rows off whatever the user's option says, so a query makes
// only the rows Max Rows lets it (by the LIMIT clause of the user's
// options). The query draws a sequence's next value for each row the
// server makes, and the sequence, read by psql, counts them. The SQL window
// took the user's Get More Rows, and the server made every row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/options.h"
#include "core/state.h"
#include "script_window_fixture.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

TEST_F(script_window_services, a_query_after_startup_has_the_server_make_the_rows_of_the_run) {
    VYX_REQUIRE_PG(cs);
    native_query(cs, "drop sequence if exists sw_rows; create sequence sw_rows;");
    script_hooks().start_interactive = [] {};
    // The user's options: Max Rows 3 by a LIMIT clause, and Get More Rows.
    max_rows = 3;
    add_limit_clause = true;
    get_more_rows = true;
    run_script("--vyx connect,conn=" + cs +
               "\n--vyx startup,mode=online\n"
               "select nextval('sw_rows') from generate_series(1, 20);\n");
    EXPECT_FALSE(batch_mode);
    const std::vector<sql_window*> windows = sql_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(grid(windows[0]), (std::vector<std::vector<std::string>>{{"1"}, {"2"}, {"3"}}));
    EXPECT_EQ(native_query(cs, "select last_value from sw_rows;"), "3\n");
    // The user's option stays as the user set it.
    EXPECT_TRUE(get_more_rows);
}

}  // namespace
}  // namespace vyx::test
