// The Compare Objects window as a user drives it, on two SQLite databases
// with the default definitions: opened through the admin action, the
// second table typed, Compare, the marks, a drill-down into the columns,
// the saved options, the report, and bad input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../admin/admin_fixture.h"
#include "admin/admin_window_open.h"
#include "compare/compare_objects_window.h"
#include "compare/objcomp_options.h"
#include "core/conn_table.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "support/cut_texts.h"
#include "support/event_loop.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class compare_objects_ui : public test::admin_db_test {
  protected:
    void SetUp() override {
        admin_db_test::SetUp();
        connect_sqlite(1, "a");
        connect_sqlite(2, "b");
        exec(1,
             "create table emp (id integer not null primary key, name varchar(30) not null, "
             "dept integer)");
        exec(2,
             "create table emp (id integer not null primary key, name varchar(40), "
             "dept integer)");
        load_shipped(1, "default_adm.cfg");
        load_shipped(2, "default_adm.cfg");
        objcomp_defaults();
        register_admin_compare_window();
    }
    void TearDown() override {
        // Deleting a window deletes its menus, which are top-level too.
        std::vector<compare_objects_window*> open_windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<compare_objects_window*>(w)) open_windows.push_back(c);
        for (compare_objects_window* w : open_windows) delete w;
        adm_register_window("comp", nullptr);
        admin_db_test::TearDown();
    }
    // The window of the explorer's Compare action on table emp.
    compare_objects_window* open() {
        adm_open_request r;
        r.dbgroup = group(1);
        r.dbnum = 1;
        r.action = action(1, "table", "Compare");
        r.pass = {"", "emp", "emp", "", "", "", "", ""};
        r.filter_text = ".e";
        EXPECT_TRUE(adm_show_object(r));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<compare_objects_window*>(w)) return c;
        return nullptr;
    }
    static std::int32_t col_of(platform::grid_widget* g, const std::string& caption) {
        for (std::int32_t c = 1; c <= g->model().col_count(); ++c)
            if (g->model().column(c).caption == caption) return c;
        return 0;
    }
};

TEST_F(compare_objects_ui, compares_a_typed_table_and_drills_down_into_its_columns) {
    compare_objects_window* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(from_q(w->windowTitle()), "Compare Tables");
    EXPECT_EQ(from_q(w->txtfilter->text()), ".e");
    w->cmbdbs->setCurrentText(to_q(conns[2].conn_name));
    w->second_connection_changed();
    w->comcomp->click();
    EXPECT_EQ(messages().back(), "Enter object to be compared to");
    EXPECT_EQ(w->sgresults->model().data_row_count(), 0);

    test::temp_dir dir;
    w->txtobj[1]->setText("emp");
    w->object_typed(1);
    w->chkcols->setChecked(true);
    w->fprpt->setChecked(true);
    w->txtfname->setText(to_q(dir.file("r.txt")));
    w->chkrpts->setChecked(false);
    // While the compare runs, Compare is greyed.
    bool seen_running = false, enabled_while_running = true;
    QTimer::singleShot(0, w, [&] {
        seen_running = w->running();
        enabled_while_running = w->comcomp->isEnabled();
    });
    {
        test::pumping_host pumping;
        scoped_host installed(pumping);
        w->comcomp->click();
    }
    EXPECT_TRUE(seen_running);
    EXPECT_FALSE(enabled_while_running);
    EXPECT_TRUE(w->comcomp->isEnabled());
    const platform::grid_model& g = w->sgresults->model();
    ASSERT_EQ(g.data_row_count(), 1);
    EXPECT_EQ(g.cell_style(1, col_of(w->sgresults, "Table")), "ok");
    const std::int32_t cols = col_of(w->sgresults, "Column");
    EXPECT_EQ(g.cell_style(1, cols), "notok");
    EXPECT_EQ(g.current_col(), cols);
    EXPECT_NE(
        Get_Setting(app_name, "Options", "Objcomp", "").find("compcols=Y,ignorecase=Y,report=Y"),
        std::string::npos);
    std::stringstream report;
    report << std::ifstream(dir.file("r.txt")).rdbuf();
    EXPECT_NE(report.str().find("Table emp                            is different from emp"),
              std::string::npos)
        << report.str();

    // The drill-down shows the columns, then the parameters of the first
    // that differs.
    w->drill_down();
    const platform::grid_model& sub = w->sgsub->model();
    ASSERT_EQ(sub.data_row_count(), 3);
    EXPECT_EQ(sub.current_row(), 2);
    EXPECT_EQ(sub.cell(2, 4), "Length, Nulls");
    EXPECT_EQ(w->status(), "There are 3 columns");
    const platform::grid_model& detail = w->sgdetail->model();
    ASSERT_GT(detail.data_row_count(), 3);
    EXPECT_EQ(detail.cell(3, 1), "Length");
    EXPECT_EQ(std::string(detail.cell(3, 2)) + "/" + std::string(detail.cell(3, 3)), "30/40");
    EXPECT_EQ(detail.cell_style(3, 4), "notok");
    // Every heading and value shows whole: the kinds' headings ("Primary
    // Key" showed as "imary Ke") and the values that differ.
    for (platform::grid_widget* shown : {w->sgresults, w->sgsub, w->sgdetail})
        EXPECT_EQ(test::cut_texts(shown), std::vector<std::string>{});

    // A right click on the detail grid pops up the Edit menu for it: Select
    // All then selects the detail grid's cells.
    emit w->sgdetail->mouse_down(2, 0, 0, 0);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(popup);
    EXPECT_EQ(from_q(popup->title()), "&Edit");
    QAction* select_all = nullptr;
    for (QAction* a : popup->actions())
        if (a->text() == "Select All") select_all = a;
    popup->close();
    ASSERT_TRUE(select_all);
    select_all->trigger();
    EXPECT_EQ(detail.selection().size(), 1u);
    EXPECT_TRUE(w->sgresults->model().selection().empty());

    // A report that cannot be written is named; the results stay.
    const std::string bad = dir.file("no/such/folder/r.txt");
    w->txtfname->setText(to_q(bad));
    w->comcomp->click();
    EXPECT_NE(messages().back().find(bad), std::string::npos) << messages().back();
    EXPECT_EQ(g.data_row_count(), 1);
    EXPECT_FALSE(w->running());
}

}  // namespace
}  // namespace vyx
