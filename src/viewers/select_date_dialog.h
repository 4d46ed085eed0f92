#pragma once
// Select Date: a calendar, a time picker and a fraction build a date, time
// or timestamp literal in the connection's formats. OK hands the literal
// back in picked(); Exit and the close box hand back "".
//
// UI thread only.
#include <QDialog>
#include <string>

class QCalendarWidget;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace vyx {

class select_date_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit select_date_dialog(QWidget* parent = nullptr);
    // The opener's values; load sets the controls from them.
    std::string datatype;
    int dbnum = 0;
    int colprecision = 0;
    std::string indate;
    void load();
    void format_datetime();
    // The literal OK took ("" until then, and after Exit or the close box).
    const std::string& picked() const { return picked_; }

    QCheckBox* chkdate;
    QCalendarWidget* mv;
    QCheckBox* chktime;
    QTimeEdit* dt;
    QCheckBox* chkfrac;
    QLineEdit* txtfrac;
    QLineEdit* txtdate;
    QPushButton* comok;
    QPushButton* comexit;

  private:
    QGroupBox *fpdate, *fptime, *fpfrac;
    bool loading_ = false;
    std::string picked_;
};

}  // namespace vyx
