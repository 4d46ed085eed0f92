/*
 * Checks the Inifiles section of the settings, the table that leads from the start of a DBMS name
 * to a type code, a profile and an admin profile. Entry n is spread over the keys dbs, ini, adm
 * and type, each followed by n, and ini() reads one such key from the settings. The tests fill the
 * table with set_default_inifiles() or save_inifiles_entry(), then look names up, reset it or
 * upgrade it.
 */
#include <gtest/gtest.h>

#include "app/wiring.h"
#include "connect/inifiles.h"
#include "core/settings.h"
#include "shell/main_load.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class inifiles : public test::settings_test {};

// ini("type", 30) reads the key type30. A key that is absent gives "", which is how the tests see
// where the table ends.
std::string ini(const std::string& key, int n) {
    return Get_Setting(app_name, "Inifiles", key + std::to_string(n), "");
}

TEST_F(inifiles, first_start_writes_the_default_table) {
    install_engine_services();
    main_load_settings({});
    EXPECT_EQ(ini("dbs", 0), "DB2/4");
    EXPECT_EQ(ini("dbs", 30), "OpenEdge");
    EXPECT_EQ(ini("type", 30), "PR");
    EXPECT_EQ(ini("dbs", 31), "SQLite");
    EXPECT_EQ(ini("ini", 31), "sqlite");
    EXPECT_EQ(ini("dbs", 32), "MariaDB");
    EXPECT_EQ(ini("type", 32), "Y");
    // The default entries run from 0 to 32, so the first free one is 33.
    EXPECT_EQ(ini("dbs", 33), "");
    // Entry 18 is ACCESS, which has an admin profile but no profile of its own; the empty value is
    // intended.
    EXPECT_EQ(ini("ini", 18), "");
    EXPECT_EQ(ini("adm", 18), "access_adm");
}

TEST_F(inifiles, lookup_by_prefix_first_match) {
    set_default_inifiles(false);
    struct row {
        const char* dbms;
        int entry;
        const char* type;
        const char* profile;
        const char* admin;
    };
    // The order of the entries decides: entry 5, "DB2", is also a prefix of "DB2/NT", which gets
    // entry 4 only because that one comes first. A name without a match gives entry -1 and type
    // "?".
    const row rows[] = {
        {"Microsoft SQL Server", 8, "M", "sqlserver", "sqlserver_adm"},
        {"DB2/NT", 4, "D", "db2udb", "db2udb_adm"},
        {"DB2", 5, "3", "db2390", "db2390_adm"},
        {"ACCESS", 18, "A", "", "access_adm"},
        {"PostgreSQL", 17, "P", "postgresql", "postgresql_adm"},
        {"Firebird", 21, "F", "interbase", "interbase_adm"},
        {"SQLite", 31, "?", "sqlite", "sqlite_adm"},
        {"MariaDB", 32, "Y", "mysql", "mysql_adm"},
        {"Ingres", -1, "?", "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dbms);
        inifiles_match m = lookup_inifiles(r.dbms);
        EXPECT_EQ(m.entry, r.entry);
        EXPECT_EQ(m.type_code, r.type);
        EXPECT_EQ(m.profile, r.profile);
        EXPECT_EQ(m.admin, r.admin);
    }
}

TEST_F(inifiles, defaults_are_kept_unless_reset) {
    set_default_inifiles(false);
    // One changed default and one entry past the last default. Filling the table with false leaves
    // the change alone; with true it restores entry 5 and removes entry 33.
    save_inifiles_entry(5, "Mine", "mine", "", "Y");
    save_inifiles_entry(33, "Extra", "extra", "", "Y");
    set_default_inifiles(false);
    EXPECT_EQ(ini("dbs", 5), "Mine");
    set_default_inifiles(true);
    EXPECT_EQ(ini("dbs", 5), "DB2");
    EXPECT_EQ(ini("dbs", 32), "MariaDB");
    EXPECT_EQ(ini("dbs", 33), "");
    save_inifiles_entry(6, "", "x", "x", "x");  // an empty dbs saves nothing
    EXPECT_EQ(ini("ini", 6), "oracle");
}

TEST_F(inifiles, upgrade_completes_an_old_table) {
    set_default_inifiles(false);
    upgrade_inifiles();  // a default table gains nothing
    EXPECT_EQ(ini("dbs", 33), "");

    // An old table: no DB2/4, no PostgreSQL, an "Adaptive..." entry and an
    // entry without its admin name.
    delete_section(app_name, "Inifiles");
    // The entry "DB2" would also match names that start with "DB2/4", so the upgrade has to put
    // the longer name in front. That moves "DB2" from 0 to 1 and the Adaptive entry from 1 to 2.
    save_inifiles_entry(0, "DB2", "db2390", "", "3");
    save_inifiles_entry(1, "Adaptive Srv", "sybasea", "sybasea_adm", "S");
    upgrade_inifiles();
    EXPECT_EQ(ini("dbs", 0), "DB2/4");
    EXPECT_EQ(ini("dbs", 1), "DB2");
    // The missing admin name is made from the profile name: db2390 gives db2390_adm.
    EXPECT_EQ(ini("adm", 1), "db2390_adm");
    EXPECT_EQ(ini("dbs", 2), "Adaptive Server");
    bool has_postgres = false;
    // The place of the added entry is left open, so the whole table is searched, its last entry
    // included.
    for (int n = 0; n <= inifiles_max_entry; ++n) has_postgres |= ini("dbs", n) == "Postgres";
    EXPECT_TRUE(has_postgres);
    // "Postgres" is a prefix of "PostgreSQL 15" only when letter case is ignored.
    EXPECT_EQ(lookup_inifiles("PostgreSQL 15").type_code, "P");
    // Only the first ten free entries are taken: the later additions wait.
    EXPECT_EQ(lookup_inifiles("OpenEdge 11").type_code, "?");
}

}  // namespace
}  // namespace vyx
