#pragma once
// "Generate Encrypted Password": turns a password into the encrypted form
// that batch scripts use, for one of three scopes, and checks that it
// decrypts back. The password and the check are never shown in clear: the
// window says whether they match.
//
// UI thread only.
#include <QDialog>
#include <cstdint>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QStatusBar;

namespace vyx {

class generate_password_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit generate_password_dialog(QWidget* parent = nullptr);

    // Encrypts the password for the scope and decrypts the result back.
    void refresh();
    void copy();

    QButtonGroup* optwho;
    QLineEdit* txtpass;
    QLineEdit* txtepass;
    QLineEdit* txtdec;
    QLabel* lbldecnote;  // the note under the check box
    QStatusBar* statmsg;
    std::int16_t scope = 0;
};

}  // namespace vyx
