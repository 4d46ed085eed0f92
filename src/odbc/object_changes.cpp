/*
 * Classifies a statement by its connection's dialect and, once it ran, turns that effect into a
 * counted object change, using the connection's objects_changed_uncommitted flag to decide whether
 * a rollback counts.
 */
#include "odbc/object_changes.h"

#include "core/conn_session.h"
#include "core/conn_table.h"

namespace vyx {

object_effect object_effect_on(int dbnum, std::string_view sql) {
    return object_effect_of(sql, dialect_of(dbnum));
}

void note_statement_ran(int dbnum, object_effect effect) {
    if (!valid_dbnum(dbnum)) return;
    conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    switch (effect) {
        case object_effect::none:
            return;
        case object_effect::commit:
            c.objects_changed_uncommitted = false;
            return;
        case object_effect::rollback_to_savepoint:
        case object_effect::rollback:
            if (c.objects_changed_uncommitted) note_object_change(dbnum);
            // The flag is read above before it is cleared here; a rollback to a savepoint leaves
            // it, as the transaction goes on.
            if (effect == object_effect::rollback) c.objects_changed_uncommitted = false;
            return;
        case object_effect::changes:
            note_object_change(dbnum);
            if (c.dbms_type == "Y") c.objects_changed_uncommitted = false;
            return;
    }
}

}  // namespace vyx
