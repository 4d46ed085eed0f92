#pragma once
// The text popup "Detail": one text in a larger box, edited and handed back
// by OK (Refresh goes back to the text it opened with).
//
// UI thread only.
#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vyx {

class text_detail_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit text_detail_dialog(const std::string& text, QWidget* parent = nullptr);
    void len_msg();
    // The text as OK took it (the opening text until then).
    const std::string& text() const { return text_; }

    QPlainTextEdit* txtvalue;
    QPushButton* comok;
    QPushButton* comrefresh;
    QPushButton* comcancel;
    QLabel* sb;

  private:
    void change_font(int delta);
    std::string opened_, text_;
};

}  // namespace vyx
