#pragma once
// The Error Codes dialog: the SQLSTATE codes that the run window treats as
// success (err_codes.h). Modal; OK stores the codes, Cancel changes nothing.
//
// UI thread only.
#include <QDialog>

class QLineEdit;

namespace vyx {

class error_codes_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit error_codes_dialog(QWidget* parent = nullptr);
    QLineEdit* txtcodes = nullptr;
    // OK: the codes (blanks removed, upper case) to err_codes and the settings.
    void ok_clicked();
};

}  // namespace vyx
