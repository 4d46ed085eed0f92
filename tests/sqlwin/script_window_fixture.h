#pragma once
// Window tests of scripts inside the interactive program: the SQL window's
// fixture with the script services installed and a private odbc.ini, and a
// script run as "vyx script log" runs it, with a main window to hand out
// the SQL windows its statements run in after STARTUP.
#include <odbcinst.h>

#include <QComboBox>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/state.h"
#include "script/batch_run.h"
#include "script/script_hooks.h"
#include "script/services.h"
#include "shell/main_window.h"
#include "sqlwin_fixture.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"

namespace vyx::test {

class script_window_services : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        install_script_services();
        // Data sources registered here (the demo) go to a private odbc.ini;
        // unixODBC drops what it cached of the old one on any installer write.
        const char* ini = std::getenv("ODBCINI");
        old_odbcini_ = ini ? ini : "";
        write_file_bytes(dir_.file("odbc.ini"), "");
        ::setenv("ODBCINI", dir_.file("odbc.ini").c_str(), 1);
        SQLWritePrivateProfileString("scratch", "key", "value", dir_.file("scratch.ini").c_str());
    }
    void TearDown() override {
        // The SQL windows a script opened, and the Data Display windows of
        // a test that has them.
        for (QWidget* w : loaded_forms())
            if (w->property("from_script").toBool() || form_name(w) == "dbadata") {
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                form_unloaded(w);
                delete w;
            }
        set_form_factory("dbadata", nullptr);
        script_hooks() = vyx::script_services{};
        mdi_.reset();
        if (old_odbcini_.empty())
            ::unsetenv("ODBCINI");
        else
            ::setenv("ODBCINI", old_odbcini_.c_str(), 1);
        batch_mode = false;
        batch_script_file.clear();
        batch_log_file.clear();
        sqlwin_test::TearDown();
    }
    // The connection names a SQL window lists once it is activated.
    static std::vector<std::string> listed(sql_window* w) {
        w->Form_Activate();
        std::vector<std::string> names;
        QComboBox* box = w->sm->tool("dbslist")->combo();
        for (int i = 0; i < box->count(); ++i) names.push_back(box->itemText(i).toStdString());
        return names;
    }
    static std::vector<sql_window*> sql_windows() {
        std::vector<sql_window*> found;
        for (QWidget* f : loaded_forms())
            if (auto* w = dynamic_cast<sql_window*>(f)) found.push_back(w);
        return found;
    }
    // Runs a script as "vyx script log" would; the log's lines.
    std::vector<std::string> run_script(const std::string& text) {
        mdi_ = std::make_unique<main_window>();
        register_form(mdi_.get(), "dbamdi");
        batch_script_file = dir_.file("script.sql");
        write_file_bytes(batch_script_file, text);
        batch_log_file = dir_.file("script.log");
        batch_mode = true;
        run_batch();
        for (sql_window* w : sql_windows()) w->setProperty("from_script", true);
        // Each line without its "yyyy-mm-dd hh:mm:ss " in front.
        const std::string log = read_file_bytes(dir_.file("script.log"));
        std::vector<std::string> lines;
        for (std::size_t start = 0, end = 0; start < log.size(); start = end + 2) {
            end = std::min(log.find("\r\n", start), log.size());
            lines.push_back(log.substr(start + std::min<std::size_t>(20, end - start),
                                       end - start - std::min<std::size_t>(20, end - start)));
        }
        return lines;
    }
    std::unique_ptr<main_window> mdi_;
    std::string old_odbcini_;
};

}  // namespace vyx::test
