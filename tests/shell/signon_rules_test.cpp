// The sign-on window's rules: the data source filter, Direct Connect
// strings, recent entries in the fields, the values handed to do_conn, and
// purging the recent list.
#include <gtest/gtest.h>

#include "connect/password_crypt.h"
#include "core/recent_conns.h"
#include "shell/signon_rules.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// Checks the rules behind the sign-on window as plain functions, with no window opened: each test
// fills a struct by hand and compares what comes back. A saved entry goes through
// fields_for_recent to become field values, and a filled form goes through prepare_signon to
// become do_conn_args. prepare_signon returns the message to show, and an empty string means the
// arguments are ready. The purge test instead works on the global recent list, which it must size
// before filling.
class signon_rules : public test::settings_test {};

// The filter returns indexes into two parallel lists, so names and drivers must keep the same
// length and order: index 1 pairs pgsales with PostgreSQL Unicode.
std::vector<std::string> names_passing(const std::string& filter, const std::string& driver = "") {
    const std::vector<std::string> names = {"VYXDemo", "pgsales", "sqlite_test", "PGhr"};
    const std::vector<std::string> drivers = {"SQLite3", "PostgreSQL Unicode", "SQLite3",
                                              "PostgreSQL Unicode"};
    std::string f = filter, d = driver;
    std::vector<std::string> out;
    for (size_t k : filter_data_sources(names, drivers, f, d)) out.push_back(names[k]);
    return out;
}

TEST_F(signon_rules, the_filter_reads_minus_and_dot) {
    using v = std::vector<std::string>;
    EXPECT_EQ(names_passing(""), (v{"VYXDemo", "pgsales", "sqlite_test", "PGhr"}));
    EXPECT_EQ(names_passing("pg"), (v{"pgsales", "PGhr"}));
    EXPECT_EQ(names_passing("-pg"), (v{"VYXDemo", "sqlite_test"}));
    // The dot ties the match to the start of the name: pgsales contains an s but does not begin
    // with one, so only sqlite_test passes.
    EXPECT_EQ(names_passing(".s"), (v{"sqlite_test"}));
    EXPECT_EQ(names_passing("-.s"), (v{"VYXDemo", "pgsales", "PGhr"}));
    EXPECT_EQ(names_passing("", "SQLite3"), (v{"VYXDemo", "sqlite_test"}));
    // Unlike the name filter, where pg also finds PGhr, the driver must match in case.
    EXPECT_EQ(names_passing("", "sqlite3"), v{});
    EXPECT_EQ(names_passing("nothing"), v{});
}

TEST_F(signon_rules, direct_connect_strings_and_flags) {
    EXPECT_EQ(set_connection_string("SQLite3", "", ""), "Driver={SQLite3};");
    // The last argument decides where the path goes: A gives DBQ, T gives DefaultDir, and with Q
    // the path is left out.
    EXPECT_EQ(set_connection_string("Access (*.mdb)", "/d/a.mdb", "A"),
              "Driver={Access (*.mdb)};DBQ=/d/a.mdb;");
    EXPECT_EQ(set_connection_string("Text", "/d", "T"), "Driver={Text};DefaultDir=/d;");
    EXPECT_EQ(set_connection_string("Other", "/d", "Q"), "Driver={Other};");
    // Digits follow the argument order, but the fourth is inverted: true gives 0 here, and false
    // gives 1 in the next call.
    EXPECT_EQ(signon_flags(true, false, false, true, true, true), "100011");
    EXPECT_EQ(signon_flags(false, true, true, false, false, false), "011100");
}

TEST_F(signon_rules, a_recent_entry_fills_the_fields) {
    recent_conn e;
    e.name = "pgsales";
    e.uid = "ann";
    e.pwd = encrypt_password("secret", 2);
    const recent_fields f = fields_for_recent(e, false);
    EXPECT_EQ(f.txtpass, pwd_hidden_text);
    EXPECT_EQ(f.pass_tag, e.pwd);
    EXPECT_FALSE(f.no_password);
    EXPECT_FALSE(f.needs_advanced);
    // Saving passwords disabled: no saved password is used.
    EXPECT_EQ(fields_for_recent(e, true).txtpass, "");

    // A saved password that decrypts to nothing is shown as the "No Password" choice, not as
    // hidden text.
    e.pwd = encrypt_password("", 2);
    const recent_fields empty = fields_for_recent(e, false);
    EXPECT_EQ(empty.txtpass, "");
    EXPECT_TRUE(empty.no_password);
    EXPECT_TRUE(empty.needs_advanced);

    recent_conn direct;
    direct.name = "Mine";
    direct.conn_str = "Driver={SQLite3};Database=/x.db;";
    direct.database = "db";
    // The connection string makes this a direct entry, so its name fills txtname and not txtsys.
    // needs_advanced stays false even though a database is set.
    const recent_fields d = fields_for_recent(direct, false);
    EXPECT_EQ(d.txtsys, "");
    EXPECT_EQ(d.txtname, "Mine");
    EXPECT_EQ(d.lbldirect, "(connection using Direct Connect)");
    EXPECT_FALSE(d.configure_enabled);
    EXPECT_FALSE(d.needs_advanced);
}

TEST_F(signon_rules, signing_on_gathers_the_fields) {
    do_conn_args a;
    signon_form f;
    EXPECT_EQ(prepare_signon(f, 1, a), "Select a Database");
    f.direct_visible = true;
    // With the direct fields visible, the same empty form lacks a driver instead of a database.
    EXPECT_EQ(prepare_signon(f, 1, a), "Select a Driver");

    signon_form pg;
    pg.txtsys = "pgsales";
    pg.txtuid = "ann";
    pg.txtpass = "secret";
    pg.save_password = true;
    ASSERT_EQ(prepare_signon(pg, 3, a), "");
    EXPECT_EQ(a.dbnum, 3);
    EXPECT_EQ(a.dsn, "pgsales");
    EXPECT_EQ(a.uid, "ann");
    EXPECT_EQ(a.pwd, "secret");
    EXPECT_TRUE(a.save_recent);
    EXPECT_TRUE(a.save_pwd);
    EXPECT_EQ(a.conn_str, "");

    // No password typed: neither user nor password is sent.
    pg.txtpass.clear();
    // The arguments still hold ann from the call before, so the empty uid shows that
    // prepare_signon overwrites it.
    ASSERT_EQ(prepare_signon(pg, 3, a), "");
    EXPECT_EQ(a.uid, "");
    // "No Password": the user goes with an empty password.
    pg.no_password = true;
    ASSERT_EQ(prepare_signon(pg, 3, a), "");
    EXPECT_EQ(a.uid, "ann");
    EXPECT_EQ(a.pwd, "");
    // The hidden saved password is decrypted for its own data source only;
    // to another the hidden text is no password at all.
    pg.no_password = false;
    pg.txtpass = pwd_hidden_text;
    pg.pass_tag = encrypt_password("kept", 0);
    pg.pass_owner = "pgsales";
    ASSERT_EQ(prepare_signon(pg, 3, a), "");
    EXPECT_EQ(a.pwd, "kept");
    pg.pass_owner = "mariasales";
    // Only the owner changed and pass_tag still holds the encrypted password, so the mismatch with
    // txtsys alone drops both password and user.
    ASSERT_EQ(prepare_signon(pg, 3, a), "");
    EXPECT_EQ(a.pwd, "");
    EXPECT_EQ(a.uid, "");

    signon_form inf;
    inf.txtsys = "ifx";
    inf.driver = "IBM INFORMIX ODBC DRIVER";
    // The driver name decides this: the pg form without a password was accepted above.
    EXPECT_EQ(prepare_signon(inf, 1, a), "For Informix you must specify a userid and password");
}

TEST_F(signon_rules, direct_connect_names_the_connection) {
    do_conn_args a;
    signon_form f;
    f.direct_visible = true;
    f.txtconn = "Driver={SQLite3 ODBC (x)};Database=/x.db;";
    // The name comes from the Driver value, cut before the parenthesis, while the connection
    // string is passed on whole.
    ASSERT_EQ(prepare_signon(f, 1, a), "");
    EXPECT_EQ(a.dsn, "SQLite3 ODBC");
    EXPECT_EQ(a.conn_str, f.txtconn);
    EXPECT_EQ(a.prompt_mode, 1);
    f.txtconn = "DSN=pg;";
    // Without a Driver part there is nothing to take a name from, so a fixed one is used.
    ASSERT_EQ(prepare_signon(f, 1, a), "");
    EXPECT_EQ(a.dsn, "Connection");
    f.txtname = "Mine";
    ASSERT_EQ(prepare_signon(f, 1, a), "");
    EXPECT_EQ(a.dsn, "Mine");
}

TEST_F(signon_rules, purge_keeps_entries_made_with_a_connection_string) {
    // The count comes first because size_recent_conns takes the list's size from it; entries start
    // at slot 1.
    recent_count = 4;
    size_recent_conns();
    recent_conns[1].name = "gone";
    recent_conns[2].name = "here";
    recent_conns[3].name = "Direct";
    recent_conns[3].conn_str = "Driver={SQLite3};Database=/x.db;";
    // An empty driver means that the data source is unknown. Direct gets that answer too, and its
    // connection string is what keeps it.
    auto driver_of = [](const std::string& name) { return name == "here" ? "SQLite3" : ""; };
    EXPECT_EQ(purge_recent(driver_of), 1);
    // The purged slot is blanked in place, so later entries keep their indexes.
    EXPECT_EQ(recent_conns[1].name, "");
    EXPECT_EQ(recent_conns[2].name, "here");
    EXPECT_EQ(recent_conns[3].name, "Direct");
}

}  // namespace
}  // namespace vyx
