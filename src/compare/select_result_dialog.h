#pragma once
// The Select Result window: the other open Data Display windows by
// caption, in the order they were loaded; the one the user picks is handed
// back. "OK" waits for a click in the list; "Cancel" hands back none.
//
// UI thread only.
#include <QDialog>
#include <QPointer>
#include <vector>

class QListWidget;
class QPushButton;

namespace vyx {

class data_display_window;

class select_result_dialog : public QDialog {
    Q_OBJECT
  public:
    // asking: the Data Display window that asks, left out of the list.
    explicit select_result_dialog(data_display_window* asking, QWidget* owner = nullptr);

    QListWidget* lstform = nullptr;
    QPushButton *comok = nullptr, *comcan = nullptr;
    // The window picked with "OK"; nullptr until then.
    QPointer<data_display_window> comp_window;

  private:
    // The listed windows, entry i at list position i.
    std::vector<QPointer<data_display_window>> result_windows_;
};

}  // namespace vyx
