#pragma once
// The Compare Detail window: two values side by side, the status bar telling
// their lengths and where they first differ (the differing characters
// selected), and the caret position in its second panel.
//
// UI thread only.
#include <QDialog>
#include <array>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace vyx {

class compare_detail_window : public QDialog {
    Q_OBJECT
  public:
    // compare_case: the values compared with their letter case. haschar0:
    // the opener replaced x'00' characters by x'01' to show the values.
    compare_detail_window(const std::string& value1, const std::string& value2, bool compare_case,
                          bool haschar0 = false, QWidget* parent = nullptr);

    // Compares the two boxes' texts: the status text and the selection.
    void compare_gridvals();

    std::array<QPlainTextEdit*, 2> unival{};
    // Status panel 1 (the compare) and panel 2 (the caret position).
    QLabel *statmsg = nullptr, *statpos = nullptr;
    bool compare_case = false, haschar0 = false;
    // 1-based position of the first difference, 0 when equal.
    int diff_pos = 0;

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

}  // namespace vyx
