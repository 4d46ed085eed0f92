#pragma once
// The table view of a grid: QTableView with the grid's behaviour on top:
// group rows drawn across the row with their expand button, Enter and Tab
// moving to the next cell, cursor wrap, row dragging, a heading that can be
// dragged into the group-by box, and the mouse and key events by role.
//
// UI thread only.
#include <QHeaderView>
#include <QTableView>

#include "platform/grid_table_adapter.h"

namespace vyx::platform {

// The column heading: clicks sort (when the grid allows it), and dragging a
// heading down out of the header carries the column's key (mime type
// grid_column_mime) to the group-by box.
class grid_header_view : public QHeaderView {
    Q_OBJECT
  public:
    grid_header_view(grid_table_adapter& adapter, QWidget* parent);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    // Ends the heading's own section move before a group drag starts.
    void end_section_move(QMouseEvent* e);
    grid_table_adapter& adapter_;
    int pressed_section_ = -1;
    QPoint press_pos_;
};

inline constexpr const char* grid_column_mime = "application/x-vyx-grid-column";

class grid_table_view : public QTableView {
    Q_OBJECT
  public:
    explicit grid_table_view(grid_table_adapter& adapter, QWidget* parent = nullptr);
    using QTableView::edit;

    grid_table_adapter& adapter() { return adapter_; }
    // The index of a model cell (invalid when not shown).
    QModelIndex index_of(std::int32_t row, std::int32_t col) const;
    // Moves to the next cell as Enter and Tab do (wrapping to the next row).
    void move_next_cell();
    // The colour of the grid lines (invalid: the style's own).
    void set_grid_line_colour(const QColor& colour);
    // A frozen-column pane and the main view it lies over: cells of frozen
    // columns are edited in the pane, where the user sees them, and Tab from
    // a pane's editor goes on in the main view, which keeps the focus.
    void set_frozen_pane(grid_table_view* pane) { frozen_pane_ = pane; }
    void set_main_view(grid_table_view* view) { main_view_ = view; }

  signals:
    void key_down(int key, int shift);
    void mouse_down(int button, int shift, int x, int y);
    void mouse_up(int button, int shift, int x, int y);
    void clicked_cell();
    void double_clicked_cell();
    void got_focus();
    void rows_dropped(std::int32_t from_row, std::int32_t to_row);
    // Enter or Return: ending a cell edit (after the text is stored) or on
    // the grid itself; handled skips the move to the next cell.
    void enter_pressed(bool& handled);
    // Esc: ending a cell edit (after its text is dropped) or on the grid.
    void escape_pressed();
    // The headings and the viewport took their places (after a show, a
    // resize, rows or columns that widen a heading).
    void geometries_updated();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    bool owns_editor(const QWidget* editor) const;
    // The cell after (before) from, as Tab (Shift+Tab) moves.
    QModelIndex step_cell(const QModelIndex& from, bool forward) const;
    // Tab and Shift+Tab out of an editor: the next (previous) cell becomes
    // current and is edited when it may be.
    void edit_next(CursorAction action);
    // The group row under a view position, or 0; in_button: on its expander.
    std::int32_t group_row_at(const QPoint& pos, bool* in_button) const;
    QRect expander_rect(std::int32_t model_row, const QRect& row_rect) const;

    grid_table_adapter& adapter_;
    class line_style;
    line_style* line_style_ = nullptr;
    grid_table_view* frozen_pane_ = nullptr;
    grid_table_view* main_view_ = nullptr;
};

// Qt's modifier keys as a mask: 1 Shift, 2 Ctrl, 4 Alt.
int shift_mask(Qt::KeyboardModifiers m);
// Qt's mouse button as a number: 1 left, 2 right, 4 middle.
int button_number(Qt::MouseButton b);

}  // namespace vyx::platform
