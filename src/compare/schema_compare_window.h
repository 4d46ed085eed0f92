#pragma once
// The Compare Tables in Schema window: the objects of one type in a schema
// (the From side, from the schema compare settings) against those of a
// schema of the same or another connection (the To side), fast or in full,
// into the results grid (red and green cells) or a report file. A row's
// double click opens Compare Columns on its pair; Tools writes the
// compschema statement that repeats the compare in a script.
//
// One instance (show_schema_compare_window). UI thread only.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "compare/compschema.h"
#include "window_kit/form_kinds.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vyx {

class label_status;
namespace platform {
class grid_model;
class grid_widget;
}  // namespace platform

// The object picker in schema mode for the To side ("Select Schema for
// compare"): the chosen connection, schema, database and object type;
// false when nothing was chosen. Until the picker is installed the To
// schema is typed into its box.
struct schema_pick {
    int dbnum = 0;
    std::string schema, dbname, object_type;
};
using schema_picker = std::function<bool(int dbnum, const std::string& title, schema_pick& out)>;
void set_schema_picker(schema_picker picker);

class schema_compare_window : public QDialog, public connection_watcher {
    Q_OBJECT
  public:
    explicit schema_compare_window(QWidget* parent = nullptr);
    ~schema_compare_window() override;

    // What the window compares: the request it was opened on, as the user
    // changed it since.
    scomp_request req;
    // The From and To object types the window compares.
    std::string from_object, to_object;

    // Fills the window for a new request.
    void open_on(const scomp_request& request);
    void set_caption();
    // What Compare Columns compares for a 1-based row of the results grid.
    ccomp_request column_request(std::int32_t row) const;
    // The results grid, whose rows Compare Columns steps through.
    platform::grid_model& compare_list();
    void setup_grid();

    // Commands.
    void do_compare();
    void choose_to_schema();
    void compare_columns();
    // The compschema statement for the current settings (Tools).
    std::string batch_statement();
    void show_batch_statement();
    void database_changed();
    // Either side's connection closed: the window compares nothing until
    // a connection is chosen again.
    void connection_closed(int dbnum) override;

    QTabWidget* tabs = nullptr;
    QLineEdit *txtd0 = nullptr, *txts0 = nullptr, *txts1 = nullptr, *txtfilter = nullptr,
              *txtfile = nullptr;
    QComboBox* cmbdbs = nullptr;
    QPushButton *comsel = nullptr, *comdoit = nullptr, *comabort = nullptr, *comthis = nullptr;
    QRadioButton *optfast = nullptr, *optfull = nullptr, *optcolno = nullptr, *optcolname = nullptr,
                 *optall = nullptr, *optdiff = nullptr, *optgrid = nullptr, *optfile = nullptr,
                 *optreplace = nullptr, *optappend = nullptr;
    QGroupBox *frmfrom = nullptr, *frmto = nullptr, *frmwhat = nullptr, *frmfile = nullptr;
    QLabel *lblwarn = nullptr, *statmsg = nullptr;
    platform::grid_widget* sgcomp = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A click on a long status text shows it whole.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* build_options();
    QWidget* build_results();
    void build_menus();
    void row_changed();
    void grid_click();

    std::unique_ptr<label_status> status_;
    QAction *mene_ = nullptr, *menpt_ = nullptr;
};

// The Database Explorer's "Compare all tables in schema": refuses with
// "Select a Schema first" when the connection has schemas and none is
// selected; asks the object picker for the To side ("Select Schema for
// compare"; without a picker the To side starts as the same connection,
// its schema to be typed); shows the window on what was chosen. object: the caption of the
// explorer's current tree entry.
void open_schema_compare(int dbnum, const std::string& schema, const std::string& object,
                         const std::string& filter, QWidget* owner = nullptr);

// Shows the one Compare Tables in Schema window on the request, creating
// it when needed (an open one takes the new request).
schema_compare_window* show_schema_compare_window(const scomp_request& request,
                                                  QWidget* owner = nullptr);
// The window while it is open, else nullptr.
schema_compare_window* current_schema_compare_window();

}  // namespace vyx
