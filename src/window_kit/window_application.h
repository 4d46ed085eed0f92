#pragma once
// The program's application object. Every input event (a key, a click, a
// shortcut, the wheel, a context menu) runs its handlers in an abort scope
// of the window it went to (window_abort, run_scope.h): a run the user
// starts in a window obeys that window's abort, which its Esc and Abort
// request, whatever other window's run waits meanwhile or runs inside it.
//
// UI thread only.
#include <QApplication>

namespace vyx {

class window_application : public QApplication {
  public:
    window_application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vyx
