#include "odbc/session_zone.h"

#include <map>

#include "odbc/columns.h"
#include "odbc/prepare.h"
#include "odbc/value_text.h"

namespace vyx {

namespace {

// How many utc_session objects hold each connection's session at UTC.
std::map<int, int>& utc_holders() {
    static std::map<int, int> holders;
    return holders;
}

}  // namespace

utc_session::utc_session(int dbnum, bool wanted) : dbnum_(dbnum) {
    if (!wanted) return;
    int& holders = utc_holders()[dbnum];
    // A nested one finds the session at UTC already: saving its zone again
    // would save UTC, and the session would never get its own zone back.
    if (holders == 0)
        on_ = execute_direct(
                  dbnum, "SET @vyx_time_zone = @@session.time_zone, time_zone = '" + utc_zone + "'",
                  false, false, false)
                  .empty();
    else
        on_ = true;
    if (on_) ++holders;
}

utc_session::~utc_session() {
    if (!on_) return;
    auto held = utc_holders().find(dbnum_);
    if (held == utc_holders().end() || --held->second > 0) return;
    utc_holders().erase(held);
    execute_direct(dbnum_, "SET time_zone = @vyx_time_zone", false, false, false);
}

std::vector<bool> utc_instant_columns(const statement& st, int column_count) {
    if (st.read_time_zone != utc_zone || !st.mariadb_driver) return {};
    std::vector<bool> columns(static_cast<std::size_t>(column_count) + 1, false);
    bool any = false;
    for (int i = 1; i <= column_count; ++i)
        if (declared_type_name(st, i) == "timestamp")
            any = columns[static_cast<std::size_t>(i)] = true;
    return any ? columns : std::vector<bool>{};
}

void give_utc_zone(std::string& value, int dbnum) {
    if (value.empty() || value.rfind("0000-00-00", 0) == 0) return;
    give_midnight_time(value, dbnum);
    value += utc_zone;
}

std::string set_time_zone_sql(const std::string& zone) {
    return "SET TIME_ZONE='" + zone + "'";
}

std::string utc_script_heading(const std::string& target, const std::string& source) {
    if (target == "Y") return set_time_zone_sql(utc_zone);
    if (target == "P" && source == "Y") return "SET TIME ZONE 'UTC'";
    return "";
}

}  // namespace vyx
