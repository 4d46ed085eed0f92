#pragma once
// MariaDB stores a value its column cannot take (an integer out of range, a
// text longer than the column, a date that does not exist, an enum member
// it does not list) clipped or zeroed, with only a warning, unless the
// session's sql_mode is strict (the server's default STRICT_TRANS_TABLES),
// where the statement fails with the server's own error and changes
// nothing. A session made lenient (`set session sql_mode=''`, or a server
// whose global mode is) is made strict while the program writes values of
// its own making: a load's rows, a grid edit, a Row Details change, a
// resync script. Statements the user writes in the SQL window keep the
// session's own mode.
//
// STRICT_TRANS_TABLES still stores a bad row clipped after the first row
// of a multi-row statement into a table that cannot roll back (MyISAM,
// Aria): a caller writing many rows into such a table sends one row a
// statement.
//
// UI thread only.
#include <cstdint>

namespace vyx {

// The MariaDB session of connection dbnum strict while the object lives,
// and its own mode back after; nothing on any other DBMS. Guards nest: only
// the outermost one of a connection sets the mode and sets it back.
class strict_session {
  public:
    explicit strict_session(int dbnum);
    ~strict_session();
    strict_session(const strict_session&) = delete;
    strict_session& operator=(const strict_session&) = delete;

  private:
    int dbnum_;
    std::uint64_t session_ = 0;  // the connection's session it was made in
    bool held_ = false;          // counted among the connection's guards
    bool on_ = false;            // this guard set the mode
};

}  // namespace vyx
