#pragma once
// The admin windows typed by keys as a user types them, the same steps on
// each DBMS's program: the Create Table window from its name box on (Tab
// into the column grid, each cell typed, Tab from cell to cell and row to
// row), and the Grant/Revoke grid (Y typed into a cell, Tab on). The
// database's own client reads back what ran.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "admin/admin_list_window.h"
#include "admin/admin_object_window.h"
#include "admin/admin_table.h"
#include "admin/admin_table_window.h"
#include "admin_table_ui_fixture.h"
#include "admin_window_user_fixture.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"

namespace vyx::test {

// One column typed into the column grid: its name, then the cells named by
// their captions, typed as the Tab key reaches them.
struct typed_column {
    std::string name;
    std::map<std::string, std::string> cells;
};

// What a DBMS's case needs: the typed columns and the query whose one line
// the database's own client prints for the created table (its columns as
// "name type nullable" joined by ",").
struct typed_table_case {
    std::string table;
    std::vector<typed_column> columns;
    std::string columns_sql;
    std::string expected;
    std::string schema = "";  // the schema the explorer passes ("" none)
};

class admin_typed_windows : public admin_user_windows {
  protected:
    bool in_grid(admin_table_window* w) const {
        QWidget* f = QApplication::focusWidget();
        return f && w->column_grid(0)->isAncestorOf(f);
    }
    // Create Table opened as the explorer opens it; the table's name typed
    // into the name box, then Tab, then every column by keys. The window
    // stays open, nothing run.
    admin_table_window* type_create_table(const typed_table_case& c) {
        auto* w = open<admin_table_window>("sql", "Create Table", "new", "", "", c.schema);
        w->resize(1200, 600);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        auto* name = dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno));
        EXPECT_TRUE(name);
        if (!name) return w;
        name->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(name, QString::fromStdString(c.table));
        QTest::keyClick(name, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(in_grid(w)) << "Tab from the name box went to "
                                << (QApplication::focusWidget()
                                        ? QApplication::focusWidget()->metaObject()->className()
                                        : "nothing");
        platform::grid_widget* cols = w->column_grid(0);
        platform::grid_model& m = cols->model();
        for (size_t r = 0; r < c.columns.size(); ++r) {
            const int row = static_cast<int>(r) + 1;
            EXPECT_EQ(m.current_row(), row);
            EXPECT_EQ(m.current_col(), 1);
            type_keys(cols, QString::fromStdString(c.columns[r].name));
            for (int tabs = 0; tabs < 16 && m.current_row() == row; ++tabs) {
                press(cols, Qt::Key_Tab);
                if (m.current_row() != row) break;
                const auto typed = c.columns[r].cells.find(m.column(m.current_col()).caption);
                if (typed != c.columns[r].cells.end())
                    type_keys(cols, QString::fromStdString(typed->second));
            }
        }
        return w;
    }
    // The case typed, Exit asked about the typed rows (No keeps the
    // window), then run: the client reads the table's columns back, and
    // Exit closes without a question.
    void create_typed_table(const typed_table_case& c) {
        admin_table_window* w = type_create_table(c);
        QPointer<admin_table_window> kept(w);
        host_.transcript.clear();
        host_.answers.push_back(msg_answer::no);
        w->close();
        QApplication::processEvents();
        ASSERT_TRUE(kept) << "Exit closed the window with typed rows";
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(messages().size(), 1u) << "Exit asked nothing about the typed rows";
        EXPECT_NE(messages()[0].find("Do you still want to exit?"), std::string::npos)
            << messages()[0];
        w->preview();
        w->run();
        if (run_window::instance(false)) finish_run();
        std::string said;
        for (const std::string& m : messages()) said += m + "\n";
        EXPECT_EQ(native(c.columns_sql), c.expected + "\n") << last_shown() << said;
        host_.transcript.clear();
        w->close();
        QApplication::processEvents();
        EXPECT_TRUE(messages().empty()) << messages().front();
        EXPECT_FALSE(kept && kept->isVisible());
    }

    // A related object added on its tab of Create Table as a user adds it:
    // the tab chosen, New, and in the object window that opens over it its
    // values typed (by parameter id), the key columns moved over from the
    // table's columns one by one (Add), the text of its editor typed, then
    // OK.
    struct related_entry {
        int tab = 0;  // 3 Primary Key, 4 Indexes, 5 Foreign Keys, 6 Constraints
        std::map<std::string, std::string> values;
        std::vector<std::string> key_columns;
        std::string text;
    };
    void add_related(admin_table_window* w, const related_entry& e) {
        w->tabs()->setCurrentIndex(e.tab);
        QApplication::processEvents();
        QPushButton* add = w->button("New");
        ASSERT_TRUE(add) << "no New on tab " << e.tab;
        bool seen = false;
        QTimer::singleShot(0, w, [&] {
            auto* d = qobject_cast<admin_object_window*>(QApplication::activeModalWidget());
            if (!d) return;
            seen = true;
            for (const auto& [id, value] : e.values) enter(d, id, value);
            for (const std::string& col : e.key_columns) {
                platform::grid_widget* from = d->available_grid();
                if (!from) break;
                platform::grid_model& m = from->model();
                for (std::int32_t r = 1; r <= m.row_count(); ++r)
                    if (trim_blanks(std::string(m.cell(r, 1))) == col) m.set_current(r, 1);
                d->key_add();
            }
            if (!e.text.empty()) set_text(d, e.text);
            d->run();
        });
        add->click();
        QApplication::processEvents();
        EXPECT_TRUE(seen) << "New on tab " << e.tab << " opened no object window";
        EXPECT_GE(w->list_grid(e.tab)->model().row_count(), 1)
            << "nothing was added on tab " << e.tab;
    }

    // Create Table typed by keys with its keys and constraints added on
    // their tabs, then run: the database's own client reads back what the
    // table holds (keys, auto increment, checks, defaults, comments).
    // A DBMS that takes foreign keys and checks only inside CREATE TABLE
    // (SQLite) has them typed as rows of the Constraints tab's grids: 1
    // foreign keys, 2 checks; cells by caption.
    struct constraint_row {
        int grid = 0;
        std::map<std::string, std::string> cells;
    };
    struct keyed_table_case {
        typed_table_case table;
        std::vector<related_entry> related;
        std::string catalog_sql;  // one line the client prints
        std::string expected;
        std::vector<constraint_row> constraint_rows = {};
    };
    void create_keyed_table(const keyed_table_case& c) {
        SCOPED_TRACE(c.table.table);
        admin_table_window* w = type_create_table(c.table);
        for (const related_entry& e : c.related) add_related(w, e);
        for (const constraint_row& r : c.constraint_rows) {
            w->tabs()->setCurrentIndex(2);
            platform::grid_widget* g = w->column_grid(r.grid);
            const int row = adm_used_rows(g->model()) + 1;
            for (const auto& [caption, value] : r.cells) {
                const int col = col_of(g, caption);
                ASSERT_GT(col, 0) << caption;
                edit_cell(g, row, col, value);
            }
        }
        host_.transcript.clear();
        w->preview();
        const std::string previewed = last_shown();
        // Every key and constraint is made inside the CREATE: the table is
        // never there without them.
        EXPECT_EQ(to_lower(previewed).find("alter table"), std::string::npos) << previewed;
        w->run();
        // One statement runs in the window itself, several in the Run window.
        std::size_t statements = 0;
        for (std::size_t at = previewed.find(";\r\n"); at != std::string::npos;
             at = previewed.find(";\r\n", at + 1))
            ++statements;
        EXPECT_EQ(run_window::instance(false) != nullptr, statements > 1) << previewed;
        if (run_window::instance(false)) finish_run();
        std::string said;
        for (const std::string& m : messages()) said += m + "\n";
        EXPECT_EQ(native(c.table.columns_sql), c.table.expected + "\n") << previewed << said;
        EXPECT_EQ(native(c.catalog_sql), c.expected + "\n") << previewed << said;
        host_.transcript.clear();
        w->close();
        QApplication::processEvents();
        close_windows();
    }

    // The Type cell's drop-down opened in Create Table: every type name of
    // the list shows whole ("MEDIUM...SIGNED" on MariaDB was cut).
    void type_list_shows_whole_names() {
        auto* w = open<admin_table_window>("sql", "Create Table", "new", "");
        w->resize(1200, 600);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        platform::grid_widget* cols = w->column_grid(0);
        const int type = col_of(cols, "Type");
        ASSERT_GT(type, 0);
        double_click_cell(cols, 1, type);
        QComboBox* combo = nullptr;
        for (QWidget* f = QApplication::focusWidget(); f && !combo; f = f->parentWidget())
            combo = qobject_cast<QComboBox*>(f);
        ASSERT_TRUE(combo) << "no drop-down in the Type cell";
        ASSERT_GT(combo->count(), 1);
        combo->showPopup();
        QApplication::processEvents();
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(list->isVisible());
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list);
        const QFontMetrics fm(list->font());
        std::vector<std::string> cut;
        for (int i = 0; i < combo->count(); ++i)
            if (fm.horizontalAdvance(combo->itemText(i)) + 2 * (margin + 1) >
                list->viewport()->width())
                cut.push_back(combo->itemText(i).toStdString());
        EXPECT_EQ(cut, std::vector<std::string>{}) << "room " << list->viewport()->width();
        combo->hidePopup();
        press(cols, Qt::Key_Escape);
        w->close();
        QApplication::processEvents();
    }

    // The Grant/Revoke window of the table, with the grantee's row: Y
    // typed into its Select cell, then Tab, then Run. Only the typed
    // authority is granted.
    void grant_select_by_keys(const adm_pass_values& pass, const std::string& grantee) {
        auto* g = new authorities_window;
        windows.emplace_back(g);
        ASSERT_TRUE(g->setvars(conns[1].profile_group, 1, action(1, "table", "Grant/Revoke"), pass,
                               nullptr, "table"));
        g->resize(1100, 500);
        g->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(g));
        platform::grid_widget* grid = g->grid();
        platform::grid_model& m = grid->model();
        int row = 0;
        std::string rows;
        for (int r = 1; r <= m.row_count(); ++r) {
            rows += std::string(m.cell(r, 1)) + "|";
            if (std::string(m.cell(r, 1)) == grantee) row = r;
        }
        ASSERT_GT(row, 0) << rows;
        const int select = col_of(grid, "Select"), insert = col_of(grid, "Insert");
        ASSERT_TRUE(select && insert);
        ASSERT_EQ(std::string(m.cell(row, insert)), "");
        click_cell(grid, row, select);
        type_keys(grid, "Y");
        press(grid, Qt::Key_Tab);
        EXPECT_EQ(m.current_col(), insert);
        host_.answers.push_back(msg_answer::yes);  // run what was not previewed
        g->run();
        if (run_window::instance(false)) finish_run();
        EXPECT_EQ(std::string(m.cell(row, select)), "Y");
        EXPECT_EQ(std::string(m.cell(row, insert)), "") << last_shown();
    }
};

}  // namespace vyx::test
