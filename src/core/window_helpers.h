#pragma once
// Small helpers that windows of every subsystem share for their list views,
// text boxes, connection lists, folder choice and buttons.
//
// UI thread only.
#include <string>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace vyx {

// Sorts a list view by the clicked column: the sorted column again reverses
// the order, another column sorts ascending.
void lv_sort_column(QTreeWidget* list, int clicked);

// Selects the whole text of a text box that holds text (an empty one is
// left alone).
void select_all_on_focus(QLineEdit* box);
void select_all_text(QLineEdit* box);

// Fills the combo box with the names of the open connections in slot order;
// with dbnum 1 to 20 its text becomes that connection's name.
void load_dbs_combo(QComboBox* combo, int dbnum);

// The folder the user picks, starting at start_folder; "" when cancelled.
std::string browse_folder(const std::string& title, QWidget* owner,
                          const std::string& start_folder);

// Shows "Done!" on the button for half a second, then its caption again.
void flash_done(QAbstractButton* button);

}  // namespace vyx
