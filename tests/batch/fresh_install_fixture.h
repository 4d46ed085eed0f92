#pragma once
// A batch database as a fresh installation has it: no profile in the
// profile folder, so the shipped ones serve. With the helpers the name
// tests of the loader and the data compare share.
#include <string>

#include "batch_fixture.h"
#include "core/options.h"
#include "core/state.h"
#include "support/odbc_raw.h"

namespace vyx::test {

class fresh_install_db : public batch_db {
  protected:
    void SetUp() override {
        batch_db::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ini_dir = dir_.file("profiles");
        maria = conn_str.find("MariaDB") != std::string::npos;
    }
    // A name quoted for the test's own statements.
    std::string q(const std::string& n) const { return maria ? "`" + n + "`" : "\"" + n + "\""; }
    std::string scalar(const std::string& sql) { return raw_connection(conn_str).scalar(sql); }
    std::string log_text() {
        std::string all;
        for (const std::string& l : log_lines()) all += l + "\n";
        return all;
    }
    bool maria = false;
    int runs_ = 0;
};

}  // namespace vyx::test
