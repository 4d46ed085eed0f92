#pragma once
// The main program's side of the cancel window: creates the cancel_object object
// of the cancel component (libvyxcancel.so, found through the components
// file by its ProgID), arms and hides its window around each statement, and
// ends it, keeping its position in "Screen Positions" (canleft, cantop).
//
// GUI thread only: the component's window lives on it, and the statement
// layer keeps that thread free while a statement runs. The window only ever
// holds a statement's cancel_target, which the statement detaches before it
// frees its handle.
#include <functional>
#include <memory>
#include <string>

namespace vyx {

class cancel_target;

// The main window's place in twips (left, top, width, height), for the
// first placement of the cancel window.
struct main_window_box {
    int left = 0, top = 0, width = 0, height = 0;
};
void set_cancel_main_window(std::function<main_window_box()> box);

// Creates the cancel object and sends it its start settings. On failure
// shows why and opens the component registration window.
void cancel_show();
// Arms the window for a statement of connection dbnum (throws for a number
// outside 1 to 20). Nothing unless the option is on and the object exists.
void cancel_reshow(int dbnum, std::shared_ptr<cancel_target> target, const std::string& sql);
// Hides the window after a statement.
void cancel_hideform();
// Saves the window's position and ends the object.
void cancel_hide();
// Switches the component's debug trace (the options window); errors ignored.
void cancel_set_debug(bool on);

// Registers the cancel component that ships beside the program when the
// components file does not name an existing library for it yet (what an
// install does). Returns true when it is registered afterwards.
bool register_shipped_cancel_component();

// The start-up message when the cancel window cannot be started.
std::string cancel_start_error(const std::string& reason);

}  // namespace vyx
