#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <stdexcept>

#include "connect/conn_query.h"
#include "connect/conn_string.h"
#include "connect/conn_trace.h"
#include "connect/connect_hooks.h"
#include "connect/dsn_lists.h"
#include "connect/inifiles.h"
#include "connect/profile_tables.h"
#include "connect/sign_on.h"
#include "connect_fixture.h"
#include "core/conn_table.h"
#include "core/recent_conns.h"
#include "core/text_basics.h"
#include "support/native_client.h"

namespace vyx {
namespace {

class sign_on_pg : public test::connect_test {
  protected:
    // Registers the test server as the data source "pgdb"; false without one.
    bool register_server() {
        server_ = test::pg_connection_string();
        if (server_.empty()) return false;
        uid_ = conn_attr_value(server_, "Uid");
        pwd_ = conn_attr_value(server_, "Pwd");
        if (!add_user_data_source("pgdb", "PostgreSQL Unicode",
                                  {{"Servername", conn_attr_value(server_, "Server")},
                                   {"Port", conn_attr_value(server_, "Port")},
                                   {"Database", conn_attr_value(server_, "Database")}}))
            return false;
        set_default_inifiles(false);
        return true;
    }
    std::string connect(int dbnum, const std::string& uid, const std::string& pwd) {
        do_conn_args a;
        a.dbnum = dbnum;
        a.dsn = "pgdb";
        a.uid = uid;
        a.pwd = pwd;
        return do_conn(a).message();
    }
    std::string server_, uid_, pwd_;
};

TEST_F(sign_on_pg, two_sign_ons_share_the_postgresql_profile) {
    VYX_REQUIRE_PG(pg);
    ASSERT_TRUE(register_server());
    write("cfg/postgresql.cfg",
          "menu1;&Show\n&Tables;1;1;T;\nqueries\n"
          "1;S;Tables within;select table_name from information_schema.tables;Name;2000;\n");
    ASSERT_EQ(connect(1, uid_, pwd_), "");
    ASSERT_EQ(connect(2, uid_, pwd_), "");
    EXPECT_EQ(conns[1].conn_name, "pgdb");
    EXPECT_EQ(conns[2].conn_name, "pgdb (2)");
    EXPECT_EQ(conns[1].dbms_type, "P");
    EXPECT_EQ(conns[1].rowid_name, "oid");
    EXPECT_EQ(conns[1].schema_term, "x");
    EXPECT_EQ(conns[1].db_user, uid_);
    EXPECT_FALSE(conns[1].use_odbc_catalog);
    const int g = conns[1].profile_group;
    EXPECT_EQ(conns[2].profile_group, g);
    EXPECT_EQ(prof_hdr[g].cfg_file, ini_dir + "/postgresql.cfg");
    EXPECT_EQ(prof_query_list[g][1].caption, "&Tables");
    EXPECT_EQ(prof_queries[g][1].title, "Tables within");
    EXPECT_GT(prof_type_count[g], 10);
    EXPECT_TRUE(messages().empty());
}

// Without a profile of its own in the profile folder, PostgreSQL gets the
// profile that ships with the program (no "Could not find database config
// file" any more).
TEST_F(sign_on_pg, the_shipped_profile_serves_postgresql) {
    VYX_REQUIRE_PG(pg);
    ASSERT_TRUE(register_server());
    ASSERT_EQ(connect(1, uid_, pwd_), "");
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(conns[1].use_odbc_catalog);
    EXPECT_EQ(prof_hdr[conns[1].profile_group].cfg_file,
              shipped_data_dir() + "/profiles/postgresql.cfg");
    EXPECT_EQ(prof_query_list[conns[1].profile_group][1].caption, "&Tables and Views");
    EXPECT_EQ(conns[1].dbms_type, "P");
}

TEST_F(sign_on_pg, a_password_holding_separators_stays_one_value) {
    VYX_REQUIRE_PG(pg);
    ASSERT_TRUE(register_server());
    // Unquoted, the text after ";" would be an attribute of its own and the
    // sign-on would reach the database "postgres" with the right password.
    std::string result = connect(1, uid_, pwd_ + ";Database=postgres");
    EXPECT_NE(result.find("password authentication failed"), std::string::npos) << result;
    EXPECT_EQ(conns[1].conn_name, "");
    EXPECT_EQ(connect(1, uid_, pwd_), "");
}

// A recent Direct Connect entry keeps its connection string without the
// password; signing on with it again sends the password typed in the
// window (PostgreSQL answered "fe_sendauth: no password supplied").
TEST_F(sign_on_pg, a_direct_connect_entry_signs_on_again_with_the_typed_password) {
    VYX_REQUIRE_PG(pg);
    server_ = pg;
    std::string conn_str, uid = conn_attr_value(server_, "Uid");
    for (const conn_attribute& attr : parse_conn_string(server_))
        if (!iequals(attr.key, "Uid") && !iequals(attr.key, "Pwd"))
            conn_str += conn_attr(attr.key, attr.value);
    auto has_credentials = [](const std::string& cs) {
        for (const conn_attribute& attr : parse_conn_string(cs))
            if (iequals(attr.key, "Uid") || iequals(attr.key, "Pwd")) return true;
        return false;
    };
    recent_count = 10;
    size_recent_conns();
    for (int round = 1; round <= 2; ++round) {
        do_conn_args a;
        a.dbnum = round;
        a.conn_str = round == 1 ? conn_str : recent_conns[1].conn_str;
        a.dsn = "direct";
        a.uid = uid;
        a.pwd = conn_attr_value(server_, "Pwd");
        a.save_recent = true;
        ASSERT_EQ(do_conn(a).message(), "") << "round " << round;
        const recent_conn& e = recent_conns[1];
        EXPECT_EQ(e.name, "direct");
        EXPECT_FALSE(has_credentials(e.conn_str)) << e.conn_str;
        EXPECT_EQ(e.pwd, "");
        EXPECT_FALSE(has_credentials(conns[round].conn_str_in));
    }
}

// psqlODBC reads a whole result at execute unless UseDeclareFetch is on;
// then it reads through a cursor as the rows are fetched. Every sign-on to
// it turns the option on where neither the connection string nor the data
// source says otherwise.
TEST_F(sign_on_pg, results_stream_through_a_cursor) {
    VYX_REQUIRE_PG(pg);
    ASSERT_TRUE(register_server());
    ASSERT_TRUE(add_user_data_source("pgdb_off", "PostgreSQL Unicode",
                                     {{"Servername", conn_attr_value(server_, "Server")},
                                      {"Port", conn_attr_value(server_, "Port")},
                                      {"Database", conn_attr_value(server_, "Database")},
                                      {"UseDeclareFetch", "0"}}));
    std::string direct;  // the test server's string without its streaming options
    for (const conn_attribute& attr : parse_conn_string(server_))
        if (!iequals(attr.key, "UseDeclareFetch") && !iequals(attr.key, "Fetch"))
            direct += conn_attr(attr.key, attr.value);
    struct case_row {
        std::string dsn, conn_str;
        bool cursor;
    };
    const std::vector<case_row> cases = {
        {"pgdb", "", true},
        {"pgdb_off", "", false},
        {"direct", direct, true},
        {"direct", direct + "B6=0;", false},
        {"direct", direct + "usedeclarefetch=0;", false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const case_row& c = cases[i];
        do_conn_args a;
        a.dbnum = 1;
        a.dsn = c.dsn;
        a.conn_str = c.conn_str;
        if (c.conn_str.empty()) {
            a.uid = uid_;
            a.pwd = pwd_;
        }
        ASSERT_EQ(do_conn(a).message(), "") << "case " << i;
        // A result being read: with the option, a cursor holds its rest.
        SQLHSTMT st = SQL_NULL_HSTMT;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, conns[1].hdbc, &st)));
        ASSERT_TRUE(SQL_SUCCEEDED(
            SQLExecDirect(st, (SQLCHAR*)"select * from generate_series(1, 10)", SQL_NTS)));
        ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(st)));
        EXPECT_EQ(
            query_first_row(1,
                            "select count(*) from pg_cursors where statement like "
                            "'%generate_series(1, 10)%' and statement not like '%pg_cursors%'"),
            std::vector<std::string>{c.cursor ? "1" : "0"})
            << "case " << i;
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        close_connection(1);
    }
}

// A sign-on that fails once the driver has connected, while it takes its
// profile group, ends the connection it made: the server counts no session
// of it afterwards and the slot is free. Every profile group taken by
// another open connection failed in its own words; a group that could not
// be set up (the admin engine's reset failing) threw out of the sign-on,
// its connection left open.
TEST_F(sign_on_pg, a_sign_on_failing_at_its_profile_group_leaves_no_session_open) {
    VYX_REQUIRE_PG(pg);
    const std::string marked = pg + ";pqopt={application_name=vyx_no_group}";
    const std::string count_sql =
        "select count(*) from pg_stat_activity where application_name = 'vyx_no_group'";
    struct row {
        const char* fault;
        std::function<void()> arrange;
        std::string message;
    };
    const auto take_every_group = [] {
        for (int g = 1; g <= max_profile_groups; ++g) {
            prof_hdr[g].cfg_file = ini_dir + "/taken" + std::to_string(g) + ".cfg";
            conn_info& taker = conns[static_cast<std::size_t>(g + 1)];
            taker.conn_name = "taken" + std::to_string(g);
            taker.profile_group = static_cast<std::int16_t>(g);
        }
    };
    const auto failing_reset = [] {
        conn_hooks().admin_group_reset = [](int, bool) {
            throw std::runtime_error("Out of memory");
        };
    };
    const row rows[] = {
        {"no free group", take_every_group,
         "Unable to create new database group. You will have to restart VYX."},
        {"group reset fails", failing_reset, "Out of memory"},
    };
    const auto saved_reset = conn_hooks().admin_group_reset;
    for (const row& r : rows) {
        r.arrange();
        do_conn_args a;
        a.dbnum = 1;
        a.conn_str = marked;
        a.dsn = "direct";
        std::string message;
        try {
            message = do_conn(a).message();
        } catch (const std::exception& e) {
            message = std::string("threw: ") + e.what();
        }
        EXPECT_EQ(message, r.message) << r.fault;
        EXPECT_FALSE(conn_in_use(1)) << r.fault;
        EXPECT_EQ(conns[1].hdbc, nullptr) << r.fault;
        EXPECT_EQ(conns[1].session, 0u) << r.fault;
        EXPECT_EQ(test::native_query(pg, count_sql), "0\n") << r.fault;
        for (int g = 1; g <= max_profile_groups; ++g) conns[static_cast<std::size_t>(g + 1)] = {};
        conn_hooks().admin_group_reset = saved_reset;
    }
}

}  // namespace
}  // namespace vyx
