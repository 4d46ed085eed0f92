// Enter Query Parameters from the SQL window on PostgreSQL: both markers
// asked for and bound; Cancel and the close box stop the statement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "exec/parm_lists.h"
#include "sqlwin_fixture.h"
#include "stmttools/query_parameters_window.h"
#include "stmttools/stmttools_ui.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

class parms_pg : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        register_stmttools_windows();
    }
    // Call it before the statement runs: the zero timer waits for an event loop, and the one that
    // turns next is the modal window's own, while run_command is still blocked. If some other
    // window or none is modal by then, fn is not called.
    static void on_modal(std::function<void(query_parameters_window*)> fn) {
        QTimer::singleShot(0, [fn] {
            if (auto* d = qobject_cast<query_parameters_window*>(QApplication::activeModalWidget()))
                fn(d);
        });
    }
};

TEST_F(parms_pg, TwoMarkersAreAskedForAndBound) {
    VYX_REQUIRE_PG(cs);
    pg = true;
    sign_on(cs, "pgtest");
    // The casts give each marker a type, so 41 comes back as 41 + 1 = 42 and "two" as text.
    sql_window* w = open("select cast(? as integer) + 1 as a, cast(? as varchar(10)) as b");
    w->show_data_grid = true;
    // Stays -1 if the window never opens, which the check for 2 then reports.
    int rows_shown = -1;
    on_modal([&rows_shown](query_parameters_window* d) {
        rows_shown = static_cast<int>(d->txtvalue.size());
        d->txtvalue[0]->setText("41");
        d->txtvalue[1]->setText("two");
        d->comok->click();
    });
    w->run_command();
    EXPECT_EQ(rows_shown, 2);
    EXPECT_EQ(grid(w), (std::vector<std::vector<std::string>>{{"42", "two"}}));

    // Both passes reuse w, whose text still holds the markers, so each run_command asks again.
    for (bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "Cancel");
        on_modal([close_box](query_parameters_window* d) {
            if (close_box)
                d->close();
            else
                d->comcan->click();
        });
        w->run_command();
        EXPECT_NE(status(w).find("SQL cancelled"), std::string::npos) << status(w);
    }
}

}  // namespace
}  // namespace vyx::test
