#pragma once
// Window places on real windows (the rules are win_positions.h) and the
// pictures of menu items.
//
// A child window of the main window (mode 2) is placed through the frame
// that holds it in the main window's workspace; other windows directly.
// Positions are the frame's top-left corner, sizes the inner size.
// Sizes that fit the screen are in window_fit.h, the other window helpers
// in window_helpers.h.
//
// UI thread only.
#include <string>

class QAction;
class QObject;
class QWidget;

namespace vyx {

// Places a loading window. Errors are reported as "window_setpos" with the slot.
void window_setpos(QWidget* form, int mode, int slot, const std::string& key, bool no_max,
                   bool check_screen);
// Remembers a window's place. Errors are reported as "win_savepos".
void win_savepos(QWidget* form, int mode, int slot, bool width_only);

// The menu look needs no switch here: kept for the windows' set-up order.
void menu_flag_off(QObject* menu_control);
// The menu item shows the picture stored under the key (none when the store
// lacks it, or with the option that turns menu pictures off).
void menu_set_picture(QAction* item, const std::string& key);

}  // namespace vyx
