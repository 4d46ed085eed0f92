#pragma once
// MariaDB hands a TIMESTAMP over in the session's time zone, a wall-clock
// time without its zone, and reads one given to it in that zone too. Work
// that moves such values to another session (an INSERT export, a resync
// script, a load) puts its own session at UTC while it runs, and a script it
// writes sets that zone first, as mariadb-dump does: the client that runs
// it in any zone stores the same instants.
#include <string>
#include <vector>

#include "odbc/statement.h"

namespace vyx {

// The zone a session is put in by utc_session.
inline const std::string utc_zone = "+00:00";

// The session of connection dbnum at UTC while the object lives (when
// wanted), its own zone set back after. Such objects may nest on one
// connection (a load that reads a MariaDB table into the same session):
// the first puts the session at UTC, the last one to end sets its zone
// back. UI thread only.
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

// The columns (1 to column_count) of st's result that hold MariaDB
// TIMESTAMPs read at UTC (statement::read_time_zone): values that are
// instants though their text has no zone. Empty when there are none.
std::vector<bool> utc_instant_columns(const statement& st, int column_count);

// A TIMESTAMP's text read at UTC given that zone (utc_zone, which
// PostgreSQL, SQLite's date functions and the loader read), so that it
// keeps its instant in a session of any zone; the zero date stays as it is.
// The text is in connection dbnum's formats, and keeps its time at midnight.
void give_utc_zone(std::string& value, int dbnum);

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
