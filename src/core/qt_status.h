#pragma once
// status_text (core/status_text.h) on a window's status bar or label.
//
// UI thread only; the widget must outlive the adapter.
#include <string>

#include "core/status_text.h"

class QLabel;
class QStatusBar;

namespace vyx {

// The label shows as much of a text as its window gives it room for: no
// text, however long (a driver's message naming every column), widens the
// window past the screen.
class label_status : public status_text {
  public:
    explicit label_status(QLabel* label);
    void set_text(const std::string& text) override;
    std::string text() const override;

  private:
    QLabel* label_;
};

class bar_status : public status_text {
  public:
    explicit bar_status(QStatusBar* bar) : bar_(bar) {}
    void set_text(const std::string& text) override;
    std::string text() const override;

  private:
    QStatusBar* bar_;
};

}  // namespace vyx
