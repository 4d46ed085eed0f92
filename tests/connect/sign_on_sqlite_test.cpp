/*
 * Signs slots of the shared connection table on to SQLite databases and checks what a sign-on
 * leaves behind. A test fills do_conn_args and calls do_conn, whose message() is empty on success.
 * The outcome then shows in globals: the slot in conns, its profile group in the prof_ tables, and
 * the newest saved entry at recent_conns[1]. close_connection gives back the slot, its name and
 * its group, which several tests rely on before they sign on again. Further tests cover
 * reconnecting, transaction mode, tracing, the data source lists and the demo database.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "connect/conn_actions.h"
#include "connect/conn_query.h"
#include "connect/conn_string.h"
#include "connect/conn_trace.h"
#include "connect/connect_hooks.h"
#include "connect/dsn_lists.h"
#include "connect/inifiles.h"
#include "connect/password_crypt.h"
#include "connect/profile_tables.h"
#include "connect/session.h"
#include "connect/sign_on.h"
#include "connect_fixture.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/recent_conns.h"

namespace vyx {
namespace {

class sign_on : public test::connect_test {
  protected:
    void SetUp() override {
        connect_test::SetUp();
        set_default_inifiles(false);
        recent_count = 10;
        // Eleven elements for a count of ten, since entries are numbered from 1.
        recent_conns.assign(11, recent_conn{});
        auto_commit = true;
        ASSERT_TRUE(add_user_data_source("lite", "SQLite3", {{"Database", dir_.file("lite.db")}}));
        // No test below signs on to this source successfully; it is there to be refused or
        // filtered out by the driver list.
        ASSERT_TRUE(
            add_user_data_source("pgx", "PostgreSQL Unicode", {{"Servername", "127.0.0.1"}}));
        ASSERT_TRUE(
            add_user_data_source("VyxDemoOld", "SQLite3", {{"Database", dir_.file("old.db")}}));
    }
    // Signs slot dbnum on to an SQLite file by connection string.
    std::string connect_file(int dbnum, const std::string& name, const std::string& extra = "") {
        do_conn_args a;
        a.dbnum = dbnum;
        // With a connection string given, dsn only names the slot and the recent entry; it need
        // not be a registered data source.
        a.conn_str = test::sqlite_conn_str(dir_.file(name + ".db")) + extra;
        a.dsn = name;
        a.save_recent = true;
        return do_conn(a).message();
    }
    std::string connect_dsn(int dbnum, const std::string& dsn, const std::string& uid = "",
                            const std::string& pwd = "") {
        do_conn_args a;
        a.dbnum = dbnum;
        a.dsn = dsn;
        a.uid = uid;
        a.pwd = pwd;
        return do_conn(a).message();
    }
};

TEST_F(sign_on, sqlite_gets_the_builtin_profile) {
    catalog_via_odbc = "Y";  // always the ODBC catalog: the built-in profile
    ASSERT_EQ(connect_file(1, "demo"), "");
    const conn_info& c = conns[1];
    EXPECT_EQ(c.conn_name, "demo");
    EXPECT_EQ(c.dbms_name, "SQLite");
    EXPECT_EQ(c.dbms_type, "?");
    EXPECT_EQ(c.hex_prefix, "0x");
    EXPECT_EQ(c.quote_open, "\"");
    EXPECT_TRUE(c.use_odbc_catalog);
    EXPECT_TRUE(c.has_primarykeys);
    EXPECT_TRUE(c.has_statistics);
    // The group is used as an index from here on, so an invalid one has to end the test.
    ASSERT_TRUE(valid_group(c.profile_group));
    const int g = c.profile_group;
    EXPECT_EQ(prof_hdr[g].cfg_file, builtin_profile_path);
    EXPECT_GT(prof_type_count[g], 5);  // from the driver's type list
    // The built-in lines for what SQLite's driver supports (no schemas).
    const std::vector<std::string> lines(default_profile_lines.begin() + 1,
                                         default_profile_lines.begin() + 1 + default_profile_count);
    // Compares whole lines, so a profile line that gains or loses a field is not found.
    auto has = [&lines](const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    };
    EXPECT_TRUE(has("&Indexes;10;1;"));
    EXPECT_TRUE(has("&Access List;4;"));
    EXPECT_TRUE(has("&Referenced Tables (foreign keys);8;1;"));
    EXPECT_TRUE(
        has("8;R;Referenced Tables for;o;Schema;1;Table;750;Cols(PK);3600;FK in Dep Tab;"
            "4605;"));
    EXPECT_TRUE(has("obj;Synonym;S;3;"));
    EXPECT_EQ(prof_query_list[g][1].caption, "&Tables and Views");
    EXPECT_EQ(prof_menu3[g][1].captions[4], "&Indexes");
    EXPECT_EQ(prof_menu3[g][4].title, "query");
    EXPECT_EQ(conn_count, 1);
    EXPECT_EQ(recent_conns[1].name, "demo");
    EXPECT_TRUE(messages().empty());

    // A second sign-on with the same name: a unique name, a group of its own.
    ASSERT_EQ(connect_file(2, "demo"), "");
    EXPECT_EQ(conns[2].conn_name, "demo (2)");
    // Two sign-ons with the built-in profile do not share a group, which the test for running out
    // of groups builds on.
    EXPECT_NE(conns[2].profile_group, g);
    // Closing slot 1 frees its name, so the third sign-on is "demo" again although "demo (2)" is
    // still open.
    close_connection(1);
    ASSERT_EQ(connect_file(3, "demo"), "");
    EXPECT_EQ(conns[3].conn_name, "demo");
    EXPECT_EQ(query_first_row(3, "select 40 + 2"), std::vector<std::string>{"42"});
    catalog_via_odbc = "N";
}

TEST_F(sign_on, sqlite_gets_the_shipped_profile) {
    ASSERT_EQ(connect_file(1, "lite"), "");
    const conn_info& c = conns[1];
    // Here catalog_via_odbc is not set to "Y", so the sign-on takes the profile file that ships
    // with the program.
    EXPECT_FALSE(c.use_odbc_catalog);
    EXPECT_EQ(c.cfg_file, shipped_data_dir() + "/profiles/sqlite.cfg");
    const int g = c.profile_group;
    ASSERT_TRUE(valid_group(g));
    EXPECT_EQ(prof_hdr[g].cfg_file, c.cfg_file);
    EXPECT_EQ(prof_query_list[g][1].caption, "&Tables and Views");
    EXPECT_EQ(prof_menu3[g][1].title, "Table Info");
    EXPECT_EQ(prof_hdr[g].uniq_query, 22);
    EXPECT_TRUE(messages().empty());
}

TEST_F(sign_on, the_driver_list_checks_the_driver_reached) {
    set_machine("Settings", "DriverList", "SQLite3;");
    struct row {
        const char* dsn;
        const char* conn_str;
        bool allowed;
    };
    // What counts is the driver a sign-on could reach. With DSN=pgx in the string, DRIVER=SQLite3
    // does not help, whether it stands before or after, because the data source brings a driver of
    // its own. A source whose driver cannot be found is refused too.
    const row rows[] = {
        {"lite", "", true},
        {"pgx", "", false},
        {"nosuch", "", false},  // unknown: refused
        {"x", "DSN=pgx;", false},
        {"x", "DRIVER=SQLite3;DSN=pgx;", false},
        {"x", "DSN=pgx;DRIVER=SQLite3;", false},
        {"x", "Driver={PostgreSQL Unicode};Server=127.0.0.1;", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.dsn) + " " + r.conn_str);
        do_conn_args a;
        a.dbnum = 1;
        a.dsn = r.dsn;
        a.conn_str = r.conn_str;
        std::string result = do_conn(a).message();
        if (r.allowed) {
            EXPECT_EQ(result, "");
            // Frees slot 1 for the next row; a refused row leaves it empty by itself.
            close_connection(1);
        } else {
            EXPECT_EQ(result, not_authorised_text);
            EXPECT_EQ(conns[1].conn_name, "");
        }
    }
    EXPECT_EQ(connect_file(1, "fine"), "");
    close_connection(1);
    // Whole items only: "MySQLite3" does not allow "SQLite3".
    set_machine("Settings", "DriverList", "MySQLite3;");
    EXPECT_EQ(connect_file(1, "fine"), not_authorised_text);
    // An empty list allows any driver. Otherwise items are compared whole, ignoring case and the
    // blanks around them.
    EXPECT_TRUE(driver_list_allows("", "anything"));
    EXPECT_TRUE(driver_list_allows("a; sqlite3 ;", "SQLite3"));
}

TEST_F(sign_on, built_strings_are_quoted_and_statuses_shown) {
    std::vector<std::string> statuses;
    do_conn_args a;
    a.dbnum = 1;
    a.dsn = "lite";
    a.uid = "ann";
    a.status = [&](const std::string& s) { statuses.push_back(s); };
    sign_on_result r = do_conn(a);
    ASSERT_EQ(r.message(), "");
    // Without a password no PWD attribute is written, not even an empty one.
    EXPECT_EQ(r.conn_str, "DSN=lite;UID=ann;");
    EXPECT_EQ(statuses.front(), "Signing onto database (with no password) - please wait");
    // This field is for a connection string passed in by the caller; the one built from the data
    // source is found in the result instead.
    EXPECT_EQ(conns[1].conn_str_in, "");
    EXPECT_EQ(conns[1].uid, "ann");
    close_connection(1);

    // The arguments keep their user and callback from the first call. In the built string the "}"
    // is doubled inside the braces, so a;b}c becomes {a;b}}c} and Database still follows as an
    // attribute of its own.
    a.pwd = "a;b}c";
    a.database = dir_.file("plain.db");
    statuses.clear();
    r = do_conn(a);
    ASSERT_EQ(r.message(), "");
    EXPECT_EQ(r.conn_str, "DSN=lite;UID=ann;PWD={a;b}}c};Database=" + dir_.file("plain.db") + ";");
    EXPECT_EQ(statuses.front(), "Signing onto database  - please wait");
}

TEST_F(sign_on, a_failed_sign_on_leaves_the_slot_free) {
    std::string result = connect_dsn(1, "nosuch");
    // IM002 is the ODBC state for a data source name that is not found when there is no default
    // driver either.
    EXPECT_NE(result.find("IM002"), std::string::npos);
    EXPECT_EQ(conns[1].conn_name, "");
    EXPECT_EQ(conns[1].hdbc, nullptr);
}

TEST_F(sign_on, recent_entries_keep_no_password_in_clear) {
    // The password holds a ";", so removing the attribute only up to the first ";" would leave
    // "cret}" in the saved string.
    std::string pwd_attr = "PWD={se;cret};";
    ASSERT_EQ(connect_file(1, "nopwd", pwd_attr), "");
    EXPECT_EQ(recent_conns[1].conn_str.find("se;cret"), std::string::npos);
    EXPECT_EQ(recent_conns[1].conn_str.find("PWD"), std::string::npos);
    EXPECT_EQ(recent_conns[1].pwd, "");

    do_conn_args a;
    a.dbnum = 2;
    a.conn_str = test::sqlite_conn_str(dir_.file("saved.db")) + pwd_attr;
    a.dsn = "saved";
    a.save_recent = true;
    a.save_pwd = true;
    ASSERT_EQ(do_conn(a).message(), "");
    EXPECT_EQ(recent_conns[1].name, "saved");
    EXPECT_EQ(decrypt_password(recent_conns[1].pwd), std::optional<std::string>("se;cret"));
    EXPECT_EQ(conns[2].conn_str_in, a.conn_str);  // the slot keeps what it signed on with

    // The lock wins over save_pwd, which is still true in the reused arguments.
    no_save_password_locked = true;
    a.dbnum = 3;
    a.conn_str = test::sqlite_conn_str(dir_.file("locked.db")) + pwd_attr;
    a.dsn = "locked";
    ASSERT_EQ(do_conn(a).message(), "");
    EXPECT_EQ(recent_conns[1].pwd, "");
}

TEST_F(sign_on, no_free_group_fails_and_frees_the_slot) {
    catalog_via_odbc = "Y";
    // With the built-in profile each of these sign-ons takes a group of its own, so ten use up the
    // supply and the eleventh finds none.
    for (int d = 1; d <= 10; ++d) ASSERT_EQ(connect_file(d, "db" + std::to_string(d)), "") << d;
    EXPECT_EQ(connect_file(11, "db11"),
              "Unable to create new database group. You will have to restart VYX.");
    EXPECT_EQ(conns[11].conn_name, "");
    EXPECT_EQ(conns[11].hdbc, nullptr);
    EXPECT_EQ(conn_count, 10);
    // Signing off gives the group back.
    const int g = conns[4].profile_group;
    // The group number is read before closing, while the slot still holds it; the next sign-on
    // then gets that very group.
    close_connection(4);
    ASSERT_EQ(connect_file(11, "db11"), "");
    EXPECT_EQ(conns[11].profile_group, g);
}

TEST_F(sign_on, reconnect_keeps_the_slot) {
    ASSERT_EQ(connect_file(1, "recon"), "");
    const int g = conns[1].profile_group;
    // The slot was opened as "recon". With another name in place, the checks below show that a
    // reconnect keeps the slot's present name, not the one it signed on with.
    conns[1].conn_name = conns[1].conn_uname = "kept";

    // In transaction mode a "No" leaves everything alone.
    conns[1].txn_mode = true;
    odbc_handle before = conns[1].hdbc;
    // The answer has to be queued before the call, since do_reconnect asks its question while it
    // runs.
    host_.answers.push_back(msg_answer::no);
    do_reconnect(1, nullptr);
    EXPECT_EQ(conns[1].hdbc, before);

    conns[1].txn_mode = false;
    std::string status;
    do_reconnect(1, [&](const std::string& s) { status = s; });
    EXPECT_EQ(status, "Signon to kept successful");
    EXPECT_EQ(conns[1].conn_name, "kept");
    EXPECT_EQ(conns[1].profile_group, g);
    EXPECT_EQ(query_first_row(1, "select 1"), std::vector<std::string>{"1"});

    // Closed by the idle timer: nothing is asked and no disconnect is made.
    conns[1].idle_closed = true;
    conns[1].txn_mode = true;
    do_reconnect(1, [&](const std::string& s) { status = s; });
    EXPECT_EQ(status, "Signon to kept successful");
    // The one message box is from the "No" case above. Nothing is asked outside transaction mode,
    // nor after an idle close, even though txn_mode is set again for it.
    EXPECT_EQ(std::count_if(host_.transcript.begin(), host_.transcript.end(),
                            [](const test_host::record& r) { return r.kind == "msgbox"; }),
              1);
}

TEST_F(sign_on, explorer_trace_and_batch_mode) {
    std::vector<std::pair<int, int>> explorers;
    // The lambda writes to a local of this test, so the hook has to be cleared before the test
    // ends.
    conn_hooks().create_explorer = [&](int dbnum, int group) {
        explorers.push_back({dbnum, group});
    };
    debug_on = true;
    debug_file = dir_.file("vyxdebug.txt");
    ASSERT_EQ(connect_file(1, "traced", "PWD=hidden;"), "");
    debug_on = false;
    ASSERT_EQ(explorers.size(), 1u);
    EXPECT_EQ(explorers[0], std::make_pair(1, static_cast<int>(conns[1].profile_group)));
    std::string trace = test::read_file_bytes(debug_file);
    EXPECT_NE(trace.find(";Connecting to database with Driver=SQLite3;"), std::string::npos);
    EXPECT_NE(trace.find("PWD=******"), std::string::npos);
    EXPECT_EQ(trace.find("hidden"), std::string::npos);
    EXPECT_NE(trace.find(";get_dbinfo;1;"), std::string::npos);
    EXPECT_NE(trace.find(";Delims are \" and \";"), std::string::npos);

    batch_mode = true;
    ASSERT_EQ(connect_file(2, "batch"), "");
    batch_mode = false;
    EXPECT_EQ(explorers.size(), 1u);  // none in batch mode
    conn_hooks().create_explorer = nullptr;
}

TEST_F(sign_on, transaction_actions) {
    ASSERT_EQ(connect_file(1, "tran"), "");
    auto_commit = true;
    do_tran_action(1, 0);
    EXPECT_TRUE(conns[1].txn_mode);
    // The counters are set by hand, as no statement runs here; the commit has to bring both back
    // to zero.
    conns[1].txn_stmts = 3;
    conns[1].txn_rows = 7;
    do_tran_action(1, 1);  // commits and, with auto-commit, leaves transaction mode
    EXPECT_FALSE(conns[1].txn_mode);
    EXPECT_EQ(conns[1].txn_stmts, 0);
    EXPECT_EQ(conns[1].txn_rows, 0);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages()[0],
              "System put into Transaction mode.\rChanges will not be committed "
              "until Commit or Rollback is selected.");
    // Only the four endings open a file database; none has a driver here.
    open_file_database(2, dir_.file("data.csv"));
    open_file_database(2, dir_.file("book.xlsx"));
    EXPECT_EQ(conns[2].conn_name, "");
}

TEST_F(sign_on, session_statements) {
    ASSERT_EQ(connect_file(1, "sess"), "");
    set_rowcount(1, 250);  // SQLite has no "set rowcount": kept all the same
    EXPECT_EQ(conns[1].rowcount_set, 250);
    // The slot keeps the requested format although SQLite cannot set it. The warning shows the
    // month in Oracle's spelling: mmm has become mon.
    set_oracle_nls_formats("dd-mmm-yyyy", 1);
    EXPECT_EQ(conns[1].date_fmt, "dd-mmm-yyyy");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Warning: cannot set Oracle NLS_DATE_FORMAT to dd-mon-yyyy");
}

TEST_F(sign_on, data_sources_and_drivers) {
    // The driver list hides pgx, which leaves two of the three registered sources; the driver
    // names returned with them still include PostgreSQL Unicode.
    set_machine("Settings", "DriverList", "SQLite3;");
    data_source_list list = list_data_sources();
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].name, "lite");
    EXPECT_EQ(list.items[0].tag, 1);
    EXPECT_EQ(list.items[1].name, "VyxDemoOld");
    EXPECT_EQ(list.items[1].tag, 3);
    EXPECT_EQ(list.drivers, (std::vector<std::string>{"(all)", "SQLite3", "PostgreSQL Unicode"}));
    // True although none of the sources registered in SetUp is called exactly VYXDemo.
    EXPECT_TRUE(list.demo_present);
    EXPECT_EQ(get_dsn_driver("LITE"), "SQLite3");
    EXPECT_EQ(get_dsn_driver("none"), "");
    EXPECT_EQ(get_dsn_driver(""), "");
    EXPECT_EQ(find_driver("*.dbf"), "");
    // Part of a driver's name is enough to find it, while a pattern that no driver matches gives
    // "".
    EXPECT_EQ(find_driver("Lite3"), "SQLite3");
    auto drivers = load_drivers();
    EXPECT_NE(std::find(drivers.begin(), drivers.end(), "SQLite3"), drivers.end());
    EXPECT_EQ(installed_driver_names("/usr/lib/odbc/libsqlite3odbc.so"),
              std::vector<std::string>{"SQLite3"});
}

TEST_F(sign_on, demo_database) {
    ASSERT_TRUE(setup_demo_database(true)) << (messages().empty() ? "" : messages()[0]);
    EXPECT_EQ(messages(), std::vector<std::string>{"Demo database created OK"});
    EXPECT_EQ(get_dsn_driver("VYXDemo"), "SQLite3");
    // Signs on through the data source that the set-up registered, so the registration is checked
    // along with the file.
    ASSERT_EQ(connect_dsn(1, "VYXDemo"), "");
    EXPECT_EQ(query_first_row(1, "select count(*) from customers"),
              std::vector<std::string>{"240"});
    EXPECT_EQ(query_first_row(1, "select count(*) from order_totals"),
              std::vector<std::string>{"1500"});
    EXPECT_EQ(query_first_row(1, "select customer_name from customers where customer_id = 16"),
              std::vector<std::string>{"山田 太郎"});
    // SQLite returns one row for each broken foreign key, so zero means that the references in the
    // demo data hold.
    EXPECT_EQ(query_first_row(1, "select count(*) from pragma_foreign_key_check"),
              std::vector<std::string>{"0"});
}

// A demo data source whose file is gone (the data folder was removed, or
// another home's program registered it) is built again at sign-on; one of
// that name set up for another driver is the user's and is left alone.
TEST_F(sign_on, demo_database_is_built_again_when_its_file_is_gone) {
    const std::string gone = dir_.file("removed/vyxdemo.db");
    ASSERT_TRUE(add_user_data_source("VYXDemo", "SQLite3", {{"Database", gone}}));
    // The sign-on itself rebuilds the database. The data source then points to a different file,
    // and the lost path is not created again.
    ASSERT_EQ(connect_dsn(1, "VYXDemo"), "");
    EXPECT_EQ(query_first_row(1, "select count(*) from customers"),
              std::vector<std::string>{"240"});
    EXPECT_NE(get_dsn_attribute("VYXDemo", "Database"), gone);
    EXPECT_FALSE(std::filesystem::exists(gone));

    ASSERT_TRUE(add_user_data_source("VYXDemo", "PostgreSQL Unicode", {{"Database", gone}}));
    // Called directly, because a sign-on would now go to the PostgreSQL driver. The file is
    // missing here too, so it is the driver that keeps the source from being rebuilt.
    ensure_demo_database();
    EXPECT_EQ(get_dsn_attribute("VYXDemo", "Driver"), "PostgreSQL Unicode");
    EXPECT_EQ(get_dsn_attribute("VYXDemo", "Database"), gone);
}

// SQLite's driver reads a whole result before its first row unless StepAPI
// is on; every sign-on to it turns it on where neither the connection
// string nor the data source says otherwise.
TEST_F(sign_on, sqlite_results_stream) {
    ASSERT_TRUE(add_user_data_source("lite_off", "SQLite3",
                                     {{"Database", dir_.file("off.db")}, {"StepAPI", "0"}}));
    struct case_row {
        std::string dsn, conn_str, step_api;
    };
    const std::string file = dir_.file("plain.db");
    // An explicit StepAPI wins, whether it stands in the string, in lower case too, or in the data
    // source, even one reached by DSN= in the string. Otherwise the option becomes "1", with the
    // driver named plainly, in braces or by its library path.
    const std::vector<case_row> cases = {
        {"lite", "", "1"},
        {"lite_off", "", "0"},
        {"plain", "Driver=SQLite3;Database=" + file, "1"},
        {"plain", "Driver={SQLite3};Database=" + file + ";", "1"},
        {"plain", "Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so;Database=" + file, "1"},
        {"plain", "DSN=lite", "1"},
        {"plain", "DSN=lite_off", "0"},
        {"plain", "Driver=SQLite3;Database=" + file + ";stepapi=0", "0"},
    };
    for (const case_row& c : cases) {
        do_conn_args a;
        a.dbnum = 1;
        a.dsn = c.dsn;
        a.conn_str = c.conn_str;
        ASSERT_EQ(do_conn(a).message(), "") << c.conn_str;
        // The driver's completed string says which way it reads.
        EXPECT_EQ(conn_attr_value(conns[1].conn_str_out, "StepAPI"), c.step_api)
            << c.dsn << " " << c.conn_str;
        close_connection(1);
    }
}

}  // namespace
}  // namespace vyx
