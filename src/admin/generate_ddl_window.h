#pragma once
// The Generate DDL window (generate_ddl_window): the objects of one kind in a ticked,
// filtered list (the explorer's selection ticked), the parts to generate
// (the object itself, its authorities, its related objects), the options
// of the script, the terminator and the connection it is generated for;
// the script shown, and saved to a file. Two Abort buttons stop the
// generation before the next object. The rules live in
// admin/generate_ddl_script.h.
//
// One window for the whole program, shown modeless. UI thread only.
#include <QMainWindow>
#include <memory>
#include <string>

#include "window_kit/form_kinds.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vyx {

namespace platform {
class grid_widget;
}

class generate_ddl_window : public QMainWindow, public connection_form {
    Q_OBJECT
  public:
    // The one window, made on first use (none when create is false and
    // there is none).
    static generate_ddl_window* instance(bool create = true);
    ~generate_ddl_window() override;

    // Set before setvars: the calling explorer, the connection, its group,
    // the action, the schema selected there, the object type.
    QWidget* f = nullptr;
    int dbnum = 0;
    int dbgroup = 0;
    int actno = 0;
    std::string creator;
    std::string objtype;
    std::string selected_name;  // the object selected in the explorer (ticked)

    // Prepares the window for the action: false when its definition cannot
    // be built (the user has been told).
    bool setvars();
    void generate();
    // Writes the script to the file; the text stays in the window either way.
    bool save(const std::string& path);
    void abort();

    platform::grid_widget* grid() const;
    QListWidget* parts() const;
    QCheckBox* option(int i) const;  // 0..5 in the order of the window
    QComboBox* terminator() const;
    QComboBox* target() const;
    QPlainTextEdit* output() const;
    std::string status() const;
    int form_dbnum() const override { return dbnum; }
    void connection_closed(int closed) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    explicit generate_ddl_window(QWidget* parent = nullptr);
    struct impl;
    std::unique_ptr<impl> d;
};

}  // namespace vyx
