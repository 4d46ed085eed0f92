// Each object kind's windows opened from the explorer on SQLite, with
// SQLite's own admin definitions and with the default ones: every window
// names the object right-clicked, and a drop drops that object alone.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdlib>

#include "admin/admin_definitions.h"
#include "admin_explorer_kinds.h"
#include "admin_table_ui_fixture.h"
#include "core/settings.h"
#include "shell/main_window.h"
#include "window_kit/forms.h"

namespace vyx {
namespace {

class admin_explorer_kinds_sqlite : public test::admin_explorer_kinds {
  protected:
    void SetUp() override {
        admin_explorer_kinds::SetUp();
        sign_on_as_user(test::sqlite_conn_str(dir_.file("shop.db")), "shop");
        run(1, "create table item (id integer primary key, label text)");
        run(1, "create table item2 (id integer primary key, label text)");
        run(1, "create view item_v as select label from item");
        run(1, "create index item_ix on item (label)");
        run(1, "create index item2_ix on item2 (label)");
        run(1,
            "create trigger item_trg after insert on item begin update item set label = "
            "upper(new.label) where id = new.id; end");
    }
    static std::string count(const std::string& type, const std::string& name) {
        return "select count(*) from sqlite_schema where type = '" + type + "' and name = '" +
               name + "'";
    }
    // The objects a drop leaves: those of other tables.
    static std::string others(const std::string& table) {
        return "select group_concat(name, ',') from (select name from sqlite_schema where "
               "tbl_name <> '" +
               table + "' order by name)";
    }
};

TEST_F(admin_explorer_kinds_sqlite, every_kind_names_the_object_it_was_opened_on) {
    // A table's menu offers what acts on that table: the multi-object
    // Tables window is none of them.
    open_explorer();
    EXPECT_EQ(admin_items_of("Tables and Views", "item|TABLE"),
              (std::vector<std::string>{"Properties", "Alter Table", "Rename Table", "Drop Table",
                                        "Generate DDL", "Compare"}));
    check_kinds({
        {"Triggers",
         "item_trg|item",
         "Trigger item_trg on item",
         {"Properties", "Redefine Trigger", "Drop Trigger"},
         "drop trigger item_trg",
         count("trigger", "item_trg"),
         others("item")},
        {"Indexes",
         "item_ix|item",
         "Index item_ix on item",
         {"Properties", "Redefine Index", "Drop Index"},
         "drop index item_ix",
         count("index", "item_ix"),
         others("item")},
        {"Tables and Views",
         "item_v|VIEW",
         "View item_v",
         {"Properties", "Redefine View", "Drop View"},
         "drop view item_v",
         count("view", "item_v"),
         others("item_v")},
        {"Tables and Views",
         "item|TABLE",
         "Table item",
         {"Properties", "Alter Table", "Drop Table"},
         "drop table item",
         count("table", "item"),
         others("item")},
    });
}

// Generate DDL from a table's menu writes the tables as SQLite holds them:
// the script, run by sqlite3 into the emptied database, makes the same
// tables, keys, foreign keys, checks, defaults and indexes.
TEST_F(admin_explorer_kinds_sqlite, generated_ddl_makes_the_tables_again) {
    run(1, "create table regions (region_id integer primary key, name text not null)");
    run(1,
        "create table sales (shop integer not null, day date not null default current_date, "
        "amount numeric(6,2), qty integer default 1 check (qty > 0), note varchar(20) default "
        "'n/a' unique, \"order\" text, \"Mixed Case\" boolean default false, region_id integer "
        "references regions (region_id) on delete cascade, primary key (shop, day), constraint "
        "amount_positive check (amount >= 0))");
    run(1, "create index sales_qty on sales (qty desc)");
    const std::string catalog =
        "select type || ' ' || name || ' ' || tbl_name || ' ' || coalesce(sql, '') from "
        "sqlite_schema where tbl_name in ('regions', 'sales') order by name";
    const std::string before = native(catalog);
    open_explorer();
    // The foreign keys asked for at the end stay in the table's statement:
    // SQLite cannot add them afterwards.
    const std::string script = generate_ddl("Tables and Views", "sales|TABLE", {"regions"}, 0);
    EXPECT_NE(script.find("references regions (region_id)"), std::string::npos) << script;
    for (const char* t : {"sales", "regions"}) native(std::string("drop table ") + t);
    ASSERT_EQ(apply_script(script), "") << script;
    EXPECT_EQ(native(catalog), before) << script;
}

// The default definitions, which a DBMS without its own file gets.
TEST_F(admin_explorer_kinds_sqlite, every_kind_of_the_default_definitions_names_its_object) {
    const char* data = std::getenv("VYX_DATA");
    ASSERT_TRUE(data);
    conns[1].adm_cfg_file = std::string(data) + "/cfg/default_adm.cfg";
    conns[1].usr_cfg_file.clear();
    adm_reset_state();
    adm_ensure_loaded(1);
    check_kinds({
        {"Indexes",
         "item_ix|item",
         "Index item_ix on item",
         {"Properties", "Drop Index"},
         "drop index item_ix",
         count("index", "item_ix"),
         others("item")},
        {"Tables and Views",
         "item_v|VIEW",
         "View item_v",
         {"Properties", "Drop View"},
         "drop view item_v",
         count("view", "item_v"),
         others("item_v")},
        {"Tables and Views",
         "item|TABLE",
         "Table item",
         {"Properties", "Alter Table", "Drop Table"},
         "drop table item",
         count("table", "item"),
         others("item")},
    });
}

// SQLite's catalog lists no checks: Alter Table and Properties opened from
// the explorer list a table's checks, of columns and of the table, named or
// not, as read from the statement SQLite keeps (a parenthesis in a literal
// or a check in a comment is no clause).
TEST_F(admin_explorer_kinds_sqlite, alter_and_properties_list_the_checks_of_a_table) {
    native(
        "create table price (id integer primary key check (id > 0), amount numeric not null "
        "constraint amount_positive check (amount >= 0), label text check (label <> 'a)b') /* "
        "check (no) */, unit text, CHECK ((amount < 1000) or\n  label is not null))");
    open_explorer();
    test::explorer_kind_case k;
    k.node = "Tables and Views";
    k.row = "price|TABLE";
    for (const char* item : {"Alter Table", "Properties"}) {
        SCOPED_TRACE(item);
        auto* w = dynamic_cast<admin_table_window*>(open_from_menu(k, item));
        ASSERT_NE(w, nullptr);
        platform::grid_widget* checks = w->column_grid(2);
        ASSERT_NE(checks, nullptr);
        const int cond = test::col_of(checks, "Check condition");
        ASSERT_GT(cond, 0);
        std::vector<std::string> read;
        for (int r = 1; r <= checks->model().row_count(); ++r)
            read.emplace_back(checks->model().cell(r, cond));
        EXPECT_EQ(read, (std::vector<std::string>{"id > 0", "amount >= 0", "label <> 'a)b'",
                                                  "(amount < 1000) or label is not null"}));
        w->close();
        QApplication::processEvents();
    }
}

// The object windows the explorer opens inside the main window: Rename
// Table, one field, opened maximised over a maximised explorer.
class admin_windows_in_main_window : public admin_explorer_kinds_sqlite {
  protected:
    void TearDown() override {
        // The windows go first: the main window forgets each one's button.
        if (mdi_)
            for (QMdiSubWindow* sub : mdi_->findChildren<QMdiSubWindow*>()) delete sub;
        delete mdi_.data();
        admin_explorer_kinds_sqlite::TearDown();
    }
    // The explorer maximised in the main window, as the program opens it.
    void open_in_main_window() {
        mdi_ = new main_window;
        register_form(mdi_, "dbamdi");
        mdi_->resize(1280, 760);
        mdi_->show();
        mdi_->activateWindow();
        QApplication::setActiveWindow(mdi_);
        QApplication::processEvents();
        open_explorer();
        mdi_->add_child(explorer_)->showMaximized();
        QApplication::processEvents();
    }
    // The object window the table's menu item opens in the main window.
    admin_object_window* open_item(const std::string& item) {
        QMenu* menu = right_click("Tables and Views", "item|TABLE");
        if (!menu) return nullptr;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (from_q(a->text()) == item) chosen = a;
        menu->close();
        EXPECT_TRUE(chosen) << item;
        if (!chosen) return nullptr;
        const auto before = mdi_->findChildren<admin_object_window*>();
        chosen->trigger();
        for (admin_object_window* w : mdi_->findChildren<admin_object_window*>()) {
            if (before.contains(w)) continue;
            // The window system gives the new window the focus, and the
            // workspace makes it its active window.
            auto* sub = qobject_cast<QMdiSubWindow*>(form_frame(w));
            if (sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
            QApplication::processEvents();
            return w;
        }
        ADD_FAILURE() << item << " opened no window";
        return nullptr;
    }
    QPointer<main_window> mdi_;
};

TEST_F(admin_windows_in_main_window, rename_table_opens_at_its_own_size) {
    open_in_main_window();
    admin_object_window* w = open_item("Rename Table");
    ASSERT_TRUE(w);
    QWidget* frame = form_frame(w);
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_LE(frame->height(), frame->sizeHint().height());
    EXPECT_LT(frame->width(), mdi_->width() * 3 / 4);
    auto* name = dynamic_cast<QLineEdit*>(w->control(adm_find_parm(w->object(), "newname", 0)));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->isVisible());
    EXPECT_GE(name->width(), name->sizeHint().width());
    // The explorer behind keeps its maximised place.
    EXPECT_TRUE(form_frame(explorer_)->isMaximized());
}

// A place remembered from a small window (the settings of an earlier run)
// still shows the key lists whole: their rows and their headings.
TEST_F(admin_explorer_kinds_sqlite, the_key_lists_keep_their_rows_and_headings_in_a_small_window) {
    Save_Setting(app_name, "Screen Positions", "admsingwidth", "3100");
    Save_Setting(app_name, "Screen Positions", "admsingheight", "1600");
    Save_Setting(app_name, "Screen Positions", "admsingtop", "300");
    Save_Setting(app_name, "Screen Positions", "admsingleft", "300");
    run(1, "create table wide (a integer, b text, c text, d text, e text, f text, g text)");
    auto* w = open<admin_object_window>("sql", "Create Index", "new", "wide");
    QApplication::processEvents();
    for (platform::grid_widget* g : {w->available_grid(), w->key_grid()}) {
        ASSERT_TRUE(g);
        const platform::grid_table_view* t = g->table();
        const QHeaderView* heading = t->horizontalHeader();
        EXPECT_GE(t->viewport()->height(), 6 * t->verticalHeader()->defaultSectionSize());
        const QFontMetrics fm(heading->font());
        for (int c = 0; c < heading->count(); ++c) {
            if (t->isColumnHidden(c)) continue;
            const QString text = t->model()->headerData(c, Qt::Horizontal).toString();
            SCOPED_TRACE(from_q(text));
            EXPECT_GE(t->columnWidth(c), fm.horizontalAdvance(text));
            EXPECT_LE(t->columnViewportPosition(c) + t->columnWidth(c), t->viewport()->width());
        }
    }
    EXPECT_GE(w->available_grid()->model().row_count(), 7);
}

}  // namespace
}  // namespace vyx
