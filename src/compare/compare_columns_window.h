#pragma once
// The Compare Columns window: the column definitions of two tables side by
// side (table 1 and table 2 on the same or different connections), paired
// by column number or name, one verdict per pair. Opened from a row of
// Compare Tables in Schema, Prev and Next step through that window's list.
//
// One instance (show_compare_columns_window). UI thread only.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "compare/compschema.h"
#include "window_kit/form_kinds.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vyx {

class label_status;
namespace platform {
class grid_model;
class grid_widget;
}  // namespace platform

// The object picker in table mode for table 2 ("Select table to compare to
// ..."): the chosen connection, qualified table name and database; false
// when nothing was chosen. Until the picker is installed table 2 is typed
// into its box.
struct table_pick {
    int dbnum = 0;
    std::string name, dbname;
};
using table_picker = std::function<bool(int dbnum, const std::string& title, table_pick& out)>;
void set_table_picker(table_picker picker);

class compare_columns_window : public QDialog, public connection_watcher {
    Q_OBJECT
  public:
    explicit compare_columns_window(QWidget* parent = nullptr);
    ~compare_columns_window() override;

    // The row of the Compare Tables in Schema grid shown; 0 without a list.
    std::int32_t list_pos = 0;
    bool busy = false;

    // What the window compares: the request it was opened on, as the user
    // changed it since.
    ccomp_request req;

    // Loads the window for a request.
    void load(const ccomp_request& request);
    void get_cols();
    void set_caption();
    void run_compare();
    void set_nav_menus();
    void next();
    void prev();
    void choose_table2();
    // Table 2 typed into its box (qualified for its connection).
    void table2_typed();
    void database_changed();
    void compare_by(int by);
    // Either table's connection closed: the window compares nothing until
    // a connection is chosen again.
    void connection_closed(int dbnum) override;

    QRadioButton *optby0 = nullptr, *optby1 = nullptr;
    QLineEdit *txtfile0 = nullptr, *txtfile1 = nullptr, *txtdbs = nullptr;
    QComboBox* cmbdbs = nullptr;
    QLabel *lblinfo1 = nullptr, *lblinfo2 = nullptr, *statmsg = nullptr;
    QPushButton *comsel = nullptr, *comabort = nullptr;
    platform::grid_widget* sgcomp = nullptr;
    QAction *menprev = nullptr, *mennext = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build_menus();
    void step(int direction);
    // The Compare Tables in Schema list the pair comes from, while that
    // window is open; else nullptr.
    platform::grid_model* list_grid() const;

    std::unique_ptr<label_status> status_;
    bool loading_ = false;
};

// The Database Explorer's "Compare definition to another table": refuses
// with "Select a table first" without a table; asks the object picker for
// table 2 on comp_target_dbnum (without a picker table 2 starts as the same
// table there, to be typed over); shows the window modally on the pair.
void open_column_compare(int dbnum, const std::string& schema, const std::string& table,
                         QWidget* owner = nullptr);

// Shows the one Compare Columns window on the request, creating it when
// needed (an open one compares the new pair); modal when opened from the
// Database Explorer.
compare_columns_window* show_compare_columns_window(const ccomp_request& request, QWidget* owner,
                                                    bool modal);
// The window while it is open, else nullptr.
compare_columns_window* current_compare_columns_window();

}  // namespace vyx
