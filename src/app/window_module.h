#pragma once
// The program's windows live in a module of their own (libvyxwindows.so,
// beside the program), so that a batch run never loads the window toolkit:
// the program loads the module when it first needs a window. The module
// takes every engine symbol from the program, which links the engine
// libraries whole and exports them, so both see one copy of every engine
// value. These are the module's entry points, all called on the thread
// that runs main; argc and argv are main's own, which the toolkit keeps.

extern "C" {

// Starts the toolkit and the interactive host (once) and opens the main
// window for the rest of a script whose STARTUP directive left batch mode;
// the start-up load ran already.
void vyx_windows_open_after_batch(int* argc, char** argv);

// After such a script: the main window's interactive opening, then the
// event loop until the program ends. The exit status.
int vyx_windows_run_after_batch(int* argc, char** argv);

// The program without a script: the toolkit, the main window and its load
// of the command line's arguments, then the event loop. The exit status.
int vyx_windows_run(int* argc, char** argv);
}

namespace vyx {

// The module's file name, looked for in the program's own folder.
inline constexpr const char* window_module_file = "libvyxwindows.so";

}  // namespace vyx
