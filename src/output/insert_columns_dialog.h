#pragma once
// "Customise Insert Column Names": edits a column list, one name a row.
// It opens on the list it is given and hands back the list OK took from
// the rows; Cancel hands back nothing.
//
// UI thread only.
#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vyx {

class insert_columns_dialog : public QDialog {
    Q_OBJECT
  public:
    // list: the names joined as join_column_list joins them.
    insert_columns_dialog(QWidget* parent, int dbnum, const std::string& list);

    QTableWidget* sgcols;
    QPushButton *comok, *comcancel, *comcopy;
    QLabel* statusbar;
    int dbnum;
    // The list OK took from the rows.
    std::string answer;

  private:
    // "Copy column list from table": the object picker chooses the table
    // whose columns fill the list.
    void copy_column_list_from_table();
    void cell_edited(int row);
    void ok();
};

// Shows the dialog over owner on list; the edited list after OK, nullopt
// after Cancel or the close box.
std::optional<std::string> edit_column_list(QWidget* owner, int dbnum, const std::string& list);

}  // namespace vyx
