/*
 * Restores the maximised default and blanks every remembered window place.
 */
#include "window_kit/kit_state.h"

#include "window_kit/win_positions.h"

namespace vyx {

void reset_kit_state() {
    mdimax = true;
    win_positions.fill(win_pos{});
}

}  // namespace vyx
