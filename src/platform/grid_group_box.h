#pragma once
// The group-by box above a grid: one button per group level, in order. A
// heading dropped on the box groups by that column; a button's menu sorts
// the level the other way or removes it.
//
// UI thread only.
#include <QWidget>

#include "platform/grid_model.h"

class QHBoxLayout;
class QLabel;

namespace vyx::platform {

class grid_group_box : public QWidget {
    Q_OBJECT
  public:
    grid_group_box(grid_model& model, QWidget* parent = nullptr);
    // Shows the model's group levels again.
    void rebuild();

  signals:
    // The user changed the grouping.
    void group_changed();

  protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    grid_model& model_;
    QHBoxLayout* layout_;
    QLabel* hint_;
};

}  // namespace vyx::platform
