#include "shell/shell_state.h"

#include "shell/win_positions.h"

namespace vyx {

void reset_shell_state() {
    exit_confirmed = cancel_task_started = cancel_start_min_changed = false;
    mdimax = true;
    start_time = zero_date();
    for (std::string* s :
         {&signon_uid, &signon_pwd, &signon_dbs, &signon_dsn, &rename_text, &copy_status})
        s->clear();
    win_positions.fill(win_pos{});
}

}  // namespace vyx
