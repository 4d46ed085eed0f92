/*
 * Joins a grid_model to the Qt widgets that show it: a caption, a group box, a main table view and
 * up to three frozen panes laid over that table. Model changes arrive as adapter signals and are
 * drawn by apply_appearance and sync_from_model; what the user selects or scrolls goes back
 * through sync_to_model, and heading drags are written straight to the model's columns. Two flags
 * break the loops this could make: syncing_ for selection and scrolling, applying_ for heading
 * sizes and order. Panes are built by update_panes and then positioned by place_panes, which reads
 * the frozen counts that update_panes stored.
 */
#include "platform/grid_widget.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/grid_delegate.h"
#include "platform/grid_group_box.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_table_adapter.h"
#include "platform/grid_table_view.h"
#include "platform/qt_text.h"

namespace vyx::platform {
namespace {

// Callers must test the result: a combo box that is not editable has no line edit and gives null,
// as does a null editor, because qobject_cast passes null through.
QLineEdit* line_of(QWidget* editor) {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->lineEdit();
    return nullptr;
}

// The grid's effective uniform row height in twips.
twips uniform_height(const grid_appearance& look) {
    // A limit of 0 or less means no limit. The maximum is applied last and wins over a larger
    // minimum: height 300, minimum 400 and maximum 350 give 350.
    twips h = look.row_height;
    if (look.min_row_height > 0) h = std::max(h, look.min_row_height);
    if (look.max_row_height > 0) h = std::min(h, look.max_row_height);
    return h;
}

}  // namespace

// The model, measurer, adapter and delegate are made first because the views are built on them. No
// pane is created directly here: the closing apply_appearance call reaches update_panes, which
// makes the ones the model asks for.
grid_widget::grid_widget(QWidget* parent)
    : QWidget(parent), model_(std::make_unique<grid_model>()) {
    measurer_ = std::make_unique<qt_measurer>(this);
    model_->set_measurer(measurer_.get());
    adapter_ = new grid_table_adapter(*model_, this);
    delegate_ = new grid_delegate(*adapter_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    caption_ = new QLabel(this);
    caption_->setAutoFillBackground(true);
    caption_->setVisible(false);
    group_box_ = new grid_group_box(*model_, this);
    group_box_->setVisible(false);
    table_ = new grid_table_view(*adapter_, this);
    table_->setItemDelegate(delegate_);
    layout->addWidget(caption_);
    layout->addWidget(group_box_);
    layout->addWidget(table_, 1);
    setFocusProxy(table_);
    connect_view(table_);
    // The frozen panes lie beside the row numbers and below the headings:
    // placed again whenever those take their final sizes, which a window
    // shown at its final size reaches only after its last resize.
    connect(table_, &grid_table_view::geometries_updated, this, &grid_widget::place_panes);

    connect(adapter_, &grid_table_adapter::appearance_changed, this,
            &grid_widget::apply_appearance);
    // After a full reset update_panes has to run before sync_from_model, which uses the frozen row
    // and column counts to work out scroll positions. A smaller change leaves the panes as they
    // are and only places them again.
    connect(adapter_, &grid_table_adapter::rows_changed, this, [this](bool all_reset) {
        if (all_reset) {
            group_box_->rebuild();
            apply_row_heights(table_);
            update_panes();
        } else {
            place_panes();
        }
        sync_from_model();
    });
    connect(adapter_, &grid_table_adapter::position_changed, this, &grid_widget::sync_from_model);
    connect(adapter_, &grid_table_adapter::before_cell_update, this, &grid_widget::before_update);
    connect(adapter_, &grid_table_adapter::cell_edited, this, &grid_widget::after_edit);
    connect(delegate_, &grid_delegate::before_edit, this, &grid_widget::before_edit);
    connect(delegate_, &grid_delegate::edit_text_changed, this, &grid_widget::edit_text_change);
    connect(delegate_, &grid_delegate::button_clicked, this, &grid_widget::cell_button_click);
    connect(group_box_, &grid_group_box::group_changed, this, &grid_widget::group_change);
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &grid_widget::on_heading_click);
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this,
            &grid_widget::on_section_resized);
    connect(table_->horizontalHeader(), &QHeaderView::sectionMoved, this,
            &grid_widget::on_section_moved);
    // The panes share this selection model, so a move made in a pane arrives here too. The model
    // is updated first, then compared with the last reported cell, so each move is reported once:
    // going from row 2 to row 3 in column 1 emits (2, 1), the cell that was left. While syncing_
    // is set nothing is emitted, since sync_from_model reports the move itself at its end.
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this]() {
        sync_to_model();
        if (syncing_) return;
        std::int32_t row = model_->current_row(), col = model_->current_col();
        if (row == last_row_ && col == last_col_) return;
        std::int32_t prev_row = last_row_, prev_col = last_col_;
        last_row_ = row;
        last_col_ = col;
        emit row_col_change(prev_row, prev_col);
    });
    // Selections that sync_from_model puts into the view also raise this signal; only the others
    // are announced.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this]() {
        sync_to_model();
        if (!syncing_) emit selection_change();
    });
    // The model also holds the top row and left column, so scrolling has to reach it even when the
    // selection stays the same.
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &grid_widget::sync_to_model);
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &grid_widget::sync_to_model);
    apply_appearance();
}

grid_widget::~grid_widget() {
    // The views and the adapter refer to the model: they go first.
    table_->set_frozen_pane(nullptr);
    // The panes are children of table_ and use its selection model, so they go before it. Deleting
    // one that was never made is harmless, as its pointer is null.
    delete col_pane_;
    delete row_pane_;
    delete corner_pane_;
    delete table_;
    delete delegate_;
    delete adapter_;
    // The model holds a plain pointer to the measurer. Clearing it here means the order in which
    // the two members are destroyed does not matter.
    model_->set_measurer(nullptr);
}

void grid_widget::set_icon_provider(std::function<QIcon(const std::string&)> provider) {
    adapter_->set_icon_provider(std::move(provider));
}

// Called for the main table and for each new pane, so input on a frozen cell raises the same
// signals as on any other. Mouse positions are turned from the view's viewport into this widget's
// coordinates: x 5 in a viewport that starts 40 pixels in is reported as 45.
void grid_widget::connect_view(grid_table_view* view) {
    auto to_widget = [this, view](int x, int y) {
        return view->viewport()->mapTo(this, QPoint(x, y));
    };
    connect(view, &grid_table_view::key_down, this, &grid_widget::on_key);
    connect(view, &grid_table_view::mouse_down, this,
            [this, to_widget](int b, int s, int x, int y) {
                QPoint p = to_widget(x, y);
                emit mouse_down(b, s, p.x(), p.y());
            });
    connect(view, &grid_table_view::mouse_up, this, [this, to_widget](int b, int s, int x, int y) {
        QPoint p = to_widget(x, y);
        emit mouse_up(b, s, p.x(), p.y());
    });
    connect(view, &grid_table_view::clicked_cell, this, &grid_widget::click);
    connect(view, &grid_table_view::double_clicked_cell, this, &grid_widget::double_click);
    connect(view, &grid_table_view::got_focus, this, &grid_widget::got_focus);
    connect(view, &grid_table_view::rows_dropped, this, &grid_widget::rows_moved);
}

// Listeners hear of the key before anything is deleted, and the conditions are tested after they
// return, so a listener that opens an editor or turns allow_delete off stops the deletion.
void grid_widget::on_key(int key, int shift) {
    emit key_down(key, shift);
    if (key != Qt::Key_Delete || !model_->appearance().allow_delete || editing()) return;
    QModelIndexList rows = table_->selectionModel()->selectedRows();
    std::int32_t first = 0, last = 0;
    if (rows.isEmpty()) {
        first = last = model_->current_row();
    } else {
        // The selected rows may come in any order, so the lowest and highest are searched for.
        // Rows 5, 3 and 4 give first 3 and last 5, a count of 3. Model rows count from 1, which
        // lets 0 stand for "none found yet".
        for (const QModelIndex& i : rows) {
            std::int32_t r = adapter_->model_row(i.row());
            if (!first || r < first) first = r;
            last = std::max(last, r);
        }
    }
    // With no selected row and no current row first is still 0: nothing is deleted and no signal
    // is sent.
    if (first < 1) return;
    // Listeners get this by reference and can set it to keep the rows; after_rows_deleted is then
    // not sent either.
    bool cancel = false;
    emit before_rows_delete(first, last - first + 1, cancel);
    if (cancel) return;
    model_->remove_rows(first, last - first + 1);
    emit after_rows_deleted();
}

// A section without a model column gives 0 and is ignored. Listeners are told before and after the
// sort but, unlike with row deletion, cannot cancel it.
void grid_widget::on_heading_click(int section) {
    std::int32_t col = adapter_->model_col(section);
    if (!col || !model_->appearance().heading_sort) return;
    emit before_sort(col);
    model_->sort_by_heading(col);
    emit after_sort(col);
}

// Sizes set by apply_geometry raise this signal as well; applying_ keeps them from being written
// back as if the user had dragged the heading. The panes are updated afterwards because their
// widths are sums of column widths.
void grid_widget::on_section_resized(int section, int new_size) {
    if (applying_) return;
    std::int32_t col = adapter_->model_col(section);
    if (!col) return;
    applying_ = true;
    model_->edit_column(col).width = px_to_twips(this, new_size);
    applying_ = false;
    update_panes();
}

// Turns a dragged heading into model positions. The new order is read before the header is put
// back, since restoring it loses that order. With columns 1, 2, 3 and the first dragged to the
// end, cols is 2, 3, 1, so column 2 gets position 1, column 3 position 2 and column 1 position 3.
void grid_widget::on_section_moved() {
    if (applying_) return;
    QHeaderView* h = table_->horizontalHeader();
    std::vector<std::int32_t> cols;
    for (int visual = 0; visual < h->count(); ++visual)
        cols.push_back(adapter_->model_col(h->logicalIndex(visual)));
    // Give the header back its plain order; the model's positions now say it.
    applying_ = true;
    // Works from left to right: places before visual are already right, so the section that
    // belongs here is fetched from further right. The order 1, 2, 0 needs one move, of section 0
    // from place 2 to place 0. Each moveSection raises sectionMoved again, and applying_ stops
    // that from re-entering this method.
    for (int visual = 0; visual < h->count(); ++visual) {
        int logical = h->logicalIndex(visual);
        if (logical != visual) h->moveSection(h->visualIndex(visual), visual);
    }
    applying_ = false;
    std::int32_t pos = 1;
    for (std::int32_t col : cols)
        if (col) model_->edit_column(col).position = pos++;
    model_->normalise_positions();
}

// Serves the main table and the panes alike, so that their cells line up. Callers set applying_
// first: setting column widths on the main table raises sectionResized, which would otherwise
// store the rounded pixel widths in the model.
void grid_widget::apply_geometry(grid_table_view* view) {
    const grid_appearance& look = model_->appearance();
    view->setFont(to_qfont(model_->effective_style(0, 0).font, font()));
    view->setShowGrid(look.grid_lines);
    view->set_grid_line_colour(to_qcolor(look.grid_line_colour, palette()));
    // The back colour shows where there are no cells; cells keep the window
    // colour unless a style gives them another.
    QPalette pal = palette();
    if (QColor back = to_qcolor(look.back_colour, palette()); back.isValid())
        pal.setColor(QPalette::Base, back);
    view->setPalette(pal);
    view->setEditTriggers(look.editable ? QAbstractItemView::DoubleClicked |
                                              QAbstractItemView::EditKeyPressed |
                                              QAbstractItemView::AnyKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(look.row_drag);
    // Only the value 2 turns on Qt's own moving from cell to cell with Tab.
    view->setTabKeyNavigation(look.tab_key == 2);
    QHeaderView* hh = view->horizontalHeader();
    grid_style heading = model_->effective_style(0, 0);
    if (const grid_style* h = model_->style(style_name::heading)) heading.merge_from(*h);
    hh->setFont(to_qfont(heading.font, font()));
    // The row and corner panes are left out because update_panes hides their headings; the test
    // further down leaves out the column pane's row numbers for the same reason. It works for a
    // pane just being made, since its member is assigned before this method is called.
    if (view == table_ || view == col_pane_) hh->setVisible(look.heading_visible);
    if (look.heading_height > 0) {
        hh->setFixedHeight(twips_to_px(this, look.heading_height));
    } else {
        // setFixedHeight sets both the minimum and the maximum, so both must be released when the
        // model no longer gives a height.
        hh->setMinimumHeight(0);
        hh->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    show_sort_indicator(hh);
    QHeaderView* vh = view->verticalHeader();
    const grid_column& row_header = model_->column(0);
    if (view == table_ || view == row_pane_ || view == corner_pane_)
        vh->setVisible(!row_header.hidden);
    vh->setMinimumWidth(twips_to_px(this, row_header.width));
    // At least one pixel, so that a small height does not round down to nothing. This comes before
    // apply_row_heights, which takes the default size from the header.
    vh->setDefaultSectionSize(std::max(1, twips_to_px(this, uniform_height(look))));
    for (int vc = 0; vc < adapter_->columnCount(); ++vc)
        view->setColumnWidth(
            vc, std::max(1, twips_to_px(this, model_->column(adapter_->model_col(vc)).width)));
    apply_row_heights(view);
}

void grid_widget::show_sort_indicator(QHeaderView* heading) const {
    // The arrow marks the column the rows are sorted by (the first by
    // position when several are).
    int section = -1;
    int order = sort_order::none;
    std::int32_t best = 0;
    for (int vc = 0; vc < adapter_->columnCount(); ++vc) {
        const grid_column& c = model_->column(adapter_->model_col(vc));
        // The first sorted column found is taken whatever its position; later ones replace it only
        // with a smaller position. Sorted columns at positions 4 and 2 put the arrow on the one at
        // 2.
        if (c.order == sort_order::none || (section >= 0 && c.position >= best)) continue;
        section = vc;
        order = c.order;
        best = c.position;
    }
    heading->setSortIndicatorShown(section >= 0);
    heading->setSortIndicator(
        section, order == sort_order::descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void grid_widget::apply_row_heights(grid_table_view* view) {
    const grid_appearance& look = model_->appearance();
    // Qt sizes rows one by one: beyond this many rows they keep one height.
    if (look.uniform_row_height || adapter_->rowCount() > max_fitted_rows) return;
    int def = view->verticalHeader()->defaultSectionSize();
    int rows = adapter_->rowCount();
    for (int vr = 0; vr < rows; ++vr) {
        twips h = model_->row_height(adapter_->model_row(vr));
        // A model height of 0 or less means the default. Rows already at the default are skipped,
        // but one that was fitted earlier is set back: with a default of 20, a row now at 35 and
        // without a height of its own returns to 20.
        if (h > 0 || view->rowHeight(vr) != def)
            view->setRowHeight(vr, h > 0 ? twips_to_px(this, h) : def);
    }
}

void grid_widget::apply_appearance() {
    applying_ = true;
    const grid_appearance& look = model_->appearance();
    // hidden_by_model_ remembers who hid the widget, so turning visible back on does not show a
    // grid that its owner has hidden.
    if (!look.visible && isVisible()) {
        hidden_by_model_ = true;
        hide();
    } else if (look.visible && hidden_by_model_) {
        hidden_by_model_ = false;
        show();
    }
    caption_->setVisible(!look.caption.empty());
    caption_->setText(to_q(look.caption));
    if (const grid_style* c = model_->style(style_name::caption)) {
        QPalette pal = caption_->palette();
        if (QColor b = to_qcolor(c->back, pal); b.isValid()) pal.setColor(QPalette::Window, b);
        if (QColor f = to_qcolor(c->fore, pal); f.isValid()) pal.setColor(QPalette::WindowText, f);
        caption_->setPalette(pal);
        caption_->setFont(to_qfont(c->font, font()));
        caption_->setAlignment(to_qalign(c->alignment, Qt::AlignLeft | Qt::AlignVCenter));
    }
    group_box_->setVisible(look.group_box_visible);
    group_box_->rebuild();
    apply_geometry(table_);
    applying_ = false;
    // Runs after applying_ is cleared, because update_panes sets and clears the flag itself for
    // each pane.
    update_panes();
}

// Creates, keeps or deletes the panes to match the model, then lines them up. place_panes and the
// sync methods add up the first frozen_cols_ view columns, so frozen columns have to lead the
// display order.
void grid_widget::update_panes() {
    int cols = 0;
    for (std::int32_t c : model_->display_columns())
        if (model_->column(c).frozen) ++cols;
    // Never more rows than exist: 5 frozen rows in a grid of 3 give 3, and a negative number gives
    // 0.
    int rows = std::clamp(model_->appearance().frozen_rows, 0, adapter_->rowCount());
    // A pane never scrolls along its frozen side: the current cell moving
    // off to the right (or down) must not slide the frozen columns (rows)
    // out of their pane.
    auto pin = [](QScrollBar* bar) {
        // Setting the bar to 0 raises valueChanged once more, this time with 0, so the handler
        // ends there.
        connect(bar, &QScrollBar::valueChanged, bar, [bar](int v) {
            if (v != 0) bar->setValue(0);
        });
    };
    // Takes the pane member by reference, so creating or deleting a pane updates the member
    // itself. A pane that is still wanted is kept and only gets its geometry again.
    auto make = [this, &pin](grid_table_view*& pane, bool want, bool pin_across, bool pin_down) {
        if (!want) {
            delete pane;
            pane = nullptr;
            return;
        }
        if (!pane) {
            pane = new grid_table_view(*adapter_, table_);
            pane->setItemDelegate(delegate_);
            pane->setSelectionModel(table_->selectionModel());
            // Keyboard focus stays with the main table, whose selection on_key reads.
            pane->setFocusPolicy(Qt::NoFocus);
            pane->set_main_view(table_);
            pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // A frame would shift the pane's cells against those of the table beneath.
            pane->setFrameShape(QFrame::NoFrame);
            // A pane keeps its frozen cells in place: it never scrolls itself
            // to the current cell, and only follows the main view.
            pane->setAutoScroll(false);
            connect_view(pane);
            if (pin_across) pin(pane->horizontalScrollBar());
            if (pin_down) pin(pane->verticalScrollBar());
            if (const grid_style* f = model_->style(style_name::frozen); f && f->back.is_set()) {
                QPalette pal = pane->palette();
                pal.setColor(QPalette::Base, to_qcolor(f->back, pal));
                pane->setPalette(pal);
            }
            pane->show();
        }
        applying_ = true;
        apply_geometry(pane);
        applying_ = false;
    };
    frozen_cols_ = cols;
    frozen_rows_ = rows;
    make(col_pane_, cols > 0, true, false);
    // Passed on at each update, since the pane may just have been created, or deleted and set to
    // null.
    table_->set_frozen_pane(col_pane_);
    make(row_pane_, rows > 0, false, true);
    make(corner_pane_, cols > 0 && rows > 0, true, true);
    if (col_pane_) {
        col_pane_->verticalHeader()->hide();
        // update_panes runs many times with the same pane; without UniqueConnection each run would
        // add another connection.
        connect(table_->verticalScrollBar(), &QScrollBar::valueChanged,
                col_pane_->verticalScrollBar(), &QScrollBar::setValue, Qt::UniqueConnection);
    }
    if (row_pane_) {
        row_pane_->horizontalHeader()->hide();
        connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged,
                row_pane_->horizontalScrollBar(), &QScrollBar::setValue, Qt::UniqueConnection);
    }
    if (corner_pane_) corner_pane_->horizontalHeader()->hide();
    place_panes();
}

// With a frame of 1, row numbers 40 wide and headings 24 high, the viewport starts at (41, 25), so
// vh is 40 and hh 24. For 100 pixels of frozen columns and 50 of frozen rows, the column pane sits
// at (41, 1) and is 100 wide, the row pane at (1, 25) and is 50 high, and the corner at (1, 25)
// measures 140 by 50. The column pane covers the headings too, and the row pane the row numbers.
void grid_widget::place_panes() {
    const int frame = table_->frameWidth();
    // The headings' room is the viewport's margin: known before the window
    // shows, when the headings themselves do not count as visible yet.
    const int vh = std::max(0, table_->viewport()->x() - frame);
    const int hh = std::max(0, table_->viewport()->y() - frame);
    int col_w = 0, row_h = 0;
    for (int c = 0; c < frozen_cols_; ++c) col_w += table_->columnWidth(c);
    for (int r = 0; r < frozen_rows_; ++r) row_h += table_->rowHeight(r);
    if (col_pane_) {
        col_pane_->setGeometry(frame + vh, frame, col_w, table_->viewport()->height() + hh);
        // Needed for a new pane, which starts at the top while the main table may already be
        // scrolled.
        col_pane_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
    }
    if (row_pane_) {
        row_pane_->setGeometry(frame, frame + hh, vh + table_->viewport()->width(), row_h);
        row_pane_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
    }
    if (corner_pane_) corner_pane_->setGeometry(frame, frame + hh, vh + col_w, row_h);
    // The corner is raised last: the other two panes cross there, and it must lie over both.
    if (col_pane_) col_pane_->raise();
    if (row_pane_) row_pane_->raise();
    if (corner_pane_) corner_pane_->raise();
}

void grid_widget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place_panes();
}

// Copies the view's current cell, selection and scroll position into the model. It does nothing
// while sync_from_model is at work, when the view is only partly updated and would overwrite the
// model with a mix of old and new.
void grid_widget::sync_to_model() {
    if (syncing_) return;
    QModelIndex cur = table_->currentIndex();
    std::vector<grid_range> ranges;
    for (const QItemSelectionRange& r : table_->selectionModel()->selection()) {
        std::int32_t first_col = 0, last_col = 0;
        // View columns can stand in another order than model columns, so the ends are searched
        // for: a range whose view columns show model columns 2 and 1 is stored as 1 to 2.
        for (int vc = r.left(); vc <= r.right(); ++vc) {
            std::int32_t c = adapter_->model_col(vc);
            if (!first_col || c < first_col) first_col = c;
            last_col = std::max(last_col, c);
        }
        ranges.push_back(
            {adapter_->model_row(r.top()), adapter_->model_row(r.bottom()), first_col, last_col});
    }
    int frozen_height = 0, frozen_width = 0;
    for (int r = 0; r < frozen_rows_; ++r) frozen_height += table_->rowHeight(r);
    for (int c = 0; c < frozen_cols_; ++c) frozen_width += table_->columnWidth(c);
    // The main table's rows under the frozen pane are covered, so the first visible one is looked
    // up just below it: at height 40 for two frozen rows of 20. rowAt and columnAt give -1 past
    // the last cell, and 1 is then passed to the model.
    int top = table_->rowAt(frozen_height);
    int left = table_->columnAt(frozen_width);
    model_->sync_from_view(cur.isValid() ? adapter_->model_row(cur.row()) : 0,
                           cur.isValid() ? adapter_->model_col(cur.column()) : 0, std::move(ranges),
                           top >= 0 ? adapter_->model_row(top) : 1,
                           left >= 0 ? adapter_->model_col(left) : 1);
}

// Puts the model's selection, current cell and scroll position into the view. syncing_ silences
// the view's handlers meanwhile, and is cleared before row_col_change is emitted so that changes a
// listener makes are handled as usual.
void grid_widget::sync_from_model() {
    syncing_ = true;
    QItemSelectionModel* sel = table_->selectionModel();
    QItemSelection selection;
    for (const grid_range& r : model_->selection()) {
        int top = adapter_->view_row(r.first_row), bottom = adapter_->view_row(r.last_row);
        int left = adapter_->view_col(r.first_col), right = adapter_->view_col(r.last_col);
        // A range with an end that the view does not show is left out.
        if (top < 0 || bottom < 0 || left < 0 || right < 0) continue;
        selection.select(adapter_->index(top, std::min(left, right)),
                         adapter_->index(bottom, std::max(left, right)));
    }
    QModelIndex cur = table_->index_of(model_->current_row(), model_->current_col());
    // NoUpdate moves the current cell without touching the selection, which the next call replaces
    // as a whole.
    if (cur != table_->currentIndex()) sel->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
    sel->select(selection, QItemSelectionModel::ClearAndSelect);
    if (QModelIndex top = table_->index_of(model_->top_row(), model_->left_col()); top.isValid()) {
        // With frozen rows the top row is the first one below them.
        int first = std::max(0, top.row() - frozen_rows_);
        // The vertical bar is set in rows: for top view row 7 with 2 frozen rows it goes to 5, so
        // that rows 5 and 6 lie under the pane and 7 is the first one seen below it.
        if (table_->rowAt(0) != first) table_->verticalScrollBar()->setValue(first);
        int x = table_->horizontalHeader()->sectionPosition(top.column());
        for (int c = 0; c < frozen_cols_; ++c) x -= table_->columnWidth(c);
        // The horizontal bar is set in pixels: a column starting at 300 behind 120 pixels of
        // frozen columns needs 180. A frozen column needs no scrolling, as its pane shows it.
        if (top.column() >= frozen_cols_ && table_->columnAt(0) != top.column())
            table_->horizontalScrollBar()->setValue(std::max(0, x));
    }
    syncing_ = false;
    std::int32_t row = model_->current_row(), col = model_->current_col();
    if (row != last_row_ || col != last_col_) {
        std::int32_t prev_row = last_row_, prev_col = last_col_;
        last_row_ = row;
        last_col_ = col;
        emit row_col_change(prev_row, prev_col);
    }
}

void grid_widget::ensure_visible(std::int32_t row, std::int32_t col) {
    QModelIndex i = table_->index_of(row, col);
    if (i.isValid()) table_->scrollTo(i);
}

// The main table and the panes share one delegate, so this covers an editor opened in any of them.
bool grid_widget::editing() const {
    return delegate_->active_editor() != nullptr;
}

void grid_widget::start_edit() {
    QModelIndex i = table_->currentIndex();
    if (i.isValid()) table_->edit(i);
}

// The signals are sent on the delegate's behalf and the views that use it do the work. The commit
// has to come first, while the editor still holds its text; without it the typed text is dropped.
void grid_widget::end_edit(bool commit) {
    QWidget* editor = delegate_->active_editor();
    if (!editor) return;
    if (commit) emit delegate_->commitData(editor);
    emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// The combo box is tested before line_of because one that is not editable has a current text but
// no line edit. With no editor open the result is empty.
std::string grid_widget::edit_text() const {
    QWidget* editor = delegate_->active_editor();
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) return from_q(text->toPlainText());
    if (auto* combo = qobject_cast<QComboBox*>(editor)) return from_q(combo->currentText());
    if (auto* line = line_of(editor)) return from_q(line->text());
    return {};
}

// On a combo box that is not editable this picks the entry with that text, and changes nothing
// when there is none. An editable one is set through its line edit.
void grid_widget::set_edit_text(const std::string& value) {
    QWidget* editor = delegate_->active_editor();
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
        text->setPlainText(to_q(value));
    else if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->isEditable())
        combo->setCurrentText(to_q(value));
    else if (auto* line = line_of(editor))
        line->setText(to_q(value));
}

int grid_widget::edit_sel_start() const {
    QWidget* editor = delegate_->active_editor();
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
        return text->textCursor().selectionStart();
    // QLineEdit gives -1 as the selection start when nothing is selected, so the cursor position
    // stands in: a cursor after "ab" gives 2.
    if (auto* line = line_of(editor))
        return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    return 0;
}

int grid_widget::edit_sel_length() const {
    QWidget* editor = delegate_->active_editor();
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
        QTextCursor c = text->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    if (auto* line = line_of(editor)) return static_cast<int>(line->selectedText().size());
    return 0;
}

std::string grid_widget::edit_sel_text() const {
    QWidget* editor = delegate_->active_editor();
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
        return from_q(text->textCursor().selectedText());
    if (auto* line = line_of(editor)) return from_q(line->selectedText());
    return {};
}

void grid_widget::set_edit_selection(int start, int length) {
    QWidget* editor = delegate_->active_editor();
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
        QTextCursor c = text->textCursor();
        // The first call drops the old selection and sets the anchor, the second moves only the
        // cursor: start 2 and length 3 leave the anchor at 2 and the cursor at 5.
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        text->setTextCursor(c);
    } else if (auto* line = line_of(editor)) {
        line->setSelection(start, length);
    }
}

}  // namespace vyx::platform

#include "moc_grid_widget.cpp"
