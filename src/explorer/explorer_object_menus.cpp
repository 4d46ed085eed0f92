// The explorer's menus for the selected object: the Table and Tools items
// that act on rows follow the object's type, and the object's pop-up over
// the middle grid (its details and admin actions) opens on the right
// button, on press and hold, on Shift+F10 and on the menu key.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>

#include "core/conn_table.h"
#include "core/display_formats.h"
#include "core/options.h"
#include "core/state.h"
#include "explorer/explorer_window.h"
#include "odbc/odbc_state.h"
#include "platform/grid_table_adapter.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"

namespace vyx {
namespace {

// The grid row under a point of the grid widget; 0 for none.
std::int32_t grid_row_at(platform::grid_widget* g, const QPoint& at) {
    const QPoint p = g->table()->viewport()->mapFrom(g, at);
    const int vr = g->table()->rowAt(p.y());
    return vr < 0 ? 0 : g->adapter()->model_row(vr);
}

}  // namespace

void explorer_window::set_menu_buttons(const std::string& objtype) {
    if (objtype == buttons_objtype_) return;
    buttons_objtype_ = objtype;
    const bool rows = is_table_like(objtype);
    const object_items& m = object_items_;
    m.display->setEnabled(rows || objtype == "query" || objtype == "grd");
    for (QAction* a :
         {m.search, m.compare, m.related, m.ddl, m.data_compare, m.export_data, m.build_query})
        a->setEnabled(rows);
    const bool known = valid_dbnum(session_.dbnum);
    const bool no_update = read_only_mode || (known && conns[session_.dbnum].perm_update == 2);
    // SQLBase ("B") has no procedures to run.
    m.run_proc->setVisible(objtype.rfind('B', 0) == 0 && known &&
                           conns[session_.dbnum].dbms_type != "B" && !no_update);
}

void explorer_window::do_double_click() {
    if (object_items_.display->isEnabled())
        mendisp();
    else if (object_items_.run_proc->isVisible())
        object_items_.run_proc->trigger();
}

void explorer_window::object_popup(std::int32_t row, const QPoint& at) {
    platform::grid_model& g = sgtab->model();
    if (row < 1 || row > g.row_count()) return;
    if (busy_ || query_running) {
        set_status("The system is busy, please wait");
        return;
    }
    // The row becomes the selected object, so that the menu holds what
    // its type offers.
    sgtab->table()->setFocus();
    if (g.current_row() != row) g.set_current(row, std::max<std::int32_t>(1, g.current_col()));
    row_changed();
    const QList<QAction*> items = menu3_->actions();
    const bool any = std::any_of(items.begin(), items.end(),
                                 [](QAction* a) { return !a->isSeparator() && a->isVisible(); });
    if (session_.Tname.empty() || !any) {
        set_status("No popup menu for this");
        return;
    }
    menu3_->popup(at);
}

void explorer_window::connect_object_popup() {
    hold_timer_ = new QTimer(this);
    hold_timer_->setSingleShot(true);
    hold_timer_->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(hold_timer_, &QTimer::timeout, this, [this] {
        // A press that moved is a drag over the rows, not a hold.
        if ((QCursor::pos() - hold_cursor_).manhattanLength() > QApplication::startDragDistance())
            return;
        object_popup(hold_row_, hold_at_);
    });
    connect(sgtab, &platform::grid_widget::mouse_down, this, [this](int button, int, int x, int y) {
        hold_timer_->stop();
        const QPoint p(x, y);
        const std::int32_t row = grid_row_at(sgtab, p);
        if (button == 2) {
            object_popup(row, sgtab->mapToGlobal(p));
        } else if (button == 1 && row > 0) {
            hold_row_ = row;
            hold_at_ = sgtab->mapToGlobal(p);
            hold_cursor_ = QCursor::pos();
            hold_timer_->start();
        }
    });
    connect(sgtab, &platform::grid_widget::mouse_up, this,
            [this](int, int, int, int) { hold_timer_->stop(); });
    // From the keyboard the menu opens at the current row.
    connect(sgtab, &platform::grid_widget::key_down, this, [this](int key, int shift) {
        if (key != Qt::Key_Menu && !(key == Qt::Key_F10 && (shift & 1) != 0)) return;
        const platform::grid_model& g = sgtab->model();
        const std::int32_t row = g.current_row();
        platform::grid_table_view* view = sgtab->table();
        const QRect cell = view->visualRect(view->index_of(row, std::max(1, g.current_col())));
        object_popup(row,
                     view->viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(0, 0)));
    });
}

}  // namespace vyx
