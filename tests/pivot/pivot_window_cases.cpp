// The Specify Pivot Columns dialog over a Data Display window and the
// window's Pivot command: the pivot in a new pivot display, a refused OK
// that builds nothing, the spec files through the dialog, the sample.
#include <gtest/gtest.h>

#include "pivot/pivot_options.h"
// (before any Qt header)

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

#include "../datawin/window_fixture.h"
#include "core/startup.h"
#include "pivot/pivot_columns_dialog.h"
#include "pivot_grids.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_widget.h"
#include "support/native_client.h"
#include "window_kit/forms.h"

namespace vyx::test {
namespace {

// Runs check on the next modal Specify Pivot Columns dialog.
void on_dialog(std::function<void(pivot_columns_dialog&)> check) {
    // The dialog is modal and blocks run_command, so the check is queued beforehand and runs
    // inside the dialog's own event loop. It is captured by value because this function has
    // returned by then; whatever the check itself refers to must live until run_command returns.
    QTimer::singleShot(0, [check] {
        auto* d = dynamic_cast<pivot_columns_dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "the dialog did not open";
        check(*d);
        // Closes a dialog the check left open, or run_command would not return. A failed assertion
        // inside the check leaves just the check, so this still happens.
        if (d->isVisible()) d->reject();
    });
}

void select(QListWidget* list, const std::string& caption) {
    auto items = list->findItems(QString::fromStdString(caption), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << caption;
    // Adds to the selection and does not clear it first, so a test that wants a fresh choice
    // clears the list itself.
    items.front()->setSelected(true);
}

// Opens a data window on four sales rows and keeps it as source, the window whose Pivot command
// the tests run.
class pivot_window : public data_window_db {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        reset_pivot_state();
        pivot_defaults();
        cache_size = 1000;
        register_pivot_command();
        run("drop table if exists sales");
        run("create table sales (customer varchar(20), month varchar(10), amount numeric(10,2))");
        // HP has nothing in Mar and IBM nothing in Feb, so the pivot has to show empty cells.
        run("insert into sales values ('HP','Jan',5000), ('HP','Feb',100.5), ('IBM','Jan',2000), "
            "('IBM','Mar',6500)");
        source = query("select customer, month, amount from sales");
        ASSERT_NE(source, nullptr);
    }
    std::vector<data_display_window*> data_windows() const {
        std::vector<data_display_window*> out;
        // loaded_forms() lists other kinds of window too; the cast keeps the data windows, source
        // among them.
        for (QWidget* f : loaded_forms())
            if (auto* d = dynamic_cast<data_display_window*>(f)) out.push_back(d);
        return out;
    }
    data_display_window* source = nullptr;
};

// The dialog shows its help notes whole, its example cells whole, and the
// lists right under their captions; it fits the screen.
TEST_F(pivot_window, the_dialog_shows_its_notes_and_example_whole) {
    on_dialog([](pivot_columns_dialog& d) {
        // Lets the layout settle, since the sizes and positions below are read from the widgets.
        QCoreApplication::processEvents();
        // Whole on a screen 800 high (the window is wider than the test's
        // screen, never wider than a laptop's).
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_GE(d.frameGeometry().top(), screen.top());
        EXPECT_LE(d.frameGeometry().bottom(), screen.bottom())
            << d.frameGeometry().height() << " min " << d.minimumSizeHint().height();
        EXPECT_LE(d.minimumSizeHint().width(), 1024);
        auto* box = d.findChild<QGroupBox*>("fp2");
        ASSERT_NE(box, nullptr);
        // A wrapped label needs more height the narrower it is. Asking for the height at its
        // present width shows whether its last lines are cut off.
        for (QLabel* l : box->findChildren<QLabel*>()) {
            SCOPED_TRACE(l->text().toStdString());
            EXPECT_GE(l->height(), l->heightForWidth(l->width()));
        }
        // The lists start just under their captions, level with the example.
        EXPECT_LT(d.group_list()->mapTo(&d, QPoint(0, 0)).y() - box->mapTo(&d, QPoint(0, 0)).y(),
                  2 * d.fontMetrics().height() + 12);
        for (int example = 0; example < 2; ++example) {
            d.show_example(example);
            // Column widths are kept in twips and text is measured in pixels, so the width is
            // converted before the two are compared.
            const platform::grid_model& g = d.example_grid()->model();
            const QFontMetrics fm(d.example_grid()->font());
            for (std::int32_t c = 1; c <= g.col_count(); ++c)
                for (std::int32_t r = 1; r <= g.row_count(); ++r)
                    EXPECT_GT(
                        platform::twips_to_px(d.example_grid(), g.column(c).width),
                        fm.horizontalAdvance(QString::fromStdString(std::string(g.cell(r, c)))))
                        << example << ": " << g.cell(r, c);
        }
    });
    ASSERT_TRUE(source->run_command("pivot"));
}

TEST_F(pivot_window, the_pivot_fills_a_new_pivot_display) {
    on_dialog([](pivot_columns_dialog& d) {
        EXPECT_EQ(d.anal_list()->count(), 1);  // only the numeric column
        select(d.group_list(), "customer");
        select(d.pivot_list(), "month");
        select(d.anal_list(), "amount");
        d.ok();
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(source->run_command("pivot"));
    std::vector<data_display_window*> windows = data_windows();
    ASSERT_EQ(windows.size(), 2u);
    // The new window is the one that is not source; the order of the list is not relied on.
    data_display_window* p = windows[0] == source ? windows[1] : windows[0];
    // Months sort as text, which puts Feb before Jan. HP's row adds 100.5 and 5000 to 5100.5,
    // IBM's makes 8500, and the corner is 13600.5 both ways. A group without rows for a month gets
    // a blank, not a 0.
    EXPECT_EQ(grid_lines(p->grid()),
              (std::vector<std::string>{"customer|Feb|Jan|Mar|Total", "HP|100.5|5000||5100.5",
                                        "IBM||2000|6500|8500", "Total|100.5|7000|6500|13600.5"}));
    EXPECT_EQ(p->query_caption, "Pivot of month. Analysis of amount");
    EXPECT_TRUE(p->display_only);
    EXPECT_EQ(p->status_bar().text(), "Pivot display completed");
    ASSERT_GE(p->col_info.size(), 5u);
    EXPECT_EQ(p->col_info[1].name, "customer");
    EXPECT_EQ(p->col_info[5].type_class, "N");
    EXPECT_FALSE(p->menu_item("menpiv")->isEnabled());
}

// Presses Esc in the active window once a window shows the pivot's progress.
class esc_host : public test_host {
  public:
    void pump_events() override {
        test_host::pump_events();
        // The pivot lets the windows run more than once, so the flag limits this to a single key
        // press.
        if (pressed) return;
        for (QWidget* f : loaded_forms())
            if (auto* d = dynamic_cast<data_display_window*>(f);
                d && d->status_bar().text().starts_with("Calculating Pivot information")) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // sendEvent delivers at once and does not take the event over, so one on the stack
                // will do. The main form receives the key when no window is active.
                QApplication::sendEvent(
                    QApplication::activeWindow() ? QApplication::activeWindow() : main_form(),
                    &esc);
                pressed = true;
                return;
            }
    }
    bool pressed = false;
};

TEST_F(pivot_window, esc_stops_the_pivot) {
    make_rows("orders", 450);
    source = query("select id, name, id * 2 as amount from orders");
    ASSERT_NE(source, nullptr);
    on_dialog([](pivot_columns_dialog& d) {
        // Grouping by id gives one pivot row for each source row, so stopping after 100 rows
        // leaves 100 rows in the grid. They are kept, with no Total row added.
        select(d.group_list(), "id");
        select(d.pivot_list(), "name");
        d.no_anal_box()->setChecked(true);
        d.ok();
    });
    cache_size = 1000;
    // Takes over from the fixture's host for the rest of the test. It is declared before the scope
    // so that it is still there when the scope ends.
    esc_host presser;
    scoped_host scope(presser);
    source->run_command("pivot");
    std::vector<data_display_window*> windows = data_windows();
    ASSERT_EQ(windows.size(), 2u);
    data_display_window* p = windows[0] == source ? windows[1] : windows[0];
    EXPECT_EQ(p->status_bar().text(), "Pivot display aborted after 100 rows");
    EXPECT_EQ(p->grid().row_count(), 100);
}

TEST_F(pivot_window, a_refused_ok_then_cancel_builds_nothing) {
    on_dialog([this](pivot_columns_dialog& d) {
        select(d.group_list(), "customer");
        select(d.pivot_list(), "month");
        d.ok();  // no analysis column chosen
        // A refused OK keeps the dialog open for another try. on_dialog then rejects it, which is
        // the cancel this test is about.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(host_.messages().back(), "Select an Analysis column");
    });
    source->run_command("pivot");
    // Neither the refused OK nor the cancel sets this, and no pivot window appears beside source.
    EXPECT_FALSE(pivot_opts.accepted);
    EXPECT_EQ(data_windows().size(), 1u);
}

TEST_F(pivot_window, spec_files_and_the_sample_in_the_dialog) {
    const std::string path = dir_.file("pivot_mine.txt");
    on_dialog([&](pivot_columns_dialog& d) {
        select(d.group_list(), "customer");
        select(d.pivot_list(), "month");
        d.no_anal_box()->setChecked(true);
        d.sort_box()->setChecked(false);
        // The test host answers a file dialog from this queue, so the path has to be pushed before
        // the save or load that asks for it.
        host_.file_choices.push_back(file_dialog_answer{path, 1});
        d.save_spec();
        EXPECT_EQ(d.status(), "Pivot spec saved OK");

        // Moves the dialog away from the saved spec, so that the later load has a selection and a
        // check box to bring back.
        d.group_list()->clearSelection();
        d.sort_box()->setChecked(true);
        write_file_bytes(dir_.file("other.txt"), "--vyx export,file=x\r\n");
        host_.file_choices.push_back(file_dialog_answer{dir_.file("other.txt"), 1});
        d.load_spec();
        EXPECT_EQ(host_.messages().back(), "Not an VYX pivot spec");
        EXPECT_TRUE(d.sort_box()->isChecked());  // the dialog is left as it was

        // A line end after the spec must not spoil the load.
        write_file_bytes(path, read_file_bytes(path) + "\r\n");
        host_.file_choices.push_back(file_dialog_answer{path, 1});
        d.load_spec();
        EXPECT_EQ(d.status(), "Pivot spec retrieved OK");
        EXPECT_FALSE(d.sort_box()->isChecked());
        EXPECT_TRUE(d.no_anal_box()->isChecked());
        ASSERT_EQ(d.group_list()->selectedItems().size(), 1);
        EXPECT_EQ(d.group_list()->selectedItems().front()->text(), "customer");

        d.show_sample();
        // Sorting is off, so the months keep the order of the source rows, Jan before Feb. Without
        // an analysis column the cells count rows: HP has one in Jan and one in Feb, 2 in total,
        // and the four rows give the corner 4.
        EXPECT_EQ(grid_lines(d.sample_grid()->model()),
                  (std::vector<std::string>{"customer|Jan|Feb|Mar|Total", "HP|1|1||2", "IBM|1||1|2",
                                            "Total|2|1|1|4"}));
    });
    source->run_command("pivot");
    EXPECT_EQ(data_windows().size(), 1u);
}

// A number as the pivot writes it: no trailing zeros, no bare point.
std::string plain_decimal(std::string text) {
    // Zeros are stripped only behind a point; otherwise 100 would become 1. So 5100.50 turns into
    // 5100.5, and 5.00 into 5 once its bare point goes too. The point ends the loop, so the text
    // cannot run empty.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A negative zero such as -0.00 has shrunk to -0 by now.
    return text == "-0" ? "0" : text;
}

// Sums of exact columns past a double's 15 digits (DECIMAL(20,6) on
// PostgreSQL and MariaDB; integers past 2^53 on all three, a SQLite
// NUMERIC column keeping such a decimal as a REAL): every cell, row total
// and the Total row of the pivot are the database's own SUM() as its
// client reads it.
TEST_F(pivot_window, sums_of_exact_columns_are_the_databases_own) {
    run("drop table if exists exact_sales");
    const std::string decimal = kind() == dbms::pg ? "numeric(20,6)" : "decimal(20,6)";
    run("create table exact_sales (g varchar(10), m varchar(10), amt " + decimal + ", big bigint)");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, and group a adds it twice:
    // 18014398509481986. With 2^62 from group b the x column comes to 4629700416936869890, still
    // within a bigint. The second decimal uses all 20 digits, so rounding would show.
    run("insert into exact_sales values ('a','x',12345678901234.123456,9007199254740993), "
        "('a','x',0.000001,9007199254740993), ('a','y',-0.5,-1), "
        "('b','x',99999999999999.999999,4611686018427387904), ('b','y',0.25,3), "
        "('b','y',12345678901234.000009,2)");
    std::vector<std::string> columns = {"big"};
    if (kind() != dbms::sqlite) columns.push_back("amt");
    const std::string cs = native_connection();
    for (const std::string& anal : columns) {
        SCOPED_TRACE(anal);
        source = query("select g, m, " + anal + " from exact_sales");
        ASSERT_NE(source, nullptr);
        on_dialog([&](pivot_columns_dialog& d) {
            select(d.group_list(), "g");
            select(d.pivot_list(), "m");
            select(d.anal_list(), anal);
            d.ok();
        });
        ASSERT_TRUE(source->run_command("pivot"));
        // Found by its caption, which names the analysis column of this pass.
        data_display_window* p = nullptr;
        for (data_display_window* w : data_windows())
            if (w->query_caption == "Pivot of m. Analysis of " + anal) p = w;
        ASSERT_NE(p, nullptr);
        // Asks the database for one expected cell. An empty condition leaves out the where clause
        // and gives the grand total; the answer is cut at its first line end.
        const auto sum = [&](const std::string& where) {
            const std::string got = native_query(cs, "select sum(" + anal + ") from exact_sales" +
                                                         (where.empty() ? "" : " where ") + where);
            return plain_decimal(got.substr(0, got.find('\n')));
        };
        std::vector<std::string> expected = {"g|x|y|Total"};
        for (const char* g : {"a", "b"}) {
            // The row total is a sum() of its own over the whole group, not an addition of the two
            // cells.
            const std::string in = std::string("g = '") + g + "'";
            expected.push_back(std::string(g) + "|" + sum(in + " and m = 'x'") + "|" +
                               sum(in + " and m = 'y'") + "|" + sum(in));
        }
        expected.push_back("Total|" + sum("m = 'x'") + "|" + sum("m = 'y'") + "|" + sum(""));
        EXPECT_EQ(grid_lines(p->grid()), expected);
        // Both windows of this pass are closed here, because the next one opens its own pair and
        // overwrites source.
        p->close();
        source->close();
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace vyx::test
