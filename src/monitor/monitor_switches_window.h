#pragma once
// The DB2 Monitor Switches window ("dbamonflags"): the six snapshot
// monitor switches of a DB2 connection, read by a query and set through
// the DB2 command line processor attached to the instance the user names.
//
// UI thread only.
#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vyx {

class monitor_switches_window : public QDialog {
    Q_OBJECT
  public:
    monitor_switches_window(int dbnum, QWidget* parent = nullptr);
    void refresh();
    void update_switches();

    std::array<QCheckBox*, 6> chkflag{};
    QPushButton* comupd = nullptr;
    QPushButton* comref = nullptr;
    QPushButton* comhelp = nullptr;
    QPushButton* comclose = nullptr;
    QLabel* statmsg = nullptr;

  private:
    int dbnum_;
};

// Opens the window modeless over owner.
void open_monitor_switches(int dbnum, QWidget* owner);

}  // namespace vyx
