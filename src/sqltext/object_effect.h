#pragma once
// What running a text of SQL may do to the objects of the database it runs
// on, as far as the program keeps answers about them (a table's columns,
// keys, indexes and foreign keys): read by the first word of each
// statement of the text. A statement the program cannot tell leaves objects
// alone is taken to change them (a procedure call, a RENAME, a USE, a word
// it does not know): a cached answer read again costs one catalog query,
// one handed out stale aims a change at the wrong column or row.
//
// Not judged: a function called from a SELECT that itself creates, drops
// or alters objects, and SET statements that change how names resolve.
//
// Any thread (no shared state).
#include <string_view>

#include "sqltext/sql_scanner.h"

namespace vyx {

enum class object_effect {
    none,                   // reads or changes rows only, or a session setting
    commit,                 // ends the transaction, keeping what it did
    rollback_to_savepoint,  // undoes the transaction back to a savepoint
    rollback,               // undoes and ends the transaction
    changes,                // may create, drop, alter or rename an object
};

// The strongest effect among the statements of sql (cut at ";" outside
// literals, quoted names and comments), in the order above from the last.
object_effect object_effect_of(std::string_view sql, const sql_dialect& dialect);

}  // namespace vyx
