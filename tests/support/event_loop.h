#pragma once
// Window tests that need the real event loop inside a statement's wait:
// a host whose wait step lets the windows' events run, as the program's
// does, and a helper that lets queued calls and deferred deletes happen.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <utility>

#include "core/host.h"

namespace vyx::test {

class pumping_host : public test_host {
  public:
    void pump_events() override {
        ++pumps;
        QCoreApplication::processEvents();
    }
};

// What the event loop would do next: queued calls, then deferred deletes.
inline void settle_events() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Does act once, the first time ready() holds while the events run (as a
// run under way lets them in: Esc or a close box pressed during the run),
// for as long as it lives.
class act_once_when {
  public:
    act_once_when(std::function<bool()> ready, std::function<void()> act)
        : ready_(std::move(ready)), act_(std::move(act)) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (done_ || !ready_()) return;
            done_ = true;
            act_();
        });
        timer_.start();
    }
    bool done() const { return done_; }

  private:
    std::function<bool()> ready_;
    std::function<void()> act_;
    QTimer timer_;
    bool done_ = false;
};

}  // namespace vyx::test
