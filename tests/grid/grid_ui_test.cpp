/*
 * Exercises the grid widget and the window helpers with live Qt widgets in one process. The grid
 * tests change a grid_model, let Qt work off its pending events, and read the outcome through the
 * table view or signal spies; others send keys, mouse or drop events and check the model
 * afterwards. Model rows and columns count from 1, view indexes from 0, and hidden, grouped or
 * moved entries shift the two further apart. The helper tests work on plain Qt widgets, and some
 * of them on the shared clipboard, connection table and font settings. main creates the
 * QApplication that all of this depends on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/clipboard.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/unicode_fonts.h"
#include "platform/grid_delegate.h"
#include "platform/grid_group_box.h"
#include "platform/grid_table_adapter.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "support/test_env.h"
#include "window_kit/window_helpers.h"

namespace vyx {
namespace {

using namespace platform;

// Counts the cells a view asks for.
class counting_adapter : public grid_table_adapter {
  public:
    using grid_table_adapter::grid_table_adapter;
    QVariant data(const QModelIndex& index, int role) const override {
        // Other roles, such as fonts or check states, go uncounted, so the total follows the cell
        // texts fetched rather than how many roles a paint asks for.
        if (role == Qt::DisplayRole) ++asked;
        return grid_table_adapter::data(index, role);
    }
    // Mutable because data() is const and must still be able to count.
    mutable int asked = 0;
};

TEST(grid_view, a_large_grid_opens_asking_only_for_the_rows_in_view) {
    grid_model m;
    m.add_column("a", "A");
    m.add_column("b", "B");
    // The bulk fill runs between the two redraw switches; redraw is on again before the adapter
    // and view are attached.
    m.set_redraw(false);
    m.set_row_count(300000);
    for (std::int32_t r = 1; r <= m.row_count(); ++r) m.set_cell(r, 1, std::to_string(r));
    m.set_redraw(true);
    counting_adapter adapter(m);
    // Declared after the model and the adapter, so it is destroyed before the data it reads from.
    QTableView view;
    view.setModel(&adapter);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    // Jumping to the end forces a second region to be fetched, so the bound below covers both ends
    // of the grid.
    view.scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(adapter.rowCount(), 300000);
    EXPECT_GT(adapter.asked, 0);
    // Two columns of 300000 rows make 600000 cells. A limit of 2000 leaves room for several
    // repaints of a 300 pixel high view, yet fails at once if something walks the whole grid.
    EXPECT_LT(adapter.asked, 2000);
    EXPECT_EQ(adapter.data(adapter.index(299999, 0), Qt::DisplayRole).toString(), "300000");
}

class grid_widget_test : public ::testing::Test {
  protected:
    void SetUp() override {
        grid_model& m = w.model();
        m.add_column("name", "Name");
        m.add_column("qty", "Qty");
        m.add_column("ok", "OK");
        // Numeric sorting gives 9, 10, 100; sorted as text the same values would come out as 10,
        // 100, 9.
        m.edit_column(2).sort = sort_type::numeric;
        m.edit_column(3).kind = cell_kind::check_box;
        const char* rows[][3] = {{"pear", "10", "1"}, {"apple", "9", "0"}, {"fig", "100", "0"}};
        for (auto& r : rows) {
            // The cells are filled at the row number add_row returns, and c + 1 turns the array
            // index into a model column.
            std::int32_t row = m.add_row();
            for (int c = 0; c < 3; ++c) m.set_cell(row, c + 1, r[c]);
        }
        w.resize(500, 300);
        w.show();
        QApplication::processEvents();
    }
    QTableView* view() { return w.table(); }
    // Takes zero-based view coordinates, so the result depends on which rows and columns are
    // showing and in what order.
    QString view_text(int row, int col) {
        return view()->model()->index(row, col).data().toString();
    }
    grid_widget w;
};

TEST_F(grid_widget_test, the_view_follows_the_model) {
    grid_model& m = w.model();
    EXPECT_EQ(view()->model()->rowCount(), 3);
    // Row 2 is apple; with it hidden, fig moves up from view row 2 to view row 1.
    m.set_row_hidden(2, true);
    EXPECT_EQ(view()->model()->rowCount(), 2);
    EXPECT_EQ(view_text(1, 0), "fig");
    m.set_row_hidden(2, false);
    // Moving a column changes its place in the view but not its number in the model: after this,
    // edit_column(1) is still Name, which now stands at view column 1.
    m.edit_column(2).position = 0;  // Qty first
    m.edit_column(3).hidden = true;
    m.edit_column(1).width = 1440;   // one inch
    m.edit_column(0).hidden = true;  // no row numbers
    QApplication::processEvents();
    EXPECT_EQ(view()->model()->columnCount(), 2);
    EXPECT_EQ(view()->model()->headerData(0, Qt::Horizontal).toString(), "Qty");
    EXPECT_EQ(view()->columnWidth(1), view()->logicalDpiX());
    EXPECT_FALSE(view()->verticalHeader()->isVisible());

    // Three different names give three group rows above three data rows, six in all. Folding the
    // first group then hides its one data row, leaving five.
    m.add_group("name");
    EXPECT_EQ(view()->model()->rowCount(), 6);
    m.set_group_expanded(1, false);
    EXPECT_EQ(view()->model()->rowCount(), 5);
    // Without the group rows, model row 2 is view row 1 again, which the current index check
    // relies on.
    m.clear_groups();
    m.set_current(2, 1);
    EXPECT_EQ(view()->currentIndex().row(), 1);
    m.edit_column(1).frozen = true;
    m.edit_appearance().frozen_rows = 1;
    m.edit_appearance().caption = "Fruit";
    m.edit_appearance().group_box_visible = true;
    QApplication::processEvents();
    // One frozen column together with one frozen row produces three child views, not two.
    EXPECT_EQ(view()->findChildren<grid_table_view*>().size(), 3);  // frozen panes
    EXPECT_TRUE(w.findChild<QLabel*>()->isVisible());
    EXPECT_TRUE(w.group_box()->isVisible());
}

// A frozen column set up while its window was hidden (as the Generate DDL
// window sets up its tick column) lay over the row numbers once the window
// showed: its pane was placed while the row heading was not yet visible,
// and a window shown at its final size is not resized again.
TEST(grid_frozen_pane, lies_beside_the_row_numbers_when_set_up_before_the_window_shows) {
    QMdiArea area;
    area.resize(900, 600);
    auto* behind = area.addSubWindow(new QWidget);
    area.show();
    // QMdiArea by default maximizes the next window activated over a maximized one, so the grid's
    // window comes up at its full size straight away.
    behind->showMaximized();
    QApplication::processEvents();
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    auto* g = new grid_widget;
    layout->addWidget(g);
    area.addSubWindow(window);
    grid_model& m = g->model();
    m.add_column("tick", "");
    m.add_column("schema", "Schema");
    m.edit_column(1).kind = cell_kind::check_box;
    m.edit_column(1).frozen = true;
    for (const char* s : {"public", "sales"}) m.set_cell(m.add_row(), 2, s);
    // Frozen column, rows and appearance are all applied before show(); doing any of it later
    // would not test a pane placed while the row heading is still hidden.
    g->apply_appearance();
    window->show();
    QApplication::processEvents();
    QTableView* main = g->table();
    // These two checks keep the test meaningful: with no visible row heading, a pane at the far
    // left would be in the right place anyway.
    ASSERT_TRUE(main->verticalHeader()->isVisible());
    ASSERT_GT(main->verticalHeader()->width(), 0);
    const auto panes = main->findChildren<grid_table_view*>();
    ASSERT_EQ(panes.size(), 1);
    const QRect pane = panes[0]->geometry();
    // With a frame of 1 and a row heading 20 wide, for example, the pane has to start at x = 21.
    EXPECT_EQ(pane.left(), main->frameWidth() + main->verticalHeader()->width());
    EXPECT_EQ(pane.width(), main->columnWidth(0));
    // The heading beside the pane (Schema) starts where the pane ends.
    EXPECT_EQ(main->viewport()->mapTo(main, QPoint(main->columnViewportPosition(1), 0)).x(),
              pane.right() + 1);
}

TEST_F(grid_widget_test, events_by_role) {
    grid_model& m = w.model();
    // Set before the spy exists, so the starting position is not counted as a move.
    m.set_current(1, 1);
    QSignalSpy moved(&w, &grid_widget::row_col_change);
    m.set_current(2, 2);
    ASSERT_EQ(moved.count(), 1);
    // The first two arguments are the row and column being left, here 1 and 1; the new position is
    // read from the model.
    EXPECT_EQ(moved.at(0).at(0).toInt(), 1);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 1);
    QTest::keyClick(view(), Qt::Key_Down);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.at(1).at(0).toInt(), 2);  // the previous row
    EXPECT_EQ(m.current_row(), 3);

    QSignalSpy sorted(&w, &grid_widget::after_sort);
    // Emits the header's signal directly, which stands in for a click without needing a mouse
    // position. The rows become apple 9, pear 10, fig 100.
    view()->horizontalHeader()->sectionClicked(1);  // Qty
    ASSERT_EQ(sorted.count(), 1);
    EXPECT_EQ(view_text(0, 1), "9");
    // With heading sort off, the same signal must neither sort nor report, so the count stays at
    // 1.
    m.edit_appearance().heading_sort = false;
    view()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(sorted.count(), 1);

    // Editing: a handler may keep the cell closed; an edit reports after.
    m.edit_appearance().editable = true;
    QApplication::processEvents();
    bool refuse = true;
    // The handler answers through its bool reference, so the grid can read the verdict as soon as
    // the signal returns. It refuses column 1 while refuse is set; the variable is captured by
    // reference so the test can change the answer later.
    QObject::connect(
        &w, &grid_widget::before_edit, &w,
        [&](std::int32_t, std::int32_t col, bool& cancel) { cancel = refuse && col == 1; });
    QSignalSpy edited(&w, &grid_widget::after_edit);
    m.set_current(1, 1);
    w.start_edit();
    EXPECT_FALSE(w.editing());
    refuse = false;
    w.start_edit();
    ASSERT_TRUE(w.editing());
    w.set_edit_text("plum tree");
    // Start 5, length 4: in "plum tree" the space is at 4, so the selection covers "tree".
    w.set_edit_selection(5, 4);
    EXPECT_EQ(w.edit_sel_text(), "tree");
    EXPECT_EQ(w.edit_sel_start(), 5);
    EXPECT_EQ(w.edit_sel_length(), 4);
    w.end_edit(true);
    EXPECT_FALSE(w.editing());
    // The sort moved the rows in the model itself, so row 1 is the former apple row.
    EXPECT_EQ(m.cell(1, 1), "plum tree");
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toInt(), 1);

    // Check boxes toggle through the view; cell buttons raise their event.
    QModelIndex ok = view()->model()->index(0, 2);
    EXPECT_EQ(ok.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);  // apple after the sort
    // Writing a check state through the view's model ends up in the grid model as the text "1".
    view()->model()->setData(ok, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(m.cell(1, 3), "1");
    m.edit_column(2).kind = cell_kind::button;
    QApplication::processEvents();
    QSignalSpy button(&w, &grid_widget::cell_button_click);
    // View row 1 is model row 2, the number the event must report. The click is aimed at the
    // button's own rectangle inside the cell, because the rest of the cell need not count as the
    // button.
    QRect cell = view()->visualRect(view()->model()->index(1, 1));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      grid_delegate::button_rect(cell).center());
    ASSERT_EQ(button.count(), 1);
    EXPECT_EQ(button.at(0).at(0).toInt(), 2);
}

TEST_F(grid_widget_test, dropping_a_heading_on_the_group_box_groups_by_it) {
    w.model().edit_appearance().group_box_visible = true;
    QApplication::processEvents();
    QSignalSpy changed(&w, &grid_widget::group_change);
    QMimeData mime;
    // The payload is the column's key, "name", not its heading text "Name".
    mime.setData(grid_column_mime, "name");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    // Qt delivers a drop only to a target that accepted the drag entering it, so the enter event
    // is sent and checked first.
    QApplication::sendEvent(w.group_box(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(w.group_box(), &drop);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(w.model().groups().size(), 1u);
    // Three group rows and three data rows, since no two names are equal.
    EXPECT_EQ(view()->model()->rowCount(), 6);
}

// Dragging a heading down to the group bar leaves no floating copy of the
// heading behind, and the columns keep their order.
TEST_F(grid_widget_test, dragging_a_heading_out_leaves_no_ghost_heading) {
    QHeaderView* heading = view()->horizontalHeader();
    QWidget* port = heading->viewport();
    // Ten pixels into the first heading and halfway down it.
    const QPoint start(heading->sectionViewportPosition(0) + 10, heading->height() / 2);
    QTest::mousePress(port, Qt::LeftButton, {}, start);
    // Sideways first (the heading's own move starts), then down and out.
    QMouseEvent side(QEvent::MouseMove, QPointF(start + QPoint(40, 0)),
                     port->mapToGlobal(QPointF(start + QPoint(40, 0))), Qt::NoButton,
                     Qt::LeftButton, {});
    // Both moves are built by hand so that they carry the left button as held while naming no
    // button as the cause of the event.
    QApplication::sendEvent(port, &side);
    // The drag runs its own loop until the button comes up. The timer goes
    // with the viewport: should the drag not have waited for it, it never
    // fires into a later test.
    QTimer::singleShot(100, port, [port, start] {
        QTest::mouseRelease(port, Qt::LeftButton, {}, start + QPoint(40, 80));
    });
    QMouseEvent down(QEvent::MouseMove, QPointF(start + QPoint(40, 80)),
                     port->mapToGlobal(QPointF(start + QPoint(40, 80))), Qt::NoButton,
                     Qt::LeftButton, {});
    // This call may not return until the drag ends, so the releasing timer has to be started
    // beforehand.
    QApplication::sendEvent(port, &down);
    QApplication::processEvents();
    // Label children may still exist under the viewport; what matters is that none of them is
    // showing.
    for (QLabel* ghost : port->findChildren<QLabel*>()) EXPECT_FALSE(ghost->isVisible());
    EXPECT_EQ(heading->logicalIndex(0), 0);
    EXPECT_EQ(w.model().column(1).position, 1);
}

// Deleting passes two gates: allow_delete must be on, and before_rows_delete must not be
// cancelled. The key is pressed once against each closed gate and once with both open, so a single
// after_rows_deleted is expected over three presses.
TEST_F(grid_widget_test, delete_key_removes_rows_when_allowed) {
    grid_model& m = w.model();
    QSignalSpy deleted(&w, &grid_widget::after_rows_deleted);
    m.set_current(2, 1);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(m.row_count(), 3);
    m.edit_appearance().allow_delete = true;
    bool cancel = true;
    QObject::connect(&w, &grid_widget::before_rows_delete, &w,
                     [&](std::int32_t, std::int32_t, bool& c) { c = cancel; });
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(m.row_count(), 3);
    cancel = false;
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(m.row_count(), 2);
    EXPECT_EQ(deleted.count(), 1);
}

class window_helpers_test : public test::settings_test {};

TEST_F(window_helpers_test, a_character_above_latin1_survives_the_clipboard) {
    const std::string text =
        "\xc4\x80 \xce\xa9mega \xe2\x82\xac \xf0\x9f\x98\x80";  // U+0100, Omega, Euro, emoji
    // The text mixes UTF-8 sequences of one to four bytes; the emoji also lies outside the 16-bit
    // range and takes two QString units.
    clipboard_copy(text);
    EXPECT_EQ(clipboard_get_text(), text);
    clipboard_copy("");
    EXPECT_EQ(clipboard_get_text(), "");
    // The clipboard takes ownership of the mime data, so neither object made here is deleted. An
    // image without text must read as an empty string.
    auto* picture = new QMimeData;
    picture->setImageData(QImage(2, 2, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(picture);
    EXPECT_EQ(clipboard_get_text(), "");
    auto* bytes = new QMimeData;
    // The text is offered solely under a type with a charset: the Latin-1 byte e9 must come back
    // as the two UTF-8 bytes c3 a9.
    bytes->setData("text/plain;charset=ISO-8859-1", QByteArray("caf\xe9"));
    QGuiApplication::clipboard()->setMimeData(bytes);
    EXPECT_EQ(clipboard_get_text(), "caf\xc3\xa9");
}

TEST_F(window_helpers_test, list_heading_clicks_sort_ascending_descending_ascending) {
    QTreeWidget list;
    list.setColumnCount(2);
    // Both columns hold the same value, so first() can read column 1 whichever column was sorted.
    for (const char* v : {"b", "c", "a"})
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{v, v}));
    auto first = [&]() { return list.topLevelItem(0)->text(1); };
    lv_sort_column(&list, 1);
    EXPECT_EQ(first(), "a");
    lv_sort_column(&list, 1);
    EXPECT_EQ(first(), "c");
    lv_sort_column(&list, 1);
    EXPECT_EQ(first(), "a");
    // Leaves column 1 descending, so the next call shows that a new column starts ascending
    // instead of inheriting the direction.
    lv_sort_column(&list, 1);
    lv_sort_column(&list, 0);
    EXPECT_EQ(first(), "a");
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(window_helpers_test, heading_clicks_by_mouse_sort_ascending_then_descending) {
    // Wired as the windows wire their lists: the header shows its sort
    // indicator and flips it itself before it reports the click.
    QTreeWidget list;
    list.setColumnCount(2);
    list.header()->setSectionsClickable(true);
    for (const char* v : {"b", "c", "a"})
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{v, v}));
    // Since the header has already flipped its indicator when this runs, a handler that simply
    // flipped it again would undo the click; the alternating results below rule that out.
    QObject::connect(list.header(), &QHeaderView::sectionClicked, &list,
                     [&list](int c) { lv_sort_column(&list, c); });
    list.resize(300, 200);
    // The sections need their laid-out positions before click() can work out where to press.
    list.show();
    auto click = [&](int section) {
        QHeaderView* h = list.header();
        // The middle of a section keeps clear of its edges, where a press would start a resize.
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    };
    auto first = [&]() { return list.topLevelItem(0)->text(1); };
    click(1);
    EXPECT_EQ(first(), "a");
    click(1);
    EXPECT_EQ(first(), "c");
    click(1);
    EXPECT_EQ(first(), "a");
    click(1);
    EXPECT_EQ(first(), "c");
    click(0);
    EXPECT_EQ(first(), "a") << "another column sorts ascending";
    EXPECT_EQ(list.header()->sortIndicatorSection(), 0);
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(window_helpers_test, text_boxes_connection_lists_fonts_and_buttons) {
    QLineEdit box;
    select_all_text(&box);
    EXPECT_FALSE(box.hasSelectedText());
    box.setText("hello");
    // A cursor in mid-text shows that the selection covers the whole text and not just the part
    // after the cursor.
    box.setCursorPosition(2);
    select_all_on_focus(&box);
    EXPECT_EQ(box.selectedText(), "hello");

    conns[2].conn_name = "Sales";
    conns[5].conn_name = "Stock";
    QComboBox combo;
    combo.addItem("stale");
    // Loading replaces the stale entry with the two named connections. Number 0 matches neither,
    // so no name is shown; number 5 picks "Stock".
    load_dbs_combo(&combo, 0);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentText(), "");
    load_dbs_combo(&combo, 5);
    EXPECT_EQ(combo.currentText(), "Stock");
    // conns is shared by the process, so the names are cleared before they can reach another test.
    reset_conn_table();

    QLineEdit text;
    QFont before = text.font();
    // With unicode_on off, the flag decides: false leaves the font alone, true sets the fixed 8
    // point face. With it on, the configured name and size are used instead.
    unicode_on = false;
    set_unitext_font(&text, false);
    EXPECT_EQ(text.font(), before);
    set_unitext_font(&text, true);
    EXPECT_EQ(text.font().family(), "Courier New");
    EXPECT_EQ(text.font().pointSize(), 8);
    unicode_on = true;
    uni_font_name = "DejaVu Sans";
    uni_font_size = 11;
    set_unitext_font(&text, true);
    EXPECT_EQ(text.font().family(), "DejaVu Sans");
    EXPECT_EQ(text.font().pointSize(), 11);
    QComboBox list;
    set_unicombo_font(&list);
    EXPECT_EQ(list.font().pointSize(), 11);

    QPushButton ok("Save");
    flash_done(&ok);
    EXPECT_EQ(ok.text(), "Save");

    QLabel label;
    label_status status(&label);
    status.set_text("3 objects");
    EXPECT_EQ(status.text(), "3 objects");
}

TEST_F(window_helpers_test, button_rows_place_make_and_connect_their_buttons) {
    QDialog dlg;
    auto* help = new QPushButton("Help", &dlg);
    // Filled in through the pointer given to row_button; it stays null until button_row has made
    // the button.
    QPushButton* ok = nullptr;
    int oks = 0;
    // The list mixes an existing widget, a stretch and descriptions of buttons to make. A
    // description gives the caption, the action, whether it is the default button, the object name
    // and, optionally, where to store the pointer.
    QHBoxLayout* row = button_row(
        &dlg, {help, row_stretch, row_button{"OK", [&oks] { ++oks; }, true, "comok", &ok},
               row_button{"Cancel", [&dlg] { dlg.reject(); }, false, "comcancel"}});
    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(row);
    // Kinds and order: the window's button, the free room, the two made.
    ASSERT_EQ(row->count(), 4);
    EXPECT_EQ(row->itemAt(0)->widget(), help);
    EXPECT_NE(row->itemAt(1)->spacerItem(), nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(row->itemAt(2)->widget(), ok);
    // The made button belongs to the dialog, which deletes it; the test only borrows the pointer.
    EXPECT_EQ(ok->parent(), &dlg);
    EXPECT_EQ(ok->objectName(), "comok");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    // No pointer was asked for here, so the button is found by its object name.
    auto* cancel = dlg.findChild<QPushButton*>("comcancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_EQ(ok->nextInFocusChain(), cancel);
    ok->click();
    EXPECT_EQ(oks, 1);

    // Help stays at the left, OK and Cancel go to the right edge.
    dlg.resize(500, 100);
    // Geometry is only meaningful once the layout has run, hence the show and the event pass
    // before measuring.
    dlg.show();
    QApplication::processEvents();
    // The limits are loose on purpose, at 150 and 450 of 500 pixels, to allow for the margins and
    // button widths of different styles.
    EXPECT_LT(help->geometry().right(), 150);
    EXPECT_GT(cancel->geometry().right(), 450);
    EXPECT_LT(ok->geometry().right(), cancel->geometry().left());

    // Free room on both sides puts the button in the middle.
    QWidget centred;
    auto* only = new QPushButton("OK", &centred);
    auto* middle = new QVBoxLayout(&centred);
    middle->addLayout(button_row(&centred, {row_stretch, only, row_stretch}));
    centred.resize(400, 60);
    centred.show();
    QApplication::processEvents();
    // Equal stretches in a 400 pixel window put the centre at 200; the 3 pixels absorb rounding.
    EXPECT_NEAR(only->geometry().center().x(), 200, 3);
    cancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace vyx

int main(int argc, char** argv) {
    // Must exist before any widget is made. It takes Qt's own options out of argc and argv, and
    // GoogleTest then parses what is left.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Nonzero when a test fails, which becomes the exit code.
    return RUN_ALL_TESTS();
}
