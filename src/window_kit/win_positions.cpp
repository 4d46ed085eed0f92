/*
 * Works out where a loading window goes and remembers where it was left, through the shared array
 * win_positions and the flag mdimax. window_setpos starts from the slot, turns to the settings or
 * a centred place when the slot holds none, and hands back a result for the caller to apply.
 * win_savepos copies a window's state into the slot, and save_all_positions writes the changed
 * slots out. Only window_setpos gives a slot its key here, so a window it never placed is skipped
 * on writing.
 */
#include "window_kit/win_positions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/settings.h"
#include "core/text_basics.h"
#include "window_kit/kit_state.h"

namespace vyx {
namespace {

const std::string section = "Screen Positions";

win_pos& slot_of(int slot) {
    // Element 0 exists in the array, so without the lower bound slot 0 would quietly use an entry
    // that save_all_positions never visits.
    if (slot < 1 || slot > win_slot_count)
        throw std::out_of_range("window slot " + std::to_string(slot) + " out of range");
    return win_positions[static_cast<size_t>(slot)];
}

std::int32_t round_whole(double v) {
    return static_cast<std::int32_t>(std::nearbyint(v));
}

// A stored number; the default when absent. Anything else is an error.
std::int32_t stored_number(const std::string& key, std::int32_t def) {
    const std::string text = Get_Setting(app_name, section, key, std::to_string(def));
    if (!is_numeric_text(text)) throw std::runtime_error("Type mismatch: " + key + "=" + text);
    return round_whole(numeric_value(text));
}

}  // namespace

setpos_result window_setpos(const setpos_request& r) {
    win_pos& s = slot_of(r.slot);
    // These are copies: the place worked out below reaches the slot only when win_savepos records
    // it.
    std::int32_t left = s.left, top = s.top, height = s.height, width = s.width;
    // A window placed with no_max is never maximised from what was remembered.
    bool max = r.mode == 3 && !r.no_max ? s.max : false;
    s.mode = r.mode;
    s.key = r.key;
    // Left and top both 0 stand for a slot with no place remembered in this run.
    if (left == 0 && top == 0) {
        // Centred on the screen (the main window) or on the main window.
        auto centre = [&](std::int32_t w, std::int32_t h) {
            if (r.slot == mdi_slot) {
                // Half the free room goes on each side: a screen 15360 wide and a window 6000 wide
                // give left 4680.
                left = round_whole((r.screen_width - w) / 2.0);
                top = round_whole((r.screen_height - h) / 2.0);
            } else {
                left = round_whole((r.main_width - w) / 2.0 + r.main_left);
                top = round_whole((r.main_height - h) / 2.0 + r.main_top);
            }
        };
        if (!r.key.empty()) {
            height = stored_number(r.key + "height", r.form_height);
            width = stored_number(r.key + "width", r.form_width);
            // A slot saved only while maximised is stored with height 0, so this test must come
            // before the next line replaces that 0.
            if (!r.no_max && height == 0) max = true;
            if (height < 1500) height = r.form_height;
            if (width < 3000) width = r.form_width;
            if (r.mode != 1) {
                // Centring comes first because its left and top are the defaults for the two
                // values read next.
                centre(width, height);
                top = stored_number(r.key + "top", top);
                left = stored_number(r.key + "left", left);
            } else {
                // A dialog placed by its position alone opens over the main
                // window, as one without a key does, not in the screen's
                // corner.
                centre(r.form_width, r.form_height);
            }
            if (!r.no_max && !max) max = Get_Setting(app_name, section, r.key + "max", "N") == "Y";
        } else {
            height = r.form_height;
            width = r.form_width;
            centre(width, height);
        }
    }
    const std::int32_t offset = r.mode == 2 && r.other_of_same_kind ? 200 : 0;
    if (r.check_screen) {
        // At least 1000 twips must remain below the top edge: on a screen 11520 high, a top of
        // 10800 exceeds 10520 and becomes 5760.
        if (top > r.screen_height - 1000) top = round_whole(r.screen_height / 2.0);
        if (left > r.screen_width - 1000) left = round_whole(r.screen_width / 2.0);
        if (height < 1000) height = 5000;
        if (width < 1000) width = 5000;
    }
    setpos_result out;
    // The offset is added after a negative value is replaced, so a top of -300 with offset 200
    // gives 300.
    out.top = offset + (top < 0 ? 100 : top);
    out.left = offset + (left < 0 ? 100 : left);
    if (r.mode == 2 && r.workspace_width > 0 && r.workspace_height > 0) {
        // A child window never lies partly outside its workspace: a place
        // remembered in a bigger main window moves (and shrinks) to fit.
        width = std::min(width, r.workspace_width);
        height = std::min(height, r.workspace_height);
        // The size is cut to the workspace first, so the upper bound cannot be negative, which
        // std::clamp needs. A width of 14000 in a workspace of 12000 becomes 12000 and left
        // becomes 0.
        out.left = std::clamp(out.left, 0, r.workspace_width - width);
        out.top = std::clamp(out.top, 0, r.workspace_height - height);
    }
    if (r.mode == 3) {
        out.set_size = true;
        out.width = width;
        out.height = height;
        // win_savepos leaves max alone for a minimised window, so the flag set here is then the
        // one written.
        s.max = max;
        out.maximize = max;
    } else if (r.mode == 2) {
        out.set_size = width != 0 || height != 0;
        out.width = width;
        out.height = height;
        out.maximize = mdimax;
    }
    return out;
}

void win_savepos(int mode, int slot, const form_state& form, bool width_only) {
    win_pos& s = slot_of(slot);
    s.changed = true;
    // Set before the early return below, so a child window saved in the normal state clears it as
    // well.
    if (mode == 2) mdimax = form.maximized;
    if (form.maximized || form.minimized) {
        // Child windows keep their own flag too (k + "max"), beside mdimax.
        if ((mode == 3 || mode == 2) && form.maximized) s.max = true;
        return;
    }
    s.left = form.left;
    s.top = form.top;
    s.width = form.width;
    // With width_only the remembered height and max flag stay, while left, top and width are still
    // taken.
    if (!width_only) {
        s.height = form.height;
        s.max = false;
    }
}

void save_all_positions() {
    for (int i = 1; i <= win_slot_count; ++i) {
        win_pos& s = win_positions[static_cast<size_t>(i)];
        // A slot only ever saved maximised has width 0 and is still written, for the sake of its
        // max flag.
        if (s.key.empty() || !s.changed || (s.width <= 0 && !s.max)) continue;
        Save_Setting(app_name, section, s.key + "height", std::to_string(s.height));
        Save_Setting(app_name, section, s.key + "width", std::to_string(s.width));
        Save_Setting(app_name, section, s.key + "top", std::to_string(s.top));
        Save_Setting(app_name, section, s.key + "left", std::to_string(s.left));
        Save_Setting(app_name, section, s.key + "max", s.max ? "Y" : "N");
        s.changed = false;
    }
    Save_Setting(app_name, section, "mdimax", mdimax ? "Y" : "N");
}

}  // namespace vyx
