#pragma once
// A modeless window of which the program keeps one: the open one, or a new
// one (owned by owner when given), shown and brought to the front.
//
// UI thread only.
#include <QWidget>
#include <string>

#include "window_kit/forms.h"

namespace vyx {

template <class Window>
QWidget* show_single_window(const std::string& form_name, QWidget* owner = nullptr) {
    QWidget* w = first_form(form_name);
    if (!w) w = new Window(owner);
    show_form_in_front(w);
    return w;
}

}  // namespace vyx
