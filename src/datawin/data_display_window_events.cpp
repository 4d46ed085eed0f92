// The result grid's click, key and sort events: the hints in the message
// line, the context-menu key, the Shift range selection and the pivot's
// last row kept last through a sort.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRect>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "datawin/data_display_window.h"
#include "platform/grid_model.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "window_kit/window_helpers.h"

namespace vyx {

using namespace platform;

namespace {

// Hands the key releases of a widget to a callback.
class key_release_filter : public QObject {
  public:
    key_release_filter(QObject* parent, std::function<void(int)> on_release)
        : QObject(parent), on_release_(std::move(on_release)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease) on_release_(static_cast<QKeyEvent*>(e)->key());
        return QObject::eventFilter(watched, e);
    }

  private:
    std::function<void(int)> on_release_;
};

// Keys that would change a value: Delete, the digits and the letters.
bool value_key(int key) {
    return key == Qt::Key_Delete || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
           (key >= Qt::Key_A && key <= Qt::Key_Z);
}

}  // namespace

void data_display_window::connect_grid_events() {
    connect(sharpdata_, &grid_widget::click, this, [this] {
        try {
            grid_click();
        } catch (const std::exception& e) {
            report_error("grid_click", e);
        }
    });
    connect(sharpdata_, &grid_widget::key_down, this, [this](int key, int shift) {
        try {
            grid_key_down(key, shift);
        } catch (const std::exception&) {
            // Key hints are a courtesy: a failure changes nothing.
        }
    });
    // Shift comes up wherever the focus is: a capital typed into a new cell
    // opens the cell editor, which then takes the release, and a range
    // started before it would go on after the row is inserted.
    QCoreApplication::instance()->installEventFilter(
        new key_release_filter(this, [this](int key) { grid_key_up(key); }));
    // A change of the current cell with Shift held re-selects the range once
    // the grid has finished its own handling.
    connect(sharpdata_, &grid_widget::row_col_change, this, [this](std::int32_t, std::int32_t) {
        if (anchor_col_ > 0) QTimer::singleShot(0, this, [this] { extend_selection(); });
    });
    connect(sharpdata_, &grid_widget::before_sort, this, [this](std::int32_t) {
        const grid_model& g = grid();
        pivot_last_id_ = pivot_ && g.row_count() > 0 ? g.data_id(g.row_count()) : -1;
        if (typed_sort) {
            sort_saved_message_ = message_text();
            status_bar().set_text("Sorting.....");
            sort_cursor_ = std::make_unique<busy_cursor>();
        }
    });
    connect(sharpdata_, &grid_widget::after_sort, this, [this](std::int32_t) {
        if (!pivot_ || pivot_last_id_ < 0) return;
        grid_model& g = grid();
        const std::int32_t row = g.row_of_data_id(pivot_last_id_);
        if (row > 0 && row != g.row_count()) g.move_row(row, g.row_count());
        pivot_last_id_ = -1;
    });
}

void data_display_window::grid_click() {
    const grid_model& g = grid();
    rowno = g.current_row();
    datacolno = g.current_col();
    if (rowno < 1 || datacolno < 1) return;
    const std::string text = trim(std::string(g.cell(rowno, datacolno)));
    if (text.size() > 30)
        status_bar().set_text("Note: double-click to view the value in detail");
    else if (message_text().empty())
        status_bar().set_text(
            "Note: to view a row in detail hit F2, or right-click for other options");
}

void data_display_window::grid_key_down(int key, int shift) {
    const grid_model& g = grid();
    if (shift == 0 && value_key(key) && !upd_mode_)
        msgbox("Note: if you want to update the row, hit Edit Data->Edit Mode (or Ctrl-E)");
    if (key == Qt::Key_Menu) {
        // The menu of the current cell, as the right button gives it.
        const QRect cell = sharpdata_->table()->visualRect(sharpdata_->table()->currentIndex());
        const QPoint at = sharpdata_->table()->viewport()->mapTo(sharpdata_, cell.center());
        grid_popup(2, at.x(), at.y());
    }
    if (key == Qt::Key_Shift && anchor_row_ == 0 && g.current_row() > 0 && g.current_col() > 0) {
        anchor_row_ = g.current_row();
        anchor_col_ = g.current_col();
    }
}

void data_display_window::grid_key_up(int key) {
    if (key != Qt::Key_Shift) return;
    anchor_row_ = 0;
    anchor_col_ = 0;
}

void data_display_window::extend_selection() {
    try {
        grid_model& g = grid();
        if (anchor_col_ < 1 || g.current_row() < 1 || g.current_col() < 1) return;
        g.set_selection({grid_range{
            std::min(anchor_row_, g.current_row()), std::max(anchor_row_, g.current_row()),
            std::min(anchor_col_, g.current_col()), std::max(anchor_col_, g.current_col())}});
        do_selection_msg();
    } catch (const std::exception& e) {
        report_error("postevent", e, "1");
    }
}

}  // namespace vyx
