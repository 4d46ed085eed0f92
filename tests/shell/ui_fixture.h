#pragma once
// Window tests of the main window: private settings, odbc.ini and folders
// (connect_test), a main window, and small work windows that stand in for
// the Data Display, SQL and Query Builder windows.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "connect/connect_fixture.h"
#include "shell/main_window.h"
#include "window_kit/form_kinds.h"

namespace vyx::test {

// A Data Display window with the reuse flags a test sets.
class stub_data : public QWidget, public data_form_state {
  public:
    bool locked = false, editing = false, row_open = false;
    QWidget* owner_sql = nullptr;
    QWidget* owner_gui = nullptr;
    bool data_display_window_locked() const override { return locked; }
    bool upd_mode() const override { return editing; }
    bool dbarow_window_open() const override { return row_open; }
    QWidget* data_display_window_sql_window() const override { return owner_sql; }
    QWidget* data_display_window_query_builder_window() const override { return owner_gui; }
};

// A SQL window; loading it puts its button on the bar.
class stub_sql : public QWidget, public sql_form_state, public dbs_list_form {
  public:
    QWidget* linked = nullptr;
    int dbs_changes = 0;
    QWidget* sql_window_data_display_window() const override { return linked; }
    void dbs_list_changed() override { ++dbs_changes; }
};

class shell_ui_test : public connect_test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A main window, not loaded (its load needs a display of settings).
    main_window& mdi();
    // A loaded Data Display window with its button (as getform makes one).
    stub_data* open_data(const std::string& caption = "Query");
    // A loaded SQL window numbered n with its button.
    stub_sql* open_sql(int n);
    // A child window of another kind with a button.
    QWidget* open_window(const std::string& form_name, const std::string& letter,
                         const std::string& after, const std::string& picture);

    // Registers the cancel component built with the tests.
    void register_cancel_component();
    // Answers the next modal dialog with fn (then closes it) once it shows.
    void on_next_modal(std::function<void(QWidget*)> fn);

  private:
    std::unique_ptr<main_window> mdi_;
};

}  // namespace vyx::test
