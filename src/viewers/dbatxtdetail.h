#pragma once
// The text popup "Detail": one text in a larger box, edited and handed back
// through detail_text (OK also sets detail_ok).
//
// UI thread only.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vyx {

class dbatxtdetail : public QDialog {
    Q_OBJECT
  public:
    explicit dbatxtdetail(QWidget* parent = nullptr);
    void len_msg();

    QPlainTextEdit* txtvalue;
    QPushButton* comok;
    QPushButton* comrefresh;
    QPushButton* comcancel;
    QLabel* sb;

  private:
    void change_font(int delta);
};

}  // namespace vyx
