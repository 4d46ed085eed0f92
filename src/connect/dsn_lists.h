#pragma once
// What the ODBC driver manager knows: data sources (odbc.ini, user and
// system) and installed drivers (odbcinst.ini), enumerated on henv
// (allocated here when the main window has not done so yet).
//
// UI thread only.
#include <string>
#include <utility>
#include <vector>

namespace vyx {

struct data_source_item {
    std::string name;
    std::string driver;  // the driver description the data source names
    int tag = 0;         // running number among all data sources listed
};

struct data_source_list {
    std::vector<data_source_item> items;  // those the driver list allows
    std::vector<std::string> drivers;     // "(all)" first, then each driver once
    bool demo_present = false;            // a name begins "VYXDEMO" (any case)
};

// Every data source; items holds those whose driver the machine-wide
// Settings/DriverList allows (all when it is empty). The sign-on window
// fills its list and its driver filter from it, and hides its "&Demo" menu
// item when demo_present.
data_source_list list_data_sources();

// Every installed driver description, in the driver manager's order. A
// failure is reported as "load_drivers"; the drivers read so far are kept.
std::vector<std::string> load_drivers();

// The first installed driver whose description contains text (case
// counts); "" when none does or the listing fails.
std::string find_driver(const std::string& text);

// The installed driver for files of one kind: the first whose name holds
// the Windows file pattern ("*.mdb"), else the first whose name, Description,
// or Driver or Setup library file name holds one of the words (any case), as
// unixODBC lists them (Debian's MDB Tools driver: "MDBTools", "MDBTools
// Driver", libmdbodbc.so). "" when none does.
std::string find_file_driver(const std::string& pattern, const std::vector<std::string>& words);
// Whether the installed driver of that description serves files of the kind
// find_file_driver looks for with the same pattern and words.
bool driver_serves_files(const std::string& driver, const std::string& pattern,
                         const std::vector<std::string>& words);

// The driver a data source names (compared without regard to case, user
// and system data sources in the driver manager's order); "" when there is
// no such data source.
std::string get_dsn_driver(const std::string& name);

// The value of one attribute of a data source (user data sources before
// system ones, as the driver manager reads them); "" when the data source
// does not set it or does not exist.
std::string get_dsn_attribute(const std::string& name, const std::string& key);

// Writes a user data source through the ODBC installer: its driver and its
// attributes (key, value), replacing a data source of the same name. False
// when the installer refused (installer_errors has its messages).
bool add_user_data_source(const std::string& name, const std::string& driver,
                          const std::vector<std::pair<std::string, std::string>>& attributes);

// The machine-wide Settings/DriverList: driver descriptions, each followed
// by ";". Empty means every driver is allowed.
std::string read_driver_list();

// True when the list is empty, or one of its items equals the description
// (whole items, any case).
bool driver_list_allows(const std::string& driver_list, const std::string& description);

// The installed driver descriptions a driver name stands for: the
// description itself (any case), or every installed driver whose library
// is that path or file name. Empty when it names no installed driver.
std::vector<std::string> installed_driver_names(const std::string& driver);

}  // namespace vyx
