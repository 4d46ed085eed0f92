#pragma once
// The loaded windows of the program, in the order they were loaded, each
// known by its form name (its window kind: "dbasql", "dbadata", "dbatab",
// "admtab" ...) and a handle number that no other window of the run gets.
// A window joins when its load runs form_init and leaves when it is
// unloaded or destroyed. The main window registers itself first.
//
// UI thread only.
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vyx {

// Adds a window under its form name (kept as its objectName).
void register_form(QWidget* form, const std::string& name);
// The window has been unloaded (its close was accepted); it leaves the list.
void form_unloaded(QWidget* form);

// The loaded windows in load order.
std::vector<QWidget*> loaded_forms();
std::string form_name(const QWidget* form);
// The window's handle (0 for a window never loaded); it stays valid until the
// window is destroyed.
int form_handle(const QWidget* form);
// The loaded window with the handle, or null.
QWidget* form_by_handle(int handle);
// The first loaded window of the name (exact), or null.
QWidget* first_form(const std::string& name);
bool is_loaded(const QWidget* form);

// The six kinds of work windows that put a button on the window bar:
// "admmon", "dbaoraout", "dbasql", "dbatab", "dbagui", "dbadata".
bool is_work_window(const std::string& name);

// Window > Reposition Windows: the work windows in load order step down
// from the workspace's corner (100 twips each), and one smaller than 5000
// by 5000 twips grows to that size, so a window left off screen comes back.
void reposition_windows();

// What moves, sizes and minimises a window: the frame of a child window
// of the main window's workspace, else the window itself.
QWidget* form_frame(QWidget* form);

// Brings a window that was given new work to the front: its frame shown,
// restored when it was minimised (a maximised one stays maximised), made the
// active child window of the workspace (or raised and activated), and the
// focus given to it.
void show_form_in_front(QWidget* form);

// Runs one step of a sequence whose steps go on when one fails: a failure
// goes to the debug trace under the procedure's name.
void run_step(const std::string& proc, const std::string& what, const std::function<void()>& step);

// Closes a window (a child window with its frame); true when it closed.
bool unload_form(QWidget* form);

// The main window.
void set_main_form(QWidget* form);
QWidget* main_form();

// The common first step of every window's load: the program's icon, the
// window joins the loaded windows, a trace line. Failures are passed over.
void form_init(QWidget* form, const std::string& name);

}  // namespace vyx
