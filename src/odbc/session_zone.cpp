#include "odbc/session_zone.h"

#include "odbc/prepare.h"

namespace vyx {

utc_session::utc_session(int dbnum, bool wanted) : dbnum_(dbnum) {
    if (wanted)
        on_ = execute_direct(
                  dbnum, "SET @vyx_time_zone = @@session.time_zone, time_zone = '" + utc_zone + "'",
                  false, false, false)
                  .empty();
}

utc_session::~utc_session() {
    if (on_) execute_direct(dbnum_, "SET time_zone = @vyx_time_zone", false, false, false);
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
