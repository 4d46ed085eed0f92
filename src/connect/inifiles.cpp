/*
 * Keeps a numbered table in the settings section Inifiles that maps the start of a DBMS name to a
 * profile, an administration profile and a type code. Each slot n is four settings, such as dbs3,
 * ini3, adm3 and type3, and those settings are the only state: each function reads them afresh.
 * set_default_inifiles fills or repairs the table, upgrade_inifiles adds what a stored table
 * lacks, and lookup_inifiles searches it. The search takes the lowest matching slot, so the order
 * of the slots is part of the data.
 */
#include "connect/inifiles.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "core/errors.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// Each member is stored under a key of its own name plus the slot number.
struct entry {
    const char* dbs;
    const char* ini;
    const char* adm;
    const char* type;
};

// The row number is the default slot, and a longer prefix must stand before a shorter one it
// begins with. "DB2/400" stops at "DB2/4" in slot 0, while "DB2/LINUX" passes on to "DB2/" in slot
// 4; with "DB2" first, both would end there. A row put in the middle shifts the slots of those
// after it. The table must fit in slots 0 to inifiles_max_entry.
const entry default_table[] = {
    {"DB2/4", "db2400", "db2400_adm", "4"},
    {"DB2 UDB", "db2400", "db2400_adm", "4"},
    {"AS", "db2400", "db2400_adm", "4"},
    {"DB2/MVS", "db2390", "db2390_adm", "3"},
    {"DB2/", "db2udb", "db2udb_adm", "D"},
    {"DB2", "db2390", "db2390_adm", "3"},
    {"ORA", "oracle", "oracle_adm", "O"},
    {"SQL Server", "sybasee", "sybasee_adm", "E"},
    {"Microsoft SQL", "sqlserver", "sqlserver_adm", "M"},
    {"Sybase SQL Any", "sybasea", "sybasea_adm", "S"},
    {"MySQL", "mysql", "mysql_adm", "Y"},
    {"SQLBASE", "sqlbase", "sqlbase_adm", "B"},
    {"Gupta", "sqlbase", "sqlbase_adm", "B"},
    {"INFORMIX", "informix", "informix_adm", "I"},
    {"Adaptive Server IQ", "sybaseiq", "sybaseiq_adm", "Q"},
    {"Adaptive Server", "sybasea", "sybasea_adm", "S"},
    {"Pervasive", "pervasive", "pervasive_adm", "V"},
    {"Postgres", "postgresql", "postgresql_adm", "P"},
    {"Access", "", "access_adm", "A"},
    {"XDB", "db2390", "db2390_adm", "X"},
    {"Sybase SQL IQ", "sybaseiq", "sybaseiq_adm", "Q"},
    {"Firebird", "interbase", "", "F"},
    {"Interbase", "interbase", "", "F"},
    {"MaxDB", "maxdb", "", "Z"},
    {"SAP", "maxdb", "", "Z"},
    {"Netezza", "netezza", "", "N"},
    {"SQL Anywhere", "sybasea", "sybasea_adm", "S"},
    {"CA-IDMS", "idms", "", "C"},
    {"Nonstop", "hpsqlmx", "", "H"},
    {"RedBrick", "redbrick", "", "RB"},
    {"OpenEdge", "progress", "", "PR"},
    // The names the SQLite3 and MariaDB ODBC drivers report.
    {"SQLite", "sqlite", "", "?"},
    {"MariaDB", "mysql", "mysql_adm", "Y"},
};
constexpr int default_entries = static_cast<int>(std::size(default_table));

// Moving or deleting a slot loops over these keys, so a key missing here would be left behind in
// the old slot.
const char* const entry_keys[] = {"dbs", "ini", "adm", "type"};

// An absent setting reads as "", so a missing entry and an emptied one look the same to the
// callers.
std::string get(const std::string& key, int n) {
    return Get_Setting(app_name, "Inifiles", key + std::to_string(n), "");
}

void put(const std::string& key, int n, const std::string& value) {
    Save_Setting(app_name, "Inifiles", key + std::to_string(n), value);
}

bool contains_ci(const std::string& hay, const std::string& needle) {
    return to_lower(hay).find(to_lower(needle)) != std::string::npos;
}

}  // namespace

void save_inifiles_entry(int n, const std::string& dbs, const std::string& ini,
                         const std::string& adm, const std::string& type) {
    // An empty name writes nothing: the slot keeps what it had, so this call cannot clear one.
    if (dbs.empty()) return;
    put("dbs", n, dbs);
    put("ini", n, ini);
    put("adm", n, adm);
    put("type", n, type);
}

void set_default_inifiles(bool reset) {
    // An empty name in slot 0 is taken to mean that the table was never written.
    if (get("dbs", 0).empty() || reset) {
        int n = 0;
        for (const auto& e : default_table) save_inifiles_entry(n++, e.dbs, e.ini, e.adm, e.type);
    } else {
        // Puts back a default entry that went missing (its slot empty and its
        // name in no other slot), as when programs started at once on a
        // fresh settings file wrote over each other's entries.
        std::vector<std::string> names;
        for (int n = 0; n <= inifiles_max_entry; ++n) names.push_back(to_lower(get("dbs", n)));
        int n = 0;
        for (const auto& e : default_table) {
            const int slot = n++;
            const bool named =
                std::find(names.begin(), names.end(), to_lower(e.dbs)) != names.end();
            // An empty name with a type still counts as taken. A default that was moved to another
            // slot is found in names and not written a second time.
            if (names[static_cast<size_t>(slot)].empty() && get("type", slot).empty() && !named)
                save_inifiles_entry(slot, e.dbs, e.ini, e.adm, e.type);
        }
    }
    if (reset) {
        // The default slots were overwritten above, so only the slots after them need deleting.
        for (int n = default_entries; n <= inifiles_max_entry; ++n)
            for (const char* k : entry_keys)
                delete_setting(app_name, "Inifiles", k + std::to_string(n));
    }
}

// Works in two stages: one scan notes which kinds are present and which slots are free, then the
// missing kinds are added to those slots. A kind counts as present by its type code or by a word
// in its name, so an entry under another name can stand for it: "Adaptive Server IQ" keeps "Sybase
// SQL IQ" from being added.
void upgrade_inifiles() {
    bool sqlite = false, mariadb = false;
    bool pervasive = false, informix = false, postgres = false, access = false, xdb = false,
         firebird = false, maxdb = false, netezza = false, iq = false, gupta = false, db24 = false,
         idms = false, nonstop = false, redbrick = false, openedge = false;
    int adaptive = -1;
    std::vector<int> free_entries;
    for (int n = 0; n <= inifiles_max_entry; ++n) {
        std::string type = to_lower(get("type", n));
        std::string dbs = get("dbs", n);
        if (type == "v")
            pervasive = true;
        else if (type == "i")
            informix = true;
        else if (type == "p")
            postgres = true;
        else if (type == "a")
            access = true;
        else if (type == "x")
            xdb = true;
        else if (type == "f")
            firebird = true;
        else if (type == "z")
            maxdb = true;
        else if (type == "n")
            netezza = true;
        else if (type == "s" && dbs.rfind("Adap", 0) == 0)
            adaptive = n;
        else if (type.empty() && n != 0 && free_entries.size() < 10)
            free_entries.push_back(n);
        // These tests look at the name whatever the type code was, so they stand outside the chain
        // above.
        if (contains_ci(dbs, "iq")) iq = true;
        if (contains_ci(dbs, "gupta")) gupta = true;
        if (contains_ci(dbs, "db2/4")) db24 = true;
        if (contains_ci(dbs, "idms")) idms = true;
        if (contains_ci(dbs, "Nonstop")) nonstop = true;
        if (contains_ci(dbs, "RedBrick")) redbrick = true;
        if (contains_ci(dbs, "OpenEdge")) openedge = true;
        if (contains_ci(dbs, "SQLite")) sqlite = true;
        if (contains_ci(dbs, "MariaDB")) mariadb = true;
    }
    size_t next_free = 0;
    auto add = [&](const entry& e) {
        // Once the free slots, ten at most, are used up, further entries are dropped without a
        // message. The order of the calls below therefore decides which ones get in.
        if (next_free >= free_entries.size()) return;
        save_inifiles_entry(free_entries[next_free++], e.dbs, e.ini, e.adm, e.type);
    };
    if (!informix) add({"INFORMIX", "informix", "informix_adm", "I"});
    if (!pervasive) add({"Pervasive", "pervasive", "pervasive_adm", "V"});
    if (!postgres) add({"Postgres", "postgresql", "postgresql_adm", "P"});
    if (!access) add({"Access", "", "access_adm", "A"});
    if (!xdb) add({"XDB", "db2390", "db2390_adm", "X"});
    if (!iq) add({"Sybase SQL IQ", "sybasea", "sybasea_adm", "S"});
    if (!firebird) {
        add({"Firebird", "interbase", "", "F"});
        add({"Interbase", "interbase", "", "F"});
    }
    if (!maxdb) {
        add({"Maxdb", "maxdb", "", "Z"});
        add({"SAP", "maxdb", "", "Z"});
    }
    // Shortens a longer name that begins with "Adap", so that the prefix search matches more
    // servers.
    if (adaptive >= 0) put("dbs", adaptive, "Adaptive Server");
    if (!netezza) add({"Netezza", "netezza", "", "N"});
    if (!gupta) add({"Gupta", "sqlbase", "sqlbase_adm", "B"});
    for (int n = 0; n <= 15; ++n) {
        std::string ini = get("ini", n);
        // Fills in the administration name from the profile, "oracle" giving "oracle_adm"; a slot
        // without a profile is left alone.
        if (!ini.empty() && get("adm", n).empty()) put("adm", n, ini + "_adm");
    }
    // "DB2/4" has to come before the shorter DB2 prefixes, so it takes slot 0 and the rest make
    // room.
    if (!db24) {
        // Runs from the top down so that each slot is copied before it is overwritten.
        for (int n = inifiles_max_entry; n >= 1; --n) {
            // An empty slot is not copied. If 7 is empty and 8 is in use, 8 goes to 9 and stays in
            // 8 as well; the free number 7 becomes 8 below, so a later add can overwrite that
            // copy.
            if (get("dbs", n - 1).empty()) continue;
            for (const char* k : entry_keys) put(k, n, get(k, n - 1));
        }
        save_inifiles_entry(0, "DB2/4", "db2400", "db2400_adm", "4");
        // The free entries were recorded before the move: each moved down one.
        for (int& f : free_entries) ++f;
        // A free slot that was the last one now lies past the end. The numbers ascend, so checking
        // the back is enough, and add copes with a list that has become shorter than next_free.
        while (!free_entries.empty() && free_entries.back() > inifiles_max_entry)
            free_entries.pop_back();
    }
    if (!idms) add({"CA-IDMS", "idms", "", "C"});
    if (!nonstop) add({"Nonstop", "hpsqlmx", "", "H"});
    if (!redbrick) add({"RedBrick", "redbrick", "", "RB"});
    if (!openedge) add({"OpenEdge", "progress", "", "PR"});
    if (!sqlite) add({"SQLite", "sqlite", "", "?"});
    if (!mariadb) add({"MariaDB", "mysql", "mysql_adm", "Y"});
}

inifiles_match lookup_inifiles(const std::string& dbms_name) {
    inifiles_match m;
    // The SQLite entry has this code too, so "?" alone does not prove that nothing matched.
    m.type_code = "?";
    const std::string name = to_lower(dbms_name);
    for (int n = 0; n <= inifiles_max_entry; ++n) {
        std::string dbs = get("dbs", n);
        // The stored name must be a prefix of the DBMS name, in any case. Empty slots are skipped
        // because an empty prefix would match everything. A DBMS name shorter than the stored one
        // does not match: "DB2" fails against "DB2/".
        if (dbs.empty() || name.compare(0, dbs.size(), to_lower(dbs)) != 0) continue;
        m.entry = n;
        m.profile = get("ini", n);
        if (debug_on) write_debug("Matched Entry", std::to_string(n), dbs, m.profile);
        m.admin = get("adm", n);
        // Covers default rows without an administration name: Firebird, with profile "interbase",
        // gets "interbase_adm".
        if (m.admin.empty()) m.admin = m.profile + "_adm";
        m.type_code = get("type", n);
        return m;
    }
    return m;
}

}  // namespace vyx
