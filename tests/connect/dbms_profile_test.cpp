/*
 * Checks how a DBMS name and version turn into the settings of a connection: type code, version
 * number, profile file paths, SQL conventions, catalog source and profile group. identify() plays
 * the table part of a sign-on for one slot of the shared conns array and returns the signon_work
 * that assign_profile_group() needs next. The tests fill the Inifiles table and write small
 * profile files before calling it, because the lookup reads the one and the choice of paths
 * depends on which of the others exist. Expected paths are built from ini_dir and def_dir, so
 * nothing depends on where the test folder lies.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "connect/conn_trace.h"
#include "connect/dbms_info.h"
#include "connect/inifiles.h"
#include "connect/profile_files.h"
#include "connect/profile_tables.h"
#include "connect_fixture.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/startup.h"

namespace vyx {
namespace {

class dbms_profile : public test::connect_test {
  protected:
    // Slot dbnum signed on (as far as the tables are concerned) to a DBMS.
    signon_work identify(int dbnum, const std::string& dbms_name, const std::string& dbms_ver) {
        // A reference into conns: the steps below that take only dbnum see the names and version
        // stored here. The slot is not cleared first, so a second identify() on the same number
        // overwrites an earlier sign-on.
        conn_info& c = conns[dbnum];
        c.conn_name = c.conn_uname = "conn" + std::to_string(dbnum);
        c.dbms_name = dbms_name;
        c.dbms_ver = dbms_ver;
        c.dbms_ver_num = version_number(dbms_ver);
        signon_work w;
        lookup_dbms_profile(dbnum, w);
        choose_profile_files(dbnum, w);
        // The conventions, version variants and flags below all take the corrected code, so this
        // has to come before them. A lookup that ended in "?" may still get a code here: "excel"
        // with "?" becomes "L".
        w.type_code = corrected_type_code(dbms_name, w.type_code);
        set_dbms_conventions(c, w.type_code);
        apply_version_variants(dbnum, w.type_code);
        set_dbms_flags(c, w.type_code);
        set_catalog_source(dbnum);
        return w;
    }
    // Query 1 of kind S with a single column A of width 1, which is enough to make the file exist
    // and be a readable profile.
    void profile(const std::string& name) { write("cfg/" + name, "queries\n1;S;Q;sql;A;1;\n"); }
};

TEST_F(dbms_profile, version_numbers_and_type_corrections) {
    // Only the first two parts count, and the second loses its leading zero before it becomes the
    // decimal: "10.02.0010" is 10.2, not 10.02.
    EXPECT_DOUBLE_EQ(version_number("08.00.2039"), 8.0);
    EXPECT_DOUBLE_EQ(version_number("10.02.0010"), 10.2);
    EXPECT_DOUBLE_EQ(version_number("11.5"), 11.5);
    EXPECT_DOUBLE_EQ(version_number("7"), 7);
    // Text that does not start with a number gives 0 rather than an error.
    EXPECT_DOUBLE_EQ(version_number("Beta"), 0);
    EXPECT_EQ(corrected_type_code("excel", "?"), "L");
    // Letter case matters for this name: "Btrieve" keeps "?" and only "BTRIEVE" becomes "W". A
    // code that is already known, like "A" below, is left alone.
    EXPECT_EQ(corrected_type_code("Btrieve", "?"), "?");
    EXPECT_EQ(corrected_type_code("BTRIEVE", "?"), "W");
    EXPECT_EQ(corrected_type_code("ACCESS", "A"), "A");
    EXPECT_EQ(corrected_type_code("MaxDB 7", "?"), "Z");
    EXPECT_EQ(corrected_type_code("HP Vertica Analytic", "?"), "VE");
}

// The status bar's version: MariaDB Connector/ODBC pads the patch number
// ("10.11.000019"); people write 10.11.19.
TEST_F(dbms_profile, shown_version_drops_leading_zeros) {
    // Each run of digits is handled by itself, also after a word ("beta 007"). A run of zeros
    // keeps one of them, zeros after another digit stay (10), and empty text stays empty.
    const char* const cases[][2] = {
        {"10.11.000019", "10.11.19"},
        {"15.0.18", "15.0.18"},
        {"08.00.2039", "8.0.2039"},
        {"3.40.1", "3.40.1"},
        {"10.0.5", "10.0.5"},
        {"5.7.00 beta 007", "5.7.0 beta 7"},
        {"", ""},
        {"000", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown_version(c[0]), c[1]) << c[0];
}

TEST_F(dbms_profile, oracle_conventions_and_version_file) {
    set_default_inifiles(false);
    // Set before identify(), which is expected to carry this global over into the connection's own
    // date_fmt.
    date_format = "dd-mmm-yyyy";
    profile("oracle.cfg");
    profile("oracle_v10.cfg");
    identify(1, "Oracle", "10.02.0010");
    const conn_info& c = conns[1];
    EXPECT_EQ(c.dbms_type, "O");
    EXPECT_DOUBLE_EQ(c.dbms_ver_num, 10.2);
    EXPECT_EQ(c.rowid_name, "ROWID");
    EXPECT_EQ(c.date_fmt, "dd-mmm-yyyy");
    // Both oracle.cfg and oracle_v10.cfg exist; version 10.2 makes the more specific one win.
    EXPECT_EQ(c.cfg_file, ini_dir + "/oracle_v10.cfg");
    // The user file is named after the admin profile: default_adm gives default_adm_usr. With an
    // oracle_adm.cfg present, both names would differ.
    EXPECT_EQ(c.usr_cfg_file, ini_dir + "/default_adm_usr.cfg");
    EXPECT_EQ(c.adm_cfg_file, ini_dir + "/default_adm.cfg");  // no oracle_adm.cfg
    EXPECT_FALSE(c.use_odbc_catalog);
}

TEST_F(dbms_profile, sql_server_2000_variant_keeps_the_user_file) {
    set_default_inifiles(false);
    profile("sqlserver.cfg");
    profile("sqlserver2000.cfg");
    profile("sqlserver_adm.cfg");
    signon_work w = identify(1, "Microsoft SQL Server", "08.00.2039");
    const conn_info& c = conns[1];
    // Version 8.0 swaps the profile alone. The user and admin files keep the sqlserver_adm names,
    // so a user's additions serve every SQL Server version.
    EXPECT_EQ(c.cfg_file, ini_dir + "/sqlserver2000.cfg");
    EXPECT_EQ(c.usr_cfg_file, ini_dir + "/sqlserver_adm_usr.cfg");
    EXPECT_EQ(c.adm_cfg_file, ini_dir + "/sqlserver_adm.cfg");
    EXPECT_FALSE(w.default_adm);
    EXPECT_EQ(c.quote_open, "[");
    EXPECT_EQ(c.owner_prefix, "dbo.");
    EXPECT_TRUE(c.is_mssyb);
}

TEST_F(dbms_profile, binary_literals_are_kept_per_connection) {
    set_default_inifiles(false);
    // Two slots are signed on before anything is checked: were the prefix and suffix shared, the
    // DB2 sign-on would have overwritten the 0x of connection 1.
    identify(1, "Microsoft SQL Server", "15.00.2000");
    identify(2, "DB2/LINUXX8664", "11.05.0000");
    EXPECT_EQ(conns[1].hex_prefix, "0x");
    EXPECT_EQ(conns[1].hex_suffix, "");
    EXPECT_EQ(conns[2].hex_prefix, "x'");
    EXPECT_EQ(conns[2].hex_suffix, "'");
    EXPECT_EQ(conns[2].ts_style, "A");
    EXPECT_TRUE(conns[2].is_db2);
}

TEST_F(dbms_profile, unknown_dbms_uses_the_builtin_profile) {
    set_default_inifiles(false);
    // No Inifiles entry matches this name, so there is no profile path at all and the catalog is
    // read through ODBC. The user file still gets its default name.
    identify(1, "Ingres", "11.2");
    const conn_info& c = conns[1];
    EXPECT_EQ(c.dbms_type, "?");
    EXPECT_EQ(c.cfg_file, "");
    EXPECT_EQ(c.usr_cfg_file, ini_dir + "/default_adm_usr.cfg");
    EXPECT_TRUE(c.use_odbc_catalog);
    EXPECT_EQ(c.hex_prefix, "0x");
    EXPECT_EQ(c.date_fmt, "yyyy-mm-dd");
}

TEST_F(dbms_profile, missing_profile_file_is_reported) {
    set_default_inifiles(false);
    identify(1, "INFORMIX", "12.10");
    // INFORMIX has a table entry but its file does not exist. identify() itself reports nothing;
    // the one message expected below comes from this call.
    check_profile_file(1);
    ASSERT_EQ(messages().size(), 1u);
    // The two sentences are joined by CR LF here, while load_system_info() puts a lone CR between
    // them, so the texts are not interchangeable.
    EXPECT_EQ(messages()[0], "Could not find database config file " + ini_dir +
                                 "/informix.cfg\r\nSystem started in default mode");
    EXPECT_TRUE(conns[1].use_odbc_catalog);
}

// The profiles shipped with the program serve a DBMS whose profile the
// profile folder lacks; one in the profile folder comes first.
TEST_F(dbms_profile, shipped_profiles_serve_where_the_folder_has_none) {
    set_default_inifiles(false);
    struct row {
        const char* dbms;
        const char* file;
        const char* type;
    };
    const row rows[] = {{"PostgreSQL", "postgresql.cfg", "P"},
                        {"SQLite", "sqlite.cfg", "?"},
                        {"MariaDB", "mysql.cfg", "Y"}};
    // Slot 1 is signed on again for each row, and the messages add up over all rows until the
    // check after the loop.
    for (const row& r : rows) {
        SCOPED_TRACE(r.dbms);
        identify(1, r.dbms, "10.1");
        check_profile_file(1);
        EXPECT_EQ(conns[1].cfg_file, shipped_data_dir() + "/profiles/" + r.file);
        EXPECT_EQ(conns[1].dbms_type, r.type);
        EXPECT_FALSE(conns[1].use_odbc_catalog);
    }
    EXPECT_TRUE(messages().empty());
    // The same DBMS as in the second row, but now the profile folder has a file of that name, and
    // the path moves from the shipped folder to ini_dir.
    profile("sqlite.cfg");
    identify(1, "SQLite", "3.40");
    EXPECT_EQ(conns[1].cfg_file, ini_dir + "/sqlite.cfg");
}

TEST_F(dbms_profile, groups_are_shared_taken_and_given_back) {
    set_default_inifiles(false);
    profile("postgresql.cfg");
    signon_work a = identify(1, "PostgreSQL", "15.0");
    signon_work b = identify(2, "PostgreSQL", "15.0");
    // An empty string means success; otherwise the result is the text to show.
    ASSERT_EQ(assign_profile_group(1, a, false), "");
    ASSERT_EQ(assign_profile_group(2, b, false), "");
    EXPECT_TRUE(a.new_group);
    // Connection 2 uses the same profile file as connection 1, so it joins that group, and
    // new_group tells that the group was there already.
    EXPECT_FALSE(b.new_group);
    EXPECT_EQ(conns[1].profile_group, conns[2].profile_group);
    EXPECT_EQ(prof_hdr[conns[1].profile_group].cfg_file, ini_dir + "/postgresql.cfg");

    // With the ODBC catalog always used, every connection takes a group of
    // its own: ten open connections use them all up.
    catalog_via_odbc = "Y";
    // Connections 3 to 11 take nine groups. With the one that 1 and 2 share, that makes ten, so
    // connection 12 finds none left.
    for (int d = 3; d <= 11; ++d) {
        signon_work w = identify(d, "SQLite", "3");
        ASSERT_EQ(assign_profile_group(d, w, false), "") << d;
        EXPECT_EQ(prof_hdr[conns[d].profile_group].cfg_file, builtin_profile_path);
    }
    signon_work w = identify(12, "SQLite", "3");
    EXPECT_EQ(assign_profile_group(12, w, false),
              "Unable to create new database group. You will have to restart VYX.");
    // Closing one connection gives its group back.
    int freed = conns[5].profile_group;
    // Resetting the slot is all it takes to free its group, since no connection refers to it any
    // more. The number has to be read first, because the reset wipes it.
    conns[5] = conn_info{};
    ASSERT_EQ(assign_profile_group(12, w, false), "");
    EXPECT_EQ(conns[12].profile_group, freed);
    EXPECT_TRUE(w.new_group);
}

TEST_F(dbms_profile, connection_file_names_are_safe) {
    conns[1].conn_name = "../../etc/Evil";
    conns[1].dsn = "a/b\\c";
    name_connection_files(1);
    // Slashes and backslashes become underscores and letters go to lower case, while the dots
    // stay. What is left is one plain file name directly under def_dir: "../../etc/Evil" gives
    // ".._.._etc_evil".
    EXPECT_EQ(conns[1].udr_file, def_dir + "/.._.._etc_evil.udr");
    EXPECT_EQ(conns[1].fav_file, def_dir + "/fava_b_c.txt");
    EXPECT_EQ(conns[1].key_file, def_dir + "/keya_b_c.txt");
    EXPECT_FALSE(conns[1].key_file_exists);
}

}  // namespace
}  // namespace vyx
