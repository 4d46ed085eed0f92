#pragma once
// The multi-object window (admin_list_window): the objects of one kind in a ticked,
// filtered list, and one statement action applied to every ticked object;
// the objects whose statement ran lose their ticks. The authorities window
// (authorities_window): the existing authorities of an object or grantee in a grid of
// Y, G and N cells, changed by the user and turned into GRANT and REVOKE
// statements. Both preview and run as the admin table window does, through
// the Run window. The rules live in admin/admin_list_rules.h and admin/admin_authorities.h.
//
// Opened by adm_show_object for actions of window kinds "mult" and "auth".
// UI thread only.
#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin_template.h"
#include "admin/admin_values.h"
#include "window_kit/form_kinds.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vyx {

struct admobj;
namespace platform {
class grid_widget;
}

class admin_list_window : public QMainWindow, public connection_form {
    Q_OBJECT
  public:
    explicit admin_list_window(QWidget* parent = nullptr);
    ~admin_list_window() override;

    // Builds the object, fills the list and shows the window; false when
    // the definition cannot be built (the user has been told).
    bool setvars(int dbgroup, int dbnum, int entry, const adm_pass_values& pass, QWidget* caller,
                 const std::string& objtype, bool auth_mode);
    void preview();
    void run();
    void refresh();
    // The Run window's outcome text, one character per statement.
    void process_results(const std::string& outcomes);

    platform::grid_widget* grid() const;
    QComboBox* actions() const;
    QLineEdit* filter() const;
    std::string status() const;
    // The statements of the chosen action for the ticked rows.
    std::vector<genned_sql> statements();
    int form_dbnum() const override;
    void connection_closed(int dbnum) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct impl;
    std::unique_ptr<impl> d;
};

class authorities_window : public QMainWindow, public connection_form {
    Q_OBJECT
  public:
    explicit authorities_window(QWidget* parent = nullptr);
    ~authorities_window() override;

    bool setvars(int dbgroup, int dbnum, int entry, const adm_pass_values& pass, QWidget* caller,
                 const std::string& objtype);
    void preview();
    void run();
    void refresh();
    void add_users();
    void add_objects();
    // After a run: the results by position ("OK", the error, "NR").
    void process_results(const std::vector<std::string>& results);

    platform::grid_widget* grid() const;
    admobj* object() const;
    // View / edit skeleton SQL: 0 the GRANT template, 1 the REVOKE one, for
    // this window's statements.
    void edit_skeleton(int which);
    // 0 "Changes", 1 "Grant all", 2 "Revoke all".
    void set_gen_mode(int mode);
    std::string status() const;
    std::vector<genned_sql> statements();
    int form_dbnum() const override;
    void connection_closed(int dbnum) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct impl;
    std::unique_ptr<impl> d;
};

// Registers the windows for the admin actions of kinds "mult" and "auth".
void register_admin_multi_windows();

}  // namespace vyx
