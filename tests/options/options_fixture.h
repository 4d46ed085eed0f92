#pragma once
// What the options tests start from: a signed-on test database and the
// program's folders, the config folder among them, inside the test's own
// folder.
#include <string>

#include "core/dirs.h"
#include "core/files.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/state.h"
#include "exec/exec_fixture.h"

namespace vyx::test {

class options_test : public exec_test {
  protected:
    void SetUp() override {
        exec_test::SetUp();
        ini_dir = dir_.file("cfg");
        // Options read again take the config folder from the settings: keep
        // it in the test's folder, not beside the program.
        Save_Setting(app_name, "Options", "IniDir", ini_dir);
        for (const std::string& d : {def_dir, ini_dir, query_dir, hist_dir}) make_directory(d);
    }
};

}  // namespace vyx::test
