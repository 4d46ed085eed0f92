#pragma once
// "Create DBMS Function": the reader function of the server output window,
// created from the DBMS profile's "dbms" text under the name typed, or an
// existing function picked from the connection's objects. Modal.
//
// UI thread only.
#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vyx {

class output_function_dialog : public QDialog {
    Q_OBJECT
  public:
    // reader: the name the box starts with.
    output_function_dialog(int dbnum, const std::string& reader, QWidget* parent = nullptr);
    void ok_click();
    void select_click();
    // The reader function chosen with OK ("" before OK).
    const std::string& chosen() const { return chosen_; }

    QLineEdit* txtfunc = nullptr;
    QRadioButton* option_new = nullptr;
    QRadioButton* option_existing = nullptr;
    QPushButton *comsel = nullptr, *comok = nullptr, *comcan = nullptr;

  private:
    int dbnum_;
    std::string chosen_;
};

}  // namespace vyx
