#pragma once
// Shows a grid_model to Qt's item views. The view asks only for the rows it
// paints, so a grid of a million rows opens and scrolls at once. View rows
// are the model's visible rows (not hidden, not inside a collapsed group);
// view columns are the model's shown columns in display order.
//
// UI thread only. The adapter does not own the model.
#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx::platform {

class grid_table_adapter : public QAbstractTableModel, public grid_observer {
    Q_OBJECT
  public:
    explicit grid_table_adapter(grid_model& model, QObject* parent = nullptr);
    ~grid_table_adapter() override;

    grid_model& model() { return model_; }
    // Model row and column of a view row and column (0 when out of range).
    std::int32_t model_row(int view_row) const;
    std::int32_t model_col(int view_col) const;
    // View row and column of a model row and column (-1 when not shown).
    int view_row(std::int32_t row) const;
    int view_col(std::int32_t col) const;

    // Pictures of styles by key ("icon" styles); default: the icon theme.
    void set_icon_provider(std::function<QIcon(const std::string&)> provider);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    // grid_observer
    void grid_reset() override;
    void grid_rows_inserted(std::int32_t first_row, std::int32_t count) override;
    void grid_rows_removed(std::int32_t first_row, std::int32_t count) override;
    void grid_cells_changed(std::int32_t first_row, std::int32_t last_row) override;
    void grid_appearance_changed() override;
    void grid_position_changed() override;

  signals:
    // Display switches, column settings or styles changed (queued, once).
    void appearance_changed();
    // The model was reset (all_reset), or rows came or went.
    void rows_changed(bool all_reset);
    // Code moved the current cell, scrolling or selection.
    void position_changed();
    // A cell was changed through the view (after its value is stored).
    // An edit about to be stored; a handler may refuse it.
    void before_cell_update(std::int32_t row, std::int32_t col, const std::string& text,
                            bool& cancel);
    void cell_edited(std::int32_t row, std::int32_t col);

  private:
    void rebuild_maps();
    bool all_rows_visible() const { return identity_; }

    grid_model& model_;
    std::vector<std::int32_t> rows_;  // model rows of view rows (unless identity_)
    bool identity_ = true;
    std::vector<std::int32_t> cols_;
    bool appearance_queued_ = false;
    std::function<QIcon(const std::string&)> icons_;
};

}  // namespace vyx::platform
