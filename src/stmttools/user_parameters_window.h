#pragma once
// The User-Defined Parameters window: the list of parameters (name and
// value; a password's value masked), "Enable Parameters" and the
// indicator character. OK checks the rows and saves them
// (user_parm_edit.h); a refusal or a failed write keeps the window and the
// user's rows. A new row is typed into the empty last row; Delete removes
// the current row.
//
// UI thread only. Modal.
#include <QDialog>
#include <vector>

#include "stmttools/user_parm_edit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vyx {

class user_parameters_window : public QDialog {
    Q_OBJECT
  public:
    explicit user_parameters_window(QWidget* parent = nullptr);

    // The rows as the user left them (the empty last row left out).
    std::vector<user_parm_row> rows() const;
    void ok_clicked();
    void delete_row();
    // The text the grid shows in a row's Value cell.
    QString shown_value(int row) const;

    QCheckBox* chkparms = nullptr;
    QComboBox* cmbind = nullptr;
    QTableWidget* sg = nullptr;
    QPushButton *comok = nullptr, *comhelp = nullptr, *comcan = nullptr;
    QLabel* statmsg = nullptr;

  private:
    void load_parms();
    void add_empty_row();
    void cell_changed(int row);
    bool loading_ = false;
};

}  // namespace vyx
