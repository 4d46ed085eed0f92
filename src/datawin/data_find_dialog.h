#pragma once
// The Find dialog of the Data Display windows ("Search string"): the text
// to look for in the rows shown (and a second text for the row filter) and
// the search style. OK leaves the texts in data_find_text and
// data_find_text2 (datawin_state.h), kept for the next search; how it
// closed is result(). A new style is saved at once.
//
// UI thread only.
#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace vyx {

class data_find_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit data_find_dialog(QWidget* parent = nullptr);

    QRadioButton* style_button(int style) const { return optsearch_[style]; }
    QLineEdit* text_box(int n) const { return n == 1 ? txtsearch_ : txtsearch2_; }
    QLabel* text_label() const { return label1_; }

    // The buttons: OK, Cancel and "Show all rows".
    void comok();
    void comcancel();
    void comshowall();
    // How the dialog closed: 0 Cancel, 1 OK, 2 "Show all rows".
    int result() const { return result_; }

  private:
    void choose_style(int style);

    QRadioButton* optsearch_[3] = {};
    QLineEdit* txtsearch_ = nullptr;
    QLineEdit* txtsearch2_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    int result_ = 0;
};

}  // namespace vyx
