#pragma once
// Window tests that need the real event loop inside a statement's wait:
// a host whose wait step lets the windows' events run, as the program's
// does, and a helper that lets queued calls and deferred deletes happen.
#include <QCoreApplication>
#include <QEvent>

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

}  // namespace vyx::test
