#pragma once
// The Group Calculations dialog: per column of a grouped result grid the
// calculations every group computes (Sum, Avg, Max, Min, Count) and
// whether they go to the group header, with the header and footer formulas
// built from the ticks (and open to editing). OK gives every group level
// of the grid the calculations and formulas.
//
// UI thread only.
#include <QDialog>
#include <vector>

#include "datawin/group_calcs.h"
#include "platform/grid_model.h"

class QLabel;
class QLineEdit;

namespace vyx {

namespace platform {
class grid_widget;
}

class group_calculations_dialog : public QDialog {
    Q_OBJECT
  public:
    // f: the grid of the Data Display window.
    explicit group_calculations_dialog(platform::grid_model& f, QWidget* parent = nullptr);

    platform::grid_model& ticks();
    QLineEdit* header_box() const { return txtheader_; }
    QLineEdit* footer_box() const { return txtfooter_; }
    QLabel* status() const { return statmsg_; }
    // The calculations OK applies (GroupCalc order).
    const calc_plan& plan() const { return plan_; }

    // A tick changed: the calculations and both formulas are built again.
    // A tick beyond the most calculations is taken back with a message.
    void sample_text(std::int32_t row, std::int32_t col);
    void row_changed();
    // OK: checks both formulas, applies them and closes; false when the
    // dialog stays open.
    bool comok();

  private:
    void setup_grid();
    void load_grid();
    std::vector<calc_row> read_ticks() const;

    platform::grid_model& f_;
    platform::grid_widget* sg_ = nullptr;
    QLineEdit* txtheader_ = nullptr;
    QLineEdit* txtfooter_ = nullptr;
    QLabel* statmsg_ = nullptr;
    calc_plan plan_;
    std::vector<calc_row> rows_;
    bool loading_ = false;
};

}  // namespace vyx
