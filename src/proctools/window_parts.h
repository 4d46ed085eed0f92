#pragma once
// Parts the procedure tools' windows share: a status bar whose long text
// opens in the viewer on a click, and the Help menu.
//
// UI thread only.
#include <cstdint>

class QMenuBar;
class QStatusBar;
class QWidget;

namespace vyx {

// A click on the status bar shows a text longer than 30 characters whole,
// in the common viewer over the main window.
void view_long_status_on_click(QStatusBar* bar);

// "&Help" with "H&elp" (F1, also while the focus is anywhere in window)
// opening the help topic.
void add_help_menu(QMenuBar* bar, QWidget* window, std::int32_t topic);

}  // namespace vyx
