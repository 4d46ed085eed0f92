#pragma once
// Every object kind's Properties, Alter and Drop windows opened from the
// Database Explorer as a user opens them: the list node clicked, the object
// right-clicked in the middle grid, the action chosen from its menu. Each
// window must name the object it was opened on, and a drop must drop that
// object alone, as the database's own client reads it back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "admin/admin_actions.h"
#include "admin/admin_list_rules.h"
#include "admin/admin_object_window.h"
#include "admin/admin_table_window.h"
#include "admin/admin_window_open.h"
#include "admin/generate_ddl_window.h"
#include "admin_window_user_fixture.h"
#include "connect/connect_hooks.h"
#include "core/text_basics.h"
#include "explorer/explorer_window.h"
#include "platform/grid_model.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "support/native_client.h"
#include "support/test_env.h"

namespace vyx::test {

// One object of a kind, and what its windows must show.
struct explorer_kind_case {
    std::string node;     // the tree node, "Type/child" for a schema node below it
    std::string row;      // the object's cells in the middle grid, joined by "|" (a prefix)
    std::string caption;  // the windows' caption after "Properties of ", "Drop " ...
    std::vector<std::string> actions;  // the menu's items to open, the drop last if any
    std::string drop_sql;              // what the drop's preview must hold ("" no drop)
    std::string count_sql;             // counts the object: 1, and 0 after the drop
    std::string others_sql = "";       // what must stay as it was after the drop
};

class admin_explorer_kinds : public admin_user_windows {
  protected:
    void TearDown() override {
        if (explorer_) {
            explorer_->close();
            QApplication::processEvents();
        }
        adm_register_window("tab", nullptr);
        conn_hooks().create_explorer = nullptr;
        admin_hooks().objects_changed = nullptr;
        admin_user_windows::TearDown();
    }
    // The explorer on connection 1, with the admin windows it opens.
    void open_explorer() {
        install_admin_services();
        register_admin_table_window();
        // The program's wiring: a run window tells the explorer of changes.
        register_explorer_windows();
        explorer_ = new explorer_window(1);
        explorer_->resize(1200, 700);
        explorer_->Form_Load();
        explorer_->show();
        QApplication::processEvents();
    }
    QTreeWidgetItem* tree_node(const std::string& path) const {
        const std::size_t slash = path.find('/');
        const std::string top = path.substr(0, slash);
        for (QTreeWidgetItemIterator it(explorer_->tv); *it; ++it) {
            if (from_q((*it)->text(0)) != top) continue;
            if (slash == std::string::npos) return *it;
            for (int c = 0; c < (*it)->childCount(); ++c)
                if (from_q((*it)->child(c)->text(0)) == path.substr(slash + 1))
                    return (*it)->child(c);
        }
        return nullptr;
    }
    std::int32_t grid_row(const std::string& cells) const {
        const platform::grid_model& g = explorer_->sgtab->model();
        for (std::int32_t r = 1; r <= g.row_count(); ++r) {
            std::string joined;
            for (int c = 1; c <= g.col_count(); ++c)
                joined += (c > 1 ? "|" : "") + trim_blanks(std::string(g.cell(r, c)));
            if (joined.rfind(cells, 0) == 0) return r;
        }
        return 0;
    }
    // Right-clicks the object's row and chooses the item; the window it
    // opened, nullptr when none.
    void click(QTreeWidgetItem* n) {
        explorer_->tv->scrollToItem(n);
        QTest::mouseClick(explorer_->tv->viewport(), Qt::LeftButton, {},
                          explorer_->tv->visualItemRect(n).center());
        QApplication::processEvents();
    }
    // The captions of the object's pop-up menu (opened with the right
    // button on its row, then closed), separators as "-".
    std::vector<std::string> menu_of(const std::string& node, const std::string& row) {
        std::vector<std::string> items;
        if (QMenu* menu = right_click(node, row)) {
            for (QAction* a : menu->actions())
                items.push_back(a->isSeparator() ? "-" : from_q(a->text()));
            menu->close();
            QApplication::processEvents();
        }
        return items;
    }
    // The admin actions of the object's pop-up menu: the items after its
    // last separator.
    std::vector<std::string> admin_items_of(const std::string& node, const std::string& row) {
        const std::vector<std::string> all = menu_of(node, row);
        const auto sep = std::find(all.rbegin(), all.rend(), "-");
        return {sep.base(), all.end()};
    }
    QWidget* open_from_menu(const explorer_kind_case& k, const std::string& item) {
        QMenu* menu = right_click(k.node, k.row);
        if (!menu) return nullptr;
        QAction* chosen = nullptr;
        std::string offered;
        for (QAction* a : menu->actions()) {
            if (from_q(a->text()) == item) chosen = a;
            offered += from_q(a->text()) + "|";
        }
        menu->close();
        QApplication::processEvents();
        EXPECT_NE(chosen, nullptr) << item << " not in " << offered;
        if (!chosen) return nullptr;
        std::vector<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets()) before.push_back(w);
        chosen->trigger();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (std::find(before.begin(), before.end(), w) != before.end()) continue;
            if (dynamic_cast<admin_object_window*>(w) || dynamic_cast<admin_table_window*>(w) ||
                dynamic_cast<generate_ddl_window*>(w)) {
                windows.emplace_back(w);
                return w;
            }
        }
        ADD_FAILURE() << item << " opened no window";
        return nullptr;
    }
    // Selects the object's row and opens its pop-up menu with the right
    // button; nullptr when the row is not there.
    QMenu* right_click(const std::string& node, const std::string& cells) {
        // A type node lists its schemas once it is clicked.
        if (node.find('/') != std::string::npos)
            if (QTreeWidgetItem* type = tree_node(node.substr(0, node.find('/')))) click(type);
        QTreeWidgetItem* n = tree_node(node);
        EXPECT_NE(n, nullptr) << node;
        if (!n) return nullptr;
        if (n->parent()) n->parent()->setExpanded(true);
        click(n);
        const std::int32_t row = grid_row(cells);
        EXPECT_GT(row, 0) << cells << " under " << node;
        if (row == 0) return nullptr;
        platform::grid_table_view* v = explorer_->sgtab->table();
        const QModelIndex at = v->index_of(row, 1);
        v->scrollTo(at);
        QTest::mouseClick(v->viewport(), Qt::RightButton, {}, v->visualRect(at).center());
        return explorer_->object_menu();
    }
    // The script of the Generate DDL window opened from the menu of the
    // table on that row: the table and the others named ticked, the parts
    // as the window selects them, the option ticked (a number of
    // generate_ddl_window::option, -1 none).
    std::string generate_ddl(const std::string& node, const std::string& row,
                             const std::vector<std::string>& also, int option) {
        explorer_kind_case k;
        k.node = node;
        k.row = row;
        auto* w = dynamic_cast<generate_ddl_window*>(open_from_menu(k, "Generate DDL"));
        if (!w) return "";
        tick_rows(w, also);
        if (option >= 0) w->option(option)->setChecked(true);
        w->generate();
        return from_q(w->output()->toPlainText());
    }
    // Ticks the rows of the Generate DDL window's grid that hold the names.
    static void tick_rows(generate_ddl_window* w, const std::vector<std::string>& names) {
        platform::grid_model& m = w->grid()->model();
        for (const std::string& name : names) {
            std::int32_t found = 0;
            for (std::int32_t r = 1; r <= m.row_count(); ++r)
                for (int c = 1; c <= m.col_count(); ++c)
                    if (trim_blanks(std::string(m.cell(r, c))) == name) found = r;
            EXPECT_GT(found, 0) << name;
            if (found) adm_set_tick(m, found, true);
        }
    }
    // The Generate DDL window opened from the menu of the table on that row,
    // the others named ticked too, its "Generate for" set to connection
    // target_dbnum, after Generate; nullptr when it did not open or does not
    // offer the connection.
    generate_ddl_window* generate_ddl_for(const std::string& node, const std::string& row,
                                          int target_dbnum,
                                          const std::vector<std::string>& also = {}) {
        explorer_kind_case k;
        k.node = node;
        k.row = row;
        auto* w = dynamic_cast<generate_ddl_window*>(open_from_menu(k, "Generate DDL"));
        if (!w) return nullptr;
        tick_rows(w, also);
        const int at = w->target()->findData(target_dbnum);
        EXPECT_GE(at, 0) << target_dbnum;
        if (at < 0) return nullptr;
        w->target()->setCurrentIndex(at);
        w->generate();
        return w;
    }
    // What the database's own client makes of the script: "" when every
    // statement ran, else what it said.
    std::string apply_script(const std::string& script) { return apply_script_to(db, script); }
    // The same on the database of another connection string.
    std::string apply_script_to(const std::string& conn_str, const std::string& script) {
        const std::string path = dir_.file("ddl.sql");
        write_file_bytes(path, script);
        try {
            native_apply(conn_str, path);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    static std::string title_prefix(const std::string& item) {
        if (item == "Properties") return "Properties of ";
        for (const char* p : {"Alter ", "Redefine ", "Drop "})
            if (item.rfind(p, 0) == 0) return p;
        return "";
    }
    // Opens each action of each kind and checks the window's title; a drop
    // previews its statement, then drops the object alone.
    void check_kinds(const std::vector<explorer_kind_case>& kinds) {
        if (!explorer_) open_explorer();
        for (const explorer_kind_case& k : kinds) {
            for (const std::string& item : k.actions) {
                SCOPED_TRACE(k.row + " / " + item);
                QWidget* w = open_from_menu(k, item);
                if (!w) continue;
                EXPECT_EQ(from_q(w->windowTitle()),
                          conns[1].conn_name + " - " + title_prefix(item) + k.caption);
                if (item.rfind("Drop ", 0) != 0) {
                    w->close();
                    QApplication::processEvents();
                    continue;
                }
                auto* d = dynamic_cast<admin_object_window*>(w);
                ASSERT_NE(d, nullptr);
                d->preview();
                EXPECT_NE(last_shown().find(k.drop_sql), std::string::npos) << last_shown();
                const std::string others = k.others_sql.empty() ? "" : native(k.others_sql);
                EXPECT_EQ(native(k.count_sql), "1\n");
                const std::string listed = from_q(explorer_->windowTitle());
                host_.answers.push_back(msg_answer::yes);
                d->run();
                QApplication::processEvents();
                EXPECT_EQ(native(k.count_sql), "0\n");
                // The list read again after the drop is the one shown, under
                // its own title (not the list "within" the dropped object).
                EXPECT_EQ(from_q(explorer_->windowTitle()), listed);
                if (!k.others_sql.empty()) {
                    EXPECT_EQ(native(k.others_sql), others);
                }
                w->close();
                QApplication::processEvents();
            }
        }
    }
    QPointer<explorer_window> explorer_;
};

}  // namespace vyx::test
