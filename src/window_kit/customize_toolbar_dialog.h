#pragma once
// The Customize Toolbar dialog: which buttons of one window's toolbar are
// shown and in which order, separators, the caption mode and the XP look of
// all toolbars. One object for the process (instance()); toolbar_customize
// sets its public values, shows it modally and reads them back.
//
// UI thread only.
#include <QDialog>
#include <cstdint>
#include <string>

class QButtonGroup;
class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace vyx {

class customize_toolbar_dialog : public QDialog {
    Q_OBJECT
  public:
    static customize_toolbar_dialog& instance();

    std::string toollist;
    std::int16_t ShowCaptions = 0;
    std::string default_toollist;
    std::int16_t default_showcaption = 0;
    std::string toolbar_id;
    bool changed_style_option = false;

    // Loads the dialog afresh from the public values and runs it modally.
    void show_modal();
    // The load without running it (tests drive the dialog then).
    void form_load();

    void populate_grid();
    void comadd();
    void comdef();
    // Builds the list, saves or deletes the toolbar's setting, the XP look;
    // closes. False when it failed (reported as "comok"; the dialog stays).
    bool comok();

    // The grid: column 0 "Show?" (check box), 1 "Icon", 2 "Description";
    // each row keeps its kind, caption, key and visible flag.
    QTreeWidget* sg;
    QButtonGroup* optcap;
    QCheckBox* chkxp;

  private:
    explicit customize_toolbar_dialog(QWidget* parent = nullptr);
    QTreeWidgetItem* add_row(bool show, bool fixed, const std::string& picture,
                             const std::string& kind, const std::string& caption,
                             const std::string& description, const std::string& key, bool vis);
};

}  // namespace vyx
