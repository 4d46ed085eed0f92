// The pipeline's files without a database: the history files, query files
// with their parameter header lines, and the parameters file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "connect/services.h"
#include "core/files.h"
#include "core/general.h"
#include "core/history_entry.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/history_file.h"
#include "exec/parm_lists.h"
#include "exec/query_files.h"
#include "exec/services.h"
#include "exec/user_parms.h"
#include "platform/grid_model.h"
#include "support/test_env.h"

namespace vyx {
namespace {

using test::read_file_bytes;
using test::write_file_bytes;

// Points the global history, work and parameter paths into the test's own folder and installs a
// host that records messages and gives prepared answers, so the tests can check both the bytes on
// disk and what the user was told.
class files_unit : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        install_connect_services();
        install_exec_services();
        init_globals();
        // The paths are set after init_globals, so that its initial values can't replace them.
        hist_file = dir_.file("vyx_history.txt");
        def_dir = dir_.file("work");
        user_parms_file = dir_.file("parms.txt");
        installed_ = std::make_unique<scoped_host>(host_);
    }
    void TearDown() override {
        // The scoped host refers to host_, so it is removed before the rest of the environment is
        // taken down.
        installed_.reset();
        settings_test::TearDown();
    }
    // An SQL history record of the text, as do_sql writes it.
    void record(const std::string& sql, const std::string& key, const std::string& result = "OK") {
        sql_hist_entry e;
        e.sql = sql;
        e.key = key;
        e.run_time = now();
        e.result = result;
        e.database = "db";
        history_append(hist_file, history_sql_record(e));
    }
    test_host host_;
    std::unique_ptr<scoped_host> installed_;
};

TEST_F(files_unit, history_records_are_utf16_lines_of_coded_fields) {
    sql_hist_entry e;
    e.sql = "select 1\r\nfrom t";
    e.result = std::string(1500, 'r');
    e.key = "77";
    e.run_from = "SQL";
    e.database = "db";
    std::string rec = history_sql_record(e);
    // CR is stored as \x01 and LF as \x02, which keeps a statement of several lines on one history
    // line. The literal is split because the f of "from" would otherwise be read as a further hex
    // digit of \x02.
    EXPECT_NE(rec.find("select 1\x01\x02"
                       "from t"),
              std::string::npos);
    // Ten \x03 separators make eleven fields, empty ones included. The result is cut to its first
    // 1000 characters, so 1000 r's stand right before a separator and 1001 occur nowhere.
    EXPECT_EQ(std::count(rec.begin(), rec.end(), '\x03'), 10);
    EXPECT_NE(rec.find(std::string(1000, 'r') + "\x03"), std::string::npos);
    EXPECT_EQ(rec.find(std::string(1001, 'r')), std::string::npos);
    history_append(hist_file, rec);
    history_append(hist_file, "");
    history_append(hist_file, rec);
    std::string bytes = read_file_bytes(hist_file);
    // history_append ends each record with CRLF itself, and the empty text appended between the
    // two records leaves no blank line.
    EXPECT_EQ(bytes, rec + "\r\n" + rec + "\r\n");
    // The statement has a longer limit than the result: 25000 characters are cut to 20000.
    e.sql = std::string(25000, 's');
    EXPECT_NE(history_sql_record(e).find(std::string(20000, 's') + "\x03"), std::string::npos);
    EXPECT_EQ(history_sql_record(e).find(std::string(20001, 's')), std::string::npos);
    // Without a statement there is no record at all, and since appending an empty text writes
    // nothing, such an entry leaves no trace in the file.
    e.sql.clear();
    EXPECT_EQ(history_sql_record(e), "");
}

// A password parameter's value, written into the statement, used to reach
// the history file in clear; the user's own words stay as typed.
TEST_F(files_unit, history_records_hide_password_parameter_values) {
    // Slot 0 is a filler, as parameters count from 1: one parameter makes a vector of two and a
    // count of 1.
    user_parms = {{}, {"pw", "", "Hist-Param-Secret", true, ""}};
    user_parm_count = 1;
    parm_char = "$";
    sql_hist_entry e;
    e.sql = subst_user_parms("alter user bob password '$pw';\ncreate user ann password 'typed'");
    e.result = "failed near 'Hist-Param-Secret'";
    e.key = "1";
    const std::string rec = history_sql_record(e);
    EXPECT_EQ(rec.find("Hist-Param-Secret"), std::string::npos) << rec;
    // The lone \n becomes \x02 with no \x01 before it. Only the substituted value turns into
    // asterisks; the password typed as a literal is left alone.
    EXPECT_NE(rec.find("alter user bob password '******';\x02"
                       "create user ann password 'typed'"),
              std::string::npos)
        << rec;
    // The result field is masked too, as an error message can quote the statement with the value
    // in it.
    EXPECT_NE(rec.find("failed near '******'"), std::string::npos) << rec;
}

// A history file longer than the window shows used to show its oldest
// entries and hide the newest.
TEST_F(files_unit, long_history_file_shows_its_newest_entries) {
    std::string text;
    for (int i = 1; i <= 12000; ++i)
        text += (i > 1 ? "\r\n" : "") +
                std::string(
                    "2024-05-01 10:00:00\x03"
                    "1.00\x03"
                    "OK\x03\x03") +
                "select " + std::to_string(i) +
                "\x03"
                "db\x03\x03\x03\x03"
                "k" +
                std::to_string(i) +
                "\x03"
                "SQL";
    // Save lines are tied to their query by key, not by position. The one for k12000 fills column
    // 5 of the newest row, while k1 is too old to be shown and so must not add a row.
    text += "\r\nsave\x03k12000\x03/tmp/r.grd\r\nsave\x03k1\x03/tmp/old.grd";
    write_file(hist_file, text, new_file_for::program, write_options{.unicode = true});
    platform::grid_model grid;
    history_read_grid(hist_file, grid);
    ASSERT_EQ(grid.row_count(), history_rows_shown);
    EXPECT_EQ(grid.cell(1, 3), "select 12000");
    EXPECT_EQ(grid.cell(1, 5), "/tmp/r.grd");
    EXPECT_EQ(grid.cell_style(1, 5), saved_results_style);
    // Newest first, row r holds select 12001 - r: row 1 is select 12000, and a last row of select
    // 2000 means 10001 rows are shown.
    EXPECT_EQ(grid.cell(history_rows_shown, 3), "select 2000");
    // One time stamp feeds two columns: hours and minutes in column 1, the date in column 14.
    EXPECT_EQ(grid.cell(1, 1), "10:00");
    EXPECT_EQ(grid.cell(1, 14), "2024-05-01");
    EXPECT_EQ(grid.cell(1, 12), "k12000");
}

TEST_F(files_unit, history_lines_save_links_explain_ids_and_bad_dates) {
    record("update t\r\nset a = 1", "k1");
    history_append(hist_file,
                   "not a date\x03"
                   "1\x03"
                   "r\x03\x03"
                   "select 9\x03"
                   "db");
    history_append(hist_file, "' a comment");
    sql_hist_entry e;
    e.sql = "explain this";
    e.expl = "EX42";
    e.run_time = now();
    history_append(hist_file, history_sql_record(e));
    // Two saves under one key: the later file replaces the earlier in the grid. A save whose key
    // matches no entry adds no row.
    history_write_save("k1", "/tmp/a.grd");
    history_write_save("k1", "/tmp/b.grd");
    history_write_save("nokey", "/tmp/c.grd");
    platform::grid_model grid;
    history_read_grid(hist_file, grid);
    ASSERT_EQ(grid.row_count(), 2);
    // The update was appended first, so it comes last, and its coded line break is turned back
    // into CRLF.
    EXPECT_EQ(grid.cell(2, 3), "update t\r\nset a = 1");
    EXPECT_EQ(grid.cell(2, 5), "/tmp/b.grd");
    // The lookup goes by the explain id and returns that entry's statement. An ordinary history
    // key such as k1 is no explain id and gives an empty text.
    EXPECT_EQ(history_explainid("EX42"), "explain this");
    EXPECT_EQ(history_explainid("k1"), "");
}

TEST_F(files_unit, failing_history_appends_are_reported_once_per_file) {
    // The folder doesn't exist, so both appends to this path fail, yet only the first brings up a
    // message. The record written to hist_file in between succeeds and adds none.
    std::string bad = dir_.file("no/such/dir/h.txt");
    record("select 1", "k");
    history_append(bad, "x");
    history_append(bad, "x");
    EXPECT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0].rfind("Error writing to history file " + bad + "\r\n", 0), 0u);
}

TEST_F(files_unit, procedure_history_reads_newest_first) {
    // The parameter values are one text ended by bars. The grid shows each bar as a comma and
    // leaves \x04 as it is, and it joins the first two fields into app.reorder.
    prochist_entry run = {
        "app", "reorder", "db", now(), "0.10", "5|x\x04y|", "Procedure executed OK"};
    history_append(prochist_file = dir_.file("proc.txt"), history_proc_record(run));
    run.name = "second";
    history_append(prochist_file, history_proc_record(run));
    platform::grid_model grid;
    history_read_proc(prochist_file, grid, 0);
    ASSERT_EQ(grid.row_count(), 2);
    EXPECT_EQ(grid.cell(1, 8), "second");
    EXPECT_EQ(grid.cell(2, 4), "5,x\x04y,");
    EXPECT_EQ(grid.cell(2, 3), "app.reorder");
}

TEST_F(files_unit, query_file_with_two_parameters_round_trips) {
    // Both rows hold characters that would break the line-based header: a tab in a caption, line
    // breaks in a value, and a text that looks like the code for a line break.
    const parm_rows written = {{"Region\tcode", "north", "", "", 0},
                               {"", "two\r\nlines <vyxlf> kept", "", "", 0}};
    std::string path = dir_.file("q/sales.sql");
    make_directory(dir_.file("q"));
    std::string when;
    ASSERT_TRUE(
        query_write(path, when, "select * from t where a = ? and b = ?", &written, false, false));
    EXPECT_FALSE(when.empty());
    // The tab becomes a space and is not restored. CR and LF become <vyxcr> and <vyxlf>, and a
    // typed < becomes <vyxlt>, so that a literal <vyxlf> isn't read back as a line break. The
    // empty caption still gets its --# line, because that line starts a new parameter.
    EXPECT_EQ(read_file_bytes(path),
              "--#Region code\r\n--@north\r\n--#\r\n--@two<vyxcr><vyxlf>lines <vyxlt>vyxlf> "
              "kept\r\nselect * from t where a = ? and b = ?");
    // A save also puts the folder, with its closing slash, and the file at the top of the recent
    // lists, which count from 1.
    EXPECT_EQ(recent_dirs[1], dir_.file("q/"));
    EXPECT_EQ(recent_queries[1], path);
    parm_rows read;
    const query_reading got = query_read(path, true, &read);
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.text, "select * from t where a = ? and b = ?");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].caption, "Region code");
    EXPECT_EQ(read[1].value, "two\r\nlines <vyxlf> kept");
    // Without a header the file holds the statement alone.
    ASSERT_TRUE(query_write(path, when, "select 1", nullptr, false, false));
    EXPECT_EQ(read_file_bytes(path), "select 1");
    // The rows still hold the two parameters read before, so an empty result shows that a read
    // clears what its caller passes in.
    query_read(path, true, &read);
    EXPECT_TRUE(read.empty());
}

// A query file that cannot be read gives its reader no text: the Query
// Builder and the Preview SQL window loaded the text read before (another
// window's, perhaps), as the read was said to have succeeded.
TEST_F(files_unit, an_unreadable_query_file_gives_no_text) {
    const std::string good = dir_.file("good.sql");
    write_file_bytes(good, "select 'theirs'");
    // This read succeeds first, so that a text carried over to the failing read would show up as
    // 'theirs'.
    ASSERT_EQ(query_read(good, false, nullptr).text, "select 'theirs'");
    // A file that is there but may not be read: one without permissions,
    // or for root a write-only file of the kernel's.
    std::string unreadable = dir_.file("locked.sql");
    write_file_bytes(unreadable, "select 'mine'");
    ::chmod(unreadable.c_str(), 0);
    // Root passes permission checks, so mode 0 alone wouldn't make the read fail for it.
    if (::geteuid() == 0) unreadable = "/sys/bus/pci/rescan";
    // A system without this sysfs entry, such as some containers, can't run the case as root, and
    // a missing file would test a different error.
    if (::access(unreadable.c_str(), F_OK) != 0) GTEST_SKIP() << "no unreadable file here";
    for (bool check : {false, true}) {
        SCOPED_TRACE(check ? "checked" : "unchecked");
        const query_reading got = query_read(unreadable, check, nullptr);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.text, "");
        // rfind with position 0 tests for a prefix, so whatever follows the path in the message is
        // left open.
        EXPECT_EQ(host_.messages().back().rfind("Error reading file " + unreadable, 0), 0u)
            << host_.messages().back();
    }
}

// Password parameters used to be written in clear into the header.
TEST_F(files_unit, password_parameter_is_written_encrypted) {
    // The kind "pwd" is what asks for encryption; the caption plays no part in it.
    const parm_rows written = {{"pwd", "s3cret;pass", "pwd", "", 0}};
    std::string path = dir_.file("p.sql");
    std::string when;
    ASSERT_TRUE(query_write(path, when, "select ?", &written, false, false));
    std::string bytes = read_file_bytes(path);
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
    EXPECT_NE(bytes.find("--@<vyxenc>"), std::string::npos);
    parm_rows read;
    const query_reading got = query_read(path, false, &read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].value, "s3cret;pass");
    // The kind has to come back with the value, since a later save of these rows relies on it to
    // encrypt again.
    EXPECT_EQ(read[0].kind, "pwd");
    EXPECT_EQ(got.text, "select ?");
}

TEST_F(files_unit, header_lines_of_older_files_and_large_files) {
    parm_rows h;
    // Older headers lack the leading dashes, and both forms may be mixed. A value before the first
    // caption belongs to no parameter and is dropped; of two values after one caption the later
    // wins, so "one" ends with 2.
    EXPECT_EQ(query_strip_parms("@lost\r\n#one\r\n@1\r\n@2\r\n--#two\r\nselect 1", h), "select 1");
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].caption, "one");
    EXPECT_EQ(h[0].value, "2");
    EXPECT_EQ(h[1].caption, "two");
    // A header with no statement after it gives an empty text, and the two rows of the call before
    // are replaced, not added to.
    EXPECT_EQ(query_strip_parms("#only", h), "");
    EXPECT_EQ(h.size(), 1u);
    // A file saved with CR alone at its line ends keeps its statement.
    EXPECT_EQ(query_strip_parms("--#p\r--@v\rselect 3\rfrom t", h), "select 3\rfrom t");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].value, "v");
    // The form without rows strips the header just the same, for callers that need only the
    // statement.
    EXPECT_EQ(query_strip_parms("--#p\r--@v\rselect 4"), "select 4");
    // Every row of a long header is kept, so that a save writes it whole.
    std::string many;
    for (int i = 1; i <= 40; ++i)
        many += "--#p" + std::to_string(i) + "\r\n--@" + std::to_string(i) + "\r\n";
    EXPECT_EQ(query_strip_parms(many + "select 5", h), "select 5");
    ASSERT_EQ(h.size(), 40u);
    EXPECT_EQ(h[39].caption + "=" + h[39].value, "p40=40");

    std::string big = dir_.file("big.sql");
    write_file_bytes(big, std::string(100001, 'x'));
    host_.answers = {msg_answer::yes};
    EXPECT_EQ(query_read(big, true, nullptr).text, "<file>" + big + " <startline>1");
    write_file_bytes(big, std::string(100000, 'x'));
    EXPECT_EQ(query_read(big, true, nullptr).text.size(), 100000u);
    EXPECT_FALSE(query_read(dir_.file("missing.sql"), true, nullptr).ok);
    EXPECT_EQ(host_.messages().back(), "File " + dir_.file("missing.sql") + " does not exist");
}

TEST_F(files_unit, several_query_files_are_joined_with_delimiters) {
    sql_delim = ";";
    write_file_bytes(dir_.file("a.sql"), "select 1;");
    write_file_bytes(dir_.file("b.sql"), "--#p\r\n--@v\r\nselect 2 \r\n");
    write_file_bytes(dir_.file("c.sql"), "select 3;");
    const std::vector<std::string> three = {dir_.file("a.sql"), dir_.file("b.sql"),
                                            dir_.file("c.sql")};
    const std::vector<std::string> two(three.begin(), three.begin() + 2);
    parm_rows header;
    // The first file already ends in the delimiter and gets only a line break. The second doesn't,
    // so a delimiter follows on a line of its own, without which its statement would run into
    // select 3.
    EXPECT_EQ(query_read_mult(three, false, &header).text,
              "select 1;\r\nselect 2 \r\n;\r\nselect 3;");
    // The header rows are those of the last file: c.sql has none, so b.sql's parameter is gone
    // here, and it is present below where b.sql comes last.
    EXPECT_TRUE(header.empty());
    query_read_mult(two, false, &header);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0].value, "v");
    // With the second argument true each file is given as a reference line instead of its text,
    // and no delimiters are put between them.
    EXPECT_EQ(query_read_mult(two, true, nullptr).text, "<file>" + dir_.file("a.sql") +
                                                            " <startline>1\r\n<file>" +
                                                            dir_.file("b.sql") + " <startline>1");
}

TEST_F(files_unit, recent_folders_move_to_the_top) {
    for (int i = 1; i <= 10; ++i)
        recent_dirs[static_cast<size_t>(i)] = "/d" + std::to_string(i) + "/";
    // A folder already listed moves up instead of appearing twice: 1, 2, 3, 4 becomes 3, 1, 2, 4,
    // and the entries below its old place stay put.
    recent_dir_add("/d3", "");
    EXPECT_EQ(recent_dirs[1], "/d3/");
    EXPECT_EQ(recent_dirs[2], "/d1/");
    EXPECT_EQ(recent_dirs[3], "/d2/");
    EXPECT_EQ(recent_dirs[4], "/d4/");
    recent_dir_add("/new/", "/new/q.sql");
    EXPECT_EQ(recent_dirs[1], "/new/");
    // The list keeps ten folders, so a new one at the top pushes /d10/ off the end and leaves /d9/
    // last.
    EXPECT_EQ(recent_dirs[10], "/d9/");
    EXPECT_EQ(recent_queries[1], "/new/q.sql");
    // A call with an empty folder changes neither list, not even the queries.
    recent_dir_add("", "/other.sql");
    EXPECT_EQ(recent_dirs[1], "/new/");
    EXPECT_EQ(recent_queries[1], "/new/q.sql");
}

TEST_F(files_unit, parameters_file_lines_and_passwords) {
    write_file_bytes(user_parms_file,
                     "region;north\r\n  spaced ; v \r\nnovalue\r\n;skipped\r\nq;\"quoted\"\r\n");
    parms_read();
    // Five lines give four parameters, as the one without a name is skipped. The line is trimmed
    // at its outer ends only, so the spaces around the semicolon stay in the name and the value. A
    // line without a semicolon is a name with an empty value, and enclosing quotes are removed.
    ASSERT_EQ(user_parm_count, 4);
    EXPECT_EQ(user_parms[1].value, "north");
    EXPECT_EQ(user_parms[2].name, "spaced ");
    EXPECT_EQ(user_parms[2].value, " v");
    EXPECT_EQ(user_parms[3].value, "");
    EXPECT_EQ(user_parms[4].value, "quoted");
    // Only the flag marks a value for encryption. The name stays readable in the file, with the
    // <vyxenc> mark right after its semicolon.
    user_parms[1].pwd = true;
    user_parms_dirty = true;
    parms_write();
    EXPECT_FALSE(user_parms_dirty);
    std::string bytes = read_file_bytes(user_parms_file);
    EXPECT_EQ(bytes.find("north"), std::string::npos);
    EXPECT_EQ(bytes.rfind("region;<vyxenc>", 0), 0u);
    // A value read in encrypted form used to lose its password flag, so the
    // next write stored it in clear.
    parms_read();
    EXPECT_EQ(user_parms[1].value, "north");
    EXPECT_TRUE(user_parms[1].pwd);
    parms_write();
    EXPECT_EQ(read_file_bytes(user_parms_file).find("north"), std::string::npos);
}

// "$a" used to be replaced inside "$ab".
TEST_F(files_unit, parameter_references_are_whole_names_longest_first) {
    user_parms = {{},
                  {"a", "", "A", false, ""},
                  {"ab", "", "AB", false, ""},
                  {"x", "", "1", false, ""},
                  {"y", "", "$x", false, ""}};
    user_parm_count = 4;
    parm_char = "$";
    // $abc and $a_b stay whole because letters and underscores after a name continue it. $y gives
    // 1 in two steps, as its value $x is itself a reference.
    EXPECT_EQ(subst_user_parms("$a $ab $abc $y $a_b"), "A AB $abc 1 $a_b");
    // "#" is not accepted as the parameter character: the call falls back to "$" and also stores
    // that in the global.
    parm_char = "#";
    EXPECT_EQ(subst_user_parms("$a"), "A");
    EXPECT_EQ(parm_char, "$");
    // A colon is accepted, and from then on "$ab" is plain text.
    parm_char = ":";
    EXPECT_EQ(subst_user_parms(":ab=$ab"), "AB=$ab");
}

}  // namespace
}  // namespace vyx
