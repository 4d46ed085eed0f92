#pragma once
// "DBMS Output": the server output lines of one connection, read through
// the reader function on demand (Refresh) or on a refresh timer, listed
// with the time they were read. One window per connection.
//
// UI thread only.
#include <QWidget>

#include <memory>
#include <string>

#include "core/qt_status.h"
#include "proctools/server_output.h"
#include "window_kit/form_kinds.h"

class QCheckBox;
class QLineEdit;
class QStatusBar;
class QTimer;
class QAction;

namespace vyx {

namespace platform {
class grid_widget;
}

class server_output_window : public QWidget, public oraout_form_state {
    Q_OBJECT
  public:
    explicit server_output_window(QWidget* parent = nullptr);
    ~server_output_window() override;

    int dbnum() const override { return dbnum_; }
    void setvars(int dbnum) override;
    // Its connection closed: the refresh stops, and the window reads
    // nothing until it is set up for a connection again.
    void connection_closed(int dbnum) override;
    void get_data();
    void check_function_exists();
    void set_interval(const std::string& text);
    void clear_grid();
    std::string status() const;
    const refresh_steps& steps() const { return steps_; }
    void tick();

    platform::grid_widget* sg = nullptr;
    QCheckBox* chkauto = nullptr;
    QLineEdit* txtref = nullptr;
    QStatusBar* statmsg = nullptr;
    QTimer* Timer1 = nullptr;
    QAction *mentwo = nullptr, *menvarh = nullptr;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void init_grid();
    void auto_changed(bool on);

    int dbnum_ = 0;
    // The reader function this window reads through.
    std::string reader_;
    refresh_steps steps_;
    int tick_count_ = 0;
    std::unique_ptr<bar_status> status_;
};

}  // namespace vyx
