#pragma once
// The cancel window's pictures: its icon (also the tray icon) and the
// spinner that turns one frame per timer tick while a statement runs.
//
// GUI thread only.
#include <QIcon>
#include <QWidget>

namespace vyx::cancel {

QIcon cancel_icon();

// Twelve frames, 0 to 11, drawn as spokes with the current one brightest.
class spinner : public QWidget {
    Q_OBJECT
  public:
    static constexpr int frames = 12;

    explicit spinner(int size_px, QWidget* parent = nullptr);
    void set_frame(int frame);
    int frame() const { return frame_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int frame_ = 0;
};

}  // namespace vyx::cancel
