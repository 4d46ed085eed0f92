#pragma once
// The rename dialog: shows rename_text as the old name and as the editable
// new name; OK (enabled while the new name is not empty) puts the new name
// into rename_text, Cancel leaves it unchanged.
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
    explicit rename_dialog(QWidget* parent = nullptr);
    // The labels above the old and the new name.
    void set_labels(const std::string& old_label, const std::string& new_label);

    QLineEdit* txtold;
    QLineEdit* txtnew;
    QLabel* Label1_0;  // above the old name
    QLabel* Label1_1;  // above the new name
    QPushButton* comok;
};

}  // namespace vyx
