#pragma once
// A fixture for the connection subsystem: private settings and folders, a
// private odbc.ini (data sources registered by a test stay in it), the
// connection subsystem's state reset, result buffers sized, and a test host
// that records every message.
#include <cstdlib>
#include <string>

#include "connect/services.h"
#include "core/host.h"
#include "core/startup.h"
#include "core/state.h"
#include "support/test_env.h"

namespace vyx::test {

class connect_test : public settings_test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the test folder; returns its path.
    std::string write(const std::string& name, const std::string& text);
    // Message boxes shown so far.
    std::vector<std::string> messages() const { return host_.messages(); }

    std::string odbc_ini() const { return dir_.file("odbc.ini"); }
    test_host host_;

  private:
    scoped_host* installed_ = nullptr;
    std::string old_odbcini_;
};

// "Driver=SQLite3;Database=<path>;StepAPI=1;"
std::string sqlite_conn_str(const std::string& path);

}  // namespace vyx::test
