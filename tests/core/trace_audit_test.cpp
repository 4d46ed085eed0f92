/*
 * Checks the debug trace, error reports, audit file and one-line SQL form by driving them through
 * global settings and reading back the files and messages they leave. Each fixture test works in a
 * folder of its own with a test host that records messages and windows instead of showing them.
 * The trace and the audit share one rule: a failed write reports once and switches the feature
 * off. The compact_sql tests at the end need no fixture and run from tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class trace_audit : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        def_dir = dir_.path();
        set_debug_files();
    }
    test_host host_;
    // Holds a reference to host_, so it has to be declared after it: members are built in this
    // order and destroyed in reverse.
    scoped_host installed_{host_};
};

// The cast keeps the result unsigned, so it can be compared with the u literals below.
size_t count_of(const std::string& s, char c) {
    return static_cast<size_t>(std::count(s.begin(), s.end(), c));
}

TEST_F(trace_audit, trace_lines_have_date_and_nine_items) {
    debug_on = true;
    write_debug();
    write_debug("admtab", "---------->", "x");
    write_debug("Admin", "y");
    // The call after this must leave no line, which the count of three lines checks.
    debug_on = false;
    write_debug("ignored");
    const std::string trace = test::read_file_bytes(debug_file);
    std::vector<std::string> lines;
    size_t start = 0;
    // Each step moves past both bytes of the line end. Text after the last CRLF would not be
    // collected, so every counted line was properly ended.
    for (size_t p; (p = trace.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(trace.substr(start, p - start));
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& l : lines) {
        EXPECT_EQ(count_of(l, ';'), 9u) << l;
        EXPECT_EQ(l.size() > 19 ? l[4] : ' ', '-');  // starts with the date
    }
    // The date and time take 19 characters; what follows are nine separators, present even when
    // the items are empty.
    EXPECT_EQ(lines[0].substr(19), ";;;;;;;;;");
    EXPECT_EQ(lines[1].substr(19), ";admtab;---------->;x;;;;;;");
    // Only the "adm" line goes to the admin trace.
    const std::string adm = test::read_file_bytes(debug_adm_file);
    // The match is on lower case: "admtab" is copied there, "Admin" is not.
    EXPECT_EQ(count_of(adm, '\n'), 1u);
    EXPECT_NE(adm.find(";admtab;"), std::string::npos);
}

TEST_F(trace_audit, unwritable_trace_switches_debug_off_once) {
    debug_on = true;
    // The folder does not exist, so the first write fails and clears debug_on; the second call
    // then has nothing to do and adds no second message.
    debug_file = dir_.path() + "/no/such/folder/vyxdebug.txt";
    write_debug("a");
    write_debug("b");
    EXPECT_FALSE(debug_on);
    ASSERT_EQ(host_.messages().size(), 1u);
    // rfind with position 0 can match at the very start only, which makes it a starts-with test.
    // The rest of the message is left open because it depends on the system.
    EXPECT_EQ(host_.messages()[0].rfind("Error writing to debug file " + debug_file +
                                            ". Debug mode will be switched off\r\n",
                                        0),
              0u);
}

TEST_F(trace_audit, report_error_messages) {
    report_error("do_thing", "Disk full", "while saving");
    report_error("load_grid", "Cannot load SGGRID.OCX");
    report_error("load_comp", "Cannot load libvyxcancel.so");
    ASSERT_EQ(host_.messages().size(), 3u);
    EXPECT_EQ(host_.messages()[0], "Processing error at do_thing\r\nDisk full\r\nwhile saving");
    // Capitals: the plain message, no component hint.
    EXPECT_EQ(host_.messages()[1], "Processing error at load_grid\r\nCannot load SGGRID.OCX");
    EXPECT_NE(host_.messages()[2].find("registered correctly.After you click OK"),
              std::string::npos);
    // Three errors were reported, but just the one naming a lower-case ".so" file opens the
    // window.
    auto windows =
        std::count_if(host_.transcript.begin(), host_.transcript.end(),
                      [](const auto& r) { return r.kind == "window" && r.text == "dbaregserv"; });
    EXPECT_EQ(windows, 1);
}

TEST_F(trace_audit, batch_mode_reports_go_to_the_log_on_one_line) {
    batch_mode = true;
    batch_log_file = dir_.file("batch.log");
    // In the log the parts are joined with blanks, while in a message box they stand on separate
    // lines.
    report_error("do_thing", "Disk full", "while saving");
    // A line break inside the caller's own text is kept, and the value after PWD= is masked before
    // it is written.
    show_error("two\r\nlines PWD=secret;");
    EXPECT_TRUE(host_.messages().empty());
    const std::string log = test::read_file_bytes(batch_log_file);
    EXPECT_NE(log.find(" Processing error at do_thing Disk full while saving\r\n"),
              std::string::npos);
    EXPECT_NE(log.find(" two\r\nlines PWD=******;\r\n"), std::string::npos);
    EXPECT_EQ(log.find("secret"), std::string::npos);
}

TEST_F(trace_audit, audit_file_name_header_and_statement) {
    conns[3].conn_name = "Sales";
    conns[3].db_user = "alice";
    os_user = "bob";
    audit_dir = dir_.path() + "/audit";  // no trailing "/": gains one
    audit_filename = "vyx_audit_yyyymmdd_mm.txt";
    audit_sepfiles = true;
    audit_maxrowlen = 1000;
    audit_on = true;
    // The statement is written in its one-line form: the run of blanks, the line break and the tab
    // each shrink to one blank.
    write_audit(3, "select  a,\r\n\tb  from t", true);
    write_audit(3, "", false);
    EXPECT_EQ(audit_dir, dir_.path() + "/audit/");
    const std::string ymd = format_yyyymmdd(now());
    // Both placeholders are filled in: yyyymmdd with the eight digits of the day and mm with the
    // month, which is characters 4 and 5 of them.
    EXPECT_EQ(audit_file, audit_dir + "vyx_audit_" + ymd + "_" + ymd.substr(4, 2) + ".txt");
    const std::string text = test::read_file_bytes(audit_file);
    EXPECT_NE(text.find(",Sales,OSUser=bob,DBUser=alice\r\nselect a, b from t\r\n\r\n"),
              std::string::npos)
        << text;

    // A file name built yesterday is rebuilt at the first write of today.
    audit_date = now() - std::chrono::hours(48);
    audit_file = "stale";
    write_audit(3, "x", false);
    EXPECT_NE(audit_file, "stale");

    // Without separate files the pattern is used as it stands.
    audit_sepfiles = false;
    // With an empty date the next write has to build the file name again under the changed
    // setting.
    audit_date = zero_date();
    write_audit(3, "y", false);
    EXPECT_EQ(audit_file, audit_dir + "vyx_audit_yyyymmdd_mm.txt");
}

TEST_F(trace_audit, failed_audit_write_switches_auditing_off) {
    audit_on = audit_results = true;
    audit_dir = dir_.path();
    audit_filename = "a.txt";
    write_audit(0, "x", true);  // invalid connection with a header
    // One failure clears both audit switches, so later writes cannot repeat the message.
    EXPECT_FALSE(audit_on);
    EXPECT_FALSE(audit_results);
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0].rfind(
                  "Error writing to audit file; audit mode will be switched off\r\n", 0),
              0u);
}

TEST(compact_sql, one_line_forms) {
    struct row {
        const char* in;
        int max;
        bool drop;
        const char* out;
    };
    const row rows[] = {
        {"select  a,\r\n\tb  from t", 0, false, "select a, b from t"},
        {"  leading", 0, false, "leading"},
        {"select 'a  b' from t", 0, false, "select 'a  b' from t"},
        {"select /* c  c */ 1", 0, true, "select 1"},
        {"select 1 -- note\r\nfrom t", 0, true, "select 1 from t"},
        {"select 1 -- note\r\nfrom t", 0, false, "select 1 -- note from t"},
        {"select 1 /*/ still */ 2", 0, true, "select 1 2"},
        {"abcdef", 3, false, "abc"},
        {"a  b", 0, false, "a b"},
        {"a\tb", 0, false, "a b"},
        {" a b", 0, false, "a b"},
        {"a b", 0, false, "a b"},
        {"", 0, false, ""},
    };
    for (const auto& r : rows) EXPECT_EQ(compact_sql(r.in, r.max, r.drop), r.out) << r.in;
}

// A text that is its own compact form is used as it stands (a script's
// statement in its log line): the answer agrees with compact_sql.
TEST(compact_sql, a_text_that_is_its_own_compact_form) {
    struct row {
        const char* in;
        int max;
        bool compact;
    };
    // The limit is inclusive: "a b c" has 5 characters and passes with 5 but not with 4. One blank
    // at the end is accepted, two are not.
    const row rows[] = {
        {"insert into t values (1, 'a', 2.5)", 0, true},
        {"a b c", 5, true},
        {"a b c", 4, false},
        {"x", 0, true},
        {"", 0, true},
        {"a  b", 0, false},
        {" a", 0, false},
        {"a ", 0, true},
        {"a  ", 0, false},
        {"a\tb", 0, false},
        {"a\rb", 0, false},
        {"a\nb", 0, false},
        {"a\x01 b\x7f", 0, true},
        {"caf\xc3\xa9 au lait", 0, true},
        {"'a  b'", 0, false},
        // Runs longer than eight bytes, with what ends them at every place.
        {"abcdefgh ijklmnop qrstuvwxyz0123", 0, true},
        {"abcdefghij\tk", 0, false},
        {"abcdefgh  ijklmnop", 0, false},
        {"abcdefghijklmno\n", 0, false},
        {"abcdefghijklmnop\x01qrstuvwx", 0, true},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\r", 0, false},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x", 0, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(is_compact_sql(r.in, r.max), r.compact) << r.in;
        // The check goes one way. A literal with two blanks is answered false although compact_sql
        // keeps such blanks; that costs a needless pass but never gives a wrong text.
        if (r.compact) {
            EXPECT_EQ(compact_sql(r.in, r.max, false), r.in) << r.in;
        }
    }
}

}  // namespace
}  // namespace vyx
