// Sign-ons that wait for a server which takes the connection and never
// finishes its greeting, by every path that is not the sign-on window or a
// batch CONNECT (tested with those): a reconnect and the second connection
// of a compare or a load. And a server that answers only after the login
// timeout: the connection the driver makes then is undone.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "connect/conn_string.h"
#include "connect/reader_connection.h"
#include "connect/session.h"
#include "connect/sign_on.h"
#include "connect_fixture.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/settings.h"
#include "support/mute_server.h"
#include "support/native_client.h"

namespace vyx {
namespace {

class sign_on_wait : public test::connect_test {
  public:
    std::vector<std::string> shown() const { return messages(); }

  protected:
    void SetUp() override {
        connect_test::SetUp();
        auto_commit = true;
        Save_Setting(app_name, "Settings", "LoginTimeout", "1");
    }
    static std::string mariadb_at(int port) {
        return "Driver={MariaDB Unicode};Server=127.0.0.1;Port=" + std::to_string(port) +
               ";Uid=clerk;Pwd=secret;";
    }
    // Signs slot 1 on to an SQLite file, then makes it look as if it had
    // signed on to conn_str.
    void signed_on_as(const std::string& conn_str) {
        do_conn_args a;
        a.dbnum = 1;
        a.conn_str = test::sqlite_conn_str(dir_.file("first.db"));
        a.dsn = "first";
        ASSERT_EQ(do_conn(a).message(), "");
        conns[1].conn_str_in = conn_str;
        conns[1].conn_str_out = conn_str;
    }
};

TEST_F(sign_on_wait, every_other_sign_on_path_ends_within_the_login_timeout) {
    struct path {
        const char* name;
        // Runs the sign-on; what it reports.
        std::function<std::string(sign_on_wait&)> run;
    };
    const std::vector<path> paths = {
        {"a reconnect",
         [](sign_on_wait& t) {
             do_reconnect(1, nullptr);
             const std::vector<std::string> shown = t.shown();
             return shown.empty() ? std::string() : shown.back();
         }},
        {"the second connection of a compare or a load",
         [](sign_on_wait&) {
             reader_connection reader;
             return reader.open(1);
         }},
    };
    for (const path& p : paths) {
        SCOPED_TRACE(p.name);
        // The server lets go after 10 s: a sign-on that waits for it fails
        // the test rather than hanging it.
        const test::mute_server server(test::mariadb_half_greeting, std::chrono::seconds(10));
        signed_on_as(mariadb_at(server.port()));
        const auto start = std::chrono::steady_clock::now();
        const std::string said = p.run(*this);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_NE(said.find("The database server at 127.0.0.1:" + std::to_string(server.port()) +
                            " did not answer within 1 s."),
                  std::string::npos)
            << said;
        close_connection(1);
    }
}

// A server that refuses at once is not one that did not answer, however
// short the login timeout: the driver's own reason is shown.
TEST_F(sign_on_wait, a_refusal_within_the_login_timeout_shows_the_drivers_reason) {
    const int port = test::closed_loopback_port();
    for (const char* driver : {"PostgreSQL Unicode", "MariaDB Unicode"}) {
        SCOPED_TRACE(driver);
        do_conn_args a;
        a.dbnum = 1;
        a.conn_str = "Driver={" + std::string(driver) + "};Server=127.0.0.1;Port=" +
                     std::to_string(port) + ";Database=orders;Uid=clerk;Pwd=secret;";
        a.dsn = "refusing";
        const std::string error = do_conn(a).error;
        EXPECT_NE(error, "");
        EXPECT_EQ(error.find("did not answer"), std::string::npos) << error;
        EXPECT_FALSE(conn_in_use(1));
    }
}

// A server that answers after the sign-on gave up keeps no session of it.
TEST_F(sign_on_wait, a_late_answer_leaves_no_session_on_the_server) {
    VYX_REQUIRE_MARIADB(server);
    const std::string uid = conn_attr_value(server, "Uid");
    const auto sessions = [&] {
        return test::native_query(
            server, "select count(*) from information_schema.processlist where user = '" + uid +
                        "' and id <> connection_id()");
    };
    ASSERT_EQ(sessions(), "0\n");
    const test::late_proxy late(std::stoi(conn_attr_value(server, "Port")),
                                std::chrono::milliseconds(1500));
    do_conn_args a;
    a.dbnum = 1;
    a.conn_str = "Driver={MariaDB Unicode};Server=127.0.0.1;Port=" + std::to_string(late.port()) +
                 ";Database=" + conn_attr_value(server, "Database") + ";Uid=" + uid +
                 ";Pwd=" + conn_attr_value(server, "Pwd") + ";";
    a.dsn = "late";
    EXPECT_NE(do_conn(a).error.find("did not answer within 1 s"), std::string::npos);
    EXPECT_FALSE(conn_in_use(1));
    // The driver's connection, made once the server answered, is closed
    // at once.
    for (int i = 0; i < 100 && late.finished() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(late.finished(), 1);
    const std::string now = sessions();
    EXPECT_EQ(now, "0\n");
}

}  // namespace
}  // namespace vyx
