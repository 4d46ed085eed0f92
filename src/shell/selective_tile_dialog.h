#pragma once
// Selective tile and close: lists the open work windows; OK tiles the
// picked ones (the others are minimised) or closes them.
//
// Set f (the window to preselect, or null) and Mode ("tile" or "close"),
// call load, then show modally. UI thread only.
#include <QDialog>
#include <QPointer>
#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vyx {

class selective_tile_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit selective_tile_dialog(QWidget* parent = nullptr);

    QWidget* f = nullptr;
    std::string Mode;

    // Builds the caption, label and list from f and Mode.
    void load();
    void comall(int index);   // 0 Select All, 1 Select None
    void comalld(int index);  // 0 all explorers, 1 all SQL windows, 2 all Data Display windows
    void comok();

    QListWidget* lstwin;
    QLabel* Label1;
    QGroupBox* FramePlus1;
    QButtonGroup* opttile;
    int tile_arrangement = 1;

  private:
    std::vector<QPointer<QWidget>> listed_windows;
};

}  // namespace vyx
