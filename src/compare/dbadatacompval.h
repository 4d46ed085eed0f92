#pragma once
// The Compare Detail window: two differing values one above the other, the
// cursor at their first difference.
//
// UI thread only.
#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace vyx {

class dbadatacompval : public QDialog {
    Q_OBJECT
  public:
    dbadatacompval(const std::string& caption, const std::string& value1, const std::string& value2,
                   bool case_sensitive, QWidget* parent = nullptr);

    QPlainTextEdit *txtval1 = nullptr, *txtval2 = nullptr;
    QLabel* lblpos = nullptr;
    // 1-based position of the first difference, 0 when equal.
    int diff_pos = 0;
};

}  // namespace vyx
