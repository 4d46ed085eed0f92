#pragma once
// The Example of Join Types dialog ("dbajointype"): two small sample
// tables, Customer Details and Monthly Revenue, and the result of joining
// them on the customer number by the join type chosen with the option
// buttons, with a text that explains that type and a small picture of
// which table keeps all its rows. It reads and changes nothing else.
//
// UI thread only.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QRadioButton;

namespace vyx {

namespace platform {
class grid_widget;
}

class join_types_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit join_types_dialog(QWidget* parent = nullptr);

    // 0 Inner, 1 Left Outer, 2 Right Outer, 3 Full Outer.
    int join_type() const { return join_type_; }
    // Chooses a type: the result grid, the text and the picture follow.
    void choose(int type);

    // The explanation of a join type, its parts one empty line apart.
    static std::string join_text(int type);

    QRadioButton* optjtype[4] = {};
    platform::grid_widget *sga = nullptr, *sgb = nullptr, *sgc = nullptr;
    QLabel* lbldesc = nullptr;
    // The picture's boxes: Customer Details, Monthly Revenue and the
    // smaller box inside the second.
    QLabel *boxcust = nullptr, *boxrev = nullptr, *boxinner = nullptr;
    QPushButton* comok = nullptr;

  private:
    void sga_load();
    void sgb_load();
    void sgc_load();
    void join_desc(int type);

    int join_type_ = 0;
};

// The Example of Join Types dialog, modal.
void show_join_types(QWidget* parent);

}  // namespace vyx
