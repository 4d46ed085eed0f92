#pragma once
// The Run Procedure window on a DBMS with procedures, beside SQL windows:
// each program defines SetUp for its DBMS (signed on as connection 1, the
// script services in place) and makes vyx_pp(a text, inout b integer),
// which returns b plus the length of a, in schema_; TearDown drops it.
#include <string>

#include "sqlwin_fixture.h"

namespace vyx {
class run_procedure_window;
}

namespace vyx::test {

class proc_window_test : public sqlwin_test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // After signing on: the services and windows the program installs, a
    // Data Display window of the test's for results, no remembered lookup.
    void install_windows();
    // Before sqlwin_test::TearDown: the Run Procedure window closed.
    static void close_proc_window();
    // The Run Procedure window as the explorer opens it on vyx_pp.
    run_procedure_window* open_proc();
    std::string schema_;
};

}  // namespace vyx::test
