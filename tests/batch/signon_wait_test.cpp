// A CONNECT to a server that takes the connection and never finishes its
// greeting, run as a scheduler runs the program: the sign-on ends within
// the login timeout with a log line naming the server, and the run ends
// with a failing exit code. A good server sees nothing more of a sign-on
// than it did before.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "connect/conn_string.h"
#include "program_fixture.h"
#include "support/mute_server.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

class signon_wait : public program_test {
  protected:
    // Runs the script with the login timeout set to seconds (none: the
    // default); the exit code, -2 when the run had to be killed.
    int run_job(const std::string& text, int seconds = 0) {
        if (seconds > 0)
            write_file_bytes(dir_.file("config/settings.ini"),
                             "[Brenlow\\Settings]\nLoginTimeout=" + std::to_string(seconds) + "\n");
        return exit_code(wait_for(start_vyx({script("job.sql", text)}), 40));
    }
    std::string log_line_with(const std::string& part) {
        for (const std::string& line : log_texts(dir_.file("vyx_output.log")))
            if (line.find(part) != std::string::npos) return line;
        return "";
    }
};

struct mute_case {
    const char* name;
    const char* driver;
    std::string first_bytes;
};

TEST_F(signon_wait, a_server_that_never_greets_ends_the_connect_within_the_login_timeout) {
    const std::vector<mute_case> cases = {
        {"MariaDB, silent", "MariaDB Unicode", ""},
        {"MariaDB, half a greeting", "MariaDB Unicode", mariadb_half_greeting},
        {"PostgreSQL, silent", "PostgreSQL Unicode", ""},
        {"PostgreSQL, half an answer", "PostgreSQL Unicode", pg_half_answer},
    };
    for (const mute_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server lets go after 30 s: a sign-on that waits for it fails
        // the test rather than hanging it.
        const mute_server server(c.first_bytes, std::chrono::seconds(30));
        const std::string where = "127.0.0.1:" + std::to_string(server.port());
        const auto start = std::chrono::steady_clock::now();
        const int code = run_job("--vyx connect,conn=Driver={" + std::string(c.driver) +
                                     "};Server=127.0.0.1;Port=" + std::to_string(server.port()) +
                                     ";Database=orders;Uid=clerk;Pwd=secret\nselect 1;\n",
                                 2);
        // The program ends once the script has: the driver's call it left
        // waiting for the server holds up neither its exit nor its checks
        // at exit (a leak report would change the exit code).
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
        EXPECT_EQ(code, 8);
        EXPECT_NE(log_line_with("The database server at " + where + " did not answer within 2 s."),
                  "");
        EXPECT_EQ(server.accepted(), 1);
    }
}

// A scheduler that stops the job while its CONNECT waits (default login
// timeout) sees it end at once, not when the wait or the program's own
// 10 seconds of grace have passed.
TEST_F(signon_wait, an_exit_signal_ends_a_connect_that_waits) {
    const mute_server server("", std::chrono::seconds(30));
    const pid_t pid = start_vyx({script(
        "job.sql", "--vyx connect,conn=Driver={MariaDB Unicode};Server=127.0.0.1;Port=" +
                       std::to_string(server.port()) + ";Uid=clerk;Pwd=secret\nselect 1;\n")});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 100 && server.accepted() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(server.accepted(), 1);
    ::kill(pid, SIGTERM);
    const int status = wait_for(pid, 5);
    ASSERT_NE(status, -2) << "still waiting 5 s after SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_NE(log_line_with("-----Run stopped by SIGTERM: no further statement was run"), "");
}

// A sign-on to a server that answers leaves it as a sign-on always did: no
// connection counted as aborted, no session left once the run has ended.
TEST_F(signon_wait, a_sign_on_to_a_good_mariadb_server_leaves_nothing_behind) {
    VYX_REQUIRE_MARIADB(server);
    const auto aborted = [&server] {
        return native_query(server, "show global status like 'Aborted_connects'");
    };
    const std::string before = aborted();
    ASSERT_EQ(run_job("--vyx connect,conn=" + server + "\nselect 1;\n--vyx disconnect,dbs=" +
                      "MariaDB Unicode\n--vyx connect,conn=" + server + "\nselect 2;\n"),
              0);
    EXPECT_EQ(aborted(), before);
    EXPECT_EQ(native_query(server,
                           "select count(*) from information_schema.processlist where "
                           "user = '" +
                               conn_attr_value(server, "Uid") + "' and id <> connection_id()"),
              "0\n");
}

}  // namespace
}  // namespace vyx::test
