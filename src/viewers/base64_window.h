#pragma once
// "Encode / Decode Base64 and EBCDIC Text": converts a text between plain
// text and Base64, EBCDIC or hex, and a whole file between plain and Base64
// or EBCDIC (file_convert.h).
//
// UI thread only.
#include <QWidget>
#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace vyx {

class base64_window : public QWidget {
    Q_OBJECT
  public:
    explicit base64_window(QWidget* parent = nullptr);
    // Text conversions 0..5 and file conversions 0..3, as the buttons.
    void comencode_click(int index);
    void comfileenc_click(int index);
    void comsel_click(int index);
    void comview_click(int index);

    std::array<QPlainTextEdit*, 2> txtenc{};
    std::array<QLineEdit*, 2> txtfile{};
    std::array<QPushButton*, 6> comencode{};
    std::array<QPushButton*, 4> comfileenc{};
    QStatusBar* statmsg;
};

}  // namespace vyx
