#pragma once
// The Extended Get Values window ("Extended Get Values"): narrows the
// distinct values of a column that a Get Values list fetches, by a
// condition on the column and a maximum, and hands back an editable WHERE.
// The WHERE is the one get_vals_where builds for the condition, or what
// the user typed over it. OK leaves the request in request(); until then
// its connection is 0.
//
// UI thread only; modal.
#include <QDialog>
#include <string>
#include <utility>
#include <vector>

#include "exec/vals_request.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace vyx {

class extended_values_dialog : public QDialog {
    Q_OBJECT
  public:
    // The request to start with: connection, column, table, and the
    // condition and its values (get_vals_ext passes those of the last
    // request for the same column and table).
    extended_values_dialog(const vals_request& start, QWidget* parent);

    // The request OK sent (connection 0 until then).
    const vals_request& request() const { return request_; }

    // Fills the column list from the table's columns; the position (from
    // 1) of cname, or (cname empty) 1 when there is a column; 0 otherwise.
    int load_collist(const std::string& cname);
    void set_col(int cnum);
    void set_option(int opt);
    void gen_where();
    void comok();
    void comtab();

    QLineEdit* value1() const { return txtval1_; }
    QLineEdit* value2() const { return txtval2_; }
    QPlainTextEdit* where_box() const { return txtwhere_; }
    QPushButton* ok_button() const { return comok_; }
    QRadioButton* option(int i) const { return opts_[i]; }
    QLineEdit* max_box() const { return txtvals_; }

  private:
    void set_where();

    int dbnum_;
    vals_request request_;
    std::string column_, type_name_;
    char type_class_ = 'C';
    int opt_ = 0;
    bool building_ = false;
    QLineEdit* txtdbs_ = nullptr;
    QLineEdit* txttab_ = nullptr;
    QComboBox* cmbcol_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QRadioButton* opts_[5] = {};
    QLineEdit* txtval1_ = nullptr;
    QLineEdit* txtval2_ = nullptr;
    QLabel* lbland_ = nullptr;
    QCheckBox* chktdate_ = nullptr;
    QPlainTextEdit* txtwhere_ = nullptr;
    QLineEdit* txtvals_ = nullptr;
    QLabel* statmsg_ = nullptr;
    QPushButton* comok_ = nullptr;
    std::vector<std::pair<std::string, std::string>> cols_;  // name, type name
};

// Installs the window as the Extended Get Values dialog (exec_hooks).
void install_vals_dialog();

}  // namespace vyx
