#pragma once
// The Unicode keyboard: a map of every 16-bit character, 32 to a row; a
// click puts the character into the text at the caret; Copy puts the text
// on the clipboard.
//
// UI thread only.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QStatusBar;

namespace vyx {

namespace platform {
class grid_widget;
}

class unicode_keyboard : public QWidget {
    Q_OBJECT
  public:
    explicit unicode_keyboard(QWidget* parent = nullptr);
    void load_grid();
    // A click on a cell of the map (row 1..2048, column 1 the range).
    void cell_click(int row, int col);
    void cell_changed(int row, int col);

    QLineEdit* UniText1;
    QPushButton* Command1;
    platform::grid_widget* sg;
    QStatusBar* statmsg;
};

}  // namespace vyx
