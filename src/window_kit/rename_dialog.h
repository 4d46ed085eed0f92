#pragma once
// The rename dialog: shows the old name it is given and, editable, the new
// name; OK (enabled while the new name is not empty) makes name() the new
// name, Cancel leaves it the old one.
//
// UI thread only.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vyx {

class rename_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit rename_dialog(const std::string& old_name, QWidget* parent = nullptr);
    // The labels above the old and the new name.
    void set_labels(const std::string& old_label, const std::string& new_label);
    // The new name after OK, else the old one.
    const std::string& name() const { return name_; }

    QLineEdit* txtold;
    QLineEdit* txtnew;
    QLabel* Label1_0;  // above the old name
    QLabel* Label1_1;  // above the new name
    QPushButton* comok;

  private:
    std::string name_;
};

}  // namespace vyx
