#pragma once
// The grid control: every result and list grid of the program. It shows its
// grid_model (platform/grid_model.h) in a table view with a caption bar, a
// group-by box, frozen columns and rows, editors and style painting, and
// raises the control's events as signals. Code that fills, reads, filters,
// groups or sorts a grid works on model(); the widget follows the model.
//
// Events fire for changes made by code as well as by the user; windows that
// must tell them apart guard with their own flags.
//
// Printing reads the model (display_columns, row_visible, display_text,
// effective_style, appearance().caption); the print window builds on those
// and needs nothing more from this class.
//
// UI thread only. The widget owns its model.
#include <QIcon>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/grid_model.h"

class QHeaderView;
class QLabel;

namespace vyx::platform {

class grid_table_adapter;
class grid_table_view;
class grid_delegate;
class grid_group_box;
class qt_measurer;

class grid_widget : public QWidget {
    Q_OBJECT
  public:
    explicit grid_widget(QWidget* parent = nullptr);
    ~grid_widget() override;

    grid_model& model() { return *model_; }
    const grid_model& model() const { return *model_; }
    grid_table_view* table() const { return table_; }
    grid_table_adapter* adapter() const { return adapter_; }
    grid_group_box* group_box() const { return group_box_; }

    // The picture of an "icon" style's key (default: the icon theme).
    void set_icon_provider(std::function<QIcon(const std::string&)> provider);

    // Scrolls a cell into view.
    void ensure_visible(std::int32_t row, std::int32_t col);
    // Applies the model's display switches, sizes and styles now (they are
    // also applied on the next turn of the event loop after a change).
    void apply_appearance();

    // ---- The cell being edited ----
    bool editing() const;
    // Opens the editor on the current cell.
    void start_edit();
    // Closes the editor, storing its text when commit.
    void end_edit(bool commit);
    std::string edit_text() const;
    void set_edit_text(const std::string& text);
    // Selection in the editor, in characters.
    int edit_sel_start() const;
    int edit_sel_length() const;
    std::string edit_sel_text() const;
    void set_edit_selection(int start, int length);

  signals:
    void click();
    void double_click();
    void key_down(int key, int shift);
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt;
    // x and y in pixels of this widget.
    void mouse_down(int button, int shift, int x, int y);
    void mouse_up(int button, int shift, int x, int y);
    void got_focus();
    // The current cell moved (by the user or by code); the previous cell.
    void row_col_change(std::int32_t last_row, std::int32_t last_col);
    void selection_change();
    // Before an editor opens; set cancel to keep the cell closed.
    void before_edit(std::int32_t row, std::int32_t col, bool& cancel);
    // The edited text of a cell about to be stored; cancel keeps the cell
    // as it was.
    void before_update(std::int32_t row, std::int32_t col, const std::string& text, bool& cancel);
    void after_edit(std::int32_t row, std::int32_t col);
    void edit_text_change();
    // The user asked to delete rows (Delete key, with appearance allow_delete).
    void before_rows_delete(std::int32_t first_row, std::int32_t count, bool& cancel);
    void after_rows_deleted();
    // A heading click sorts by col: before_sort just before the rows move,
    // after_sort once they have.
    void before_sort(std::int32_t col);
    void after_sort(std::int32_t col);
    void cell_button_click(std::int32_t row, std::int32_t col);
    // The user changed the grouping in the group-by box.
    void group_change();
    void rows_moved(std::int32_t from_row, std::int32_t to_row);

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void connect_view(grid_table_view* view);
    void apply_geometry(grid_table_view* view);
    void apply_row_heights(grid_table_view* view);
    void show_sort_indicator(QHeaderView* heading) const;
    void update_panes();
    void place_panes();
    void sync_to_model();
    void sync_from_model();
    void on_heading_click(int section);
    void on_section_resized(int section, int new_size);
    void on_section_moved();
    void on_key(int key, int shift);

    std::unique_ptr<grid_model> model_;
    std::unique_ptr<qt_measurer> measurer_;
    grid_table_adapter* adapter_ = nullptr;
    grid_delegate* delegate_ = nullptr;
    grid_table_view* table_ = nullptr;
    grid_table_view* col_pane_ = nullptr;
    grid_table_view* row_pane_ = nullptr;
    grid_table_view* corner_pane_ = nullptr;
    QLabel* caption_ = nullptr;
    grid_group_box* group_box_ = nullptr;
    static constexpr int max_fitted_rows = 100000;
    bool hidden_by_model_ = false;
    int frozen_cols_ = 0;
    int frozen_rows_ = 0;
    bool applying_ = false;
    bool syncing_ = false;
    std::int32_t last_row_ = 0, last_col_ = 0;
};

}  // namespace vyx::platform
