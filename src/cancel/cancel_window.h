#pragma once
// The cancel window: shown while a statement runs longer than its delay,
// with the connection's name, the elapsed seconds, a spinner and Abort.
// Driven only by cancel_object, which arms it before a statement and unloads it
// afterwards.
//
// GUI thread only. The window lives as long as its cancel_object object; an
// unload stops and hides it and removes its tray icon, and the next use
// shows it again, so its variables keep their values in between.
// Positions are twips.
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include "cancel/debug_log.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;

namespace vyx::cancel {

class spinner;
class target_slot;

class cancel_window : public QWidget {
    Q_OBJECT
  public:
    // target: what Abort cancels; owned by cancel_object and outlives the window.
    explicit cancel_window(target_slot& target, QWidget* parent = nullptr);
    ~cancel_window() override;

    // Variables set by cancel_object or by the window itself.
    debug_writer debug;            // dbug and DBugFile
    bool shutdown = false;         // set before an unload; while false a close is refused
    bool hidden = false;           // in the tray (or minimised where there is none)
    bool hide_on_startup = false;  // go to the tray when the delay has passed
    bool cancelled = false;        // Abort succeeded
    bool displaying_form = false;  // the delay has passed and the window came up
    int DelaySecs = 3;

    // Starts the elapsed time, shows dbs in panel 1, starts the timer and
    // enables Abort. The window itself appears only once the delay passed.
    void arm(const QString& dbs);
    void stop_timer();
    // Stops the window and hides it; the tray icon goes.
    void unload();

    // Top-left corner of the window in twips; move_twips places it.
    int top_twips() const;
    int left_twips() const;
    void move_twips(int top, int left);

    void timer_step();
    void abort();
    void hide_to_taskbar();
    void restore_window();
    // On the user's close: stops, drops below the other windows, stays visible.
    void HideForm();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Moves the window off a question box that is up; true when one is.
    bool keep_clear_of_questions();
    void show_on_top();
    void show_whole(QWidget* from, const QString& text);
    double twips_per_px() const;
    // The width the title bar needs: the caption, the icon and the buttons.
    int title_width() const;

    target_slot& target_;
    QElapsedTimer started_;
    int spin_index_ = 0;

    spinner* picspinner_;
    QLabel* Label3_;
    QPushButton* Command1_;
    QStatusBar* statmsg_;
    QLabel* panel1_;
    QLabel* panel2_;
    QTimer* Timer1_;
    QMenu* menx_;
    QAction* menrest_;
    QAction* mencan_;
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace vyx::cancel
