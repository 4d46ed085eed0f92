#pragma once
// "Customise Insert Column Names": edits a column list, one name a row.
// The list comes and goes as insertc_list; Cancel leaves it as it was.
//
// UI thread only.
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vyx {

class insert_columns_dialog : public QDialog {
    Q_OBJECT
  public:
    insert_columns_dialog(QWidget* parent, int dbnum);

    QTableWidget* sgcols;
    QPushButton *comok, *comcancel, *comcopy;
    QLabel* statusbar;
    int dbnum;

  private:
    // "Copy column list from table": the object picker chooses the table
    // whose columns fill the list.
    void copy_column_list_from_table();
    void cell_edited(int row);
    void ok();
};

// Shows the dialog over owner; true after OK.
bool edit_column_list(QWidget* owner, int dbnum);

}  // namespace vyx
