#pragma once
// The Query Column dialog ("dbasqlcol"): one entry of a builder's select
// list, a column of a query table (with an optional function template,
// ":" standing for the column) or a free expression, with its display
// name, ORDER BY place and direction, Show flag and GROUP BY place. In
// modify mode Prev and Next step through the other entries, handing back
// the changes of the one left.
//
// UI thread only. OK, Prev and Next write the entry into the model; the
// caller rebuilds its lists and SQL after the dialog closed.
#include <QDialog>
#include <string>

#include "sqltext/qb_records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vyx {

class query_model;

class query_column_dialog : public QDialog {
    Q_OBJECT
  public:
    // colid 0 adds a new entry; otherwise entry colid is modified.
    query_column_dialog(query_model& m, int colid, bool groupquery, QWidget* parent = nullptr);

    int colid() const { return colid_; }
    void load_info();
    // Writes the entry back when it changed; false when there was nothing
    // complete to write.
    bool save_changes();
    void ok_clicked();
    void step(int by);

    QComboBox *cmbtabs = nullptr, *cmbcols = nullptr, *cmbfuncs = nullptr;
    QLineEdit *txtexpr = nullptr, *txtcolas = nullptr;
    QRadioButton *optcolumn = nullptr, *optexpr = nullptr, *optasc = nullptr, *optdesc = nullptr;
    QSpinBox *txtoby = nullptr, *txtgby = nullptr;
    QCheckBox* chkorddisp = nullptr;
    QPushButton *comok = nullptr, *comprev = nullptr, *comnext = nullptr, *comdetail = nullptr;
    // ">>>": the function (or expression) in the larger text window.
    void edit_detail();
    QLabel* lblfunc = nullptr;

  private:
    void load_cols();
    void build_expr();
    void checkok();
    void mode_switch();
    int cur_table() const;

    query_model& m_;
    int colid_;
    bool groupquery_;
    col_expr_rec work_;
    int loaded_t_ = 0, loaded_c_ = 0;
    bool changed_ = false;
    bool loading_ = false;
};

}  // namespace vyx
