#pragma once
// The Monitor History window ("dbamonhist"): the saved displays of the
// monitor history index, newest first. OK or a double click hands back the
// picked line; Delete entry and Delete all change the
// history through the engine (monitor/monitor_history.h).
//
// UI thread only.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace vyx {

namespace platform {
class grid_widget;
}

class monitor_history_window : public QDialog {
    Q_OBJECT
  public:
    explicit monitor_history_window(QWidget* parent = nullptr);
    // Fills the list from the index at path; damaged lines are named in a
    // message and left out.
    void history_read(const std::string& path);
    void delete_entry();
    void delete_all();

    platform::grid_widget* sg = nullptr;
    QPushButton* comok = nullptr;
    QPushButton* comdel = nullptr;
    QPushButton* comdelall = nullptr;
    QPushButton* comcan = nullptr;
    QLabel* statmsg = nullptr;
    // The index line of the display picked (0: none).
    int pick = 0;

  private:
    void pick_current();
    std::string path_;
};

// Shows the window modally over owner; the index line of the display
// picked (0: none).
int show_monitor_history(QWidget* owner);

}  // namespace vyx
