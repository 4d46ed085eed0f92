/*
 * Fills the global connection slots by hand, so that the SQL text rules can be tested for each
 * kind of DBMS without signing on. SetUp runs the base fixture first, then loads options and
 * start-up values, installs the recording host and copies each table row into the slot its dbnum
 * names. Flags that only some kinds need are set after that loop. TearDown drops the installed
 * host before the base fixture cleans up.
 */
#include "sqltext_fixture.h"

#include "core/conn_table.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"

namespace vyx::test {

namespace {

struct slot {
    int dbnum;
    const char* type;
    const char* quote_open;
    const char* quote_close;
    int ident_case;
    const char* schema_term;
    const char* date_delim;
    const char* hex_prefix;
};

const slot slots[] = {
    {1, "P", "\"", "\"", 2, "schema", "'", ""},
    {2, "M", "[", "]", 0, "owner", "'", "0x"},
    {3, "O", "\"", "\"", 1, "schema", "'", "0x"},
    {4, "Y", "`", "`", 0, "", "'", "0x"},
    {5, "I", "\"", "\"", 2, "owner", "'", ""},
    {6, "A", "`", "`", 0, "", "#", "0x"},
    {7, "H", "\"", "\"", 1, "schema", "'", ""},
    {8, "D", "\"", "\"", 1, "schema", "'", "x'"},
    {9, "L", "`", "`", 0, "", "'", ""},
    {10, "E", "\"", "\"", 0, "owner", "'", "0x"},
    {11, "4", "\"", "\"", 1, "library", "'", "x'"},
    {12, "Z", "\"", "\"", 1, "owner", "'", "x'"},
    {13, "?", " ", " ", 0, "", "'", ""},
    {14, "?", "\"", "\"", 0, "", "'", "0x"},
};

}  // namespace

void sqltext_test::SetUp() {
    settings_test::SetUp();
    get_options();
    init();
    scope_ = std::make_unique<scoped_host>(host_);
    for (const slot& s : slots) {
        conn_info& c = conns[s.dbnum];
        c.conn_name = std::string("conn") + std::to_string(s.dbnum);
        c.dbms_type = s.type;
        c.quote_open = s.quote_open;
        c.quote_close = s.quote_close;
        c.ident_case = static_cast<std::int16_t>(s.ident_case);
        c.schema_term = s.schema_term;
        c.date_delim = s.date_delim;
        c.hex_prefix = s.hex_prefix;
        // A hex literal opened with x' needs a closing quote; after 0x or no prefix nothing
        // follows.
        c.hex_suffix = std::string(s.hex_prefix) == "x'" ? "'" : "";
        // Slots 11 to 14 all get group 0, the rest their own number.
        c.profile_group = static_cast<std::int16_t>(s.dbnum <= 10 ? s.dbnum : 0);
    }
    conns[sqlite].dbms_name = "SQLite";
    conns[mssql].is_mssyb = conns[sybase].is_mssyb = true;
    conns[db2].is_db2 = conns[iseries].is_db2 = true;
    conns[oracle].date_fmt = "yyyy-mm-dd";
    conns[oracle].time_fmt = "hh:nn:ss";
}

void sqltext_test::TearDown() {
    scope_.reset();
    settings_test::TearDown();
}

}  // namespace vyx::test
