#pragma once
// "User Defined Relationships" (user_relationships_window): the relationships between tables
// that the connection's relationship file holds and the catalog does not
// know, one row each, edited and saved back whole. The Data Display
// window's Link to Related Tables and the Query Builder use them.
//
// UI thread only.
#include <QDialog>
#include <functional>
#include <string>

#include "sqltext/udr_lines.h"

class QLabel;
class QPushButton;

namespace vyx {

namespace platform {
class grid_widget;
}

// One relationship's column pairs and join type as the join dialog edits
// them: the two tables, the lists (1..num_cols) and the type.
struct udr_join_edit {
    std::string from_table, to_table;
    std::array<std::string, max_join_cols + 1> from_cols, to_cols;
    int num_cols = 0;
    std::string join_type;
};
// The join dialog for the editor's rows (the Query Builder installs it):
// true on OK, with the pairs and type in edit. While it is empty the
// column lists are typed and Edit is not offered.
using udr_join_dialog_fn = std::function<bool(int dbnum, udr_join_edit& edit, QWidget* owner)>;
udr_join_dialog_fn& udr_join_dialog();

class user_relationships_window : public QDialog {
    Q_OBJECT
  public:
    user_relationships_window(QWidget* owner, int dbnum, const std::string& tname,
                              bool called_from_query_builder_window, bool addmode);

    int dbnum = 0;
    std::string Tname;
    bool called_from_query_builder_window = false;
    bool addmode = false;

    platform::grid_widget* sgjoins = nullptr;
    QLabel* lblmsg = nullptr;
    QPushButton *comok = nullptr, *comadd = nullptr, *comedit = nullptr, *comdelete = nullptr,
                *comhelp = nullptr, *comcancel = nullptr;

    void load_udrs(bool do_resize);
    // Writes every complete row; a row whose column lists differ in length
    // is named in a message and stays in the grid, unsaved. True when every
    // row with content was written.
    bool save();
    void add_new();
    void delete_row();
    // Picks a table into (row, col) with the object picker.
    void get_table(int col, std::int32_t row, const std::string& tabname);
    // Edits the row's column pairs and join type in the join dialog.
    void get_joins(std::int32_t row);
    bool changed() const;
    // Close: with unsaved changes asks whether to save them first.
    void close_editor() { reject(); }

  protected:
    void reject() override;

  private:
    void set_changed(bool on);
};

// Opens the editor modally; the caller reads the file again afterwards.
void show_relationship_editor(int dbnum, const std::string& tname,
                              bool called_from_query_builder_window, bool addmode, QWidget* owner);

}  // namespace vyx
