// Passwords in unixODBC's trace. The driver manager writes every
// connection string it is handed into its trace and masks a password only
// after the exact text "PWD=", and then only up to the value's first ";" or
// "]". The program runs, as a user runs it with the trace switched on in
// odbcinst.ini (the trace is what this test is about), CONNECT directives
// whose strings spell the password key as users type it, on PostgreSQL and
// MariaDB; then the trace may hold no piece of any password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "program_fixture.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

// The connection string without its password attribute, and the password.
std::string without_password(const std::string& cs, std::string& password) {
    std::string out;
    std::istringstream in(cs);
    for (std::string attr; std::getline(in, attr, ';');) {
        if (attr.rfind("Pwd=", 0) == 0 || attr.rfind("PWD=", 0) == 0) {
            password = attr.substr(4);
            continue;
        }
        out += attr + ";";
    }
    return out;
}

class trace_password : public program_test {
  protected:
    // A copy of the test's odbcinst.ini with the trace on, into trace.log.
    std::string traced_odbc_folder() {
        const char* sys = std::getenv("ODBCSYSINI");
        std::string ini = sys ? read_file_bytes(std::string(sys) + "/odbcinst.ini") : "";
        const std::string on = "Trace=Yes\nTraceFile=" + dir_.file("trace.log");
        const std::size_t off = ini.find("Trace=No");
        if (off == std::string::npos)
            ini = "[ODBC]\n" + on + "\n" + ini;
        else
            ini.replace(off, 8, on);
        write_file_bytes(dir_.file("sys/odbcinst.ini"), ini);
        write_file_bytes(dir_.file("sys/odbc.ini"), "");
        return dir_.file("sys");
    }
};

// Every run of width characters in a row of the secret: a cut or
// half-masked password still shows one of them.
std::vector<std::string> pieces(const std::string& secret, std::size_t width) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i + width <= secret.size(); ++i) out.push_back(secret.substr(i, width));
    return out;
}

TEST_F(trace_password, no_spelling_of_the_password_key_shows_it_in_the_odbc_trace) {
    VYX_REQUIRE_PG(pg);
    VYX_REQUIRE_MARIADB(maria);
    std::string pg_pwd, maria_pwd;
    const std::string pg_base = without_password(pg, pg_pwd);
    const std::string maria_base = without_password(maria, maria_pwd);
    // Users whose passwords hold the characters that end the driver
    // manager's mask.
    const std::string odd = "Tr;ce]Secret-4711";
    {
        raw_connection p(pg);
        p.exec("drop role if exists vyx_trace");
        p.exec("create role vyx_trace login password '" + odd + "'");
        raw_connection m(maria);
        m.exec("drop user if exists 'vyx_trace'@'127.0.0.1'");
        m.exec("create user 'vyx_trace'@'127.0.0.1' identified by '" + odd + "'");
    }
    // The new MariaDB user may use no database but information_schema.
    auto other_user = [&odd](std::string base, const std::string& key, const std::string& db) {
        base.replace(base.find("Uid=vyx;"), 8, "Uid=vyx_trace;");
        base.replace(base.find("Database=vyxtest;"), 17, "Database=" + db + ";");
        return base + key + "={" + odd + "}";
    };
    std::string lines;
    for (const char* key : {"Pwd", "pwd", "Password", "PASSWORD"}) {
        lines += "--vyx connect,conn=" + pg_base + key + "=" + pg_pwd + "\n";
        lines += "--vyx connect,conn=" + maria_base + key + "=" + maria_pwd + "\n";
    }
    lines += "--vyx connect,conn=" + other_user(pg_base, "Pwd", "vyxtest") + "\n";
    lines +=
        "--vyx connect,conn=" + other_user(maria_base, "Password", "information_schema") + "\n";
    const std::string job = script("job.sql", lines);
    const std::string folder = traced_odbc_folder();
    const pid_t pid = start_vyx({job, dir_.file("run.log")}, "config",
                                {{"ODBCSYSINI", folder}, {"ODBCINI", folder + "/odbc.ini"}});
    ASSERT_EQ(exit_code(wait_for(pid)), 0) << read_file_bytes(dir_.file("run.log"));
    const std::string trace = read_file_bytes(dir_.file("trace.log"));
    ASSERT_NE(trace.find("SQLDriverConnect"), std::string::npos) << "the trace was not written";
    // Six characters of the odd password are no chance match; six of the
    // servers' random hex passwords are now and then ("000011" among the
    // trace's handles and counts): ten of them are not.
    for (const auto& [secret, width] : {std::pair{pg_pwd, 10}, {maria_pwd, 10}, {odd, 6}})
        for (const std::string& piece : pieces(secret, static_cast<std::size_t>(width)))
            EXPECT_EQ(trace.find(piece), std::string::npos) << piece << " of " << secret;
}

}  // namespace
}  // namespace vyx::test
