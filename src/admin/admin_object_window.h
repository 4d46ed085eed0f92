#pragma once
// The admin object window (admin_object_window): one object that is not a table (a
// view, an index, a key, a sequence, a function, a role, a trigger ...) in
// Properties, Create, Alter or Redefine mode, laid out from its admin
// definition: the schema and name in the title row, up to three parameter
// sections (on tabs when more than one shows), the sub-object grids, the key
// and index column pickers, and a SQL editor for the object's text with its
// toolbar and Edit menu. The statements come from the admin engine and are
// previewed and run as in the table window. The rules live in
// admin/admin_object_rules.h and admin/admin_table.h; this window shows them.
//
// Opened by adm_show_object for actions of the kinds "sing", "index", "pk"
// and "fk": modeless, or modal as the table window's dialog for one of its
// related objects (OK hands the object back in the hand-over; nothing runs).
// UI thread only.
#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin_template.h"
#include "admin/admin_values.h"
#include "admin/admin_window_open.h"
#include "window_kit/form_kinds.h"

class QAction;
class QCheckBox;
class QPushButton;
class QTabWidget;

namespace vyx {

struct admobj;
class sql_editor;
class sm_toolbar;
namespace platform {
class grid_widget;
}

class admin_object_window : public QMainWindow, public connection_form {
    Q_OBJECT
  public:
    explicit admin_object_window(QWidget* parent = nullptr);
    ~admin_object_window() override;

    // Builds and fills the window for the action; handover (not null): the
    // table window's dialog, which reads its entry and its columns from it
    // and gives OK's entry back in it. False when the definition cannot be
    // built (the user has been told).
    bool setvars(int dbg, int dbn, int action_number, const adm_pass_values& pass,
                 const std::string& mode, const std::string& otype, const std::string& acttype,
                 std::shared_ptr<adm_relobj_handover> handover);
    // One simple section of fields: the window's size follows them.
    bool sized_by_fields() const;

    void preview();
    // Run ("OK" in dialog use).
    void run();
    void refresh();
    void select_or_copy();
    void pick_for_parm(int parmno);
    // The key pickers: ">", "<", "Specify Key".
    void key_add();
    void key_remove();
    void specify_key();
    // "Load from View Text".
    void load_view_text();
    void delete_entry();
    // An editor command by its toolbar key ("open", "save", "format" ...).
    void editor_command(const std::string& key);
    // Change case of the selection: 1 lower, 2 upper, 3 capitalised.
    void change_case(int mode);
    // The run's own statements and their results ("OK", the error, "NR").
    void process_results(const std::vector<genned_sql>& stmts,
                         const std::vector<std::string>& results);

    // What tests and the menus reach.
    admobj* object() const;
    const std::string& mode() const;
    bool dialog_use() const;
    int form_dbnum() const override;
    void connection_closed(int dbnum) override;
    QWidget* control(int parmno) const;
    platform::grid_widget* grid(int i) const;  // 0..2, the sections' grids
    platform::grid_widget* key_grid() const;
    platform::grid_widget* available_grid() const;
    platform::grid_widget* ref_grid() const;
    sql_editor* editor() const;
    sm_toolbar* toolbar() const;  // the editor's
    QTabWidget* tabs() const;
    QCheckBox* replace_box() const;
    QPushButton* button(const std::string& caption) const;
    // The Edit menu item of a toolbar key, or of "case1".."case3", "selall".
    QAction* edit_action(const std::string& key) const;
    std::string status() const;
    // The help topic F1 opens: the object kind's, or the main window's.
    std::int32_t help_topic() const;
    // Puts a value into a parameter's control as a user's edit does.
    void set_value(int parmno, const std::string& value);

    struct impl;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<impl> d;
};

// Registers the window for the admin actions of kinds "sing", "index",
// "pk" and "fk".
void register_admin_object_window();

}  // namespace vyx
