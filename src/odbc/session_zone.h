#pragma once
// MariaDB hands a TIMESTAMP over in the session's time zone, a wall-clock
// time without its zone, and reads one given to it in that zone too. Work
// that moves such values to another session (an INSERT export, a resync
// script, a load) puts its own session at UTC while it runs, and a script it
// writes sets that zone first, as mariadb-dump does: the client that runs
// it in any zone stores the same instants.
#include <string>

namespace vyx {

// The zone a session is put in by utc_session.
inline const std::string utc_zone = "+00:00";

// The session of connection dbnum at UTC while the object lives (when
// wanted), its own zone set back after. UI thread only.
class utc_session {
  public:
    utc_session(int dbnum, bool wanted);
    ~utc_session();
    utc_session(const utc_session&) = delete;
    utc_session& operator=(const utc_session&) = delete;
    // True when the session was put at UTC.
    bool on() const { return on_; }

  private:
    int dbnum_;
    bool on_ = false;
};

// The statement (without its terminator) that makes a MariaDB session read
// and write TIMESTAMP values in zone ("+00:00").
std::string set_time_zone_sql(const std::string& zone);

// The statement (without its terminator) that a script of SQL for a
// database of DBMS type target starts with when its values were read
// from DBMS type source by sessions at UTC: a MariaDB target reads its
// TIMESTAMPs (and a compare read its own) at UTC, a PostgreSQL target takes
// a MariaDB source's zone-less instants as UTC. "" when none is needed.
std::string utc_script_heading(const std::string& target, const std::string& source);

}  // namespace vyx
