#pragma once
// The Administration Configuration window (admin_config_window): a DBMS group's admin
// definitions in grids (the entries, the lines and parameters of the entry
// selected, the queries, the DDL lines), edited in place and written back
// to the definition files by Generate (the main file in the profile folder,
// then the user file) or Save As. The rules live in admin/admin_config.h.
//
// Opened modeless by the explorer's Tools > Configure Admin Component.
// UI thread only.
#include <QMainWindow>
#include <memory>
#include <string>

#include "window_kit/form_kinds.h"

namespace vyx {

namespace platform {
class grid_widget;
}

class admin_config_window : public QMainWindow, public connection_form {
    Q_OBJECT
  public:
    admin_config_window(int dbgroup, int dbnum, QWidget* parent = nullptr);
    ~admin_config_window() override;

    void reload();
    // Writes the main file, then the user file: "" or the message shown.
    std::string generate();
    std::string save_as(const std::string& main_path);
    // Shows entry n's lines and parameters.
    void show_entry(int entry);

    platform::grid_widget* entries() const;
    platform::grid_widget* lines() const;
    platform::grid_widget* parms() const;
    platform::grid_widget* queries() const;
    platform::grid_widget* ddl() const;
    std::string obj_parms() const;
    // Edits a cell as the user does: "" or the message shown.
    std::string edit(platform::grid_widget* grid, int row, int col, const std::string& text);
    int form_dbnum() const override;
    void connection_closed(int dbnum) override;

  private:
    struct impl;
    std::unique_ptr<impl> d;
};

// Opens the window for the connection's group, modeless.
admin_config_window* open_admin_configuration(int dbgroup, int dbnum);

}  // namespace vyx
