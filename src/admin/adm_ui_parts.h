#pragma once
// Small pieces the admin windows share: a label or status bar whose long
// text opens in the value viewer when clicked.
//
// UI thread only.
#include <functional>
#include <string>

class QWidget;

namespace vyx {

// A click on the widget shows text() in the value viewer, owned by owner,
// when it is longer than longer_than characters; shorter texts do nothing.
void view_text_on_click(QWidget* widget, QWidget* owner, std::function<std::string()> text,
                        int longer_than, bool can_save);

}  // namespace vyx
