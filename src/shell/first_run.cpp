/*
 * Sets up the demo database and adds it to the recent list, but only while no recent entry has a
 * name.
 */
#include "shell/first_run.h"

#include "connect/conn_trace.h"
#include "connect/recent_list.h"
#include "core/conn_lookup.h"
#include "core/recent_conns.h"

namespace vyx {

bool first_run_demo() {
    for (int i = 1; i <= recent_count && i < static_cast<int>(recent_conns.size()); ++i)
        if (!recent_conns[static_cast<size_t>(i)].name.empty()) return false;
    if (recent_count < 1 || !setup_demo_database(false)) return false;
    recent_conn demo;
    demo.name = demo_dsn;
    database_history(demo);
    // Relies on database_history having put the new entry in slot 1.
    recent_conns[1].auto_connect = true;
    recent_conns[1].description = "Demo database";
    save_dbs_list(false);
    return true;
}

}  // namespace vyx
