// A standing guard: the vyx program runs a script through every path a
// password takes (CONNECT with PWD, a data source with a password, an
// encrypted password, a password parameter, EXPORT, a failed login) with
// the debug trace, the audit file and the history switched on; then no file
// it wrote may hold a password in clear, in Base64, in hex or in UTF-16.
//
// Every folder the program may write into (settings, data, work, history,
// temporary files, log, trace, audit) lies in one run folder; the script
// and the data sources file, which the test writes itself, lie outside it.
// Built once per driver: SQLite always, PostgreSQL (VYX_GUARD_PG) against
// the test server, where the logins are really checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "connect/password_crypt.h"
#include "core/encodings.h"
#include "core/settings.h"
#include "core/text_basics.h"
#include "support/odbc_raw.h"
#include "support/run_program.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

// The forms in which a password could stand in a file.
std::vector<std::pair<std::string, std::string>> encodings_of(const std::string& secret) {
    std::vector<std::pair<std::string, std::string>> forms = {{"clear", secret}};
    std::string utf16;
    for (char c : secret) {
        utf16 += c;
        utf16 += '\0';
    }
    forms.emplace_back("UTF-16", utf16);
    const std::string hex = str_to_hex(secret);
    forms.emplace_back("hex", hex);
    std::string lower = hex;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    forms.emplace_back("hex", lower);
    // Base64 at each of the three alignments a secret can have inside a
    // longer text: the symbols that depend on the secret's bytes only.
    for (std::size_t lead = 0; lead < 3; ++lead) {
        const std::string b = Base64Encode(std::string(lead, '\0') + secret);
        const std::size_t from = lead == 0 ? 0 : 4;
        const std::size_t to = (lead + secret.size()) / 3 * 4;
        forms.emplace_back("Base64", b.substr(from, to - from));
    }
    return forms;
}

class secrets_guard : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        run_ = dir_.path();
        // The settings the program reads: audit of every statement and
        // result, the history from every source.
        Save_Setting(app_name, "Audit", "opts", "11110");
        Save_Setting(app_name, "Audit", "dir", run_ + "/audit");
        Save_Setting(app_name, "Options", "hist_options", "11111111");
    }

    // Runs the script with the data sources file; the exit status.
    int run_vyx(const std::string& script_text, const std::string& odbc_ini) {
        const std::string script = inputs_.file("guard.sql");
        write_file_bytes(script, script_text);
        write_file_bytes(inputs_.file("odbc.ini"), odbc_ini);
        for (const char* sub : {"tmp", "cache", "state", "xdgconfig", "runtime"})
            std::filesystem::create_directories(run_ + "/" + sub);
        return run_program(VYX_PROGRAM, {script, run_ + "/guard.log"},
                           {{"HOME", dir_.file("home")},
                            {"VYX_CONFIG_HOME", dir_.file("user")},
                            {"VYX_MACHINE_CONFIG", machine_ini()},
                            {"XDG_DATA_HOME", dir_.file("data")},
                            {"XDG_CONFIG_HOME", run_ + "/xdgconfig"},
                            {"XDG_CACHE_HOME", run_ + "/cache"},
                            {"XDG_STATE_HOME", run_ + "/state"},
                            {"XDG_RUNTIME_DIR", run_ + "/runtime"},
                            {"TMPDIR", run_ + "/tmp"},
                            {"ODBCINI", inputs_.file("odbc.ini")}},
                           {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    }

    // Every file under the run folder with the secrets it shows.
    void expect_no_secret_written(const std::vector<std::string>& secrets) {
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(run_)) {
            if (!entry.is_regular_file()) continue;
            ++files;
            const std::string bytes = read_file_bytes(entry.path().string());
            for (const std::string& secret : secrets)
                for (const auto& [form, text] : encodings_of(secret))
                    EXPECT_EQ(bytes.find(text), std::string::npos)
                        << entry.path() << " holds the password " << secret << " in " << form;
        }
        EXPECT_GE(files, 4u);
    }

    // The batch log, which must show that each step ran.
    std::string log() const { return read_file_bytes(run_ + "/guard.log"); }
    // The debug trace, wherever the data folder put it.
    std::string trace() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(run_))
            if (entry.path().filename() == "vyxdebug.txt") return read_file_bytes(entry.path());
        return "";
    }

    // The statements of a password parameter, exported, audited and failing
    // with the value in the driver's error text.
    static std::string parameter_steps(const std::string& secret, const std::string& out) {
        return "--vyx queryparm,parm=pw,desc=Password,pwd=yes,value=" + secret +
               "\n--vyx setparm,parm=pw,value=" + secret +
               "\ndrop table if exists guard_t;\n"
               "create table guard_t (n integer, v varchar(60));\n"
               "insert into guard_t values (1, 'plain');\n"
               "update guard_t set n = n + 1 where v <> '$pw';\n"
               "--vyx export,file=" +
               out + ",xlpwd=" + secret +
               "\nselect n from guard_t where v <> '$pw';\n"
               "select * from \"$pw\";\n";
    }

    temp_dir inputs_;
    std::string run_;
};

#ifndef VYX_GUARD_PG

TEST_F(secrets_guard, no_file_the_program_writes_holds_a_password_sqlite) {
    const std::string secret = "Guard-Sentinel-Lite-4711";
    const std::string db = run_ + "/guard.db";
    const std::string epwd =
        replace_all(replace_all(encrypt_password(secret, 0), "\r", ""), "\n", "");
    ASSERT_FALSE(epwd.empty());
    const std::string ini =
        "[guard_lite]\nDriver=SQLite3\nDatabase=" + db + "\nPassword=" + secret + "\n";
    const std::string script =
        "--vyx options,debug=yes\n"
        // Every spelling of the password attribute; the driver ignores them.
        "--vyx connect,conn=Driver=SQLite3;Database=" +
        db + ";PWD=" + secret + ";Pwd = " + secret + " ;\"Pwd\"=" + secret + ";PASSWORD = {" +
        secret +
        "};StepAPI=1\n"
        "--vyx connect,dbs=guard_lite,user=u,pwd=" +
        secret + "\n--vyx connect,dbs=guard_lite,user=u,epwd=" + epwd + "\n" +
        parameter_steps(secret, run_ + "/guard.csv") +
        // A failed login: no such data source.
        "--vyx connect,dbs=guard_absent,user=u,pwd=" + secret + "\n";
    run_vyx(script, ini);
    const std::string text = log();
    EXPECT_NE(text.find("Running : --vyx queryparm,parm=pw,desc=Password,pwd=******,value=******"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("no such table: ******"), std::string::npos) << text;
    EXPECT_NE(text.find("written to " + run_ + "/guard.csv"), std::string::npos) << text;
    EXPECT_NE(text.find("Running : --vyx connect,dbs=guard_absent"), std::string::npos) << text;
    EXPECT_NE(trace().find("update guard_t set n = n + 1 where v <> '******'"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(run_ + "/audit"));
    expect_no_secret_written({secret});
}

#else

// The parts of the server's connection string; the password is the real one.
std::map<std::string, std::string> pg_parts(const std::string& conn) {
    std::map<std::string, std::string> parts;
    for (std::size_t pos = 0; pos < conn.size();) {
        std::size_t end = conn.find(';', pos);
        if (end == std::string::npos) end = conn.size();
        const std::string item = conn.substr(pos, end - pos);
        const std::size_t eq = item.find('=');
        if (eq != std::string::npos) parts[to_lower(item.substr(0, eq))] = item.substr(eq + 1);
        pos = end + 1;
    }
    return parts;
}

TEST_F(secrets_guard, no_file_the_program_writes_holds_a_password_pg) {
    VYX_REQUIRE_PG(conn);
    std::map<std::string, std::string> p = pg_parts(conn);
    const std::string real = p["pwd"];
    ASSERT_FALSE(real.empty());
    const std::string wrong = "Guard-Wrong-Login-9031";
    const std::string secret = "Guard-Sentinel-Parm-5527";
    const std::string epwd =
        replace_all(replace_all(encrypt_password(real, 0), "\r", ""), "\n", "");
    ASSERT_FALSE(epwd.empty());
    const std::string server = "Driver=PostgreSQL Unicode\nServername=" + p["server"] +
                               "\nPort=" + p["port"] + "\nDatabase=" + p["database"] + "\n";
    const std::string ini = "[guard_pg]\n" + server + "[guard_pg_pw]\n" + server +
                            "Username=" + p["uid"] + "\nPassword=" + real + "\n";
    const std::string plain_conn = "Driver={PostgreSQL Unicode};Server=" + p["server"] +
                                   ";Port=" + p["port"] + ";Database=" + p["database"] +
                                   ";Uid=" + p["uid"];
    const std::string script =
        "--vyx options,debug=yes\n"
        "--vyx connect,conn=" +
        plain_conn + ";Pwd={" + real +
        "};UseDeclareFetch=1\n"
        // A data source that holds the password itself.
        "--vyx connect,dbs=guard_pg_pw\n"
        "--vyx connect,dbs=guard_pg,user=" +
        p["uid"] + ",epwd=" + epwd + "\n" + parameter_steps(secret, run_ + "/guard.csv") +
        // A login the server refuses.
        "--vyx connect,dbs=guard_pg,user=" + p["uid"] + ",pwd=" + wrong +
        "\n"
        "--vyx connect,conn=" +
        plain_conn + ";PASSWORD = " + wrong + "\n";
    run_vyx(script, ini);
    const std::string text = log();
    // Three logins worked, two were refused by the server.
    std::size_t ok = 0;
    for (std::size_t at = text.find("Running : --vyx connect"); at != std::string::npos;
         at = text.find("Running : --vyx connect", at + 1))
        if (text.find("Finished: Command processed OK", at) == text.find("Finished: ", at)) ++ok;
    EXPECT_EQ(ok, 3u) << text;
    EXPECT_NE(text.find("password authentication failed"), std::string::npos) << text;
    EXPECT_NE(text.find("written to " + run_ + "/guard.csv"), std::string::npos) << text;
    EXPECT_EQ(raw_connection(conn).scalar("select n from guard_t"), "2");
    EXPECT_NE(trace().find("update guard_t set n = n + 1 where v <> '******'"), std::string::npos);
    expect_no_secret_written({real, wrong, secret});
}

#endif

}  // namespace
}  // namespace vyx::test
