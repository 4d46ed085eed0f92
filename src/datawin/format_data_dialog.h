#pragma once
// The Format Data dialog: column by column the alignment, display format
// (or check boxes), visibility, width, sort order and order of a Data
// Display window's grid, and its caption bar. OK and Save apply the
// dialog to the grid; Open loads a layout file into the grid and shows it.
//
// UI thread only.
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vyx {

class data_display_window;
namespace platform {
class grid_widget;
class grid_model;
}  // namespace platform

class format_data_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit format_data_dialog(data_display_window& f, QWidget* parent = nullptr);

    // The initial name of the Open and Save dialogs; the file chosen there.
    std::string layout_file;

    platform::grid_model& rows();
    QLineEdit* caption_box() const { return txtcaption_; }
    QLineEdit* font_box() const { return txtfont_; }
    QComboBox* align_box() const { return cmbalign_; }
    QLabel* status() const { return statmsg_; }

    void load_grid();
    void apply_format();
    void do_align();
    // OK: applies and closes.
    void comok();
    // File menu: Open (a layout into the grid) and Save (the dialog's
    // settings into the grid, then a layout file).
    void menopen();
    void mensave();

  private:
    void hint();

    data_display_window& f_;
    QLineEdit* txtcaption_ = nullptr;
    QLineEdit* txtfont_ = nullptr;
    QComboBox* cmbalign_ = nullptr;
    QPushButton* comcolor_[2] = {};
    platform::grid_widget* sg_ = nullptr;
    QLabel* statmsg_ = nullptr;
};

}  // namespace vyx
