#pragma once
// A Database Explorer window on the program's database (SQLite, PostgreSQL
// or MariaDB by the test binary's data_window_db), opened as the user opens
// it, with the tables of the connection's schema (or database) listed; the
// database's own client beside it.
#include <QApplication>
#include <QPointer>
#include <QTreeWidget>
#include <string>

#include "core/conn_table.h"
#include "core/text_basics.h"
#include "datawin/window_fixture.h"
#include "explorer/explorer_window.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "support/native_client.h"

namespace vyx::test {

class explorer_window_db : public data_window_db {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        conn_ = pg      ? pg_connection_string()
                : maria ? mariadb_connection_string()
                        : "Driver=SQLite3;Database=" + dir_.file("test1.db");
        register_explorer_windows();
    }
    void TearDown() override {
        if (w_) {
            w_->close();
            QApplication::processEvents();
        }
        data_window_db::TearDown();
    }

  public:
    std::string native(const std::string& sql) { return native_query(conn_, sql); }

    // The explorer on connection 1, its tables listed.
    void open_explorer() {
        w_ = new explorer_window(1);
        w_->resize(1200, 700);
        w_->Form_Load();
        w_->show();
        QApplication::processEvents();
        show_tables();
    }
    // The tables of the connection's schema (or database) in the list.
    void show_tables() {
        QTreeWidgetItem* tables = nullptr;
        for (QTreeWidgetItemIterator it(w_->tv); *it && !tables; ++it)
            if (from_q((*it)->text(0)).rfind("Tables", 0) == 0) tables = *it;
        ASSERT_NE(tables, nullptr);
        // A DBMS with schemas or databases lists them under the node.
        const std::string holder = pg ? "public" : maria ? conns[1].database : "";
        QTreeWidgetItem* list = tables;
        for (int i = 0; i < tables->childCount(); ++i)
            if (from_q(tables->child(i)->text(0)) == holder) list = tables->child(i);
        w_->click_node(list);
        QApplication::processEvents();
    }
    std::int32_t row_of(const std::string& name) const {
        const platform::grid_model& g = w_->sgtab->model();
        for (std::int32_t r = 1; r <= g.row_count(); ++r)
            if (trim_blanks(std::string(g.cell(r, 1))) == name) return r;
        return 0;
    }
    void select(const std::string& name) {
        const std::int32_t r = row_of(name);
        ASSERT_GT(r, 0) << name << " is not listed";
        w_->sgtab->model().set_current(r, 1);
        QApplication::processEvents();
    }

    std::string conn_;
    QPointer<explorer_window> w_;
};

}  // namespace vyx::test
