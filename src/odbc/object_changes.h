#pragma once
// The count of object changes every path that runs SQL on a connection
// keeps (core/conn_session.h): each statement is judged as it is sent to
// the driver (sqltext/object_effect.h) and counted once it ran, so that no
// answer read of the connection's objects before it is handed out again.
//
// UI thread only (the connection table).
#include <string_view>

#include "sqltext/object_effect.h"

namespace vyx {

// What sql may do to the objects of connection dbnum, read by its dialect.
object_effect object_effect_on(int dbnum, std::string_view sql);

// A statement of that effect ran on connection dbnum (or may have: a text of
// several statements that failed may have run some). One that may change
// objects counts as a change; a rollback, to a savepoint too, counts as one
// when a change ran since the transaction began (it may undo it); a commit
// or a whole rollback ends the transaction. On MySQL and MariaDB, where a
// statement that changes objects commits the transaction itself, no
// rollback undoes one.
void note_statement_ran(int dbnum, object_effect effect);

}  // namespace vyx
