#pragma once
// The windows run as each statement starts, as they do in the program under
// the cancel window it shows by default (showing it lets pending events
// run): for the life of a scope, the former service restored after it.
#include <functional>
#include <memory>
#include <string>

#include "core/host.h"
#include "odbc/odbc_hooks.h"

namespace vyx::test {

class events_at_each_statement {
  public:
    events_at_each_statement() : saved_(odbc_hooks().cancel_reshow) {
        odbc_hooks().cancel_reshow = [](int, std::shared_ptr<cancel_target>, const std::string&) {
            current_host().pump_events();
        };
    }
    ~events_at_each_statement() { odbc_hooks().cancel_reshow = saved_; }
    events_at_each_statement(const events_at_each_statement&) = delete;
    events_at_each_statement& operator=(const events_at_each_statement&) = delete;

  private:
    std::function<void(int, std::shared_ptr<cancel_target>, const std::string&)> saved_;
};

}  // namespace vyx::test
