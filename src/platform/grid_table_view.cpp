/*
 * Adds the grid's behaviour to Qt's table: group rows are painted over the cells Qt has drawn, and
 * mouse, key, drop and editor events become model calls and signals. Positions pass through the
 * adapter first, which answers 0 for no model row and -1 for no view row. Tab, Enter and the
 * wrapping arrows share one walk over the cells, moveCursor into step_cell. A main view and a
 * frozen pane may point at each other: edits of frozen columns go to the pane, and the walk out of
 * a pane's editor goes back to the main view. The heading remembers the pressed section between
 * events to turn a drag off the heading into a drag of the column's key.
 */
#include "platform/grid_table_view.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>

#include "platform/grid_qt_style.h"
#include "platform/qt_input.h"
#include "platform/qt_text.h"

namespace vyx::platform {

// ---- Heading ----

grid_header_view::grid_header_view(grid_table_adapter& adapter, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), adapter_(adapter) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
}

void grid_header_view::mousePressEvent(QMouseEvent* e) {
    // Any other button, or a press beside the sections, leaves -1 here, which keeps mouseMoveEvent
    // from starting a group drag.
    pressed_section_ = e->button() == Qt::LeftButton ? logicalIndexAt(e->position().toPoint()) : -1;
    press_pos_ = e->position().toPoint();
    QHeaderView::mousePressEvent(e);
}

void grid_header_view::mouseMoveEvent(QMouseEvent* e) {
    QPoint p = e->position().toPoint();
    // Sideways drags inside the heading stay Qt's own section moves. The group drag needs the
    // pointer above or below the heading and far enough from the press: with a height of 24, y =
    // 24 still counts as inside and y = 25 as off.
    if (pressed_section_ >= 0 && (e->buttons() & Qt::LeftButton) &&
        (p.y() > height() || p.y() < 0) &&
        (p - press_pos_).manhattanLength() >= QApplication::startDragDistance()) {
        std::int32_t col = adapter_.model_col(pressed_section_);
        // Cleared before the drag runs, so that further moves of the same press cannot start a
        // second one.
        pressed_section_ = -1;
        if (col) {
            end_section_move(e);
            auto* mime = new QMimeData;
            mime->setData(grid_column_mime,
                          QByteArray::fromStdString(adapter_.model().column(col).key));
            // The drag takes ownership of the mime data. exec runs its own event loop until the
            // drop, so the heading's section move has to be ended before this point.
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            drag->exec(Qt::CopyAction);
            return;
        }
    }
    QHeaderView::mouseMoveEvent(e);
}

void grid_header_view::end_section_move(QMouseEvent* e) {
    // The heading's own move (its floating copy of the section) ends where
    // it began, released off the heading so that it is no click: otherwise
    // the copy stays painted over the next heading while the group drag runs.
    const QPointF home(press_pos_.x(), height() / 2.0);
    // Sent with the left button still down, as in a real drag, and straight to the base class, so
    // that mouseMoveEvent above is not entered again.
    QMouseEvent back(QEvent::MouseMove, home, e->globalPosition(), Qt::NoButton, Qt::LeftButton,
                     e->modifiers());
    QHeaderView::mouseMoveEvent(&back);
    // A y of -height() lies above the heading: -24 for a heading 24 pixels high.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(press_pos_.x(), -height()),
                        e->globalPosition(), Qt::LeftButton, Qt::NoButton, e->modifiers());
    QHeaderView::mouseReleaseEvent(&release);
}

void grid_header_view::mouseReleaseEvent(QMouseEvent* e) {
    pressed_section_ = -1;
    QHeaderView::mouseReleaseEvent(e);
}

// ---- Table ----

// The application's style with the grid's own grid-line colour.
class grid_table_view::line_style : public QProxyStyle {
  public:
    // QTableView asks its style for this hint when it paints the grid lines. Other hints, and an
    // invalid colour, fall through to the application's style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_Table_GridLineColor && colour.isValid())
            return static_cast<int>(colour.rgba());
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
    // Written by set_grid_line_colour; while invalid, the lines keep the style's own colour.
    QColor colour;
};

// The proxy style is made on the first valid colour, so a grid that sets none keeps the plain
// application style. setStyle does not take ownership, hence the parent. An invalid colour given
// later keeps the proxy but switches its override off.
void grid_table_view::set_grid_line_colour(const QColor& colour) {
    if (!line_style_) {
        if (!colour.isValid()) return;
        line_style_ = new line_style;
        line_style_->setParent(this);
        setStyle(line_style_);
    }
    line_style_->colour = colour;
    viewport()->update();
}

grid_table_view::grid_table_view(grid_table_adapter& adapter, QWidget* parent)
    : QTableView(parent), adapter_(adapter) {
    setHorizontalHeader(new grid_header_view(adapter, this));
    setModel(&adapter);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing on a cell open its editor at once, besides a double click and the
    // platform's edit key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDefaultDropAction(Qt::MoveAction);
    // With fixed sections the rows are not sized to their contents, so laying out a long grid does
    // not read its cells.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
}

QModelIndex grid_table_view::index_of(std::int32_t row, std::int32_t col) const {
    int r = adapter_.view_row(row), c = adapter_.view_col(col);
    return r < 0 || c < 0 ? QModelIndex() : adapter_.index(r, c);
}

// Each group level indents the button by 16 pixels, and a negative level counts as 0. The square
// is at most 12 pixels and leaves 4 pixels of the row height free: at level 2 in a row 20 high it
// is 12 wide, 36 from the left and 4 from the top. Painting and hit testing both use this method,
// so the button is clicked where it is drawn.
QRect grid_table_view::expander_rect(std::int32_t model_row, const QRect& row_rect) const {
    int level = std::max(0, adapter_.model().group_row_level(model_row));
    int size = std::min(row_rect.height() - 4, 12);
    return QRect(row_rect.left() + 4 + level * 16, row_rect.top() + (row_rect.height() - size) / 2,
                 size, size);
}

void grid_table_view::updateGeometries() {
    QTableView::updateGeometries();
    // Emitted after the base class has placed the headings and the viewport, so handlers read the
    // new geometry.
    emit geometries_updated();
}

void grid_table_view::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    grid_model& m = adapter_.model();
    if (m.groups().empty()) return;
    QPainter p(viewport());
    // rowAt gives -1 where there is no row. At the top that means nothing is shown; at the bottom
    // it means the rows end above the viewport's edge, so the last row closes the loop.
    int first = rowAt(0), last = rowAt(viewport()->height() - 1);
    if (first < 0) return;
    if (last < 0) last = adapter_.rowCount() - 1;
    const QPalette& pal = palette();
    for (int vr = first; vr <= last; ++vr) {
        std::int32_t row = adapter_.model_row(vr);
        if (!row || m.type_of_row(row) == row_type::data) continue;
        // The rectangle starts at 0 and spans the viewport whatever the horizontal scroll
        // position, so a group's text stays in sight while the columns scroll.
        QRect rect(0, rowViewportPosition(vr), viewport()->width(), rowHeight(vr));
        grid_style s = m.effective_style(row, 0);
        QColor back = to_qcolor(s.back, pal);
        p.fillRect(rect, back.isValid() ? back : pal.color(QPalette::Button));
        QColor fore = to_qcolor(s.fore, pal);
        p.setPen(fore.isValid() ? fore : pal.color(QPalette::ButtonText));
        p.setFont(to_qfont(s.font, font()));
        QRect text = rect.adjusted(4 + std::max(0, m.group_row_level(row)) * 16, 0, -4, 0);
        if (m.type_of_row(row) == row_type::group_header) {
            // The box gets a horizontal bar, a minus, and a vertical one as well when the group is
            // collapsed, making a plus. The outline is one pixel smaller because drawRect paints
            // its right and bottom edges just past the given size.
            QRect box = expander_rect(row, rect);
            p.drawRect(box.adjusted(0, 0, -1, -1));
            int mid = box.center().y();
            p.drawLine(box.left() + 2, mid, box.right() - 2, mid);
            if (!m.group_expanded(row))
                p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
            // Moves the text past the button: with a box from 36 to 47 the text starts at 53.
            // Footers have no button and keep the plain indent.
            text.setLeft(box.right() + 6);
        }
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, to_q(m.group_row_text(row)));
    }
}

// Data rows, footers and the space below the rows give 0. in_button is written only for a header
// row, so the caller must initialise it. The clickable area reaches 2 pixels beyond the button on
// each side, making 12 pixels into 16.
std::int32_t grid_table_view::group_row_at(const QPoint& pos, bool* in_button) const {
    int vr = rowAt(pos.y());
    std::int32_t row = adapter_.model_row(vr);
    if (!row || adapter_.model().type_of_row(row) != row_type::group_header) return 0;
    if (in_button) {
        QRect rect(0, rowViewportPosition(vr), viewport()->width(), rowHeight(vr));
        *in_button = expander_rect(row, rect).adjusted(-2, -2, 2, 2).contains(pos);
    }
    return row;
}

void grid_table_view::keyPressEvent(QKeyEvent* e) {
    emit key_down(e->key(), shift_code(e->modifiers()));
    // Enter that ends an edit is dealt with in closeEditor; the state test keeps one key press
    // from being handled twice. A handler that sets handled stops both the move and Qt's own
    // treatment of the key.
    if (state() != EditingState && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        bool handled = false;
        emit enter_pressed(handled);
        if (handled) return;
        if (adapter_.model().appearance().enter_key == 2) {
            move_next_cell();
            return;
        }
    }
    // The signal does not use the key up: the base class still receives Escape.
    if (state() != EditingState && e->key() == Qt::Key_Escape) emit escape_pressed();
    QTableView::keyPressEvent(e);
}

void grid_table_view::mousePressEvent(QMouseEvent* e) {
    QPoint p = e->position().toPoint();
    emit mouse_down(mouse_button_code(e->button()), shift_code(e->modifiers()), p.x(), p.y());
    bool on_button = false;
    if (std::int32_t row = group_row_at(p, &on_button);
        row && on_button && e->button() == Qt::LeftButton) {
        // A press on the button ends here, so the base class changes neither the current cell nor
        // the selection.
        adapter_.model().set_group_expanded(row, !adapter_.model().group_expanded(row));
        return;
    }
    QTableView::mousePressEvent(e);
}

void grid_table_view::mouseReleaseEvent(QMouseEvent* e) {
    QPoint p = e->position().toPoint();
    // The base class finishes the click first, then mouse_up goes out, then clicked_cell. The
    // release after a double click comes through here too and raises clicked_cell again.
    QTableView::mouseReleaseEvent(e);
    emit mouse_up(mouse_button_code(e->button()), shift_code(e->modifiers()), p.x(), p.y());
    if (e->button() == Qt::LeftButton && indexAt(p).isValid()) emit clicked_cell();
}

void grid_table_view::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click anywhere on a header row toggles the group and raises no double_clicked_cell.
    // Qt sends the second press of a quick pair here instead of to mousePressEvent, so two fast
    // clicks on the button toggle the group twice.
    if (std::int32_t row = group_row_at(e->position().toPoint(), nullptr)) {
        adapter_.model().set_group_expanded(row, !adapter_.model().group_expanded(row));
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
    emit double_clicked_cell();
}

void grid_table_view::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    emit got_focus();
}

void grid_table_view::dropEvent(QDropEvent* e) {
    // Rows can be moved only within this same view and only while the grid allows row dragging;
    // other drops are left to whoever else may want them.
    if (e->source() != this || !adapter_.model().appearance().row_drag) {
        e->ignore();
        return;
    }
    // The row that moves is the current cell's row, not the whole selection. Without a current
    // cell this is 0 and nothing moves.
    std::int32_t from = adapter_.model_row(currentIndex().row());
    int target = rowAt(e->position().toPoint().y());
    // A drop below the last row targets the model's last row.
    std::int32_t to = target < 0 ? adapter_.model().row_count() : adapter_.model_row(target);
    // The drop is handled here: Qt must not remove the dragged rows.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (from && to && from != to) {
        adapter_.model().move_row(from, to);
        // The view row is looked up after the move, and the current cell follows the row before
        // rows_dropped goes out.
        setCurrentIndex(
            adapter_.index(adapter_.view_row(to), std::max(0, currentIndex().column())));
        emit rows_dropped(from, to);
    }
}

void grid_table_view::move_next_cell() {
    QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid()) setCurrentIndex(next);
}

QModelIndex grid_table_view::step_cell(const QModelIndex& from, bool forward) const {
    // By the columns as the user sees them (moved, hidden) and past cells
    // that are not enabled, wrapping to the next (previous) row; the last
    // cell (the first) stays where it is.
    const int cols = adapter_.columnCount(), rows = adapter_.rowCount();
    const QHeaderView* h = horizontalHeader();
    // The walk counts in visual positions and turns back to a logical column for each index. With
    // the columns shown in the order 2, 0, 1, a step forward from column 1 leaves position 2,
    // wraps to position 0 of the next row and lands on column 2.
    int vr = from.row(), vc = h->visualIndex(from.column());
    // Bounds the walk to one visit per cell, so it ends even when no cell is enabled.
    for (long steps = 0; steps < static_cast<long>(rows) * cols; ++steps) {
        vc += forward ? 1 : -1;
        if (vc >= cols) {
            vc = 0;
            ++vr;
        } else if (vc < 0) {
            vc = cols - 1;
            --vr;
        }
        if (vr < 0 || vr >= rows) return from;
        const int lc = h->logicalIndex(vc);
        if (isColumnHidden(lc) || isRowHidden(vr)) continue;
        const QModelIndex i = adapter_.index(vr, lc);
        if (i.flags() & Qt::ItemIsEnabled) return i;
    }
    return from;
}

QModelIndex grid_table_view::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex cur = currentIndex();
    const bool wrap = adapter_.model().appearance().cursor_wrap == 1;
    if (cur.isValid() && adapter_.columnCount() > 0) {
        // Tab and Shift+Tab always go on to the next row; the arrows only
        // with the grid's cursor wrap.
        if (action == MoveNext || (action == MoveRight && wrap)) return step_cell(cur, true);
        if (action == MovePrevious || (action == MoveLeft && wrap)) return step_cell(cur, false);
    }
    // Without a current cell there is nothing to step from, so Qt picks the cell; it also handles
    // the remaining moves, such as up, down and paging.
    return QTableView::moveCursor(action, modifiers);
}

bool grid_table_view::owns_editor(const QWidget* editor) const {
    // The frozen panes share the main view's delegate: each view hears every
    // editor's signals and must act on its own editors only.
    return editor && editor->parentWidget() == viewport();
}

void grid_table_view::commitData(QWidget* editor) {
    if (owns_editor(editor)) QTableView::commitData(editor);
}

bool grid_table_view::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The main view's own copy of a frozen column lies under the pane: its
    // editor would be hidden there.
    if (frozen_pane_ && frozen_pane_->isVisible() && index.isValid() &&
        adapter_.model().column(adapter_.model_col(index.column())).frozen)
        return frozen_pane_->edit(index, trigger, event);
    // The index reaches the pane unchanged, so the pane and the main view must show the same
    // model.
    return QTableView::edit(index, trigger, event);
}

bool grid_table_view::focusNextPrevChild(bool next) {
    // A pane takes no focus: when its editor closes, the focus goes back to
    // the main view rather than on along the window's chain (which may lead
    // into another window of the workspace).
    if (main_view_) {
        main_view_->setFocus();
        // True tells Qt that the focus change is done, so it does not look for another widget.
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

void grid_table_view::edit_next(CursorAction action) {
    // Starts from this view's own current cell, so a pane's caller relies on that being the cell
    // whose editor has just closed.
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (!next.isValid()) return;
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
    // The one-argument edit calls the virtual edit above, so a next cell in a frozen column opens
    // in the pane again. The flag is tested first because Qt prints a warning when an edit cannot
    // start.
    if (next.flags() & Qt::ItemIsEditable) QAbstractItemView::edit(next);
}

void grid_table_view::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (!owns_editor(editor)) return;
    if (main_view_ && (hint == QAbstractItemDelegate::EditNextItem ||
                       hint == QAbstractItemDelegate::EditPreviousItem)) {
        // The pane shows the frozen columns only: the walk goes on in the
        // main view.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The pane's editor is closed before this, without a hint, so that the pane does not walk
        // on by itself.
        main_view_->setFocus();
        main_view_->edit_next(hint == QAbstractItemDelegate::EditNextItem ? MoveNext
                                                                          : MovePrevious);
        return;
    }
    // Qt gives the Enter hint also when the current cell moved to another
    // row (a click there): only an editor still on the current cell was
    // ended by Enter, and only then does the cursor move on.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache &&
                       indexAt(editor->geometry().center()) == currentIndex();
    // The editor's geometry is read above, before this call closes it. After Enter the base class
    // gets no hint, since the move is decided below.
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (hint == QAbstractItemDelegate::RevertModelCache) emit escape_pressed();
    if (!enter) return;
    // Follows the same steps as keyPressEvent, so Enter moves on alike from an editor and from the
    // grid itself.
    bool handled = false;
    emit enter_pressed(handled);
    if (!handled && adapter_.model().appearance().enter_key == 2) move_next_cell();
}

}  // namespace vyx::platform

#include "moc_grid_table_view.cpp"
