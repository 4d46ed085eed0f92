#pragma once
// "Copy Options": copies the selected cells of a grid to the clipboard with
// the chosen delimiters, header line, quotes and clipboard mode. The
// choices are the shared copy settings (core/startup.h), written to the
// settings when an explorer window closes.
//
// UI thread only.
#include <QDialog>
#include <string>

#include "platform/grid_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vyx {

class copy_options_dialog : public QDialog {
    Q_OBJECT
  public:
    copy_options_dialog(platform::grid_model& grid, QWidget* parent, bool trimvals,
                        bool copy_graphics);

    QRadioButton *opttype[2], *opthead[2];
    QCheckBox* chkquote;
    QComboBox *cmbcols, *cmbrow;
    QLabel* statmsg;
    QPushButton *comok, *comcancel;

    // What the copy says: "Cells copied to the clipboard", or "" when
    // nothing was copied.
    const std::string& status() const { return status_; }

  private:
    void load_combo(QComboBox* list, const std::string& value);
    void set_rowdelim_enabled();
    void changed();
    void copy();

    platform::grid_model& grid_;
    platform::grid_range range_;
    bool trimvals_, copy_graphics_;
    bool loading_ = true;
    std::string status_;
};

}  // namespace vyx
