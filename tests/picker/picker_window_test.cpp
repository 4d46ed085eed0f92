// The object picker window offscreen on SQLite: it copies the explorer's
// tree and list, the close box is Cancel, OK with nothing chosen keeps it
// open, a chosen row comes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include "core/conn_table.h"
#include "explorer/dbatab.h"
#include "picker/dbanewtab.h"
#include "picker_fixture.h"
#include "platform/grid_widget.h"

namespace vyx {
namespace {

class picker_window : public test::picker_sqlite_test {
  protected:
    void open(dbanewtab& w, const std::string& objtype = "") {
        pick_single = true;
        pick_schemas = false;
        pick_objtype = objtype;
        pick_caller = "S";
        w.dbnum = 1;
        w.title = "Select Table";
        w.load();
    }
};

TEST_F(picker_window, the_close_box_is_cancel_and_ok_needs_a_choice) {
    pick_name = "left over";
    dbanewtab w;
    open(w);
    EXPECT_EQ(pick_name, "") << "an earlier result never reaches this caller";
    w.ok();
    EXPECT_EQ(messages(), (std::vector<std::string>{"You have not selected a table"}));
    std::int32_t r = row_of(w.sgnewtab->model(), "dept");
    ASSERT_GT(r, 0);
    w.sgnewtab->model().set_current(r, 1);
    w.ok();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(pick_name, "dept");
    open(w);
    w.sgnewtab->model().set_current(r, 1);
    w.reject();  // the close box
    EXPECT_EQ(pick_name, "");
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(picker_window, it_opens_on_what_the_explorer_shows) {
    auto* ex = new dbatab(1);
    ex->Form_Load();
    conns[1].explorer = ex;
    ex->txtfilter->setText("emp");
    QApplication::processEvents();
    dbanewtab w;
    open(w, "%");  // every type node, as the explorer shows them
    int nodes = 0;
    for (QTreeWidgetItemIterator it(ex->tv); *it; ++it) ++nodes;
    EXPECT_EQ(static_cast<int>(w.session().tree.size()), nodes);
    EXPECT_EQ(w.sgnewtab->model().row_count(), ex->sgtab->model().row_count());
    conns[1].explorer = nullptr;
    delete ex;
    QApplication::processEvents();
}

}  // namespace
}  // namespace vyx
