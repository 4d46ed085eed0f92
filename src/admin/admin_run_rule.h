#pragma once
// The preview and run rule of the admin list windows: Run runs exactly the
// statements a Preview of the same state shows; statements that were not
// previewed as they stand are shown and the user is asked first. The run
// goes to the Run window, which calls back when it closes.
//
// UI thread only.
#include <functional>
#include <string>
#include <vector>

#include "admin/admin_template.h"

class QWidget;

namespace vyx {

struct adm_run_rule {
    std::vector<std::string> previewed;

    // Shows the statements ("Generated SQL") and remembers them as seen.
    void preview(QWidget* owner, int dbnum, const std::vector<genned_sql>& stmts);
    // True when the statements may run: seen in a Preview, or shown now and
    // the user said yes.
    bool confirm(QWidget* owner, int dbnum, const std::vector<genned_sql>& stmts);
};

// Runs the statements in the Run window ("Ignore errors on Drops" when
// stop_on_drops); on_close gets the outcome text and the results.
void adm_run_in_window(
    int dbnum, const std::vector<genned_sql>& stmts, bool stop_on_drops,
    std::function<void(const std::string& outcomes, const std::vector<std::string>& results)>
        on_close);

}  // namespace vyx
