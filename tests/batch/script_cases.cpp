// Scripts run end to end against each driver: the log line by line, the
// files written byte by byte, the exit status and the database's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/conn_table.h"
#include "core/state.h"
#include "support/native_client.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

// Failures in the middle of the script do not stop it. The statement run before any connection,
// the query on a missing table and the USE of an unknown name each log an error, and the next
// command still runs. The run then ends with status 8, the code that the log's last line also
// gives.
TEST_F(batch_db, log_lines_export_file_and_exit_code_of_a_script) {
    const std::string script = fixture_script("items.sql");
    const std::string out = dir_.file("items.csv");
    batch_outcome r = run_script(script);
    EXPECT_FALSE(r.interactive);
    EXPECT_EQ(r.exit_status, 8);
    // run_script was given no log path here, so the log must land under this default name in the
    // test's directory. Tests that pass a path of their own, such as pending.log, read the log
    // back from there.
    EXPECT_EQ(last_log_, dir_.file("vyx_output.log"));
    // The comparison covers the whole log, from the start line to the terminating code, so an
    // extra, lost or reordered line fails it. The parts that differ between runs, such as the
    // version and the rows per second, are left as wildcards.
    expect_log(
        log_lines(),
        {
            "-----VYX v*.*.* started",
            "-----Processing file " + script,
            "Running : select 1 from nowhere",
            "Cannot run an SQL command, as no current database connection. Use --vyx connect",
            "Running : --vyx connect,conn=" + masked_conn_str(),
            "Finished: Command processed OK",
            // PostgreSQL's notice about a missing table takes the place of "SQL
            // executed OK".
            "Running : drop table if exists bt_items",
            "Finished: *. Number of rows affected=0",
            "Running : create table bt_items (id integer, name varchar(20))",
            "Finished: SQL executed OK. Number of rows affected=0",
            "Running : insert into bt_items values (1, 'apple')",
            "Finished: SQL executed OK. Number of rows affected=1",
            "Running : insert into bt_items values (2, 'pear, ripe')",
            "Finished: SQL executed OK. Number of rows affected=1",
            "Running : --vyx export,file=" + out,
            "Finished: Command processed OK",
            "Running : select id, name from bt_items order by id",
            "Finished: 2 rows written to " + out + " (* rows/sec)",
            "Running : select * from bt_missing",
            "Finished: *bt_missing*",
            "Running : --vyx use,dbs=elsewhere",
            "Finished: ***ERROR: Dbs elsewhere not found",
            "Running : --vyx options,setexitcode=yes",
            "Finished: Command processed OK",
            "-----End of file " + script,
            "-----VYX finished",
            // The offer to view the file has nobody to answer it: logged, No.
            "2 rows of data written to " + out + "*",
            "-----VYX terminating code 8",
        });
    // The integer column is written bare and the text column in quotes, which keeps the comma of
    // "pear, ripe" inside one field. The header names are not quoted, and rows end in CR LF
    // whatever the platform.
    EXPECT_EQ(read_file_bytes(out), "id,name\r\n1,\"apple\"\r\n2,\"pear, ripe\"\r\n");
    // Every connection is closed at the end.
    for (int d = 1; d <= max_connections; ++d) EXPECT_FALSE(conn_in_use(d)) << d;
}

// The error happens in the included file, but stoponerror was set in the including one. The option
// therefore has to carry over into the include, and the failure has to travel back out to end both
// files.
TEST_F(batch_db, stoponerror_ends_the_included_file_and_the_including_one) {
    const std::string inc = fixture_script("stop_inc.sql");
    const std::string script = fixture_script("stop_main.sql");
    EXPECT_EQ(run_script(script).exit_status, 8);
    // The include directive logs "Command processed OK" before the included file's first line, so
    // that OK says nothing about how the included statements fare. Each file logs its own
    // termination line and then its own end line, inner file first.
    expect_log(script_lines(), {
                                   "-----Processing file " + script,
                                   "Running : --vyx connect,conn=" + masked_conn_str(),
                                   "Finished: Command processed OK",
                                   "Running : --vyx options,stoponerror=yes",
                                   "Finished: Command processed OK",
                                   "Running : --vyx include,file=stop_inc.sql",
                                   "Finished: Command processed OK",
                                   "-----Processing file " + inc,
                                   "Running : select * from bt_not_there",
                                   "Finished: *bt_not_there*",
                                   "-----File processing terminated due to error",
                                   "-----End of file " + inc,
                                   "-----File processing terminated due to error",
                                   "-----End of file " + script,
                               });
}

// A connection can be reached by a name that differs in case from the one it was opened with. When
// a second connection asks for a name already taken, it gets a numbered one.
TEST_F(batch_db, use_and_disconnect_find_connections_by_name) {
    const std::string script = fixture_script("use_disconnect.sql");
    const std::string out = dir_.file("one.csv");
    // Status 8 comes from two expected failures: the select run while no connection was current,
    // and the last DISCONNECT, which finds nothing left to close.
    EXPECT_EQ(run_script(script).exit_status, 8);
    // ONE clashes with the open connection one, so the second connection is reached as "one (2)".
    // Closing the first leaves no current connection, and the second does not step in by itself:
    // the select fails until USE names it. DISCONNECT with One then closes the second, although
    // its unique name has the number, and the same command once more finds no match.
    expect_log(script_lines(),
               {
                   "-----Processing file " + script,
                   "Running : --vyx connect,conn=" + masked_conn_str() + ",dbs=one",
                   "Finished: Command processed OK",
                   "Running : --vyx connect,conn=" + masked_conn_str() + ",dbs=ONE",
                   "Finished: Command processed OK",
                   // The first connection by its unique name; then it is closed, and
                   // the script has no open current connection until the next USE.
                   "Running : --vyx use,dbs=one",
                   "Finished: Command processed OK",
                   "Running : --vyx disconnect,dbs=one",
                   "Finished: Command processed OK",
                   "Running : select 1 as n",
                   "Finished: No database connection",
                   "Running : --vyx use,dbs=one (2)",
                   "Finished: Command processed OK",
                   "Running : --vyx export,file=" + out + ",sdelim=none",
                   "Finished: Command processed OK",
                   "Running : select 2 as n",
                   "Finished: 1 row written to " + out + " (* rows/sec)",
                   "Running : --vyx disconnect,dbs=One",
                   "Finished: Command processed OK",
                   "Running : --vyx disconnect,dbs=one",
                   "Finished: ***ERROR: Database one not currently connected",
                   "-----End of file " + script,
               });
    EXPECT_EQ(read_file_bytes(out), "n\r\n2\r\n");
}

// Disconnecting with work pending counts as success, since the work is committed and the run
// returns 0. Merely reaching the end of the script with work pending is treated the opposite way:
// rollback and status 8.
TEST_F(batch_db, disconnect_in_transaction_mode_commits_and_says_so) {
    const std::string script = fixture_script("tran_disconnect.sql");
    EXPECT_EQ(run_script(script).exit_status, 0);
    EXPECT_EQ(read_file_bytes(dir_.file("count.csv")), "n\r\n1\r\n");
    std::vector<std::string> lines = script_lines();
    // std::search needs these lines next to each other and in this order, so the commit notice
    // must fall between the DISCONNECT's own Running and Finished lines. The rest of the log is
    // free to vary.
    const std::vector<std::string> expected_part = {
        "Running : --vyx disconnect,dbs=" + name,
        "Transaction committed before disconnecting from " + name,
        "Finished: Command processed OK",
    };
    EXPECT_NE(std::search(lines.begin(), lines.end(), expected_part.begin(), expected_part.end()),
              lines.end());
}

// The script switches transaction mode on and off twice, with an insert only in the first round,
// so the two OFF commands differ just in whether there is something to commit.
TEST_F(batch_db, tran_mode_off_commits_pending_work_and_says_so) {
    const std::string out = dir_.file("off.csv");
    const std::string script = write_script(
        "off.sql", "--vyx connect,conn=" + conn_str +
                       "\ndrop table if exists bt_off;\ncreate table bt_off (id integer);\n"
                       "--vyx tran,mode=on\ninsert into bt_off values (1);\n--vyx tran,mode=off\n"
                       "--vyx tran,mode=on\n--vyx tran,mode=off\n--vyx export,file=" +
                       out + ",sdelim=none\nselect count(*) as n from bt_off;\n");
    EXPECT_EQ(run_script(script).exit_status, 0);
    // The count is taken after both rounds, so 1 means that leaving transaction mode kept the
    // inserted row instead of rolling it back.
    EXPECT_EQ(read_file_bytes(out), "n\r\n1\r\n");
    const std::vector<std::string> lines = script_lines();
    // This finds the first OFF, the one with the insert pending. The exact match works because a
    // directive is logged just as the script wrote it.
    auto at = std::find(lines.begin(), lines.end(), "Running : --vyx tran,mode=off");
    // This has to be an ASSERT: it leaves the test before at + 7 could run past the end of the
    // vector. If the line is not found, the distance is 0 and the test stops here too. The seven
    // lines are three for the first OFF with its notice, two for ON and two for the second OFF.
    ASSERT_GE(std::distance(at, lines.end()), 7);
    // Said once: the second switch had nothing to commit.
    expect_log(std::vector<std::string>(at, at + 7),
               {"Running : --vyx tran,mode=off", "Transaction committed by TRAN MODE=OFF",
                "Finished: Command processed OK", "Running : --vyx tran,mode=on",
                "Finished: Command processed OK", "Running : --vyx tran,mode=off",
                "Finished: Command processed OK"});
}

// Transaction mode switched on inside the script's own BEGIN ... COMMIT: the
// script's rows so far are committed as transaction mode begins, its own
// COMMIT still ends the rest, and every row is there. SQLite's driver had
// sent a BEGIN of its own inside the script's, which every later statement
// failed on.
TEST_F(batch_db, transaction_mode_inside_the_scripts_own_transaction_keeps_every_row) {
    // The word chosen here is put in the script right before the first insert, so TRAN MODE=ON
    // arrives while a transaction opened by plain SQL is already in progress.
    const std::string begin = native_kind(conn_str) == 'M' ? "start transaction" : "begin";
    const std::string script = write_script(
        "own.sql", "--vyx connect,conn=" + conn_str +
                       "\ndrop table if exists bt_own;\ncreate table bt_own (id integer);\n" +
                       begin +
                       ";\ninsert into bt_own values (1);\n--vyx tran,mode=on\n"
                       "insert into bt_own values (2);\n--vyx tran,mode=off\n"
                       "insert into bt_own values (3);\ncommit;\n");
    // Status 0 also covers the script's closing COMMIT. TRAN MODE=OFF has already committed by
    // then, and the COMMIT must still be accepted without an error.
    EXPECT_EQ(run_script(script).exit_status, 0);
    // The rows are read after the run has ended, through a query of the test's own, so a row left
    // uncommitted would be missing. Each row stands for one stage: 1 from before transaction mode,
    // 2 from within it and 3 from after it.
    EXPECT_EQ(native_query(conn_str, "select id from bt_own order by id"), "1\n2\n3\n");
    const std::vector<std::string> lines = script_lines();
    // The notice is due because row 2 was still pending when the mode was switched off. Row 1
    // cannot be its cause, as it was committed when the mode began.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Transaction committed by TRAN MODE=OFF"),
              lines.end());
}

// A LOAD in transaction mode commits the transaction it finds open, as it
// says, whatever the load brings: an empty source, every commit setting. A
// load of no rows had rolled the script's row back at its end, after saying
// it was committed with the load's rows.
TEST_F(batch_db, a_load_commits_the_transaction_it_found_open_even_with_no_rows) {
    // The empty string leaves the option out and so tests the default. Each pass drops and creates
    // both tables again, so a row kept by one setting cannot make the next one pass.
    for (const char* commitrows : {"", ",commitrows=1", ",commitrows=0"}) {
        SCOPED_TRACE(commitrows);
        // The load reads from bt_none, which stays empty, and writes to bt_open over the same
        // connection that holds the uncommitted insert. That is how it comes to find a transaction
        // open while bringing no rows of its own.
        const std::string script = write_script(
            "open.sql", "--vyx connect,conn=" + conn_str +
                            "\ndrop table if exists bt_open;\ncreate table bt_open (id integer);\n"
                            "drop table if exists bt_none;\ncreate table bt_none (id integer);\n"
                            "--vyx tran,mode=on\ninsert into bt_open values (1);\n"
                            "--vyx load,dbs=" +
                            name + ",tab=bt_open,source=table,fromtab=bt_none,fromdbs=" + name +
                            commitrows + "\n--vyx tran,mode=off\n");
        run_script(script);
        // The load adds nothing, so the single row can only be the script's own insert. An empty
        // result would mean that it was rolled back.
        EXPECT_EQ(native_query(conn_str, "select id from bt_open"), "1\n");
    }
}

// What a script leaves uncommitted is not kept: the run says so and fails.
TEST_F(batch_db, work_pending_at_the_end_of_a_script_is_rolled_back_and_fails_the_run) {
    // The script ends with transaction mode still on and one insert pending, with neither a TRAN
    // MODE=OFF nor a DISCONNECT to commit it.
    const std::string script = write_script(
        "pending.sql", "--vyx connect,conn=" + conn_str +
                           "\ndrop table if exists bt_pending;\ncreate table bt_pending (id "
                           "integer);\n--vyx tran,mode=on\ninsert into bt_pending values (1);\n");
    EXPECT_EQ(run_script(script, dir_.file("pending.log")).exit_status, 8);
    const std::vector<std::string> lines = script_lines(dir_.file("pending.log"));
    // size() is unsigned, so with fewer than two lines size() - 2 would wrap to a huge index.
    // ASSERT ends the test before that.
    ASSERT_GE(lines.size(), 2u);
    // The order matters: the rollback is reported after the file's end line, since only then is it
    // known that nothing more in the script could commit the work.
    EXPECT_EQ(lines[lines.size() - 2], "-----End of file " + script);
    EXPECT_EQ(lines.back(), "Transaction rolled back at end of script: changes not committed");
    EXPECT_EQ(log_lines(dir_.file("pending.log")).back(), "-----VYX terminating code 8");

    // The row is gone; a transaction with nothing in it ends quietly.
    const std::string check = write_script(
        "check.sql", "--vyx connect,conn=" + conn_str +
                         "\n--vyx tran,mode=on\n--vyx export,file=" + dir_.file("n.csv") +
                         ",sdelim=none\nselect count(*) as n from bt_pending;\n");
    // This script also ends with transaction mode on, but it has only run a query. The status must
    // be 0, so it is pending changes that fail a run, not the mode itself.
    EXPECT_EQ(run_script(check, dir_.file("check.log")).exit_status, 0);
    EXPECT_EQ(read_file_bytes(dir_.file("n.csv")), "n\r\n0\r\n");
    // With the end line last, no rollback notice can have followed it.
    EXPECT_EQ(script_lines(dir_.file("check.log")).back(), "-----End of file " + check);
}

// Lines end at CR LF, LF or a CR alone, whichever the script's editor wrote.
TEST_F(batch_db, script_with_cr_line_ends_runs_every_statement) {
    const std::string out = dir_.file("cr.csv");
    // The line ends are mixed on purpose. A lone CR ends a directive, separates statements and
    // also falls inside the second insert, while the CR LF after that insert has to count as one
    // line end.
    const std::string script = write_script(
        "cr.sql", "--vyx connect,conn=" + conn_str +
                      "\rdrop table if exists bt_cr;\rcreate table bt_cr (id integer);\r"
                      "insert into bt_cr values (1);\rinsert into bt_cr\rvalues (2);\r\n"
                      "--vyx export,file=" +
                      out + ",sdelim=none\rselect count(*) as n from bt_cr;\r");
    EXPECT_EQ(run_script(script).exit_status, 0);
    EXPECT_EQ(read_file_bytes(out), "n\r\n2\r\n");
    const std::vector<std::string> lines = script_lines();
    // The CR inside the statement reaches the log as a space. Had it simply been dropped, the text
    // would read "bt_crvalues".
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Running : insert into bt_cr values (2)"),
              lines.end());
}

// Text the drivers would cut short, or a statement that ends inside a
// literal or comment, is refused with the line, never run as a part; so is
// a statement whose bytes are not UTF-8 where the driver takes UTF-16. The
// file is read as it runs, from a buffer refilled from it: whatever falls
// on a refill, the log and the lines it names are the same.
TEST_F(batch_db, nul_bytes_and_unclosed_literals_or_comments_fail_naming_the_line) {
    // One case of the table below. The body is what gets appended to the CONNECT line, and ids is
    // compared with a CSV export byte for byte, so an empty table is written as "id\r\n", the
    // header alone.
    struct row {
        const char* name;
        std::string body;  // after the CONNECT line, which is line 1
        // The lines expected between the main script's own Processing and End of file lines, which
        // the loop adds. {S} stands for the script's path, which is not known until the loop
        // writes the file, and is replaced once in a line.
        std::vector<std::string> log;
        std::string ids;  // the rows of bt_cut afterwards
        // Such a case runs only when the fixture's pg is set, because the refusal of bytes that
        // are not UTF-8 depends on a driver that takes UTF-16.
        bool pg_only = false;
        std::string included;  // the text of {D}inc.sql
    };
    // Built by count because a "\0" literal appended to a string would be read as a C string, end
    // at its first byte and add nothing.
    const std::string nul(1, '\0');
    const std::string connect = "Running : --vyx connect,conn=" + masked_conn_str();
    const std::string ok = "Finished: Command processed OK";
    const std::string one = "Running : insert into bt_cut values (1)";
    const std::string done = "Finished: SQL executed OK. Number of rows affected=1";
    const std::string inc = dir_.file("inc.sql");
    const row rows[] = {
        {"NUL byte",
         "insert into bt_cut values (1);\ninsert into bt_cut values (2);" + nul +
             "x\ninsert into bt_cut values (3);\n",
         {"***ERROR: Script file {S} holds a NUL byte on line 3; nothing in it was run"},
         "id\r\n",
         false,
         ""},
        {"block comment to the end",
         "insert into bt_cut values (1);\n/* note\ninsert into bt_cut values (2);\n",
         {connect, ok, one, done, "Running : /* note*(2);",
          "Finished: ***ERROR: Script file {S} ends inside a block comment that opens on line 3; "
          "the statement was not run"},
         "id\r\n1\r\n",
         false,
         ""},
        {"literal to the end",
         "insert into bt_cut values (1);\ninsert into bt_cut values ('2);\n\n",
         {connect, ok, one, done, "Running : insert into bt_cut values ('2);",
          "Finished: ***ERROR: Script file {S} ends inside a quoted literal that opens on line 3; "
          "the statement was not run"},
         "id\r\n1\r\n",
         false,
         ""},
        {"block comment open at a directive",
         "insert into bt_cut values (1);\n/* note\n--vyx closexl\ninsert into bt_cut values (2);\n",
         {connect, ok, one, done, "Running : /* note",
          "Finished: ***ERROR: The directive on line 4 of {S} stands inside a block comment that "
          "opens on line 3; the statement before it was not run",
          "Running : --vyx closexl", ok, "Running : insert into bt_cut values (2)", done},
         "id\r\n1\r\n2\r\n",
         false,
         ""},
        {"bytes that are not UTF-8 on a later line of the statement",
         "insert into bt_cut values (1);\ninsert into bt_cut\n-- note\nselect length('\xE9');\n",
         {connect, ok, one, done, "Running : insert into bt_cut*",
          "Finished: ***ERROR: Line 5 of {S} holds the byte 0xE9, which is not UTF-8 text; the "
          "statement was not run (save the script as UTF-8)"},
         "id\r\n1\r\n",
         true,
         ""},
        {"an included file's NUL byte",
         "--vyx include,file=" + inc + "\ninsert into bt_cut values (1);\n",
         {connect, ok, "Running : --vyx include,file=" + inc, ok, "-----Processing file " + inc,
          "***ERROR: Script file " + inc + " holds a NUL byte on line 2; nothing in it was run",
          "-----End of file " + inc, one, done},
         "id\r\n1\r\n",
         false,
         "insert into bt_cut values (2);\r\n" + nul + "\r\n"},
    };
    // Counts passes, not cases, so each buffer size gets its own script, log and CSV names and
    // cannot pass on a file left by an earlier one.
    int n = 0;
    for (const row& r : rows) {
        if (r.pg_only && !pg) continue;
        // A buffer of 1 puts a refill between any two bytes. A buffer of 6 makes refills fall
        // inside words: the first line arrives as "--vyx ", then "connec". The expected log is the
        // same for all three sizes.
        for (const std::size_t buffer : {script_buffer_size, std::size_t{1}, std::size_t{6}}) {
            SCOPED_TRACE(std::string(r.name) + ", read " + std::to_string(buffer) +
                         " bytes at a time");
            const std::string tag = std::to_string(++n);
            // The table is made by a separate script because the script under test may be refused
            // whole, and so could not be relied on to create it.
            write_script("setup" + tag + ".sql",
                         "--vyx connect,conn=" + conn_str +
                             "\ndrop table if exists bt_cut;\ncreate table bt_cut (id integer);\n");
            EXPECT_EQ(
                run_script(dir_.file("setup" + tag + ".sql"), dir_.file("setup.log")).exit_status,
                0);
            if (!r.included.empty()) write_script("inc.sql", r.included);
            const std::string script = write_script(
                "cut" + tag + ".sql", "--vyx connect,conn=" + conn_str + "\n" + r.body);
            const std::string log = dir_.file("cut" + tag + ".log");
            // All the cases must fail the run, including those whose later statements succeed.
            EXPECT_EQ(run_script(script, log, "", buffer).exit_status, 8);
            std::vector<std::string> expected{"-----Processing file " + script};
            // The line is taken by copy, since the replacement below changes it. The table's own
            // text must keep its {S} for the next buffer size, which runs a script with another
            // path.
            for (std::string line : r.log) {
                const std::size_t at = line.find("{S}");
                if (at != std::string::npos) line.replace(at, 3, script);
                expected.push_back(line);
            }
            // The end line is expected even when nothing in the file was run.
            expected.push_back("-----End of file " + script);
            expect_log(script_lines(log), expected);

            const std::string out = dir_.file("ids" + tag + ".csv");
            // The rows are read by a further script, so what is compared is what the failed run
            // left in the table, not what its log claims.
            write_script("check" + tag + ".sql",
                         "--vyx connect,conn=" + conn_str + "\n--vyx export,file=" + out +
                             ",sdelim=none\nselect id from bt_cut order by id;\n");
            run_script(dir_.file("check" + tag + ".sql"), dir_.file("check.log"));
            EXPECT_EQ(read_file_bytes(out), r.ids);
        }
    }
}

// A batch statement's text is not kept while a driver that takes UTF-16
// runs it: the run logs it, stores it whole, and a statement the database
// refuses once it has the text fails with the database's words, as its
// client says them, on every driver.
TEST_F(batch_db, a_long_statement_is_stored_whole_and_its_refusal_reported) {
    // Within MariaDB's TEXT.
    const std::string body(60000, 'x');
    // Both inserts carry the same long text, and only the null id makes the second one fail. The
    // refusal therefore has to come from the database, after it has received the statement.
    const std::string script = write_script(
        "long.sql", "--vyx connect,conn=" + conn_str +
                        "\ndrop table if exists bt_long;\ncreate table bt_long (id integer not "
                        "null, body text);\ninsert into bt_long values (1, '" +
                        body + "');\ninsert into bt_long values (null, '" + body + "');\n");
    EXPECT_EQ(run_script(script).exit_status, 8);
    // The patterns for the long statements stop after the first x instead of spelling out the
    // text. For the refusal only the column's name is required, as the wording around it is the
    // database's own.
    expect_log(script_lines(),
               {
                   "-----Processing file " + script,
                   "Running : --vyx connect,conn=" + masked_conn_str(),
                   "Finished: Command processed OK",
                   "Running : drop table if exists bt_long",
                   "Finished: *",
                   "Running : create table bt_long (id integer not null, body text)",
                   "Finished: SQL executed OK. Number of rows affected=0",
                   "Running : insert into bt_long values (1, 'x*",
                   "Finished: SQL executed OK. Number of rows affected=1",
                   "Running : insert into bt_long values (null, 'x*",
                   "Finished: *id*",
                   "-----End of file " + script,
               });
    // The length is worked out by the database, so 60000 shows that nothing was cut on the way.
    // That there is one row shows that the refused insert left nothing behind.
    EXPECT_EQ(native_query(conn_str, "select id, length(body) from bt_long"),
              "1|" + std::to_string(body.size()) + "\n");
}

TEST_F(batch_db, parameters_from_a_query_preset_a_marker) {
    const std::string script = fixture_script("parms.sql");
    EXPECT_EQ(run_script(script).exit_status, 0);
    EXPECT_EQ(read_file_bytes(dir_.file("parms.csv")), "name\r\n\"two\"\r\n");
    std::vector<std::string> lines = script_lines();
    // The query's result, 2, is reported as the parameter's value, and marker 1 is then preset
    // with 2. These lines must follow one another directly, with the report between SETPARM's
    // Running and Finished lines.
    const std::vector<std::string> expected_part = {
        "Running : --vyx setparm,parm=top,value=(select max(id) from bt_parms)",
        "Parameter top set to: 2",
        "Finished: Command processed OK",
        "Running : --vyx parms,parmno=1,value=2",
        "Finished: Command processed OK",
    };
    auto at = std::search(lines.begin(), lines.end(), expected_part.begin(), expected_part.end());
    EXPECT_NE(at, lines.end());
}

TEST_F(batch_db, markers_without_presets_fail_instead_of_asking) {
    // The statement has two markers but only the first is preset. A partial set of values must not
    // be enough: the missing second one cancels the statement.
    const std::string script =
        write_script("ask.sql", "--vyx connect,conn=" + conn_str +
                                    "\n--vyx parms,parmno=1,value=1\nselect ? as a, ? as b;\n");
    EXPECT_EQ(run_script(script).exit_status, 8);
    std::vector<std::string> lines = script_lines();
    // Keeps lines.end() - 4 within the vector. The test stops here if the log is shorter.
    ASSERT_GE(lines.size(), 4u);
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    expect_log(tail, {
                         "Running : select ? as a, ? as b",
                         "Enter Query Parameters cannot be shown in batch mode: give the values "
                         "with --vyx parms",
                         "Finished: SQL cancelled",
                         "-----End of file " + script,
                     });
}

TEST_F(batch_db, passwords_never_reach_the_log_or_the_trace) {
    // The PostgreSQL connection string already holds a password; for the other drivers one is
    // added so that there is something to mask.
    const std::string conn = pg ? conn_str : conn_str + ";PWD=hunter2";
    // The 4 skips "Pwd=" itself, which conn_str must contain in just this spelling. The text then
    // runs to the end of the string, and the next line cuts it at the first semicolon. If the
    // password comes last, find gives npos and substr keeps it whole.
    std::string password = pg ? conn_str.substr(conn_str.find("Pwd=") + 4) : "hunter2";
    password = password.substr(0, password.find(';'));
    // The password is sent by two routes, inside a connection string and as an option of its own,
    // since each has to be masked. Debug is switched on first so that the trace covers both
    // commands.
    const std::string script =
        write_script("secret.sql", "--vyx options,debug=yes\n--vyx connect,conn=" + conn +
                                       "\n--vyx connect,dbs=nosuch_dsn,user=u,pwd=" + password +
                                       "\n--vyx options,debug=no\n");
    run_script(script);
    const std::string log = read_file_bytes(last_log_);
    const std::string trace = read_file_bytes(debug_file);
    EXPECT_EQ(log.find(password), std::string::npos) << log;
    // Guards against an empty success: the command must have been logged with its password
    // replaced, not left out of the log.
    EXPECT_NE(log.find("pwd=******"), std::string::npos) << log;
    // An empty trace would pass the next check without showing anything.
    EXPECT_FALSE(trace.empty());
    EXPECT_EQ(trace.find(password), std::string::npos) << trace;
}

TEST_F(batch_db, password_parameter_values_are_masked_in_the_log_and_the_trace) {
    // Only QUERYPARM marks the parameter as a password. The later SETPARM does not repeat pwd=yes,
    // yet its value and the statements that use it must still be masked, so the mark has to
    // outlast a change of value.
    const std::string script =
        write_script("parmpw.sql", "--vyx options,debug=yes\n--vyx connect,conn=" + conn_str +
                                       "\n--vyx queryparm,parm=pw,pwd=yes,value=Qp-Hidden-71\n"
                                       "drop table if exists bt_pw;\n"
                                       "create table bt_pw (v varchar(40));\n"
                                       "insert into bt_pw values ('$pw');\n"
                                       "--vyx setparm,parm=pw,value=Sp-Hidden-82\n"
                                       "update bt_pw set v = '$pw' where v <> '$pw';\n"
                                       "--vyx options,debug=no\n");
    run_script(script);
    // The update reports one row because the stored first value differs from the new one. That
    // already hints that the real values were used, as two masked texts would have been equal and
    // matched no row.
    expect_log(script_lines(), {
                                   "-----Processing file " + script,
                                   "Running : --vyx options,debug=yes",
                                   "Finished: Command processed OK",
                                   "Running : --vyx connect,conn=" + masked_conn_str(),
                                   "Finished: Command processed OK",
                                   "Running : --vyx queryparm,parm=pw,pwd=******,value=******",
                                   "Parameter query not shown in batch mode: *",
                                   "Finished: Command processed OK",
                                   "Running : drop table if exists bt_pw",
                                   "Finished: *",
                                   "Running : create table bt_pw (v varchar(40))",
                                   "Finished: *",
                                   "Running : insert into bt_pw values ('******')",
                                   "Finished: *rows affected=1",
                                   "Running : --vyx setparm,parm=pw,value=******",
                                   "Finished: Command processed OK",
                                   "Running : update bt_pw set v = '******' where v <> '******'",
                                   "Finished: *rows affected=1",
                                   "Running : --vyx options,debug=no",
                                   "Finished: Command processed OK",
                                   "-----End of file " + script,
                               });
    // (A "*" in an expected line stands for any text.)
    const std::string log = read_file_bytes(last_log_);
    // Both values contain this word, so one search covers the first and the second.
    EXPECT_EQ(log.find("Hidden"), std::string::npos) << log;
    // A plain search on the raw log is needed here. In expect_log the asterisks are wildcards, so
    // a value that had not been masked would match there as well.
    EXPECT_NE(log.find("queryparm,parm=pw,pwd=******,value=******"), std::string::npos) << log;
    // The statements ran with the real values.
    EXPECT_EQ(raw_connection(conn_str).scalar("select v from bt_pw"), "Sp-Hidden-82");
    const std::string trace = read_file_bytes(debug_file);
    EXPECT_EQ(trace.find("Hidden"), std::string::npos) << trace;
    // Finding the masked statement shows that the trace did cover it, so the missing values are
    // not due to the trace having skipped it.
    EXPECT_NE(trace.find("update bt_pw set v = '******' where v <> '******'"), std::string::npos)
        << trace;
}

}  // namespace
}  // namespace vyx::test
