#pragma once
// MariaDB stores a value its column cannot take (an integer out of range, a
// text longer than the column) clipped, with only a warning, unless the
// session's sql_mode is strict (the server's default STRICT_TRANS_TABLES),
// where the statement fails and the load refuses the row. A session a
// script made lenient (`set session sql_mode=''`) is made strict for the
// load's run, and gets its own mode back after.
//
// UI thread only.

namespace vyx::load_engine {

// The MariaDB session of connection dbnum strict while the object lives;
// nothing on any other DBMS.
class strict_session {
  public:
    explicit strict_session(int dbnum);
    ~strict_session();
    strict_session(const strict_session&) = delete;
    strict_session& operator=(const strict_session&) = delete;

  private:
    int dbnum_;
    bool on_ = false;
};

}  // namespace vyx::load_engine
