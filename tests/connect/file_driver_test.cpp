// Drivers for desktop database files found as unixODBC lists them: a
// private odbcinst.ini in this process's own folder (read once per process,
// so this program holds this test alone).
#include <gtest/gtest.h>

#include <cstdlib>

#include "connect/dsn_lists.h"
#include "connect/sign_on.h"
#include "connect_fixture.h"

namespace vyx {
namespace {

class file_driver : public test::connect_test {
  protected:
    void SetUp() override {
        // The drivers as Debian's packages register them (odbc-mdbtools:
        // "MDBTools"), beside drivers for the other file kinds.
        write("odbcinst/odbcinst.ini",
              "[ODBC]\nTrace=No\n\n"
              "[PostgreSQL Unicode]\nDescription=PostgreSQL ODBC driver (Unicode version)\n"
              "Driver=psqlodbcw.so\n\n"
              "[MDBTools]\nDescription = MDBTools Driver\nDriver = libmdbodbc.so\n"
              "Setup = libmdbodbc.so\nFileUsage = 1\n\n"
              "[Sheets (*.xls)]\nDriver=libsheets.so\n\n"
              "[Text]\nDescription=Delimited text files\nDriver=/opt/odbc/libcsvodbc.so\n\n"
              "[Tables]\nDescription=Xbase tables\nDriver=libtables.so\n");
        ::setenv("ODBCSYSINI", dir_.file("odbcinst").c_str(), 1);
        connect_test::SetUp();
    }
};

TEST_F(file_driver, files_and_the_sign_on_list_get_the_drivers_unixodbc_lists_for_their_kind) {
    struct row {
        const char* file;
        const char* driver;
    };
    for (const row r : {row{"/data/shop.MDB", "MDBTools"}, row{"/data/book.xls", "Sheets (*.xls)"},
                        row{"/data/rows.csv", "Text"}, row{"/data/t.dbf", "Tables"},
                        row{"/data/book.xlsx", ""}, row{"/data/notes.txt", ""}}) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(file_database_driver(r.file), r.driver);
    }
    // The Windows pattern in a driver's name still comes first.
    EXPECT_EQ(find_file_driver("*.xls", {"mdb"}), "Sheets (*.xls)");
    // The sign-on window's new-connection list asks the same of a driver.
    EXPECT_TRUE(driver_opens_file_kind("MDBTools", ".mdb"));
    EXPECT_TRUE(driver_opens_file_kind("Access (*.mdb)", ".mdb"));
    EXPECT_FALSE(driver_opens_file_kind("PostgreSQL Unicode", ".mdb"));
    EXPECT_FALSE(driver_opens_file_kind("Not installed", ".mdb"));
    EXPECT_FALSE(driver_opens_file_kind("MDBTools", ".txt"));
}

}  // namespace
}  // namespace vyx
