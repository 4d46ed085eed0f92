// The object picker window offscreen on SQLite: it copies the explorer's
// tree and list, the close box is Cancel, OK with nothing chosen keeps it
// open, a chosen row comes back.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "core/conn_table.h"
#include "datawin/user_relationships_window.h"
#include "explorer/explorer_window.h"
#include "picker/object_picker_window.h"
#include "picker_fixture.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "window_kit/win_positions.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

class picker_window : public test::picker_sqlite_test {
  protected:
    void open(object_picker_window& w, const std::string& objtype = "") {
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
    object_picker_window w;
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
    auto* ex = new explorer_window(1);
    ex->Form_Load();
    conns[1].explorer = ex;
    ex->txtfilter->setText("emp");
    QApplication::processEvents();
    object_picker_window w;
    open(w, "%");  // every type node, as the explorer shows them
    int nodes = 0;
    for (QTreeWidgetItemIterator it(ex->tv); *it; ++it) ++nodes;
    EXPECT_EQ(static_cast<int>(w.session().tree.size()), nodes);
    EXPECT_EQ(w.sgnewtab->model().row_count(), ex->sgtab->model().row_count());
    conns[1].explorer = nullptr;
    delete ex;
    QApplication::processEvents();
}

TEST_F(picker_window, its_list_shows_the_names_whole) {
    // Filled before the window shows, when the list has no width of its own.
    object_picker_window w;
    open(w);
    w.show();
    QApplication::processEvents();
    const QTableView* v = w.sgnewtab->table();
    const QFontMetrics fm(v->font());
    ASSERT_GT(v->model()->rowCount(), 0);
    for (int c = 0; c < v->model()->columnCount(); ++c) {
        if (v->isColumnHidden(c)) continue;
        int widest = 0;
        for (int r = 0; r < v->model()->rowCount(); ++r) {
            const QModelIndex i = v->model()->index(r, c);
            // A picture stands before the name.
            const int picture = i.data(Qt::DecorationRole).isNull() ? 0 : 16;
            widest = std::max(widest, fm.horizontalAdvance(i.data().toString()) + picture);
        }
        EXPECT_GE(v->columnWidth(c), widest) << "column " << c;
    }
    w.reject();
}

struct no_relations : pick_query {
    int add_table(const std::string&, int) override { return 0; }
    int table_count() const override { return 0; }
    void join_new_table(const std::string&, int) override {}
    void read_foreign_keys() override {}
    void known_joins_for_table(int) override {}
    bool add_join_from_list(int, int) override { return false; }
    bool join_by_known_relationship(int) override { return false; }
};

TEST_F(picker_window, keeps_its_place_shows_long_status_texts_and_opens_the_relationships) {
    std::string shown;
    set_msgbox_viewer([&](const viewer_request& r) { shown = r.text; });
    object_picker_window w;
    open(w);
    const auto click = [&w] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.statmsg, &press);
    };
    w.statmsg->showMessage("Selected table: dept");
    click();
    EXPECT_EQ(shown, "") << "a short text needs no viewer";
    const std::string long_text = "Selected table: a_table_name_longer_than_thirty_characters";
    w.statmsg->showMessage(QString::fromStdString(long_text));
    click();
    EXPECT_EQ(shown, long_text);
    set_msgbox_viewer(nullptr);
    EXPECT_FALSE(w.sstable->isTabVisible(1)) << "single mode has no related tables";
    EXPECT_FALSE(w.lblctrl->isVisibleTo(&w));
    w.reject();
    EXPECT_TRUE(win_positions[32].changed);
    EXPECT_EQ(win_positions[32].key, "dbanewtab");

    // Multi-object mode: the related tables, and the relationship editor
    // over the picker.
    no_relations q;
    pick_single = false;
    w.fgui = &q;
    w.load();
    ASSERT_TRUE(w.sstable->isTabVisible(1));
    EXPECT_TRUE(w.lblctrl->isVisibleTo(&w));
    EXPECT_EQ(w.lblctrl->text(), "Use Ctrl to select multiple tables");
    w.sstable->setCurrentIndex(1);
    EXPECT_EQ(w.statmsg->currentMessage().toStdString(), "No relationships found");
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        auto* d = qobject_cast<user_relationships_window*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        opened = d->called_from_query_builder_window && d->addmode && d->Tname.empty();
        d->close_editor();
    });
    w.comudr->click();
    EXPECT_TRUE(opened);
    w.reject();
}

}  // namespace
}  // namespace vyx
