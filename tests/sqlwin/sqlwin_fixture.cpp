/*
 * Gives SQL window tests a fresh program state and windows to drive. SetUp installs the services
 * and form factories on top of the base fixture; open builds a window through the registered
 * factory and records it, and TearDown deletes the recorded windows before the base teardown. The
 * readers fetch what a run left in the grid, the status label and the history file, and the check
 * of two overlapping runs uses them to match each window with its own record.
 */
#include "sqlwin_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_state.h"
#include "catalog/services.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/state.h"
#include "exec/history_file.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "sqlwin/editor_keywords.h"
#include "sqlwin/sqlwin_state.h"
#include "support/event_loop.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"

namespace vyx::test {

void sqlwin_test::SetUp() {
    exec_test::SetUp();
    // As the program starts: the catalog remembers no table of the test
    // before (each makes its tables afresh under the same names).
    install_catalog_services();
    reset_catalog_state();
    // As the program starts: the store keeps the first picture of each key.
    use_program_icon_theme();
    install_sqlwin_services();
    // Assigned after the install, so the hooks start at their defaults whatever an earlier test
    // left there.
    sqlwin_hooks() = sqlwin_services{};
    appdata_dir = dir_.file("data");
    sv_init_syntax();
    register_sql_windows();
    set_form_factory("dbadata", nullptr);
}

void sqlwin_test::TearDown() {
    for (sql_window* w : windows_) {
        // The fixture deletes the window itself, so a close must not delete it too.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        form_unloaded(w);
        delete w;
    }
    windows_.clear();
    set_form_factory("dbasql", nullptr);
    exec_test::TearDown();
}

sql_window* sqlwin_test::open(const std::string& text, int dbnum) {
    auto* w = dynamic_cast<sql_window*>(get_form_factory("dbasql")());
    // Recorded before setvars, so TearDown still deletes the window if setvars throws.
    windows_.push_back(w);
    w->setvars(text, dbnum, "", "", "", "", "", false, true);
    return w;
}

std::vector<std::vector<std::string>> sqlwin_test::grid(sql_window* w) {
    return grid_rows(w->sgsql->model());
}

int sqlwin_test::history_records() {
    platform::grid_model g;
    history_read_grid(hist_file, g);
    return g.row_count();
}

std::vector<std::vector<std::string>> sqlwin_test::history_rows() {
    platform::grid_model g;
    history_read_grid(hist_file, g);
    std::vector<std::vector<std::string>> rows;
    // Rows count from 1; the cells kept are the statement, its seconds, the status text and the
    // kind of run, in that order.
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        rows.push_back({std::string(g.cell(r, 3)), std::string(g.cell(r, 4)),
                        std::string(g.cell(r, 6)), std::string(g.cell(r, 13))});
    return rows;
}

std::string sqlwin_test::status(sql_window* w) {
    return w->statsql_label->text().toStdString();
}

void sqlwin_test::check_runs_beside_each_other(const std::string& slow_sql,
                                               const std::string& quick_sql) {
    pumping_host pumping;
    const scoped_host installed(pumping);
    sql_window* slow = open(slow_sql);
    sql_window* quick = open(quick_sql);
    // Fires only while the call below handles events, so slow_sql must run longer than 200 ms;
    // quick then runs nested inside that call and ends first.
    QTimer::singleShot(200, quick, [quick] { quick->run_command(); });
    slow->run_command();
    ASSERT_EQ(status(quick).rfind(query_in_process, 0), 0u)
        << "the second run started while the first ran: " << status(quick);
    ASSERT_EQ(grid(slow).size(), 1u) << status(slow);
    // Newest first: the slow run ended last.
    const std::vector<std::vector<std::string>> rows = history_rows();
    ASSERT_EQ(rows.size(), 2u);
    const std::pair<sql_window*, std::string> runs[] = {{slow, slow_sql}, {quick, quick_sql}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(runs[i].second);
        const std::vector<std::string>& r = rows[i];
        EXPECT_EQ(r[0], runs[i].second);
        // With status text Done and seconds 0.31 the label must read Done (0.31 secs).
        EXPECT_EQ(status(runs[i].first), r[2] + " (" + r[1] + " secs)");
        EXPECT_EQ(r[3], "SQL");
    }
    // The slow run was still going when the 200 ms timer fired, so a smaller figure cannot be its
    // own.
    EXPECT_GE(std::stod(rows[0][1]), 0.2) << "the slow run's own seconds";
}

}  // namespace vyx::test
