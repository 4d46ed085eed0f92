#pragma once
// A second connection to the database of an open connection, for reading
// rows while the first one writes in a transaction of its own: the same
// driver, connection string, profile and DBMS conventions, in a free slot
// that no sign-on, recent list or window knows of, its session given the
// first one's own settings (session_settings.h) so that it reads what that
// session would read. Closed (and its slot freed) when the object goes.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

class reader_connection {
  public:
    reader_connection() = default;
    ~reader_connection();
    reader_connection(const reader_connection&) = delete;
    reader_connection& operator=(const reader_connection&) = delete;

    // Opens a connection like dbnum's, its session set as dbnum's is (with
    // the custom settings named, which the work to be read may use); "" or
    // why it could not be opened (no free slot, the driver refused the
    // connection string) or could not read as dbnum's session does
    // (copy_session_settings): then none is open.
    std::string open(int dbnum, const std::vector<std::string>& named = {});
    // Its connection number, 0 while none is open.
    int dbnum() const { return dbnum_; }
    void close();

  private:
    int dbnum_ = 0;
};

}  // namespace vyx
