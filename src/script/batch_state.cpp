/*
 * Puts the shared script settings back by plain assignment, leaving the core's batch_mode alone.
 */
#include "script/batch_state.h"

namespace vyx {

void reset_script_state() {
    batch_script_dir.clear();
    script_path.clear();
    stop_on_error = false;
    lob_dir.clear();
    startup_mode = 0;
    return_app.clear();
    link_out_file.clear();
}

}  // namespace vyx
