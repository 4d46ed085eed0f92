#pragma once
// A modeless window of which the program keeps one: the open one, or a new
// one, shown and brought to the front.
//
// UI thread only.
#include <QWidget>
#include <string>

#include "window_kit/forms.h"

namespace vyx {

template <class Window>
QWidget* show_single_window(const std::string& form_name) {
    QWidget* w = first_form(form_name);
    if (!w) w = new Window;
    w->show();
    w->raise();
    return w;
}

}  // namespace vyx
