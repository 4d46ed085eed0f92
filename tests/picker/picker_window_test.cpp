// The object picker window offscreen on SQLite: it copies the explorer's
// tree and list, the close box is Cancel, OK with nothing chosen keeps it
// open, a chosen row comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "core/conn_table.h"
#include "core/state.h"
#include "datawin/user_relationships_window.h"
#include "explorer/explorer_window.h"
#include "picker/object_picker_window.h"
#include "picker_fixture.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqltext/udr_lines.h"
#include "support/event_loop.h"
#include "support/run_keys_case.h"
#include "window_kit/win_positions.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

class picker_window : public test::picker_sqlite_test {
  protected:
    static pick_request request(const std::string& objtype = "") {
        pick_request r;
        r.dbnum = 1;
        r.title = "Select Table";
        r.objtype = objtype;
        return r;
    }
    void open(object_picker_window& w, const std::string& objtype = "") {
        w.load(request(objtype));
    }
};

TEST_F(picker_window, the_close_box_is_cancel_and_ok_needs_a_choice) {
    object_picker_window w;
    open(w);
    w.ok();
    EXPECT_EQ(messages(), (std::vector<std::string>{"You have not selected a table"}));
    std::int32_t r = row_of(w.sgnewtab->model(), "dept");
    ASSERT_GT(r, 0);
    w.sgnewtab->model().set_current(r, 1);
    w.ok();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.session().answer().name, "dept");
    open(w);
    EXPECT_EQ(w.session().answer().name, "") << "an earlier result never reaches this caller";
    w.sgnewtab->model().set_current(r, 1);
    w.reject();  // the close box
    EXPECT_EQ(w.session().answer().name, "");
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

// While a list is read (Abort is shown only then), Esc, the close box,
// Cancel, OK and Copy Table Name click Abort: the read stops and the picker
// stays, with the rows read so far. Before, each of them closed the picker
// while its read went on into it unseen. Once the read has ended Cancel
// closes the picker.
TEST_F(picker_window, a_list_read_stops_on_esc_the_close_box_or_its_buttons_and_it_stays) {
    std::string many = "begin";
    for (int i = 1; i <= 3000; ++i) many += ";create table many_" + std::to_string(i) + " (id int)";
    exec(1, many + ";commit");
    // The read lets the picker's events in, as in the program.
    test::pumping_host pumping;
    scoped_host installed(pumping);
    object_picker_window w;
    pick_request r = request();
    r.showcopy = true;
    w.load(r);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const std::int32_t all = w.sgnewtab->model().row_count();
    ASSERT_GT(all, 1000);
    EXPECT_FALSE(run_under_way(w.comabort)) << "Abort is shown with no read under way";
    QPointer<object_picker_window> picker(&w);
    const std::vector<test::closing_way> ways = {
        {"Esc", [&w] { QTest::keyClick(w.sgnewtab->table(), Qt::Key_Escape); }},
        {"the close box", [&w] { w.windowHandle()->close(); }},
        test::click_on(w.comcancel),
        test::click_on(w.comok),
        test::click_on(w.comcopy),
    };
    for (const test::closing_way& way : ways) {
        SCOPED_TRACE(way.name);
        abort_flag = false;
        w.sgnewtab->model().set_current(1, 1);
        const test::act_once_when pressed([&w] { return run_under_way(w.comabort); }, way.act);
        w.refresh();
        test::settle_events();
        EXPECT_TRUE(pressed.done()) << "Abort was not shown during the read";
        ASSERT_FALSE(picker.isNull());
        EXPECT_TRUE(w.isVisible()) << "the picker went during its read";
        EXPECT_FALSE(run_under_way(w.comabort)) << "Abort is still shown after the read";
        EXPECT_LT(w.sgnewtab->model().row_count(), all) << "the read did not stop";
    }
    abort_flag = false;
    QTest::mouseClick(w.comcancel, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible()) << "Cancel did not close the picker";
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
    EXPECT_TRUE(w.menview_objects->isChecked());
    EXPECT_FALSE(w.menview_favorites->isChecked());
    conns[1].explorer = nullptr;
    delete ex;
    QApplication::processEvents();
}

// The explorer's middle list holds query files or favourites in those
// views: the picker lists the database's tables all the same, under the
// table list's headings, and the explorer's own table list gets those
// headings back when it shows the objects again, and after F5.
TEST_F(picker_window, lists_tables_whatever_view_the_explorer_shows) {
    query_dir = dir_.file("queries");
    std::filesystem::create_directories(query_dir);
    std::ofstream(query_dir + "/q1.sql") << "select 1";
    auto* ex = new explorer_window(1);
    ex->Form_Load();
    conns[1].explorer = ex;
    QApplication::processEvents();
    const auto headings = [](const platform::grid_model& g) {
        std::vector<std::string> out;
        for (std::int32_t c = 1; c <= g.col_count(); ++c) out.push_back(g.column(c).caption);
        return out;
    };
    const std::vector<std::string> table_headings = headings(ex->sgtab->model());
    ASSERT_GT(row_of(ex->sgtab->model(), "dept"), 0);
    for (const bool favourites : {false, true}) {
        SCOPED_TRACE(favourites ? "favourites" : "queries");
        if (favourites)
            ex->show_favorites_view();
        else
            ex->show_query_tree();
        QApplication::processEvents();
        if (!favourites) {
            // (With the favourites shown the picker opens on its own
            // favourites view.)
            object_picker_window w;
            open(w);
            EXPECT_GT(row_of(w.sgnewtab->model(), "dept"), 0);
            EXPECT_EQ(row_of(w.sgnewtab->model(), "q1"), 0) << "no query file is a table";
            EXPECT_EQ(headings(w.sgnewtab->model()), table_headings);
            w.reject();
        }
        ex->show_objects_view();
        QApplication::processEvents();
        EXPECT_EQ(headings(ex->sgtab->model()), table_headings);
        ex->refresh_middle();
        EXPECT_EQ(headings(ex->sgtab->model()), table_headings);
    }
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
    std::vector<join_entry> known_joins_for_table(int, const std::vector<join_entry>&) override {
        return {};
    }
    bool add_join_from_list(const join_entry&, int) override { return false; }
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
    pick_request multi = request();
    multi.single = false;
    multi.fgui = &q;
    w.load(multi);
    ASSERT_TRUE(w.sstable->isTabVisible(1));
    EXPECT_TRUE(w.lblctrl->isVisibleTo(&w));
    EXPECT_EQ(from_q(w.lblctrl->text()), "Use Ctrl to select multiple tables");
    w.sstable->setCurrentIndex(1);
    EXPECT_FALSE(w.lblctrl->isVisibleTo(&w)) << "only on the objects tab";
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

// A picker another window opens and closes while the Query Builder's is
// open (Switch to Another Table here) neither makes the Query Builder's a
// single choice nor changes what either hands back.
TEST_F(picker_window, two_pickers_keep_their_own_request_and_answer) {
    struct adding_query : no_relations {
        std::vector<std::string> added;
        int add_table(const std::string& name, int) override {
            added.push_back(name);
            return static_cast<int>(added.size()) + 1;
        }
        int table_count() const override { return static_cast<int>(added.size()) + 1; }
    } q;
    object_picker_window for_query;
    pick_request add_tables = request();
    add_tables.title = "Add Table to Query";
    add_tables.single = false;
    add_tables.caller = "T";
    add_tables.fgui = &q;
    for_query.load(add_tables);

    object_picker_window other;
    pick_request switch_table = request();
    switch_table.title = "Switch to another Table";
    switch_table.showcopy = switch_table.allow_diffdb = true;
    other.load(switch_table);
    other.sgnewtab->model().set_current(row_of(other.sgnewtab->model(), "dept"), 1);
    other.ok();
    ASSERT_EQ(other.result(), QDialog::Accepted);

    const std::int32_t emp = row_of(for_query.sgnewtab->model(), "emp");
    ASSERT_GT(emp, 0);
    for_query.sgnewtab->model().set_current(emp, 1);
    for_query.ok();
    EXPECT_EQ(q.added, (std::vector<std::string>{"emp"}));
    const pick_answer& added = for_query.session().answer();
    EXPECT_TRUE(added.ok);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.list[0].name, "emp");
    EXPECT_EQ(added.list[0].tabno, 2);
    EXPECT_EQ(other.session().answer().name, "dept");
    EXPECT_EQ(other.session().answer().objtype, "T");
}

}  // namespace
}  // namespace vyx
