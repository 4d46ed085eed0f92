#pragma once
// Sorting a list view by the clicked column heading: a click on the column
// already sorted reverses the order, a click on another column sorts it
// ascending.
#include <cstdint>

namespace vyx {

struct list_sort_state {
    int column = -1;
    bool sorted = false;
    bool descending = false;
};

// The state after a click on the heading of column clicked.
void lv_sort_column(list_sort_state& state, int clicked);

}  // namespace vyx
