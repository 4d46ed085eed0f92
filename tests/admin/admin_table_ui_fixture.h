#pragma once
// The admin table window tests' cell edit, made the way the column grids
// report one, and their column lookup.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include <string>

#include "admin_table_fixture.h"
#include "platform/grid_model.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "stmttools/run_window.h"

namespace vyx::test {

// Before edit, before update (which may refuse the text), the cell, after edit.
inline void edit_cell(platform::grid_widget* g, int row, int col, const std::string& text) {
    bool cancel = false;
    emit g->before_edit(row, col, cancel);
    emit g->before_update(row, col, text, cancel);
    if (cancel) return;
    g->model().set_cell(row, col, text);
    emit g->after_edit(row, col);
}

// The column with that caption, 0 when none.
inline int col_of(platform::grid_widget* g, const std::string& caption) {
    for (int c = 1; c <= g->model().col_count(); ++c)
        if (g->model().column(c).caption == caption) return c;
    return 0;
}

// Keys as the user types them: into the open cell editor, else the grid.
inline void type_keys(platform::grid_widget* grid, const QString& text) {
    for (QChar ch : text) {
        QWidget* to = QApplication::focusWidget();
        if (!to || !grid->isAncestorOf(to)) to = grid->table();
        QTest::keyClicks(to, QString(ch));
    }
    QApplication::processEvents();
}

inline void press(platform::grid_widget* grid, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* to = QApplication::focusWidget();
    if (!to || !grid->isAncestorOf(to)) to = grid->table();
    QTest::keyClick(to, key, mods);
    QApplication::processEvents();
}

// The view where the user sees a column: a frozen column in its pane.
inline platform::grid_table_view* view_showing(platform::grid_widget* grid, int col) {
    platform::grid_table_view* view = grid->table();
    if (grid->model().column(col).frozen)
        for (auto* pane : grid->findChildren<platform::grid_table_view*>())
            if (pane != grid->table()) view = pane;
    return view;
}

// A click on the cell where the user sees it.
inline void click_cell(platform::grid_widget* grid, int row, int col) {
    platform::grid_table_view* view = view_showing(grid, col);
    const QModelIndex i = view->index_of(row, col);
    ASSERT_TRUE(i.isValid()) << row << "," << col;
    view->scrollTo(i);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
    QApplication::processEvents();
}

// A double-click on the cell where the user sees it, which opens its editor.
inline void double_click_cell(platform::grid_widget* grid, int row, int col) {
    platform::grid_table_view* view = view_showing(grid, col);
    const QModelIndex i = view->index_of(row, col);
    ASSERT_TRUE(i.isValid()) << row << "," << col;
    view->scrollTo(i);
    const QPoint at = view->visualRect(i).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// Lets the Run window finish its statements and closes it, which hands the
// results back to the window that opened it.
inline void finish_run() {
    run_window* log = run_window::instance(false);
    ASSERT_TRUE(log);
    for (int i = 0; i < 500 && log->script().running; ++i) QApplication::processEvents();
    log->close();
    QApplication::processEvents();
}

}  // namespace vyx::test
