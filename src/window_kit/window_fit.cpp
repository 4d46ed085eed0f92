/*
 * Fits windows to their contents and to the space they may take, and grid columns to their texts.
 * fit_to_contents sizes a window from its hints and passes it to keep_on_screen, which bounds it
 * by work_area and moves it if needed. A window not yet visible also gets a one-time event filter
 * that repeats the check after Show, when the real frame can be measured. keep_in_workspace bounds
 * a QMdiSubWindow by the visible part of its area in the same way. The column functions change the
 * grid's model first and call apply_appearance last.
 */
#include "window_kit/window_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/grid_qt_style.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "window_kit/forms.h"

namespace vyx {
namespace {

// QRect's right and bottom are the last pixel inside, but the extra 1 cancels out in a difference:
// outer right 907 and inner right 903 give a margin of 4.
QMargins margins_between(const QRect& outer, const QRect& inner) {
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The window manager's frame around the window; before the window shows,
// the main window's frame stands in for it.
QMargins frame_margins(const QWidget* w) {
    if (w->isVisible()) return margins_between(w->frameGeometry(), w->geometry());
    const QWidget* m = main_form();
    if (m && m != w && m->isVisible()) return margins_between(m->frameGeometry(), m->geometry());
    // With no visible frame to measure, the window is fitted as if it had none until the check
    // after Show.
    return {};
}

// Set on a window while a filter waits on it, so repeated calls of keep_on_screen before it shows
// install just one.
const char* const checked_when_shown = "vyx_checked_when_shown";

// Once the window shows, its real frame is known: the window is checked
// again then.
class check_when_shown : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            // The filter serves one Show only. The property is cleared with it, so a window hidden
            // later can be given a new one.
            w->removeEventFilter(this);
            w->setProperty(checked_when_shown, false);
            // The filter runs before the window handles its Show event, so the check waits for the
            // event loop. With w as context, Qt drops the call if the window is destroyed first.
            QTimer::singleShot(0, w, [w] { keep_on_screen(w); });
            // Deleted later because the object is still running its own eventFilter.
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QRect work_area(const QWidget* window) {
    const QWidget* m = main_form();
    // The main window itself is excluded, so it is measured against its own screen.
    const QScreen* s = m && m != window && m->isVisible() ? m->screen() : nullptr;
    if (!s && window) s = window->screen();
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void keep_on_screen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    const QRect area = work_area(window);
    const QMargins f = frame_margins(window);
    const QSize most(area.width() - f.left() - f.right(), area.height() - f.top() - f.bottom());
    // The minimum is applied last and wins over the area: with 1904 free and a minimum of 2000 the
    // width is 2000.
    const QSize size = window->size().boundedTo(most).expandedTo(window->minimumSize());
    if (size != window->size()) window->resize(size);
    if (!window->isVisible() && !window->property(checked_when_shown).toBool()) {
        window->setProperty(checked_when_shown, true);
        window->installEventFilter(new check_when_shown(window));
    }
    // A dialog not yet placed is centred over its owner when it shows, and
    // Qt keeps that place on the screen.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved)) return;
    // pos() is the corner of the frame, not of the contents, so the outer size decides whether the
    // window fits.
    const int outer_w = size.width() + f.left() + f.right();
    const int outer_h = size.height() + f.top() + f.bottom();
    QPoint at = window->pos();
    // right() + 1 is the first pixel past the area: with a right of 1919 and an outer width of
    // 800, an x of 1500 becomes 1120. The left edge is applied last, so a window wider than the
    // area keeps its left side in view.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer_w)));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer_h)));
    if (at != window->pos()) window->move(at);
}

void keep_in_workspace(QWidget* form) {
    auto* sub = qobject_cast<QMdiSubWindow*>(form);
    if (!sub && form) sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!sub || !sub->mdiArea() || sub->isMaximized() || sub->isMinimized()) return;
    const QRect area = sub->mdiArea()->viewport()->rect();
    // An area without size gives nothing to fit to and would only shrink the window to its
    // minimum.
    if (area.isEmpty()) return;
    // The size of a QMdiSubWindow includes its title bar and borders, so no margins are added
    // here.
    const QSize size = sub->size().boundedTo(area.size()).expandedTo(sub->minimumSizeHint());
    if (size != sub->size()) sub->resize(size);
    QPoint at = sub->pos();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - sub->width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - sub->height())));
    if (at != sub->pos()) sub->move(at);
}

void fit_to_contents(QWidget* window, const QSize& preferred) {
    if (!window) return;
    // Activating the layout brings pending changes into the size hints read next.
    if (QLayout* l = window->layout()) l->activate();
    QSize want = window->sizeHint().expandedTo(window->minimumSizeHint());
    // The overload without a preferred size passes QSize(), which is invalid, so only the hints
    // and the minimum count.
    if (preferred.isValid()) want = want.expandedTo(preferred);
    window->resize(want.expandedTo(window->minimumSize()));
    keep_on_screen(window);
}

void fit_to_contents(QWidget* window) {
    fit_to_contents(window, QSize());
}

void fit_columns_to_view(platform::grid_widget* view) {
    platform::grid_model& g = view->model();
    if (g.row_count() < 1 || g.col_count() < 1) return;
    g.autosize_columns(1.0);
    // The floor of 200 pixels keeps the columns usable when the viewport is still very narrow.
    const platform::twips room =
        platform::px_to_twips(view, std::max(200, view->table()->viewport()->width() -
                                                      view->table()->verticalHeader()->width()));
    bool wrapped = false;
    for (std::int32_t c = 1; c <= g.col_count(); ++c) {
        if (g.column(c).width <= room) continue;
        platform::grid_column& col = g.edit_column(c);
        col.width = room;
        col.word_wrap = wrapped = true;
    }
    // Row heights come after the loop because they depend on the final widths and on word_wrap.
    if (wrapped) g.fit_row_heights(1, g.row_count());
    view->apply_appearance();
}

void widen_columns_to_texts(platform::grid_widget* view, int most, int first, int last) {
    platform::grid_model& g = view->model();
    if (last < 0 || last > g.col_count()) last = g.col_count();
    first = std::max(1, first);
    if (first > last) return;
    // The widths are kept before autosize_columns overwrites them, since they are the least each
    // column may get.
    std::vector<platform::twips> set;
    for (std::int32_t c = first; c <= last; ++c) set.push_back(g.column(c).width);
    g.autosize_columns(1.0, first, last);
    for (std::int32_t c = first; c <= last; ++c) {
        platform::grid_column& col = g.edit_column(c);
        // With most at 4500, a set width of 900 and a text needing 6000 give 4500; a text needing
        // 600 leaves 900. A column already set to 5000 stays there, as most limits only the
        // growth.
        col.width = std::max(set[static_cast<std::size_t>(c - first)], std::min(col.width, most));
    }
    view->apply_appearance();
}

void give_grid_room(platform::grid_widget* view, int rows) {
    // Applied first so that the columns and headers measured below are up to date.
    view->apply_appearance();
    const platform::grid_table_view* t = view->table();
    const QHeaderView* heading = t->horizontalHeader();
    const QHeaderView* numbers = t->verticalHeader();
    const QFontMetrics fm(heading->font());
    int width = 0;
    for (int c = 0; c < heading->count(); ++c) {
        if (t->isColumnHidden(c)) continue;
        const QString text = t->model()->headerData(c, Qt::Horizontal).toString();
        // The heading's text with the style's margins on either side.
        width +=
            std::max(t->columnWidth(c), fm.horizontalAdvance(text) + 2 * fm.averageCharWidth());
    }
    // The larger of the two is used because the header's present width may lag behind its hint
    // before the grid is laid out.
    if (!numbers->isHidden()) width += std::max(numbers->width(), numbers->sizeHint().width());
    const int frame = 2 * t->frameWidth();
    width += frame + t->verticalScrollBar()->sizeHint().width();
    const int height = frame + heading->sizeHint().height() + rows * numbers->defaultSectionSize() +
                       t->horizontalScrollBar()->sizeHint().height();
    // The minimum only grows: a larger one set before, or by an earlier call with more rows,
    // remains.
    view->setMinimumSize(view->minimumSize().expandedTo(QSize(width, height)));
}

}  // namespace vyx
