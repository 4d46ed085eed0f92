#include "shell/shell_state.h"

#include "window_kit/kit_state.h"

namespace vyx {

void reset_shell_state() {
    exit_confirmed = cancel_task_started = cancel_start_min_changed = false;
    start_time = zero_date();
    for (std::string* s : {&signon_uid, &signon_pwd, &signon_dbs, &signon_dsn}) s->clear();
    reset_kit_state();
}

}  // namespace vyx
