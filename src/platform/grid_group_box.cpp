/*
 * Shows the model's group levels as a row of drop-down buttons and turns a dropped column heading
 * into a new level. The model holds the grouping and the widget keeps no copy, so rebuild() makes
 * the buttons afresh from it. The menu actions and the drop change the model first and then emit
 * group_changed; they do not call rebuild() themselves, so a listener has to.
 */
#include "platform/grid_group_box.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

#include "platform/grid_qt_style.h"
#include "platform/grid_table_view.h"
#include "platform/qt_text.h"

namespace vyx::platform {

grid_group_box::grid_group_box(grid_model& model, QWidget* parent)
    : QWidget(parent), model_(model), layout_(new QHBoxLayout(this)) {
    setAcceptDrops(true);
    setAutoFillBackground(true);
    layout_->setContentsMargins(4, 4, 4, 4);
    hint_ = new QLabel(tr("Drag a column heading here to group by that column"), this);
    rebuild();
}

void grid_group_box::rebuild() {
    while (layout_->count() > 0) {
        QLayoutItem* item = layout_->takeAt(0);
        // The hint is reused and must survive. Buttons go through deleteLater() because a rebuild
        // may be running inside a signal from one of their own menus.
        if (item->widget() && item->widget() != hint_) item->widget()->deleteLater();
        delete item;
    }
    if (const grid_style* s = model_.style(style_name::group_by_box)) {
        QPalette pal = palette();
        if (QColor c = to_qcolor(s->back, pal); c.isValid()) pal.setColor(QPalette::Window, c);
        if (QColor c = to_qcolor(s->fore, pal); c.isValid()) pal.setColor(QPalette::WindowText, c);
        setPalette(pal);
    }
    const auto& groups = model_.groups();
    hint_->setVisible(groups.empty());
    if (groups.empty()) layout_->addWidget(hint_);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // A level whose key matches no column gives 0 and shows the key itself.
        std::int32_t col = model_.find_column(groups[i].col_key);
        QString caption = col ? to_q(model_.column(col).caption) : to_q(groups[i].col_key);
        bool descending = groups[i].order == sort_order::descending;
        auto* button = new QToolButton(this);
        button->setText(caption +
                        (descending ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2")));
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        // The index is fixed when the button is made: once level 0 is removed, the button for old
        // level 1 still says 1, so the buttons must be rebuilt after each change.
        auto level = static_cast<std::int32_t>(i);
        menu->addAction(descending ? tr("Sort Ascending") : tr("Sort Descending"), this,
                        [this, level]() {
                            auto& g = model_.edit_groups()[static_cast<std::size_t>(level)];
                            g.order = g.order == sort_order::descending ? sort_order::ascending
                                                                        : sort_order::descending;
                            model_.refresh_groups();
                            emit group_changed();
                        });
        menu->addAction(tr("Remove Grouping"), this, [this, level]() {
            model_.remove_group(level);
            emit group_changed();
        });
        button->setMenu(menu);
        layout_->addWidget(button);
    }
    layout_->addStretch(1);
}

void grid_group_box::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(grid_column_mime)) e->acceptProposedAction();
}

void grid_group_box::dropEvent(QDropEvent* e) {
    std::string key = e->mimeData()->data(grid_column_mime).toStdString();
    if (model_.find_column(key) == 0) return;
    // The drop position picks the place among the levels.
    std::int32_t at = 0;
    for (int i = 0; i < layout_->count(); ++i) {
        QWidget* w = layout_->itemAt(i)->widget();
        // Counts the buttons whose centre lies left of the drop: with centres at 40 and 120, a
        // drop at 90 gives 1, between them.
        if (w && w != hint_ && w->geometry().center().x() < e->position().toPoint().x()) ++at;
    }
    e->acceptProposedAction();
    model_.add_group(key, at);
    emit group_changed();
}

}  // namespace vyx::platform

#include "moc_grid_group_box.cpp"
