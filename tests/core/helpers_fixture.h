#pragma once
// The fixture of the helper-library tests: a private settings folder, a
// test host that records every message and answers from a script, the
// shared word list dimensioned as the main window does, and no services
// installed in the core's hooks.
#include "core/hooks.h"
#include "core/host.h"
#include "core/state.h"
#include "support/test_env.h"

namespace vyx::test {

class helpers_test : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        hooks() = core_hooks{};
    }
    void TearDown() override {
        hooks() = core_hooks{};
        settings_test::TearDown();
    }
    test_host host_;
    scoped_host scope_{host_};
};

}  // namespace vyx::test
