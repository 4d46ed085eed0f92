/*
 * Caches the search style: find_style stays at -1 until current_find_style reads the setting, and
 * save_find_style writes only a changed value. A reset therefore forces a fresh read.
 */
#include "datawin/datawin_state.h"

#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"

namespace vyx {

void reset_datawin_state() {
    data_find_text.clear();
    data_find_text2.clear();
    find_style = -1;
}

void register_datawin_state() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    register_state_reset(reset_datawin_state);
}

int current_find_style() {
    if (find_style < 0) {
        // A stored number outside 0 to 2, such as 7, becomes 0.
        auto style = val_int(Get_Setting(app_name, "Options", "searchstyle", "0"));
        find_style = style >= 0 && style <= 2 ? static_cast<int>(style) : 0;
    }
    return find_style;
}

void save_find_style(int style) {
    if (style == find_style) return;
    find_style = style;
    Save_Setting(app_name, "Options", "searchstyle", std::to_string(style));
}

}  // namespace vyx
