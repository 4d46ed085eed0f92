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

class text_detail_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit text_detail_dialog(QWidget* parent = nullptr);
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
