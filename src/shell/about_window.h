#pragma once
// The About window: the program's title and version, the program file and
// its date, and a button that starts the desktop's system information
// program.
//
// UI thread only.
#include <QDialog>
#include <string>
#include <vector>

class QLabel;

namespace vyx {

class about_window : public QDialog {
    Q_OBJECT
  public:
    explicit about_window(QWidget* parent = nullptr);

    // Starts the first system information program found on the PATH, or
    // says "System Information Is Unavailable At This Time".
    void StartSysInfo();

    // The programs StartSysInfo looks for, in order.
    static const std::vector<std::string>& sysinfo_programs();

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblfile;
    QLabel* lbldate;
};

}  // namespace vyx
