#pragma once
// "Customize View As": the ten entries of the View As list, each a
// description, a file type, a default mark and a viewer program.
//
// UI thread only.
#include <QDialog>
#include <array>

#include "sqltext/view_as.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vyx {

class customize_view_as_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit customize_view_as_dialog(QWidget* parent = nullptr);
    // Checks the rows, saves them and closes; a refused row keeps the
    // window open with every row as typed.
    void ok_click();

    std::array<QLineEdit*, max_view_as> txtdesc{}, txtftype{}, txtprog{};
    std::array<QCheckBox*, max_view_as> chkdef{};
    std::array<QPushButton*, max_view_as> comsel{};
    QPushButton* comok;
    QPushButton* comcan;

  private:
    void enable_default(int row);
    void select_program(int row);
};

}  // namespace vyx
