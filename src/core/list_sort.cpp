/*
 * Updates the sort state in place: clicking column 2 sorts it ascending, 2 again descending, then
 * 5 ascending.
 */
#include "core/list_sort.h"

namespace vyx {

void lv_sort_column(list_sort_state& state, int clicked) {
    if (state.sorted && state.column == clicked) {
        state.descending = !state.descending;
        return;
    }
    state.column = clicked;
    state.sorted = true;
    state.descending = false;
}

}  // namespace vyx
