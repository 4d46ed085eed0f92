#pragma once
// The result column list ("Column List for Result Set"), filled by the
// Data Display window's "Column info" command.
//
// UI thread only.
#include <QDialog>

namespace vyx {

namespace platform {
class grid_widget;
}

class result_columns_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit result_columns_dialog(QWidget* parent = nullptr);
    platform::grid_widget* sgcols() const { return sgcols_; }

  private:
    platform::grid_widget* sgcols_ = nullptr;
};

}  // namespace vyx
