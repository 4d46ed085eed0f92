#pragma once
// The relationship chooser ("Select Relationship"): every relationship of
// a Data Display window's table in detail. OK (or a double click) leaves
// the chosen entry's index in chosen(); Cancel leaves 0.
//
// UI thread only.
#include <QDialog>
#include <vector>

#include "catalog/related_tables.h"

namespace vyx {

namespace platform {
class grid_widget;
}

class select_relationship_dialog : public QDialog {
    Q_OBJECT
  public:
    // entries 1..count; selected: the entry index shown now.
    select_relationship_dialog(const std::vector<join_entry>& entries, int count, int selected,
                               QWidget* parent = nullptr);

    platform::grid_widget* list() const { return sgrel_; }
    void comok();
    void comcan();
    int chosen() const { return chosen_; }

  private:
    platform::grid_widget* sgrel_ = nullptr;
    int chosen_ = 0;
};

}  // namespace vyx
