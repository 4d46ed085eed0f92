#pragma once
// The process entry of the interactive program.
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace vyx {

// Creates, loads and shows the main window. Returns the window, or null
// when the start failed: then "Error initialising VYX." and the error's text
// have been shown.
QWidget* app_main(const std::function<QWidget*()>& create_and_load);

// The start-up failure message for an error text.
std::string startup_error_message(const std::string& error_text);

}  // namespace vyx
