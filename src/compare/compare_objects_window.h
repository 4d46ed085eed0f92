#pragma once
// The Compare Objects window (compare_objects_window): one object, or all objects of a
// kind in a schema, compared between two connections or two schemas
// through the admin definitions. The Options tab chooses the second side,
// what takes part and the report; the Results tab shows a status mark per
// object and per part, with the detail behind each mark.
//
// Opened by adm_show_object for actions of window kind "comp" (the
// Database Explorer's admin actions). Several may be open at once; each
// owns its two objects. The compare itself is the engine's
// (compare/objcomp.h). UI thread only.
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "window_kit/form_kinds.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vyx {

struct admobj;
namespace platform {
class grid_widget;
}

class compare_objects_window : public QMainWindow, public connection_form {
    Q_OBJECT
  public:
    explicit compare_objects_window(QWidget* parent = nullptr);
    ~compare_objects_window() override;

    // Builds the first object for the action on connection dbn and shows
    // the window's choices; false when it cannot (the user has been told).
    bool setvars(int dbg, int dbn, int actno, const adm_pass_values& pass,
                 const std::string& filter);

    // The first object's connection.
    int form_dbnum() const override;
    // Either side's connection closed: a compare under way stops, and the
    // side compares nothing until its connection is chosen again.
    void connection_closed(int dbnum) override;
    // The second connection chosen in the combo box.
    void second_connection_changed();
    // An object name typed into side i's box.
    void object_typed(int side);
    void pick(int side);
    void set_mode(bool all_objects);
    void entry_clicked();
    void parameter_clicked();
    void compare();
    // The options shown, taken into the stored record (saved when changed).
    void set_options();
    void drill_down();
    void show_sub_row();
    void show_only_differences(bool on);
    // The detail grid from an object's entries.
    void show_parm_values(const std::string& entries);

    QTabWidget* ss = nullptr;
    QLabel *statmsg = nullptr, *lbltit = nullptr;
    QLineEdit *txtdbs0 = nullptr, *txtfilter = nullptr, *txtfname = nullptr;
    QLineEdit* txtobj[2] = {nullptr, nullptr};
    QLineEdit* txtschema[2] = {nullptr, nullptr};
    QPushButton* comsel[2] = {nullptr, nullptr};
    QComboBox* cmbdbs = nullptr;
    QRadioButton* optcomp[2] = {nullptr, nullptr};
    QGroupBox *frmtab = nullptr, *frmschema = nullptr, *fprpt = nullptr;
    QListWidget *lstcomp = nullptr, *lstobjparm = nullptr;
    QLabel* lblparm = nullptr;
    QCheckBox *chkcols = nullptr, *chkcase = nullptr, *chkrptd = nullptr, *chkrptdiffs = nullptr,
              *chkrpts = nullptr;
    QPushButton *comcomp = nullptr, *comabort = nullptr, *comclose = nullptr;
    QAction* mendiff = nullptr;
    platform::grid_widget *sgresults = nullptr, *sgsub = nullptr, *sgdetail = nullptr,
                          *sglegend = nullptr;

    // What tests read.
    admobj* object(int side) const;
    bool running() const;
    std::string status() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A double click on the filter box opens Specify Filter.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct impl;
    std::unique_ptr<impl> d;
};

// Registers the window for the admin actions of kind "comp".
void register_admin_compare_window();

}  // namespace vyx
