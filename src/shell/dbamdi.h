#pragma once
// The main window: a QMdiArea holding the program's child windows.
#include <QMainWindow>
#include <string>
#include <vector>

class QMdiArea;

namespace vyx {

class dbamdi : public QMainWindow {
    Q_OBJECT
public:
    explicit dbamdi(QWidget* parent = nullptr);

    // The main window's load: the shared state, settings and options, the
    // caption. Errors it does not handle reach the caller.
    void MDIForm_Load(const std::vector<std::string>& args);

    QMdiArea* mdi_area() const { return mdi_; }

private:
    QMdiArea* mdi_;
};

}  // namespace vyx
