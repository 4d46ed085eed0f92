/*
 * Shows the tables of a query_model as boxes on a graphics scene, with their joins as lines, and
 * turns mouse work on them into signals. The model keeps box geometry in twips while the scene
 * works in pixels: add_box reads it from the model, and box_moved writes it back before
 * geometry_changed is emitted. A box handles its own painting, scrolling and hit tests, then calls
 * the diagram, which emits the signal for its listeners. Join lines are derived data: update_lines
 * rebuilds them from the model and the boxes' places, route_join leads them round other boxes, and
 * apply_join_colours sets pens and column highlights last.
 */
#include "qbuilder/qb_diagram.h"

#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsObject>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt_text.h"
#include "qbuilder/qb_edit.h"
#include "qbuilder/qb_model.h"

namespace vyx {

namespace {

constexpr double title_h = 22;  // the title bar, pixels
constexpr double row_h = 16;    // one column row
constexpr double check_w = 18;  // the check box area at the left of a row
constexpr double grip = 10;     // the sizing corner
// How far a join runs straight out of a box before it may turn.
constexpr double stub = 200 / twips_per_px;
// The smallest box is 90 by 54 pixels, which is the title bar and two rows of 16.
constexpr double min_w = 90, min_h = title_h + 2 * row_h;

double px(double twips) {
    return twips / twips_per_px;
}

// The result has 16 bits and serves for box widths and heights; positions are rounded to 32 bits
// where they are stored.
std::int16_t twips_of(double pixels) {
    return static_cast<std::int16_t>(std::lround(pixels * twips_per_px));
}

const QColor key_blue(0, 0, 255);
const QColor drag_yellow(255, 255, 0);
const QColor sel_blue(30, 90, 220);
// The selected box's title bar: dark enough for its white caption to read
// well at every point of the shading.
const QColor sel_title_top(32, 78, 168);
const QColor sel_title_bottom(20, 58, 140);
// The room the title bar keeps beside its caption: the left margin and the
// menu and close glyphs.
constexpr double title_margin = 6, title_glyphs = 48;
// A box widened for its title grows to this at most; longer titles are cut.
constexpr double max_title_w = 480;

// Both fit_title and paint take the font from here, so that a title is measured in the font it is
// drawn in. Without a widget the application's font stands in.
QFont title_font(const QWidget* widget) {
    QFont bold = widget ? widget->font() : QApplication::font();
    bold.setBold(true);
    return bold;
}

// The part of segment a-b inside rectangle r (Liang-Barsky); true when the
// segment enters the rectangle at all.
bool segment_hits(const QLineF& s, const QRectF& r) {
    double t0 = 0, t1 = 1;
    const double dx = s.dx(), dy = s.dy();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x1() - r.left(), r.right() - s.x1(), s.y1() - r.top(),
                         r.bottom() - s.y1()};
    // Each edge narrows the stretch t0 to t1 of the segment that can lie inside. For (0,5)-(10,5)
    // and a rectangle with x from 4 to 6 and y from 0 to 10, the left edge gives t0 = 0.4 and the
    // right edge t1 = 0.6, so it hits.
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is either outside it along its whole length or not
        // limited by it. A segment of no length takes this way for all four edges and so is tested
        // as a point.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // Equal values pass, so a segment that merely touches the rectangle counts as a hit.
        if (t0 > t1) return false;
    }
    return true;
}

bool route_clear(const std::vector<QLineF>& segs, const std::vector<QRectF>& obstacles) {
    for (const QLineF& s : segs)
        for (const QRectF& r : obstacles)
            if (segment_hits(s, r)) return false;
    return true;
}

// Compares the detours in route_join, where the shorter clear one wins.
double route_length(const std::vector<QLineF>& segs) {
    double n = 0;
    for (const QLineF& s : segs) n += s.length();
    return n;
}

}  // namespace

// ---- A table box ----

class qb_table_box : public QGraphicsObject {
  public:
    qb_table_box(qb_diagram* d, int t) : diagram_(d), t_(t) {
        setAcceptHoverEvents(true);
        setFlag(ItemIsSelectable, false);
        // Boxes lie at 1, join lines at 1.5 and the line of a join being dragged at 2.
        setZValue(1);
    }

    int tnum() const { return t_; }
    // Larger than the box itself, because the shadow is drawn 3 pixels to the right and below;
    // painting outside this rectangle would leave traces when the box moves.
    QRectF boundingRect() const override { return QRectF(-3, -3, w_ + 7, h_ + 7); }

    void set_size(double w, double h) {
        // Must come before the size changes, since boundingRect depends on it and the scene has to
        // note the old area first.
        prepareGeometryChange();
        w_ = std::max(w, min_w);
        h_ = std::max(h, min_h);
        // A taller box shows more rows, so the old scroll offset may now be too large.
        clamp_scroll();
        update();
    }
    double width() const { return w_; }
    double height() const { return h_; }

    // A column is lit by being present in the map; paint does not read the stored value.
    void set_highlight(int c, bool on) {
        if (on)
            highlights_[c] = true;
        else
            highlights_.erase(c);
        update();
    }
    void clear_highlights() {
        highlights_.clear();
        update();
    }
    void set_selected_box(bool on) {
        selected_ = on;
        update();
    }
    // Widens the box so that its whole title shows (up to a limit); never
    // narrows it. True when the width changed.
    bool fit_title() {
        const query_model* m = diagram_->model();
        if (!m || !m->in_use(t_)) return false;
        const QFontMetricsF fm(title_font(diagram_));
        // The 4 pixels added are slack against rounding, so that paint does not cut a title that
        // was just fitted. A title 201 pixels wide needs 201 + 6 + 48 + 4 = 259, and paint then
        // has 259 - 54 = 205 for it.
        const double need =
            std::min(max_title_w, std::ceil(fm.horizontalAdvance(to_q(m->format_tabname(t_)))) +
                                      title_margin + title_glyphs + 4);
        if (need <= w_) return false;
        set_size(need, h_);
        return true;
    }

    // The row of a point in item coordinates: the column (0 when none) and
    // whether it is on the check box.
    int column_at(const QPointF& p, bool* on_check = nullptr) const {
        if (p.y() < title_h || p.y() > h_ - 2 || p.x() < 0 || p.x() > w_) return 0;
        // Unscrolled, y = 60 gives (60 - 22) / 16 = 2.375, cut to 2, so column 3. Below the last
        // row the number exceeds numcols and the answer is 0.
        const int c = static_cast<int>((p.y() - title_h + scroll_) / row_h) + 1;
        if (c < 1 || c > numcols()) return 0;
        // Written only when a column is found, so the caller sets its own starting value.
        if (on_check) *on_check = p.x() < check_w + 4;
        return c;
    }
    // Where a join meets column c, vertically, in item coordinates: the
    // row's middle, held inside the visible rows (above them when the row is
    // scrolled out at the top, at the lower edge when out at the bottom).
    double column_y(int c) const {
        // Column 3 unscrolled gives 22 + 32 + 8 = 62. Scrolled by 48 it gives 14, which is above
        // the rows, so the join meets the middle of the title bar at 11.
        const double y = title_h + (c - 1) * row_h - scroll_ + row_h / 2;
        if (y < title_h) return title_h / 2;
        return std::min(y, h_ - 2);
    }
    // The join ends follow their rows, so the lines are laid again after each scroll.
    void scroll_to(double s) {
        scroll_ = s;
        clamp_scroll();
        update();
        diagram_->update_lines();
    }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget* widget) override;

  protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override;
    void wheelEvent(QGraphicsSceneWheelEvent* e) override;

  private:
    // What the left press began; it holds until the release, and mouseMoveEvent acts on it.
    enum class action { none, move, size, join };
    // The count is 0 without a model or for a table no longer in use, which keeps paint and
    // column_at away from the model's columns.
    int numcols() const {
        const query_model* m = diagram_->model();
        return m && m->in_use(t_) ? m->tabs[at(t_)].col_count : 0;
    }
    // Null when the model holds no such cell, even if col_count says otherwise; paint then stops
    // and a click treats the column as not ticked.
    const qb_col_cell* cell(int c) const {
        const query_model* m = diagram_->model();
        if (!m || at(t_) >= m->cols.size() || at(c) >= m->cols[at(t_)].size()) return nullptr;
        return &m->cols[at(t_)][at(c)];
    }
    double content_h() const { return numcols() * row_h; }
    void clamp_scroll() {
        // The 4 pixels match the visible height paint uses for its indicator. With 20 columns and
        // a height of 166 the limit is 320 - 140 = 180. The lower bound of 0 also keeps the range
        // valid for std::clamp when the rows all fit.
        const double most = std::max(0.0, content_h() - (h_ - title_h - 4));
        scroll_ = std::clamp(scroll_, 0.0, most);
    }
    // Used both to draw the glyph and to test the click, like menu_rect below; the two must stay
    // within title_glyphs of the right edge or the caption would run under them.
    QRectF close_rect() const { return QRectF(w_ - 20, 3, 16, 16); }
    QRectF menu_rect() const { return QRectF(w_ - 38, 3, 16, 16); }

    qb_diagram* diagram_;
    int t_;
    double w_ = 133, h_ = 166, scroll_ = 0;
    std::map<int, bool> highlights_;
    bool selected_ = false;
    action action_ = action::none;
    // Where the press fell, in item coordinates; a move keeps this point of the box under the
    // pointer.
    QPointF grab_;
};

// Painted from back to front: shadow, frame, title, rows, then the scroll indicator and the grip.
// Check marks and key styling are read from the model at each paint, so a changed cell needs no
// more than an update().
void qb_table_box::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget* widget) {
    const query_model* m = diagram_->model();
    if (!m) return;
    p->setRenderHint(QPainter::Antialiasing, true);
    // Shadow, frame and title.
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0, 0, 0, 40));
    p->drawRoundedRect(QRectF(3, 3, w_, h_), 4, 4);
    const QColor frame = selected_ ? sel_blue : QColor(120, 130, 145);
    p->setPen(QPen(frame, 1));
    p->setBrush(Qt::white);
    p->drawRoundedRect(QRectF(0, 0, w_, h_), 4, 4);
    QLinearGradient g(0, 0, 0, title_h);
    g.setColorAt(0, selected_ ? sel_title_top : QColor(225, 230, 238));
    g.setColorAt(1, selected_ ? sel_title_bottom : QColor(200, 207, 218));
    // Round at the top, square at the bottom: the two shapes overlap, and
    // the overlap belongs to the bar.
    QPainterPath title;
    title.setFillRule(Qt::WindingFill);
    title.addRoundedRect(QRectF(0, 0, w_, title_h), 4, 4);
    title.addRect(QRectF(0, title_h / 2, w_, title_h / 2));
    p->fillPath(title.simplified(), g);
    p->setPen(QPen(frame, 1));
    p->drawLine(QPointF(0, title_h), QPointF(w_, title_h));
    const QFont bold = title_font(widget);
    p->setFont(bold);
    p->setPen(selected_ ? Qt::white : QColor(30, 35, 45));
    const QString caption = to_q(m->format_tabname(t_));
    const QFontMetrics fm(bold);
    const double room = w_ - title_margin - title_glyphs;
    p->drawText(QRectF(title_margin, 0, room, title_h), Qt::AlignVCenter | Qt::AlignLeft,
                fm.elidedText(caption, Qt::ElideRight, static_cast<int>(room)));
    // Menu and close glyphs.
    p->setPen(QPen(selected_ ? Qt::white : QColor(70, 75, 90), 1.4));
    const QRectF mr = menu_rect().adjusted(4, 5, -4, -5);
    for (int i = 0; i < 3; ++i)
        p->drawLine(QPointF(mr.left(), mr.top() + i * mr.height() / 2),
                    QPointF(mr.right(), mr.top() + i * mr.height() / 2));
    const QRectF cr = close_rect().adjusted(4, 4, -4, -4);
    p->drawLine(cr.topLeft(), cr.bottomRight());
    p->drawLine(cr.topRight(), cr.bottomLeft());
    // Column rows.
    const QRectF body(1, title_h + 1, w_ - 2, h_ - title_h - 2);
    // Rows that are partly scrolled out would otherwise paint over the title bar or the lower
    // frame. The clip is lifted again for the grip.
    p->save();
    p->setClipRect(body);
    QFont plain = widget ? widget->font() : QApplication::font();
    const int n = numcols();
    // Starts at the first row still partly in view: scrolled by 40 this is row 40 / 16 + 1 = 3,
    // whose top lies at 22 + 32 - 40 = 14 and is clipped.
    const int first = std::max(1, static_cast<int>(scroll_ / row_h) + 1);
    for (int c = first; c <= n; ++c) {
        const double y = title_h + (c - 1) * row_h - scroll_;
        if (y > h_) break;
        const qb_col_cell* k = cell(c);
        if (!k) break;
        const QRectF row(1, y + 1, w_ - 2, row_h);
        if (highlights_.count(c)) p->fillRect(row, drag_yellow);
        QStyleOptionButton box;
        box.rect = QRect(4, static_cast<int>(y + 2), 13, 13);
        box.state = QStyle::State_Enabled | (k->in_select ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, widget);
        QFont f = k->is_pk ? bold : plain;
        p->setFont(f);
        p->setPen(k->is_pk ? key_blue : Qt::black);
        p->drawText(QRectF(check_w + 4, y + 1, w_ - check_w - 10, row_h),
                    Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(f).elidedText(to_q(k->col_name), Qt::ElideRight,
                                               static_cast<int>(w_ - check_w - 14)));
    }
    p->restore();
    // A scroll indicator when the rows do not all show, and the sizing grip.
    const double view_h = h_ - title_h - 4;
    if (content_h() > view_h && content_h() > 0) {
        // The bar's share of the view is the view's share of the rows, but at least 12 pixels. For
        // 320 pixels of rows in a view of 140 it is 61.25 high.
        const double bar_h = std::max(12.0, view_h * view_h / content_h());
        // Runs from just under the title to 2 pixels above the lower edge. The condition above
        // keeps the divisor over zero.
        const double top = title_h + 2 + (view_h - bar_h) * scroll_ / (content_h() - view_h);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(150, 160, 175, 160));
        p->drawRoundedRect(QRectF(w_ - 6, top, 4, bar_h), 2, 2);
    }
    p->setPen(QPen(QColor(150, 155, 165), 1));
    for (int i = 1; i <= 2; ++i)
        p->drawLine(QPointF(w_ - 3 * i - 1, h_ - 2), QPointF(w_ - 2, h_ - 3 * i - 1));
}

// The event stays accepted, which makes the box the mouse grabber, so the later moves and the
// release come here even when the pointer has left it.
void qb_table_box::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    const QPointF p = e->pos();
    // Before the button is looked at, so that a right click selects the box its menu is for.
    diagram_->box_pressed(t_);
    grab_ = p;
    action_ = action::none;
    if (e->button() == Qt::RightButton) {
        diagram_->menu_requested_by_box(t_, e->screenPos());
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    if (p.y() < title_h) {
        if (close_rect().contains(p)) {
            diagram_->close_requested_by_box(t_);
            return;
        }
        if (menu_rect().contains(p)) {
            diagram_->menu_requested_by_box(t_, e->screenPos());
            return;
        }
        action_ = action::move;
        return;
    }
    // Tested before the rows, so a press in the corner neither ticks a column nor starts a join.
    if (p.x() > w_ - grip && p.y() > h_ - grip) {
        action_ = action::size;
        return;
    }
    bool on_check = false;
    if (const int c = column_at(p, &on_check)) {
        if (on_check) {
            const qb_col_cell* k = cell(c);
            // The box asks for the opposite state but does not change the cell; the next paint
            // shows whatever the model holds by then.
            diagram_->column_toggled_by_box(t_, c, !(k && k->in_select));
            update();
        } else {
            action_ = action::join;
            diagram_->drag_begin(t_, c, e->scenePos());
        }
    }
}

void qb_table_box::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
    switch (action_) {
        case action::move:
            // The event's position is relative to the box, which itself moves. Grabbed at x = 10
            // with the pointer now at 14, the box goes 4 to the right and the pointer is at 10
            // again.
            setPos(pos() + e->pos() - grab_);
            diagram_->box_moved();
            break;
        case action::size:
            // The corner is kept 2 pixels beyond the pointer, which stays on the grip; set_size
            // holds the minimum.
            set_size(e->pos().x() + 2, e->pos().y() + 2);
            diagram_->box_moved();
            break;
        case action::join:
            diagram_->drag_move(e->scenePos());
            break;
        case action::none:
            break;
    }
}

void qb_table_box::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
    if (action_ == action::join) diagram_->drag_end(e->scenePos());
    action_ = action::none;
}

void qb_table_box::hoverMoveEvent(QGraphicsSceneHoverEvent* e) {
    if (const int c = column_at(e->pos())) diagram_->column_hovered_by_box(t_, c);
    const bool corner = e->pos().x() > w_ - grip && e->pos().y() > h_ - grip;
    setCursor(corner ? Qt::SizeFDiagCursor
                     : (e->pos().y() < title_h ? Qt::SizeAllCursor : Qt::ArrowCursor));
}

void qb_table_box::wheelEvent(QGraphicsSceneWheelEvent* e) {
    if (content_h() <= h_ - title_h - 4) {
        // With nothing to scroll in the box, the wheel is left to the view, which scrolls the
        // canvas.
        e->ignore();
        return;
    }
    // One notch is a delta of 120 and moves three rows, 48 pixels; turning away from the user
    // gives a positive delta and goes up. scroll_to limits the result.
    scroll_to(scroll_ - e->delta() / 120.0 * 3 * row_h);
}

// ---- The diagram ----

struct qb_diagram::join_lines {
    // Belongs to the scene once added: clear_boxes deletes it early, while the destructor leaves
    // it to the scene.
    QGraphicsPathItem* path = nullptr;
    // Pixels: the stubs out of the two boxes and the way between them
    // (straight, or around the boxes in its way); main is the longest part
    // of the way.
    QLineF start, end;
    std::vector<QLineF> way;
    QLineF main;
};

qb_diagram::qb_diagram(QWidget* parent) : QGraphicsView(parent) {
    setScene(new QGraphicsScene(this));
    setRenderHint(QPainter::Antialiasing, true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
    setToolTip("Double-click to add a table to your query");
    setSceneRect(0, 0, 600, 400);
}

qb_diagram::~qb_diagram() {
    // The boxes call back into the diagram while the scene deletes them.
    model_ = nullptr;
    // Frees just the records; their path items go with the scene below.
    for (auto& [j, l] : lines_) delete l;
    lines_.clear();
    boxes_.clear();
    // Deleted here and not as a child of the view, which would happen after this class's members
    // are gone, while the boxes can still call back.
    delete scene();
}

// Null when the table has no box; callers test for that, since a join may name such a table.
qb_table_box* qb_diagram::box(int t) const {
    auto it = boxes_.find(t);
    return it == boxes_.end() ? nullptr : it->second;
}

// In scene pixels, 48 from the box's left edge and so past the check box; a null point when there
// is no box.
QPointF qb_diagram::column_point(int t, int c) const {
    qb_table_box* b = box(t);
    return b ? b->mapToScene(QPointF(check_w + 30, b->column_y(c))) : QPointF();
}

// The frame alone, without the margin for the shadow that boundingRect adds.
QRectF qb_diagram::box_rect(int t) const {
    qb_table_box* b = box(t);
    return b ? QRectF(b->pos(), QSizeF(b->width(), b->height())) : QRectF();
}

// Leaves the model alone. Deleting an item also takes it out of the scene.
void qb_diagram::clear_boxes() {
    for (auto& [j, l] : lines_) {
        delete l->path;
        delete l;
    }
    lines_.clear();
    for (auto& [t, b] : boxes_) delete b;
    boxes_.clear();
    sel_join_ = 0;
    fit_scene();
}

// Replaces a box the table already has. The join lines are not laid here, so update_lines has to
// follow once the boxes are in place.
void qb_diagram::add_box(int t) {
    if (!model_ || !model_->in_use(t)) return;
    remove_box(t);
    auto* b = new qb_table_box(this, t);
    const qb_table_rec& r = model_->tabs[at(t)];
    b->set_size(px(r.box_width), px(r.box_height));
    b->setPos(px(r.box_left), px(r.box_top));
    scene()->addItem(b);
    boxes_[t] = b;
    // A second table gives the first ones their aliases: every title is
    // fitted again, not only the new box's.
    for (auto& [n, other] : boxes_) {
        // The new width goes back to the model, so that a box made from it later starts wide
        // enough.
        if (other->fit_title() && model_->in_use(n))
            model_->tabs[at(n)].box_width = twips_of(other->width());
        other->update();
    }
    fit_scene();
}

// Shifts the box to the right until it is clear of the others and stores its new left edge; the
// top stays.
void qb_diagram::place_clear(int t) {
    qb_table_box* b = box(t);
    if (!b || !model_ || !model_->in_use(t)) return;
    // Each move passes one box, so as many moves as boxes are enough.
    for (std::size_t moves = 0; moves < boxes_.size(); ++moves) {
        const QRectF mine = box_rect(t).adjusted(-10, -10, 10, 10);
        const qb_table_box* hit = nullptr;
        for (auto& [n, other] : boxes_)
            if (n != t && mine.intersects(box_rect(n))) hit = other;
        if (!hit) break;
        // The gap of 20 exceeds the margin of 10 tested above, so the box just passed is not hit
        // again. Past a box at 100 that is 133 wide, the new left edge is 253.
        b->setPos(hit->pos().x() + hit->width() + 20, b->pos().y());
    }
    model_->tabs[at(t)].box_left =
        static_cast<std::int32_t>(std::lround(b->pos().x() * twips_per_px));
    fit_scene();
}

// Lines to the box stay as they are until update_lines, which hides a join that lacks one of its
// boxes.
void qb_diagram::remove_box(int t) {
    auto it = boxes_.find(t);
    if (it == boxes_.end()) return;
    delete it->second;
    boxes_.erase(it);
}

void qb_diagram::refresh_boxes() {
    for (auto& [t, b] : boxes_) {
        if (b->fit_title() && model_ && model_->in_use(t))
            model_->tabs[at(t)].box_width = twips_of(b->width());
        b->scroll_to(0);
        b->update();
    }
    // Runs once more after the loop, when each box has its final width and scroll position.
    update_lines();
}

// A widget's font can still change before it is shown, as style and parent take effect, so the
// titles are measured again here.
void qb_diagram::showEvent(QShowEvent* e) {
    QGraphicsView::showEvent(e);
    bool widened = false;
    for (auto& [t, b] : boxes_)
        if (b->fit_title() && model_ && model_->in_use(t)) {
            model_->tabs[at(t)].box_width = twips_of(b->width());
            widened = true;
        }
    if (widened) update_lines();
}

// Marks one box and unmarks the others. The selected join is left as it is.
void qb_diagram::box_pressed(int t) {
    for (auto& [n, b] : boxes_) b->set_selected_box(n == t);
    emit box_selected(t);
}

void qb_diagram::box_moved() {
    if (!model_) return;
    // Writes back the geometry of each box in use, not just the one dragged, and does so for every
    // mouse move.
    for (auto& [t, b] : boxes_) {
        if (!model_->in_use(t)) continue;
        qb_table_rec& r = model_->tabs[at(t)];
        r.box_left = static_cast<std::int32_t>(std::lround(b->pos().x() * twips_per_px));
        r.box_top = static_cast<std::int32_t>(std::lround(b->pos().y() * twips_per_px));
        r.box_width = twips_of(b->width());
        r.box_height = twips_of(b->height());
    }
    update_lines();
    fit_scene();
    // Last, so that listeners find the model, the lines and the scene already agreeing.
    emit geometry_changed();
}

void qb_diagram::column_toggled_by_box(int t, int c, bool on) {
    emit column_toggled(t, c, on);
}

void qb_diagram::column_hovered_by_box(int t, int c) {
    // Told once per column the pointer comes to, so that the status of a
    // join just made stays until the pointer moves on.
    if (t == hover_t_ && c == hover_c_) return;
    hover_t_ = t;
    hover_c_ = c;
    emit column_hovered(t, c);
}

void qb_diagram::close_requested_by_box(int t) {
    emit box_close_requested(t);
}

void qb_diagram::menu_requested_by_box(int t, const QPoint& global) {
    emit box_menu(t, global);
}

// Leaves 200 pixels to the right and 100 below the outermost boxes as room to drag into. The 2
// pixels taken off the viewport keep scroll bars away when the boxes fit: with a box ending at 500
// in a view 800 wide, the scene is 798 wide.
void qb_diagram::fit_scene() {
    QRectF r(0, 0, 0, 0);
    for (auto& [t, b] : boxes_) r |= b->sceneBoundingRect();
    const QSizeF view = viewport()->size();
    setSceneRect(0, 0, std::max(r.right() + 200, view.width() - 2),
                 std::max(r.bottom() + 100, view.height() - 2));
}

void qb_diagram::update_lines() {
    // While the model is being rebuilt its joins and tables may not match, so the old lines stay
    // until a later call.
    if (!model_ || model_->rebuilding) return;
    // Lines are kept by join number and used again. One whose join is gone, or lacks a box, simply
    // stays hidden.
    for (auto& [j, l] : lines_) l->path->setVisible(false);
    for (int j = 1; j <= model_->joinlist_count; ++j) {
        const qbjoin_rec& jn = model_->joinlist[at(j)];
        qb_table_box* b1 = box(jn.tnum1);
        qb_table_box* b2 = box(jn.tnum2);
        // The line is drawn for the first column pair, so a join without one has no line.
        if (!b1 || !b2 || jn.cnums1[1] == 0 || jn.cnums2[1] == 0) continue;
        join_lines*& l = lines_[j];
        if (!l) {
            l = new join_lines;
            l->path = scene()->addPath(QPainterPath());
            // Above the boxes: a line that cannot go round a box is seen to
            // cross it rather than to end at it.
            l->path->setZValue(1.5);
        }
        const double y1 = b1->pos().y() + b1->column_y(jn.cnums1[1]);
        const double y2 = b2->pos().y() + b2->column_y(jn.cnums2[1]);
        const double x1 = b1->pos().x(), x2 = b2->pos().x();
        // The left edges decide the sides. Box 1 at 50 with a width of 133 and box 2 at 300: the
        // line leaves at 183 on the right and arrives at 300 on the left. Otherwise it leaves box
        // 1 on the left and reaches box 2 on the right.
        if (x1 < x2) {
            const double s = x1 + b1->width();
            l->start = QLineF(s, y1, s + stub, y1);
            l->end = QLineF(x2 - stub, y2, x2, y2);
        } else {
            const double e = x2 + b2->width();
            l->start = QLineF(x1, y1, x1 - stub, y1);
            l->end = QLineF(e + stub, y2, e, y2);
        }
        route_join(*l, jn.tnum1, jn.tnum2);
        QPainterPath path;
        path.moveTo(l->start.p1());
        path.lineTo(l->start.p2());
        // The way begins where the first stub ends, and each part begins where the last one
        // stopped, so the end points are enough.
        for (const QLineF& s : l->way) path.lineTo(s.p2());
        path.lineTo(l->end.p2());
        l->path->setPath(path);
        l->path->setVisible(true);
        l->path->setToolTip(to_q(jn.jtype + " join: " + model_->format_tabname(jn.tnum1) + "." +
                                 jn.cols1[1] + " " + (jn.ops[1].empty() ? "=" : jn.ops[1]) + " " +
                                 model_->format_tabname(jn.tnum2) + "." + jn.cols2[1]));
    }
    // New paths still have the default pen, and the highlights may belong to an earlier state of
    // the joins.
    apply_join_colours();
}

// Fills way and main from the two stubs, which must be set before.
void qb_diagram::route_join(join_lines& l, int t1, int t2) const {
    const QPointF a = l.start.p2(), b = l.end.p1();
    std::vector<QRectF> obstacles;
    // The two joined boxes are left out, because the stubs start right at their edges. The others
    // are grown by 4 pixels to keep the line off their frames.
    for (auto& [t, box] : boxes_)
        if (t != t1 && t != t2)
            obstacles.push_back(
                QRectF(box->pos(), QSizeF(box->width(), box->height())).adjusted(-4, -4, 4, 4));
    std::vector<QLineF> best{QLineF(a, b)};
    if (!route_clear(best, obstacles)) {
        // Round the boxes in the way: up to a level above them or down to
        // one below them, across, and back to the other stub.
        double top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
        const double left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
        // Boxes beside the span between the stubs do not push the levels out. From (200,100) to
        // (500,120) round a box with y from 60 to 180, grown to 56 and 184, the levels are 48 and
        // 192; the ways are 424 and 464 long, so the upper one is taken.
        for (const QRectF& r : obstacles)
            if (r.right() >= left && r.left() <= right) {
                top = std::min(top, r.top());
                bottom = std::max(bottom, r.bottom());
            }
        bool found = false;
        for (double y : {top - 8, bottom + 8}) {
            // The scene starts at 0, so a level above it could not be seen.
            if (y < 0) continue;
            std::vector<QLineF> way{QLineF(a, QPointF(a.x(), y)),
                                    QLineF(QPointF(a.x(), y), QPointF(b.x(), y)),
                                    QLineF(QPointF(b.x(), y), b)};
            if (!route_clear(way, obstacles)) continue;
            // The first clear detour replaces the blocked straight line whatever its length; after
            // that the shorter one wins. If neither is clear, the straight line remains.
            if (!found || route_length(way) < route_length(best)) best = way;
            found = true;
        }
    }
    l.way = best;
    // There is at least the straight line here, so the iterator is valid.
    l.main = *std::max_element(best.begin(), best.end(), [](const QLineF& x, const QLineF& y) {
        return x.length() < y.length();
    });
}

void qb_diagram::apply_join_colours() {
    if (!model_) return;
    // This also removes the highlights a drag has left; those of the selected join are set again
    // below.
    for (auto& [t, b] : boxes_) b->clear_highlights();
    for (auto& [j, l] : lines_) {
        const bool sel = j == sel_join_;
        QPen pen(sel ? sel_blue : QColor(40, 45, 55), sel ? 2.5 : 1.5);
        // Hidden lines of removed joins are still in the map, so the number is checked before the
        // list is read. An empty type is drawn solid, like Inner.
        if (j <= model_->joinlist_count && model_->joinlist[at(j)].jtype != "Inner" &&
            !model_->joinlist[at(j)].jtype.empty())
            pen.setStyle(Qt::DashLine);
        l->path->setPen(pen);
    }
    if (sel_join_ >= 1 && sel_join_ <= model_->joinlist_count) {
        const qbjoin_rec& jn = model_->joinlist[at(sel_join_)];
        // Every pair is lit, although the line itself joins just the first.
        for (int p = 1; p <= jn.npairs; ++p) {
            if (qb_table_box* b = box(jn.tnum1)) b->set_highlight(jn.cnums1[at(p)], true);
            if (qb_table_box* b = box(jn.tnum2)) b->set_highlight(jn.cnums2[at(p)], true);
        }
    }
}

void qb_diagram::select_join(int j) {
    sel_join_ = j;
    apply_join_colours();
}

// Takes scene pixels and returns 0 when no visible line is near. The stubs count as part of the
// line, and where lines meet the lowest join number wins.
int qb_diagram::join_at(const QPointF& s) const {
    if (!model_) return 0;
    for (int j = 1; j <= model_->joinlist_count; ++j) {
        auto it = lines_.find(j);
        if (it == lines_.end() || !it->second->path->isVisible()) continue;
        std::vector<QLineF> segs = it->second->way;
        segs.push_back(it->second->start);
        segs.push_back(it->second->end);
        for (const QLineF& seg : segs)
            if (near_segment(seg.x1() * twips_per_px, seg.y1() * twips_per_px,
                             seg.x2() * twips_per_px, seg.y2() * twips_per_px, s.x() * twips_per_px,
                             s.y() * twips_per_px))
                return j;
    }
    return 0;
}

QLineF qb_diagram::join_line_twips(int j) const {
    auto it = lines_.find(j);
    if (it == lines_.end()) return {};
    const QLineF& m = it->second->main;
    return QLineF(m.p1() * twips_per_px, m.p2() * twips_per_px);
}

// When no box is hit, col is not written, so callers set it to 0 first. On a title bar the box is
// returned with column 0.
qb_table_box* qb_diagram::box_at(const QPointF& s, int* col) const {
    for (auto& [t, b] : boxes_) {
        const QPointF p = b->mapFromScene(s);
        if (QRectF(0, 0, b->width(), b->height()).contains(p)) {
            if (col) *col = b->column_at(p);
            return b;
        }
    }
    return nullptr;
}

void qb_diagram::drag_begin(int t, int c, const QPointF& s) {
    drag_t_ = t;
    drag_c_ = c;
    drag_to_t_ = drag_to_c_ = 0;
    if (qb_table_box* b = box(t)) b->set_highlight(c, true);
    // Zeros for the target mean that the pointer has not reached another table yet.
    emit join_drag_over(t, c, 0, 0);
    delete rubber_;
    rubber_ = scene()->addLine(QLineF(s, s), QPen(sel_blue, 1.5, Qt::DashLine));
    rubber_->setZValue(2);
}

void qb_diagram::drag_move(const QPointF& s) {
    if (!drag_t_) return;
    if (rubber_) rubber_->setLine(QLineF(rubber_->line().p1(), s));
    int c = 0;
    qb_table_box* over = box_at(s, &c);
    // The source box is spared, so its dragged column stays lit.
    if (drag_over_ && drag_over_ != box(drag_t_)) drag_over_->clear_highlights();
    drag_over_ = over && over->tnum() != drag_t_ ? over : nullptr;
    if (drag_over_ && c) drag_over_->set_highlight(c, true);
    // Told once for each new target column, not for each mouse move within it.
    if (drag_over_ && c && (drag_over_->tnum() != drag_to_t_ || c != drag_to_c_)) {
        drag_to_t_ = drag_over_->tnum();
        drag_to_c_ = c;
        emit join_drag_over(drag_t_, drag_c_, drag_to_t_, drag_to_c_);
    }
}

void qb_diagram::drag_end(const QPointF& s) {
    // Copied because the drag state is reset before the signals go out, so a listener finds no
    // drag in progress.
    const int t1 = drag_t_, c1 = drag_c_;
    drag_t_ = drag_c_ = 0;
    delete rubber_;
    rubber_ = nullptr;
    drag_over_ = nullptr;
    int c2 = 0;
    qb_table_box* target = box_at(s, &c2);
    // Counts the column under the pointer as already announced, so column_hovered stays quiet
    // until the pointer reaches another one.
    hover_t_ = target ? target->tnum() : 0;
    hover_c_ = c2;
    apply_join_colours();
    // A drop on the table it came from, on a title bar or on the canvas makes no join.
    if (target && target->tnum() != t1 && c2)
        emit join_dropped(t1, c1, target->tnum(), c2);
    else
        emit join_drag_cancelled();
}

void qb_diagram::mousePressEvent(QMouseEvent* e) {
    const QPointF s = mapToScene(e->position().toPoint());
    mouse_twips_ = s * twips_per_px;
    // Boxes are asked first, although lines are drawn above them: where a line crosses a box, the
    // click goes to the box.
    if (box_at(s, nullptr)) {
        QGraphicsView::mousePressEvent(e);
        return;
    }
    if (const int j = join_at(s)) {
        select_join(j);
        emit join_pressed(j, e->button() == Qt::RightButton, e->globalPosition().toPoint());
        return;
    }
    // A press on the empty canvas drops both selections before the signal goes out.
    select_join(0);
    for (auto& [n, b] : boxes_) b->set_selected_box(false);
    if (e->button() == Qt::RightButton)
        emit canvas_right_clicked(e->globalPosition().toPoint());
    else
        emit canvas_clicked();
}

void qb_diagram::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPointF s = mapToScene(e->position().toPoint());
    mouse_twips_ = s * twips_per_px;
    if (box_at(s, nullptr)) {
        // An item's default double-click handler calls its press handler, so the second click of a
        // quick pair acts on the box like the first.
        QGraphicsView::mouseDoubleClickEvent(e);
        return;
    }
    if (const int j = join_at(s)) {
        emit join_double_clicked(j);
        return;
    }
    emit canvas_double_clicked();
}

void qb_diagram::mouseMoveEvent(QMouseEvent* e) {
    const QPointF s = mapToScene(e->position().toPoint());
    if (!box_at(s, nullptr) && !drag_t_) {
        // Forgets the last column, so that coming back to it is reported again.
        hover_t_ = hover_c_ = 0;
        mouse_twips_ = s * twips_per_px;
        emit canvas_hovered();
    }
    // Called in every case, because the boxes get their hover events and the moves of a drag
    // through it.
    QGraphicsView::mouseMoveEvent(e);
}

void qb_diagram::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();  // the press handlers opened the menus
}

void qb_diagram::drawBackground(QPainter* p, const QRectF& rect) {
    p->fillRect(rect, QColor(244, 246, 250));
    p->setPen(QPen(QColor(226, 230, 238), 1));
    const double step = 20;
    // Starts on a multiple of 20 at or before the left edge, 40 for an edge at 47, so that areas
    // repainted separately join up.
    for (double x = std::floor(rect.left() / step) * step; x < rect.right(); x += step)
        p->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    for (double y = std::floor(rect.top() / step) * step; y < rect.bottom(); y += step)
        p->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
}

}  // namespace vyx

#include "moc_qb_diagram.cpp"
