// Script cases that need PostgreSQL: deferred constraints, dollar-quoted
// bodies, isolation levels and output parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/options.h"

namespace vyx::test {
namespace {

// The unique constraint is checked only at commit, so both inserts of 1 succeed and the duplicate
// first shows when disconnect commits the open transaction.
TEST_F(batch_db, disconnect_keeps_the_connection_when_its_commit_fails) {
    const std::string out = dir_.file("after.csv");
    // The table is created before transaction mode goes on; created inside it, the rollback would
    // take the table too and the last select would fail. The export connects to nothing itself, so
    // it can write its file only if the refused disconnect left the connection usable.
    const std::string script = write_script(
        "defer.sql",
        "--vyx connect,conn=" + conn_str +
            "\ndrop table if exists bt_defer;\n"
            "create table bt_defer (id integer, constraint bt_defer_u unique (id) deferrable "
            "initially deferred);\n"
            "--vyx tran,mode=on\n"
            "insert into bt_defer values (1);\ninsert into bt_defer values (1);\n"
            "--vyx disconnect,dbs=PostgreSQL Unicode\n"
            "--vyx export,file=" +
            out + "\nselect count(*) as n from bt_defer;\n");
    EXPECT_EQ(run_script(script).exit_status, 8);
    std::vector<std::string> lines = script_lines();
    // The log has a Running line followed by its Finished line for each command, so the result of
    // disconnect is the element after the match.
    auto at =
        std::find(lines.begin(), lines.end(), "Running : --vyx disconnect,dbs=PostgreSQL Unicode");
    ASSERT_NE(at, lines.end());
    ASSERT_NE(at + 1, lines.end());
    // Only the start is compared, since the rest is the error text that comes with the failed
    // commit.
    EXPECT_EQ((at + 1)->rfind("Finished: ***ERROR: Commit before disconnecting failed: ", 0), 0u)
        << *(at + 1);
    // The connection stayed open; the failed transaction was rolled back.
    EXPECT_EQ(read_file_bytes(out), "n\r\n0\r\n");
}

// The body holds semicolons after "a + b" and "end"; a split at either would send a broken
// statement and end the run with 8 instead of 0.
TEST_F(batch_db, dollar_quoted_body_after_connect_stays_one_statement) {
    const std::string out = dir_.file("sum.csv");
    const std::string script = write_script(
        "func.sql", "--vyx connect,conn=" + conn_str +
                        "\ncreate or replace function bt_add(a integer, b integer) returns "
                        "integer as $$\nbegin\n  return a + b;\nend;\n$$ language plpgsql;\n"
                        "--vyx export,file=" +
                        out + ",sdelim=none\nselect bt_add(2, 3) as s;\n");
    EXPECT_EQ(run_script(script).exit_status, 0);
    EXPECT_EQ(read_file_bytes(out), "s\r\n5\r\n");
}

// $parm(n) is what the last call that returned parameters returned; a
// statement after it that only takes values leaves it so.
TEST_F(batch_db, parm_variable_keeps_the_value_the_last_call_returned) {
    const std::string out = dir_.file("got.csv");
    // The call doubles 5 to 10 in its inout parameter. The next statement binds 7 and returns no
    // parameter, so $parm(1) must still give 10 in the export; 7 there would mean the input had
    // overwritten it.
    const std::string script = write_script(
        "parm.sql", "--vyx connect,conn=" + conn_str +
                        "\ncreate or replace function bt_twice(inout a integer) language sql as "
                        "'select a * 2';\n"
                        "--vyx parms,parmno=1,value=5,ptype=inout,dtype=integer\n"
                        "{call bt_twice(?)};\n"
                        "--vyx parms,parmno=1,value=7\nselect ? as later;\n"
                        "--vyx export,file=" +
                        out +
                        ",sdelim=none\n--vyx parms,parmno=1,value=$parm(1)\n"
                        "select ? as got;\ndrop function bt_twice(integer);\n");
    EXPECT_EQ(run_script(script).exit_status, 0) << log_text();
    EXPECT_EQ(read_file_bytes(out), "got\r\n10\r\n") << log_text();
}

TEST_F(batch_db, read_uncommitted_isolation) {
    const std::string script = write_script(
        "ur.sql", "--vyx connect,conn=" + conn_str +
                      "\n--vyx options,ur=yes\n--vyx tran,mode=on\n--vyx options,ur=no\n");
    EXPECT_EQ(run_script(script).exit_status, 8);
    // The refused ur=no must leave the level that ur=yes set.
    EXPECT_EQ(isolation_level, 1);
    std::vector<std::string> lines = script_lines();
    // One heading line comes first, then two lines a command, so command k finishes at index 2k:
    // ur=yes is the second (4) and ur=no the fourth (8), which needs nine lines.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[4], "Finished: Command processed OK");
    EXPECT_EQ(lines[8],
              "Finished: ***ERROR: Note: you cannot change the Isolation Level while in "
              "Transaction Mode");
}

}  // namespace
}  // namespace vyx::test
