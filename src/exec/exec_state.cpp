#include "exec/exec_state.h"

#include "odbc/odbc_state.h"

namespace vyx {

double statement_secs() {
    return exec_secs + fetch_secs + fetch_loop_secs;
}

void reset_exec_state() {
    fetch_loop_secs = 0;
    lob_files_made = false;
    current_data_window = nullptr;
    grid_font_pending = false;
}

}  // namespace vyx
