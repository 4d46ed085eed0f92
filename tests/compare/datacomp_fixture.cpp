/*
 * Runs a data compare between two sides of the same tables and brings back its exit status and
 * text. SetUp asks the driver for connections, prefixes and reset statements; make_sides fills
 * both sides, and compare writes a script, runs it and cuts the result out of its output. compare
 * creates no tables itself, so they must exist by then.
 */
#include "datacomp_db.h"

#include <cstdlib>

#include "compare_fixture.h"
#include "core/files.h"
#include "core/text_basics.h"

namespace vyx::test {

void datacomp_test::SetUp() {
    batch_test::SetUp();
    db = datacomp_driver(dir_.path(), GetParam());
    if (!db.available) {
        // An empty VYX_PG_REQUIRED counts as unset. Either macro returns from SetUp, so the paths
        // below stay empty and the test body does not run.
        if (std::getenv("VYX_PG_REQUIRED") && *std::getenv("VYX_PG_REQUIRED"))
            FAIL() << "VYX_TEST_PG is not set but the test command requires a server";
        GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
    }
    report = dir_.file("report.txt");
    script = dir_.file("sync.sql");
    diff = dir_.file("diff.txt");
}

std::string datacomp_test::connect_line(int side) const {
    const std::size_t i = db.conn_strs.size() == 1 ? 0 : static_cast<std::size_t>(side - 1);
    return "--vyx connect,conn=" + db.conn_strs[i] + "\n";
}

std::string datacomp_test::tab(int side, const std::string& name) const {
    return (side == 1 ? db.prefix1 : db.prefix2) + name;
}

std::string datacomp_test::side_text(int side, const std::string& text) const {
    // "{T}emp" becomes a_emp for side 1 on SQLite and dc_a.emp on PostgreSQL.
    return replace_all(text, "{T}", side == 1 ? db.prefix1 : db.prefix2);
}

int datacomp_test::run_on(int side, const std::vector<std::string>& statements) {
    std::string s = connect_line(side);
    for (const std::string& st : statements) s += side_text(side, st) + ";\n";
    // run_on and compare share this counter, so no call in a test overwrites an earlier script or
    // log.
    const std::string n = std::to_string(++runs);
    return run_script(write_script("run" + n + ".sql", s), dir_.file("run" + n + ".log"))
        .exit_status;
}

void datacomp_test::make_sides(const std::vector<std::string>& side1,
                               const std::vector<std::string>& side2) {
    std::vector<std::string> a = db.reset1, b = db.reset2;
    // Resets go first: on PostgreSQL they drop and recreate the schema, which would take the new
    // tables with it.
    a.insert(a.end(), side1.begin(), side1.end());
    b.insert(b.end(), side2.begin(), side2.end());
    ASSERT_EQ(run_on(1, a), 0) << join_lines(script_lines());
    ASSERT_EQ(run_on(2, b), 0) << join_lines(script_lines());
}

int datacomp_test::compare(const std::string& keys, const std::string& before,
                           const std::string& after) {
    std::string s = connect_line(1);
    if (db.conn_strs.size() > 1) s += connect_line(2);
    s += before;
    s += "--vyx datacomp,dbs1=" + db.dbs1 + ",dbs2=" + db.dbs2 + ",rptfile=" + report +
         ",genfile=" + script + ",diff_file=" + diff + "," + keys + "\n" + after;
    const std::string n = std::to_string(++runs);
    const int rc =
        run_script(write_script("cmp" + n + ".sql", s), dir_.file("cmp" + n + ".log")).exit_status;
    // The compare's entry: from its first line to the directive's end.
    result.clear();
    // Nothing sets this back, so after the first matching line the rest of the output is kept,
    // whatever it begins with.
    bool in = false;
    for (const std::string& line : script_lines()) {
        if (line.rfind("Compare ", 0) == 0 || line.rfind("***ERROR: ", 0) == 0 ||
            line.rfind("You are not", 0) == 0 || line.rfind("Error ", 0) == 0 ||
            line.rfind("The ", 0) == 0 || line.rfind("Cannot ", 0) == 0 ||
            line.rfind("Primary ", 0) == 0 || line.rfind("Unable ", 0) == 0 ||
            line.rfind("Invalid ", 0) == 0 || line.rfind("Two-pass", 0) == 0 ||
            line.rfind("A synchronisation", 0) == 0)
            in = true;
        if (in) result += line + "\n";
    }
    return rc;
}

std::vector<std::string> datacomp_test::file_lines(const std::string& path) const {
    const read_outcome in = read_file(path);
    return crlf_lines(in.text);
}

}  // namespace vyx::test
