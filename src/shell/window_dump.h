#pragma once
// Where the main window's parts lie on the screen, written to a file for
// the X server cases, which cannot see inside the program's windows: when
// installed, Ctrl+Shift+F12 writes the workspace, the window bar, and the
// buttons and lists of every window shown in the workspace, one per line,
// tab-separated:
//
//   workspace                        x y w h
//   windowbar                        x y w h
//   button  <window title>  <text>   x y w h   <shown part: x y w h>
//   list    <window title>  <rows>   x y w h   <shown part: x y w h>
//
// in screen pixels; a part's shown part is what its windows' edges leave of
// it (0 0 0 0 when nothing). The file is replaced at each press.
//
// UI thread only.
#include <string>

namespace vyx {

class main_window;

// Installs the key on the application for the main window m.
void install_window_dump(main_window* m, const std::string& path);

}  // namespace vyx
