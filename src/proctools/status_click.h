#pragma once
// A click on a status bar whose text is longer than 30 characters shows the
// whole text in the common viewer over the main window.
//
// UI thread only.
class QStatusBar;

namespace vyx {

void view_long_status_on_click(QStatusBar* bar);

}  // namespace vyx
