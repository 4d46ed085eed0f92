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

class dbadata;

class dbacompform : public QDialog {
    Q_OBJECT
  public:
    // asking: the Data Display window that asks, left out of the list.
    explicit dbacompform(dbadata* asking, QWidget* owner = nullptr);

    QListWidget* lstform = nullptr;
    QPushButton *comok = nullptr, *comcan = nullptr;
    // The window picked with "OK"; nullptr until then.
    QPointer<dbadata> comp_window;

  private:
    // The listed windows, entry i at list position i.
    std::vector<QPointer<dbadata>> result_windows_;
};

}  // namespace vyx
