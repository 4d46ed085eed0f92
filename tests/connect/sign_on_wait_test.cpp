// Sign-ons that wait for a server which takes the connection and never
// finishes its greeting, by every path that is not the sign-on window or a
// batch CONNECT (tested with those): a reconnect and the second connection
// of a compare or a load. And a server that answers only after the login
// timeout, or as the user cancels: the connection the driver makes then is
// undone.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "connect/conn_string.h"
#include "connect/driver_connect.h"
#include "connect/odbc_conn.h"
#include "connect/reader_connection.h"
#include "connect/session.h"
#include "connect/sign_on.h"
#include "connect_fixture.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/settings.h"
#include "odbc/odbc_state.h"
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
    // The test's MariaDB server reached through the proxy.
    std::string conn_str_through(const test::late_proxy& late) const {
        return "Driver={MariaDB Unicode};Server=127.0.0.1;Port=" + std::to_string(late.port()) +
               ";Database=" + conn_attr_value(server_, "Database") +
               ";Uid=" + conn_attr_value(server_, "Uid") +
               ";Pwd=" + conn_attr_value(server_, "Pwd") + ";";
    }
    // The sessions of the test's user on that server, this one aside.
    std::string sessions() const {
        return test::native_query(
            server_, "select count(*) from information_schema.processlist where user = '" +
                         conn_attr_value(server_, "Uid") + "' and id <> connection_id()");
    }
    std::string server_ = test::mariadb_connection_string();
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
        a.conn_str = "Driver={" + std::string(driver) +
                     "};Server=127.0.0.1;Port=" + std::to_string(port) +
                     ";Database=orders;Uid=clerk;Pwd=secret;";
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
    ASSERT_EQ(sessions(), "0\n");
    const test::late_proxy late(std::stoi(conn_attr_value(server, "Port")),
                                std::chrono::milliseconds(1500));
    do_conn_args a;
    a.dbnum = 1;
    a.conn_str = conn_str_through(late);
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

// The user's Cancel is taken while the windows run, and the driver may
// connect in that very time, or the sign-on go on reading the connection's
// profile: the sign-on still ends as cancelled, and the connection the
// driver made is closed, never used.
class cancel_while_the_driver_returns : public sign_on_wait {
  protected:
    // The windows' events, each time the sign-on lets them run.
    class events_host : public test_host {
      public:
        void pump_events() override {
            if (on_pump) on_pump();
        }
        std::function<void()> on_pump;
    };
    void SetUp() override {
        sign_on_wait::SetUp();
        Save_Setting(app_name, "Settings", "LoginTimeout", "30");
    }
    // The user's Cancel while the events run, the server's answer still
    // to come: the proxy joins it 300 ms after the connect.
    void cancel_as_the_server_answers() {
        events_.on_pump = [this] {
            if (asked_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            asked_ = true;
        };
    }
    bool asked_ = false;
    events_host events_;
};

TEST_F(cancel_while_the_driver_returns, the_sign_on_ends_cancelled_and_closes_the_connection) {
    VYX_REQUIRE_MARIADB(server);
    struct moment {
        const char* name;
        std::chrono::milliseconds answer_after;
        std::function<void()> set_up;
    };
    const std::vector<moment> moments = {
        {"as the server answers", std::chrono::milliseconds(300),
         [this] { cancel_as_the_server_answers(); }},
        {"once the driver has connected", std::chrono::milliseconds(0),
         [this] {
             events_.on_pump = [this] {
                 if (conns[1].hdbc) asked_ = true;
             };
         }},
    };
    for (const moment& m : moments) {
        SCOPED_TRACE(m.name);
        asked_ = false;
        m.set_up();
        ASSERT_EQ(sessions(), "0\n");
        const test::late_proxy late(std::stoi(conn_attr_value(server, "Port")), m.answer_after);
        std::vector<std::string> status;
        do_conn_args a;
        a.dbnum = 1;
        a.conn_str = conn_str_through(late);
        a.dsn = "late";
        a.status = [&status](const std::string& text) { status.push_back(text); };
        a.cancelled = [this] { return asked_; };
        sign_on_result result;
        {
            const scoped_host installed(events_);
            result = do_conn(a);
        }
        EXPECT_TRUE(result.not_completed) << result.error;
        ASSERT_FALSE(status.empty());
        EXPECT_EQ(status.back(), "Signon cancelled");
        EXPECT_FALSE(conn_in_use(1));
        EXPECT_EQ(conns[1].hdbc, nullptr);
        EXPECT_EQ(sessions(), "0\n");
        close_connection(1);
    }
}

TEST_F(cancel_while_the_driver_returns, connect_within_answers_cancelled_and_disconnects) {
    VYX_REQUIRE_MARIADB(server);
    ASSERT_EQ(sessions(), "0\n");
    const test::late_proxy late(std::stoi(conn_attr_value(server, "Port")),
                                std::chrono::milliseconds(300));
    ASSERT_EQ(alloc_henv(), "");
    odbc_handle h = nullptr;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, henv, &h)));
    dbc_guard dbc(h);
    connect_outcome done;
    cancel_as_the_server_answers();
    {
        const scoped_host installed(events_);
        done = connect_within(dbc, conn_str_through(late), SQL_DRIVER_NOPROMPT, nullptr,
                              {30, [this] { return asked_; }});
    }
    EXPECT_EQ(done.end, connect_end::cancelled);
    EXPECT_TRUE(done.handle_kept);
    EXPECT_EQ(dbc.get(), h);
    EXPECT_EQ(sessions(), "0\n");
}

}  // namespace
}  // namespace vyx
