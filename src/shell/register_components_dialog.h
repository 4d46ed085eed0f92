#pragma once
// "Register VYX Components": registers or unregisters the program's
// component libraries by hand and shows what the components files hold for
// each (the machine-wide file beside the machine-wide settings, and the
// user's).
//
// UI thread only.
#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;

namespace vyx {

struct component_row {
    std::string label;
    std::string file;    // the library's file name
    std::string progid;  // what "Info" looks up
};

class register_components_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit register_components_dialog(QWidget* parent = nullptr);

    // The components, top to bottom.
    static const std::vector<component_row>& components();

    void comsel(int index);
    void comreg(int index, int mode);  // mode 0 register, 1 unregister
    // The text "Info" shows for a row.
    std::string info_text(int index) const;
    void cominfo(int index);

    std::vector<QLineEdit*> txtfile;
};

}  // namespace vyx
