#pragma once
// The Build Query window's diagram: one box per query table listing its
// columns with a check box each (key columns blue and bold), and one line
// per join from a column of one box to a column of another (three
// segments: a stub out of each box and the line between them, led round any
// other box in its way; the selected join blue, its columns yellow). A column dragged onto a column
// of another box asks for a join; a click near a line selects it, a right-click asks for its menu.
// Boxes move by their title bar and size by their corner.
//
// Positions live in the query model in twips (box_left, box_top,
// box_width, box_height); the view converts at 15 twips a pixel and writes
// moved and sized boxes back at once.
//
// UI thread only. The diagram never changes the model's lists: it tells the
// window through its signals and redraws when told.
#include <QGraphicsView>
#include <map>

namespace vyx {

class query_model;
class qb_table_box;

inline constexpr double twips_per_px = 15.0;

class qb_diagram : public QGraphicsView {
    Q_OBJECT
  public:
    explicit qb_diagram(QWidget* parent = nullptr);
    ~qb_diagram() override;

    void set_model(query_model* m) { model_ = m; }
    query_model* model() const { return model_; }

    // Removes every box and line.
    void clear_boxes();
    // The box of table slot t at the slot's position in the model.
    void add_box(int t);
    // Moves table t's box to the right until it covers no other box (for
    // a box placed by default rather than by the user).
    void place_clear(int t);
    void remove_box(int t);
    bool has_box(int t) const { return boxes_.count(t) != 0; }
    qb_table_box* box(int t) const;
    int box_count() const { return static_cast<int>(boxes_.size()); }
    // Captions, columns and check marks again from the model.
    void refresh_boxes();
    // The join lines again from the model's join list.
    void update_lines();

    int selected_join() const { return sel_join_; }
    // Highlights join j (0: none): its lines blue, its columns yellow.
    void select_join(int j);
    // The join whose line passes within 100 twips of the scene point; 0.
    int join_at(const QPointF& scene_px) const;
    // The main part of join j's connecting line in twips: the straight
    // line between the stubs, or the longest part of the way round the
    // boxes between them.
    QLineF join_line_twips(int j) const;

    // The scene point in the middle of column c's name in table t's box.
    QPointF column_point(int t, int c) const;
    // A box's place and size in pixels (scene coordinates).
    QRectF box_rect(int t) const;

    // The last pointer position over the canvas, twips.
    QPointF mouse_twips() const { return mouse_twips_; }

    // Called by the boxes.
    void box_pressed(int t);
    void box_moved();
    void column_toggled_by_box(int t, int c, bool on);
    void column_hovered_by_box(int t, int c);
    void close_requested_by_box(int t);
    void menu_requested_by_box(int t, const QPoint& global);
    // A column drag: started at (t, c), over scene_px now, ended there.
    void drag_begin(int t, int c, const QPointF& scene_px);
    void drag_move(const QPointF& scene_px);
    void drag_end(const QPointF& scene_px);

  signals:
    void column_toggled(int t, int c, bool on);
    void join_dropped(int t1, int c1, int t2, int c2);
    // A column drag from (t1, c1): started (t2 0), or now over column c2 of
    // another box t2; cancelled when it ends without a join to make.
    void join_drag_over(int t1, int c1, int t2, int c2);
    void join_drag_cancelled();
    void join_pressed(int j, bool right, const QPoint& global);
    void join_double_clicked(int j);
    void canvas_clicked();
    void canvas_double_clicked();
    void canvas_right_clicked(const QPoint& global);
    void canvas_hovered();
    void box_close_requested(int t);
    void box_selected(int t);
    void box_menu(int t, const QPoint& global);
    void column_hovered(int t, int c);
    void geometry_changed();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // Boxes made before the window showed were measured in another font:
    // their titles are fitted again.
    void showEvent(QShowEvent* e) override;
    void drawBackground(QPainter* p, const QRectF& rect) override;

  private:
    struct join_lines;
    // The box and row under a scene point (row 0: not on a column).
    qb_table_box* box_at(const QPointF& scene_px, int* col) const;
    void fit_scene();
    // The way of a join line between its stubs: straight, or round the
    // boxes (other than its own two, t1 and t2) that stand in its way.
    void route_join(join_lines& l, int t1, int t2) const;
    void apply_join_colours();

    query_model* model_ = nullptr;
    std::map<int, qb_table_box*> boxes_;
    std::map<int, join_lines*> lines_;
    int sel_join_ = 0;
    QPointF mouse_twips_;
    // The drag of a column toward another box.
    int drag_t_ = 0, drag_c_ = 0;
    int drag_to_t_ = 0, drag_to_c_ = 0;  // the other box's column last told
    int hover_t_ = 0, hover_c_ = 0;      // the column the pointer was last over
    class QGraphicsLineItem* rubber_ = nullptr;
    qb_table_box* drag_over_ = nullptr;
};

}  // namespace vyx
