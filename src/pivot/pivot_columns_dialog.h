#pragma once
// The Specify Pivot Columns dialog: how the rows of one Data Display window
// are pivoted (group columns, pivot column, analysis column, sorting, slots,
// tabulation). It previews the pivot in its own grid, shows the pivot SQL,
// saves and loads pivot spec files, and on OK leaves the accepted choices in
// pivot_opts for the Data Display window's Pivot command.
//
// Modal; UI thread only. The Data Display window must outlive the dialog.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QFrame;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace vyx {

class bar_status;
class data_display_window;
struct result_col;
namespace platform {
class grid_widget;
}

class pivot_columns_dialog : public QDialog {
    Q_OBJECT
  public:
    // f: the window whose rows are pivoted; tname: the table of its query.
    pivot_columns_dialog(data_display_window& f, const std::string& tname,
                         QWidget* parent = nullptr);
    ~pivot_columns_dialog() override;

    // Shows pivot_opts in the controls (and clears accepted).
    void load_options();
    // Checks the controls and stores them in pivot_opts; false after a
    // message when a check fails.
    bool set_options();
    // Shows or hides the slot controls for a pivot column.
    void check_pivot_type(const std::string& caption);

    // The buttons and menu commands.
    void define_slots();
    void clear_slots();
    void show_sample();
    void generate_sql();
    void ok();
    void save_spec();
    void load_spec();
    void show_example(int index);

    // The controls, for the window's tests.
    QListWidget* group_list() const { return lstgroup_; }
    QListWidget* pivot_list() const { return lstpiv_; }
    QListWidget* anal_list() const { return lstanal_; }
    QCheckBox* no_anal_box() const { return chkanal_; }
    QCheckBox* sort_box() const { return chksort_; }
    QCheckBox* slots_box() const { return chkslots_; }
    QCheckBox* tabulation_box() const { return chktab_; }
    QCheckBox* end_slot_box() const { return chklast_; }
    QCheckBox* null_slot_box() const { return chknull_; }
    QPushButton* define_slots_button() const { return comslots_; }
    platform::grid_widget* sample_grid() const { return sg_; }
    platform::grid_widget* example_grid() const { return sg2_; }
    std::string status() const;
    bool slots_editing() const { return slots_editing_; }

  private:
    void build_controls();
    void build_example();
    // Fills a list with the data grid's visible columns (all, or the
    // numeric ones), selecting the caption.
    void setlist(QListWidget* list, bool all_columns, const std::string& select);
    void tabulation_changed();
    std::string class_of(std::int32_t col) const;

    data_display_window& f_;
    std::string tname_;
    bool slots_editing_ = false;
    QListWidget* lstgroup_ = nullptr;
    QListWidget* lstpiv_ = nullptr;
    QListWidget* lstanal_ = nullptr;
    QCheckBox* chkanal_ = nullptr;
    QCheckBox* chksort_ = nullptr;
    QCheckBox* chkslots_ = nullptr;
    QCheckBox* chktab_ = nullptr;
    QCheckBox* chklast_ = nullptr;
    QCheckBox* chknull_ = nullptr;
    QPushButton* comslots_ = nullptr;
    QFrame* fpslot_ = nullptr;
    platform::grid_widget* sg_ = nullptr;
    platform::grid_widget* sg1_ = nullptr;
    platform::grid_widget* sg2_ = nullptr;
    QRadioButton* optp_[2] = {nullptr, nullptr};
    QStatusBar* statmsg_ = nullptr;
    std::unique_ptr<bar_status> status_;
};

// Installs the Data Display window's "pivot" command: the dialog over the
// window's rows, then, when the choices were accepted, the pivot in a new
// Data Display window marked as a pivot display.
void register_pivot_command();

// The description of the window's grid column col (its key is the
// column's number in the window's col_info); null when it has none.
const result_col* source_column(data_display_window& f, std::int32_t col);

// Whether the window's column chosen as the analysis column (pivot_opts)
// holds floating numbers (FLOAT, REAL, DOUBLE), which the pivot sums in
// doubles.
bool floating_analysis(data_display_window& f);

}  // namespace vyx
