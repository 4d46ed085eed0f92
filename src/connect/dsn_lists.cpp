/*
 * Walks the ODBC driver manager's two listings, data sources and installed drivers, and answers
 * questions about them for the rest of the program. Both walks run on the shared henv, and each
 * public lookup starts a fresh one, so nothing is cached between calls. Text crosses to the driver
 * manager in UTF-16 buffers and comes back through from_buffer as UTF-8. Reading one attribute and
 * writing a data source go to the ODBC installer instead and need no henv. The driver list setting
 * only filters what list_data_sources returns; the other lookups ignore it.
 */
#include "connect/dsn_lists.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <functional>

#include "core/errors.h"
#include "core/settings.h"
#include "core/text_basics.h"
#include "odbc/odbc_state.h"
#include "odbc/wide_text.h"

namespace vyx {
namespace {

struct driver_entry {
    std::string description;
    std::string library;  // the Driver= attribute
    std::string about;    // the Description= attribute
    std::string setup;    // the Setup= attribute
};

using odbc_detail::from_utf16;

// The pointer is good only while buf lives and keeps its size, so callers hold each string in a
// named variable across the ODBC call.
SQLWCHAR* wide(std::u16string& buf) {
    return reinterpret_cast<SQLWCHAR*>(buf.data());
}

// alloc_henv answers with an error text, so an empty answer means henv is ready.
bool ensure_env() {
    return henv != nullptr || alloc_henv().empty();
}

// The reported length can exceed the buffer when the text was cut: 300 for a 256-character buffer
// is taken as 256, and a negative length as 0. The text also ends at the first zero character, so
// padding never gets into the result.
std::string from_buffer(const std::u16string& buf, SQLSMALLINT len_chars) {
    size_t n = std::min(buf.size(), static_cast<size_t>(std::max<SQLSMALLINT>(len_chars, 0)));
    std::u16string s = buf.substr(0, n);
    return from_utf16(s.substr(0, s.find(u'\0')));
}

// Calls fn for each data source (name, driver); false when the listing
// could not start.
bool for_each_data_source(const std::function<void(const std::string&, const std::string&)>& fn) {
    // The position of the listing belongs to henv, so fn must not start another listing on it.
    if (!ensure_env()) return false;
    std::u16string name(256, u'\0'), desc(1024, u'\0');
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLSMALLINT name_len = 0, desc_len = 0;
        SQLRETURN rc = SQLDataSourcesW(henv, direction, wide(name),
                                       static_cast<SQLSMALLINT>(name.size()), &name_len, wide(desc),
                                       static_cast<SQLSMALLINT>(desc.size()), &desc_len);
        // The end of the list and an error both stop the loop, and the function still returns
        // true. A cut name or description comes with SQL_SUCCESS_WITH_INFO, which counts as
        // success, so the walk goes on.
        if (!SQL_SUCCEEDED(rc)) break;
        fn(from_buffer(name, name_len), from_buffer(desc, desc_len));
        // Without this step each round would ask for the first data source again and the loop
        // would not end.
        direction = SQL_FETCH_NEXT;
    }
    return true;
}

// The installed drivers with their libraries, in the driver manager's order.
std::vector<driver_entry> installed_drivers() {
    std::vector<driver_entry> out;
    if (!ensure_env()) return out;
    std::u16string desc(512, u'\0'), attrs(4096, u'\0');
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLSMALLINT desc_len = 0, attr_len = 0;
        SQLRETURN rc =
            SQLDriversW(henv, direction, wide(desc), static_cast<SQLSMALLINT>(desc.size()),
                        &desc_len, wide(attrs), static_cast<SQLSMALLINT>(attrs.size()), &attr_len);
        if (!SQL_SUCCEEDED(rc)) break;
        driver_entry e;
        e.description = from_buffer(desc, desc_len);
        // Attributes: "key=value" items, each ended by a zero character.
        size_t n = std::min(attrs.size(), static_cast<size_t>(std::max<SQLSMALLINT>(attr_len, 0)));
        std::u16string all = attrs.substr(0, n);
        // "Driver=libx.so", zero, "Setup=libs.so", zero: the first item spans 0 to 14, the next
        // starts at 15, and the loop stops at 29. A last item without its zero runs to the end of
        // the text.
        for (size_t start = 0; start < all.size();) {
            size_t end = all.find(u'\0', start);
            if (end == std::u16string::npos) end = all.size();
            std::string item = from_utf16(all.substr(start, end - start));
            size_t eq = item.find('=');
            // An item without "=" is skipped. The split is at the first "=", so a value may
            // contain more of them; a key given twice keeps its last value.
            if (eq != std::string::npos) {
                const std::string key = trim(item.substr(0, eq));
                const std::string value = trim(item.substr(eq + 1));
                if (iequals(key, "Driver")) e.library = value;
                if (iequals(key, "Description")) e.about = value;
                if (iequals(key, "Setup")) e.setup = value;
            }
            start = end + 1;
        }
        out.push_back(e);
        direction = SQL_FETCH_NEXT;
    }
    return out;
}

std::string file_name_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

data_source_list list_data_sources() {
    data_source_list list;
    list.drivers.push_back("(all)");
    const std::string allowed = read_driver_list();
    int counter = 0;
    // The result is not checked: when the listing cannot start, the caller gets "(all)" alone and
    // no items.
    for_each_data_source([&](const std::string& name, const std::string& driver) {
        // Counted before the filter, so tags can have gaps: with the second of three data sources
        // refused, the items carry 1 and 3.
        ++counter;
        if (to_upper(name.substr(0, 7)) == "VYXDEMO") list.demo_present = true;
        // The filter list also takes drivers that the setting refuses. The comparison is exact, so
        // two spellings that differ in case both appear.
        if (std::find(list.drivers.begin(), list.drivers.end(), driver) == list.drivers.end())
            list.drivers.push_back(driver);
        if (driver_list_allows(allowed, driver)) list.items.push_back({name, driver, counter});
    });
    return list;
}

std::vector<std::string> load_drivers() {
    std::vector<std::string> out;
    try {
        for (const driver_entry& e : installed_drivers()) out.push_back(e.description);
    } catch (const std::exception& ex) {
        report_error("load_drivers", ex);
    }
    return out;
}

// An empty text is found in any description, so it gives the first installed driver.
std::string find_driver(const std::string& text) {
    for (const driver_entry& e : installed_drivers())
        if (e.description.find(text) != std::string::npos) return e.description;
    return "";
}

namespace {

bool entry_holds_word(const driver_entry& e, const std::vector<std::string>& words) {
    // The line breaks keep a word from matching across two fields. Only the file names of the
    // libraries count, so a folder such as /opt/access/ does not make a driver match "access".
    const std::string said = to_lower(e.description + "\n" + e.about + "\n" +
                                      file_name_of(e.library) + "\n" + file_name_of(e.setup));
    for (const std::string& w : words)
        if (said.find(to_lower(w)) != std::string::npos) return true;
    return false;
}

}  // namespace

// Two full passes, so a pattern match late in the list beats a word match early in it: with
// "MDBTools" first and "Driver (*.mdb)" second, "*.mdb" gives the second. The pattern is plain
// text here, its asterisk included.
std::string find_file_driver(const std::string& pattern, const std::vector<std::string>& words) {
    const std::vector<driver_entry> drivers = installed_drivers();
    for (const driver_entry& e : drivers)
        if (e.description.find(pattern) != std::string::npos) return e.description;
    for (const driver_entry& e : drivers)
        if (entry_holds_word(e, words)) return e.description;
    return "";
}

bool driver_serves_files(const std::string& driver, const std::string& pattern,
                         const std::vector<std::string>& words) {
    // A name that holds the pattern is accepted without asking whether it is installed; only the
    // word test needs the installed entry.
    if (driver.find(pattern) != std::string::npos) return true;
    for (const driver_entry& e : installed_drivers())
        if (e.description == driver) return entry_holds_word(e, words);
    return false;
}

std::string get_dsn_driver(const std::string& name) {
    std::string found;
    bool done = false;
    if (name.empty()) return found;
    for_each_data_source([&](const std::string& dsn, const std::string& driver) {
        // The walk cannot be stopped early, so done keeps the first match. Testing found for
        // emptiness would not do, as a matching data source may name no driver.
        if (!done && iequals(dsn, name)) {
            found = driver;
            done = true;
        }
    });
    return found;
}

std::string get_dsn_attribute(const std::string& name, const std::string& key) {
    if (name.empty() || key.empty()) return "";
    auto w = [](const std::string& s) { return odbc_detail::to_utf16(s); };
    std::u16string dsn = w(name), k = w(key), none = w(""), ini = w("odbc.ini");
    std::u16string buf(1024, u'\0');
    // The empty default makes an absent attribute come back as "". A value longer than the
    // 1024-character buffer is cut.
    const int n = SQLGetPrivateProfileStringW(wide(dsn), wide(k), wide(none), wide(buf),
                                              static_cast<int>(buf.size()), wide(ini));
    return from_buffer(buf, static_cast<SQLSMALLINT>(std::max(n, 0)));
}

bool add_user_data_source(const std::string& name, const std::string& driver,
                          const std::vector<std::pair<std::string, std::string>>& attributes) {
    // The drivers' own set-up entries need a window; the installer writes
    // the data source directly.
    struct user_mode {
        // The mode holds for the whole process, so the destructor puts it back on each way out,
        // the early failures included.
        user_mode() { SQLSetConfigMode(ODBC_USER_DSN); }
        ~user_mode() { SQLSetConfigMode(ODBC_BOTH_DSN); }
    } mode;
    auto w = [](const std::string& s) { return odbc_detail::to_utf16(s); };
    std::u16string dsn = w(name), drv = w(driver), ini = w("odbc.ini");
    // Removed first so that attributes of an older data source with this name do not survive
    // beside the new ones. The result is not checked, since usually there is nothing to remove.
    SQLRemoveDSNFromIniW(wide(dsn));
    if (!SQLWriteDSNToIniW(wide(dsn), wide(drv))) return false;
    for (const auto& [key, value] : attributes) {
        std::u16string k = w(key), v = w(value);
        // A refusal stops here; the data source and the attributes written before it stay.
        if (!SQLWritePrivateProfileStringW(wide(dsn), wide(k), wide(v), wide(ini))) return false;
    }
    return true;
}

std::string read_driver_list() {
    return Get_Setting(app_name, "Settings", "DriverList", "", true, true);
}

bool driver_list_allows(const std::string& driver_list, const std::string& description) {
    if (trim(driver_list).empty()) return true;
    size_t start = 0;
    // With "A;B;" the last round starts at 4, the size, finds an empty item and skips it. A list
    // of separators alone is not empty, so it allows no driver.
    while (start <= driver_list.size()) {
        size_t end = driver_list.find(';', start);
        if (end == std::string::npos) end = driver_list.size();
        std::string item = trim(driver_list.substr(start, end - start));
        if (!item.empty() && iequals(item, description)) return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> installed_driver_names(const std::string& driver) {
    std::vector<std::string> names;
    const std::string wanted = trim(driver);
    if (wanted.empty()) return names;
    const std::vector<driver_entry> drivers = installed_drivers();
    // A description match wins over library matches and is returned alone, in the driver manager's
    // spelling.
    for (const driver_entry& e : drivers)
        if (iequals(e.description, wanted)) return {e.description};
    // Folders are dropped on both sides, so "/usr/lib/libx.so" matches an entry that says
    // "libx.so"; case counts. Several descriptions may share one library, and each is returned.
    for (const driver_entry& e : drivers)
        if (!e.library.empty() && file_name_of(e.library) == file_name_of(wanted))
            names.push_back(e.description);
    return names;
}

}  // namespace vyx
