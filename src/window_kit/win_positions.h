#pragma once
// Remembered window positions: 35 slots, one per window kind, kept in
// memory for the whole run and written to the settings section "Screen
// Positions" at its end. This file holds the rules in twips; the windows'
// side (reading and applying a widget's geometry) is form_setup.h.
//
// UI thread only.
#include <array>
#include <cstdint>
#include <string>

namespace vyx {

struct win_pos {
    std::int32_t left = 0, top = 0, height = 0, width = 0;  // twips
    int mode = 0;          // of the last window_setpos for the slot
    std::string key;       // settings key prefix; "" = not kept in the settings
    bool max = false;      // maximised when last saved
    bool changed = false;  // saved since the settings were last written
};

constexpr int win_slot_count = 35;
// Slots 1 to 35 (element 0 unused).
inline std::array<win_pos, win_slot_count + 1> win_positions;

// The main window's slot and settings key.
constexpr int mdi_slot = 12;
inline const std::string mdi_pos_key = "sqlcont";

// What placing a window needs to know, in twips. Modes: 1 position only
// (small dialogs), 2 child windows of the main window, 3 the main window and
// top-level windows.
struct setpos_request {
    int mode = 3;
    int slot = 0;
    std::string key;
    bool no_max = false;
    bool check_screen = false;
    std::int32_t form_width = 0, form_height = 0;  // the window's current (design) size
    std::int32_t main_left = 0, main_top = 0, main_width = 0, main_height = 0;
    std::int32_t screen_width = 0, screen_height = 0;
    bool other_of_same_kind = false;  // another loaded window of the same name
    // Mode 2: the size of the workspace the child window lies in (0: not
    // known). The main_ values then describe the workspace itself (left and
    // top 0), and the window is kept whole inside it.
    std::int32_t workspace_width = 0, workspace_height = 0;
};

struct setpos_result {
    std::int32_t left = 0, top = 0;
    bool set_size = false;  // apply width (and height when it is above 0)
    std::int32_t width = 0, height = 0;
    bool maximize = false;
};

// The place of a window that is loading: remembered in this run, else read
// from the settings, else centred. Records the mode and key in the slot.
// Throws for a slot outside 1 to 35 or a stored value that is not a number.
setpos_result window_setpos(const setpos_request& request);

// The state of a window when its place is remembered.
struct form_state {
    std::int32_t left = 0, top = 0, width = 0, height = 0;  // normal geometry, twips
    bool maximized = false, minimized = false;
};

// Remembers the window's place in its slot; mode 2 also sets mdimax. A
// window that is not in the normal state keeps the place remembered before.
// Throws for a slot outside 1 to 35.
void win_savepos(int mode, int slot, const form_state& form, bool width_only);

// Writes every changed slot that has a key, then "mdimax".
void save_all_positions();

}  // namespace vyx
