#pragma once
// The Customize Display window ("admmoncust"): a monitor entry's columns
// and first query, edited in a grid and a text box and saved by the engine
// (monitor/monitor_custom.h) into the user admin definition file. Revert
// shows the standard entry; nothing changes before Save.
//
// UI thread only.
#include <QDialog>
#include <string>

#include "monitor/monitor_custom.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vyx {

struct admobj;
namespace platform {
class grid_widget;
}

class customize_display_window : public QDialog {
    Q_OBJECT
  public:
    customize_display_window(admobj* adm, int dbgroup, int dbnum, QWidget* parent = nullptr);
    void load_data(admobj* admshow, bool show_def_query);
    // Save: true when the definitions are as the window shows them.
    bool save();
    void do_revert();
    void setup_window();

    platform::grid_widget* sg = nullptr;
    QPlainTextEdit* txtsql = nullptr;
    QLabel* lblcust = nullptr;
    QPushButton* comok = nullptr;
    QPushButton* comsave = nullptr;
    QPushButton* comreload = nullptr;
    QPushButton* comrevert = nullptr;
    QPushButton* comclose = nullptr;

  private:
    std::vector<mon_cust_row> grid_rows() const;
    admobj* adm_;
    int dbgroup_, dbnum_;
    mon_cust_edit edit_;
    std::string opened_sql_;
};

void show_customize_display(admobj* adm, int dbgroup, int dbnum, QWidget* owner);

}  // namespace vyx
