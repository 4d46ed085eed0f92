#pragma once
// The Options window: a tree of twenty nodes beside nineteen pages, with
// OK, Cancel, Help and Defaults serving all pages. The pages' values live in
// an options_form (options/options_form.h), which the engine loads, checks
// and saves; the window only shows them, runs the page actions that act at
// once (colours, fonts, the debug and trace files, locks, Load Defaults)
// and tells the open windows what changed.
//
// UI thread only.
#include <QDialog>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "options/option_table.h"
#include "options/options_form.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace vyx {

class options_window : public QDialog {
    Q_OBJECT
  public:
    // start_tab: the page shown first ("" or "opt": General); dbnum: the
    // connection it was opened for, or 0.
    options_window(const std::string& start_tab, int dbnum, QWidget* parent = nullptr);
    ~options_window() override;

    // Shows a page by its key; false for an unknown key.
    bool nodeclick(const std::string& key);
    std::string current_page() const { return page_; }
    std::string heading() const;
    int help_context() const;
    // OK: true when the window may close.
    bool comsave();
    // Defaults.
    void comreset();
    // The control of a page value by its member name (tests, focus).
    QWidget* control(const std::string& name) const;
    const options_form& form() const { return form_; }

  private:
    // A control bound to its entry of the option table: how it shows the
    // entry's text and how it gives it back.
    struct binding {
        const option_entry* entry;
        std::function<void(const std::string&)> show;
        std::function<std::string()> read;
    };

    void build();
    QWidget* add_page(const std::string& key, QVBoxLayout*& layout);
    // A check box or text box for the option-table entry of the control
    // name (a control without one is a fault of the program: it throws).
    QCheckBox* check(QWidget* parent, const char* caption, const char* name);
    QLineEdit* text(QWidget* parent, const char* name);
    // Binds a check box, checkable frame, text box or list (by the number
    // of its entry) to the table entry of the control name; a button group
    // by the number of its checked button.
    void bind(QWidget* control, const std::string& name);
    void bind(QButtonGroup* group, const std::string& name);
    void build_general();
    void build_window_behaviour();
    void build_locations();
    void build_run_sql();
    void build_technical();
    void build_table_info();
    void build_cancel();
    void build_explain();
    void build_display();
    void build_limits();
    void build_format();
    void build_lob();
    void build_editing();
    void build_unicode();
    void build_config();
    void build_user();
    void build_audit();
    void build_history();
    void build_syntax();

    // Controls from the form and back.
    void fill();
    void collect();
    void apply_locks();
    void show_stop(const options_stop& stop);
    void tell_windows(const options_change& what);
    // Page set-ups run when their node is clicked.
    void setup_trace();
    void setup_user();
    void setup_syntax();
    void load_syntax_class();
    void save_syntax_style();
    void load_drivers(bool showall);
    void fill_config();
    void set_enabled_states();

    std::string start_tab_;
    options_form form_, loaded_;
    std::string page_;
    bool loading_ = false;

    QTreeWidget* tvopt_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* lblcaption_ = nullptr;
    std::map<std::string, int> page_index_;
    std::map<std::string, QWidget*> controls_;
    std::vector<binding> bindings_;

    // Controls with rules of their own.
    QButtonGroup* optbuttcap_ = nullptr;
    QButtonGroup* opt_back_ = nullptr;
    QComboBox* cmbdelim_ = nullptr;
    QLabel* lbldelim_ = nullptr;
    QButtonGroup* optsafeo_ = nullptr;
    QGroupBox* fptrace_ = nullptr;
    QLineEdit* txtotrc_ = nullptr;
    QButtonGroup* optcat_ = nullptr;
    QCheckBox* chkparm_ = nullptr;
    QCheckBox* chkgetall_ = nullptr;
    QCheckBox* chknative_ = nullptr;
    QButtonGroup* optcan_ = nullptr;
    QLineEdit* txtcansecs_ = nullptr;
    QCheckBox* chkcanm_ = nullptr;
    QComboBox* lstrows_ = nullptr;
    QComboBox* lstcol_ = nullptr;
    QLabel* lblrows_ = nullptr;
    QLineEdit* txtcolor_ = nullptr;
    QButtonGroup* opt_bin_ = nullptr;
    QButtonGroup* opt_num_ = nullptr;
    QComboBox* lstnull_ = nullptr;
    QGroupBox* fplobs_ = nullptr;
    std::vector<QCheckBox*> chkblobs_;
    QLabel* lblunilob_ = nullptr;
    QCheckBox* chkedcheck_ = nullptr;
    QButtonGroup* optenline_ = nullptr;
    std::vector<QCheckBox*> chkepupd_;
    QCheckBox* chkedel_ = nullptr;
    QCheckBox* chkunicode_ = nullptr;
    QCheckBox* chkunicols_ = nullptr;
    QTableWidget* sgconfig_ = nullptr;
    QLineEdit* txtdbscurr_ = nullptr;
    std::vector<QCheckBox*> user_checks_;
    std::vector<QAbstractButton*> comallowc_;
    QCheckBox* chkdrivers_ = nullptr;
    QGroupBox* fpdriver_ = nullptr;
    QListWidget* lstdriver_ = nullptr;
    QGroupBox* fpfixed_ = nullptr;
    QLabel* txtfixed_ = nullptr;
    bool drivers_filling_ = false;
    QCheckBox* chkauds_ = nullptr;
    QCheckBox* chkaudq_ = nullptr;
    std::vector<QCheckBox*> hist_checks_;
    QLabel* lblhist_ = nullptr;
    QListWidget* lstsyntc_ = nullptr;
    QLineEdit* txtsyntfor_ = nullptr;
    QLineEdit* txtsynb_ = nullptr;
    QCheckBox* chkstext_ = nullptr;
    QCheckBox* chksback_ = nullptr;
    QCheckBox* chksyntb_ = nullptr;
    QCheckBox* chksyntit_ = nullptr;
    QLineEdit* txtsynfont_ = nullptr;
    QLineEdit* txtsynfs_ = nullptr;
    QCheckBox* chksynmbold_ = nullptr;
    QCheckBox* chkdebug_ = nullptr;
};

// Registers "dbaoptions" with the host's windows and fills the SQL
// window's open_options_window slot.
void register_options_windows();

}  // namespace vyx
