#pragma once
// The Modify Join dialog ("dbajoin"): the two tables of a join, their
// column lists, the grid of column pairs (with operator and column
// functions), the join type, Auto Join (equal names, at most ten pairs)
// and Remember Join. Its "Please explain these!" opens the Example of Join
// Types dialog (join_types_dialog.h).
//
// UI thread only. The dialog works on a copy of the join and hands it back
// in rec when OK is pressed (ok true).
#include <QDialog>
#include <string>

#include "qbuilder/qb_model.h"

class QComboBox;
class QEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vyx {

class modify_join_dialog : public QDialog {
    Q_OBJECT
  public:
    // mode "m" modifies rec; "n" makes a new join between any two tables;
    // "a" a new join to table rec.tnum2.
    modify_join_dialog(query_model& m, const std::string& mode, const qbjoin_rec& rec,
                       QWidget* parent = nullptr);

    qbjoin_rec rec;
    bool ok = false;

    // The commands (public for the tests).
    void auto_join();
    void remember_join();
    void another_entry();
    void delete_entry();
    void accept_join();
    // The grid row's from and to column (by position in the tables' lists).
    void set_pair(int row, int from_col, int to_col);
    bool set_join_details();
    // Opened without a Query Builder (the relationship editor): nothing
    // can be remembered, so "Remember Join" stays disabled.
    void without_builder();

    QComboBox *cmbfromtab = nullptr, *cmbtotab = nullptr, *cmbop = nullptr, *cmblfunc = nullptr,
              *cmbrfunc = nullptr;
    QListWidget *lsttabfrom = nullptr, *lsttabto = nullptr;
    QTableWidget* sgcols = nullptr;
    QRadioButton* optjtype[4] = {};
    // "Show cols": All or Same type, for the from list and the to list.
    QRadioButton *optshowfrom_same = nullptr, *optshow_same = nullptr;
    QWidget *frame3 = nullptr, *frame1 = nullptr;
    QPushButton *comok = nullptr, *comremember = nullptr;
    // The column in focus: its name, type and remarks.
    QLabel* statcol[3] = {};

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_cols(bool from);
    // A function list filled for a column of that type; the box keeps the
    // text it shows.
    void load_funcs(QComboBox* box, const std::string& type);
    // In a new join the to list never offers the from table.
    void fill_to_tables();
    void check_joinok();
    void table_chosen(bool from);
    int from_t() const;
    int to_t() const;
    // The column (by number) the list item stands for.
    static int column_of(const QListWidget* list, int row);
    // The from and to types of the pair in hand (row's columns); the status
    // bar describes its from column, then (show_to) its to column.
    void set_types(int row, bool show_to);
    void show_col_status(bool from, int col);

    query_model& m_;
    std::string mode_;
    bool loading_ = false;
    bool builder_ = true;
    std::string from_type_, to_type_;
};

struct udr_join_edit;

// The dialog for a row of the relationship editor: a model of the row's two
// tables, the pairs edited between them (modify when both first names are
// given, else add). True on OK, with the pairs, count and type in edit.
bool edit_relationship_join(int dbnum, udr_join_edit& edit, QWidget* owner);

}  // namespace vyx
