#pragma once
// The admin table window (admin_table_window): one table in Properties, Create, Alter
// or Redefine mode, laid out from the table's admin definition: the schema
// and name in the title row, the other parameters on the General page, the
// column grid, the related objects on their pages (read when a page is
// first shown), and the statements the admin engine generates, previewed
// and run. The rules live in admin/admin_table.h; this window shows them.
//
// Opened by adm_show_object for actions of window kind "tab". Several may
// be open at once; each owns its object. UI thread only.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin_template.h"
#include "admin/admin_values.h"
#include "window_kit/form_kinds.h"

class QPushButton;
class QTabWidget;

namespace vyx {

struct admobj;
namespace platform {
class grid_widget;
}

// The object picker the window's "..." buttons open: the program's own
// ("dbanewtab") unless another is installed (nullptr puts it back).
struct adm_pick {
    int dbnum = 0;
    std::string objtype;
    bool allow_other_connection = false;
    // Out: the chosen object and its connection.
    int picked_dbnum = 0;
    std::string schema, name, quoted_name;
};
using adm_object_picker = std::function<bool(adm_pick&)>;
void set_adm_object_picker(adm_object_picker picker);
// The installed picker, else the program's own.
bool adm_pick_object(adm_pick& p);

class admin_table_window : public QMainWindow, public connection_form {
    Q_OBJECT
  public:
    explicit admin_table_window(QWidget* parent = nullptr);
    ~admin_table_window() override;

    // Builds, shows and fills the window for the action; false when the
    // definition cannot be built (the user has been told).
    bool setvars(int dbg, int dbn, int action_number, const adm_pass_values& pass,
                 const std::string& mode, const std::string& otype);

    void preview();
    void run();
    void refresh();
    void select_or_copy();
    void pick_for_parm(int parmno);
    // "Change Table/Column Names" in style 1..6 of change_case.
    void change_names(int style);
    void delete_column();
    // The run's own statements and their results ("OK", the error, "NR").
    void process_results(const std::vector<genned_sql>& stmts,
                         const std::vector<std::string>& results);

    // What tests and the menus reach.
    admobj* object() const;
    const std::string& mode() const;
    int dbnum() const;
    int form_dbnum() const override { return dbnum(); }
    void connection_closed(int dbnum) override;
    bool setting_up() const;
    QWidget* control(int parmno) const;
    platform::grid_widget* column_grid(int i) const;  // 0 columns, 1..2 partitions
    platform::grid_widget* list_grid(int tab) const;  // related-object tab 3..9
    QTabWidget* tabs() const;
    QPushButton* button(const std::string& caption) const;
    std::string status() const;
    bool change_names_enabled() const;
    // Puts a value into a parameter's control as a user's edit does.
    void set_value(int parmno, const std::string& value);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct impl;
    std::unique_ptr<impl> d;
};

// Registers the window for the admin actions of kind "tab".
void register_admin_table_window();

}  // namespace vyx
