#pragma once
// Building a window's toolbar from its button list, single tools, showing
// and hiding tools, and the Customize Toolbar dialog.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>

class QMenu;
class QWidget;

namespace vyx {

class sm_toolbar;
class sm_tool;

// Clears the toolbar and adds one tool per placed entry of the list (at
// most 50 read); height 700 twips with captions below, else 400. Errors are
// reported as "setup_toolbar_sm"; the tools added so far stay.
void setup_toolbar_sm(sm_toolbar& tb, const std::string& toolbar_id, const std::string& list,
                      std::int16_t caption_mode);

// Adds the tool for key at the position, or refreshes the tool with that
// key: free value, caption, shown state and tooltip. An empty key adds a
// separator. Failures go to the debug trace only.
void button_setup_sm(sm_toolbar& tb, const std::string& toolbar_id, int position,
                     const std::string& key, const std::string& kind, std::int16_t caption_mode,
                     bool visible);

// Shows or hides the tool and a separator right after it.
void toolbar_show_button(sm_toolbar& tb, const std::string& key, bool visible);

// The picture under key when the store holds it, else no picture.
void toolbar_set_image(sm_tool& tool, const std::string& key);

// Runs the Customize Toolbar dialog for a toolbar. True when the list, the
// caption mode or the XP look changed; list and caption_mode then hold the
// dialog's values.
bool toolbar_customize(std::string& list, std::int16_t& caption_mode,
                       const std::string& default_list, const std::string& toolbar_id,
                       std::int16_t default_caption_mode);

// A toolbar's right-button pop-up: the "&Toolbar" menu with its
// "&Customize" item, which runs customize (the window's toolbar_customize
// and, when that reports a change, the rebuild of its toolbar).
void toolbar_offer_customize(sm_toolbar& tb, QWidget* owner, std::function<void()> customize);

// Fills a drop-down tool with the items of one of the window's menus, their
// captions, pictures and ticks as the menu shows them now; choosing an entry
// runs the menu item.
void toolbar_dropdown_from_menu(sm_tool& tool, QMenu& menu);

}  // namespace vyx
