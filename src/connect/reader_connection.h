#pragma once
// A second connection to the database of an open connection, for reading
// rows while the first one writes in a transaction of its own: the same
// driver, connection string, profile and DBMS conventions, in a free slot
// that no sign-on, recent list or window knows of. Closed (and its slot
// freed) when the object goes.
//
// UI thread only.
#include <string>

namespace vyx {

class reader_connection {
  public:
    reader_connection() = default;
    ~reader_connection();
    reader_connection(const reader_connection&) = delete;
    reader_connection& operator=(const reader_connection&) = delete;

    // Opens a connection like dbnum's; "" or why it could not be opened
    // (no free slot, the driver refused the connection string).
    std::string open(int dbnum);
    // Its connection number, 0 while none is open.
    int dbnum() const { return dbnum_; }
    void close();

  private:
    int dbnum_ = 0;
};

}  // namespace vyx
