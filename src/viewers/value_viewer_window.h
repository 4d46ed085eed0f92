#pragma once
// The message and value viewer "Detail of a Data Value": long texts,
// generated SQL, file samples and single grid values, with wrap, fonts,
// find, copy, save, copy to a SQL window and a hex view; for a value of a
// grid, stepping through the grid's cells, the sample of a value kept in a
// file and the "View as" viewer programs.
//
// Opened only through show_msgbox (window_kit/window_utils.h), modally; each
// opening makes a new window. UI thread only.
#include <QDialog>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "sqltext/view_as.h"
#include "window_kit/window_utils.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;

namespace vyx {

class bar_status;
namespace platform {
class grid_widget;
}

class value_viewer_window : public QDialog {
    Q_OBJECT
  public:
    explicit value_viewer_window(const viewer_request& request, QWidget* parent = nullptr);
    ~value_viewer_window() override;

    void set_mono();
    void set_default_font();
    void do_fonts();
    void setlength();
    // Writes the text to path: "" or the reason it could not.
    std::string save_to_file(const std::string& path);
    // Part of the grid value: see value_cell.h.
    void setgrows();
    void setgtext();
    void viewhex();
    void build_sendto();
    // View modes: 0 wrapped, 1 not wrapped, 2 hex.
    void set_view(int index);
    // Toolbar and menu commands by tool key ("save", "copy", "find",
    // "findnext", "nonprop", "fontbig", "fontsmall", "wrap", "nowrap",
    // "hex", "down", "up", "left", "right").
    void tool(const std::string& key);
    void find(bool next);
    void save();
    void copy_to_sql();
    void send_to(int entry);

    QPlainTextEdit* txtmsg;
    QLabel* lblmsg;  // the text in label mode
    platform::grid_widget* sghex;
    QStatusBar* statmsg;
    QToolBar* sm;
    QPushButton* comok;
    std::map<std::string, QAction*> tools;
    std::array<QAction*, max_view_as + 1> s{};  // View as items 1..10
    QAction *menfind0 = nullptr, *menfind1 = nullptr, *mensave = nullptr, *mencopysql = nullptr,
            *mendefault = nullptr, *mennonprop = nullptr;
    std::array<QAction*, 3> menwrap{};
    QMenu* mensend = nullptr;
    QMenuBar* mn = nullptr;
    std::string value_file;

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void grow_to_text();
    void build_menus();
    void build_toolbar();
    void highlight_partner();
    void set_font(const std::string& name, double size);

    viewer_request req_;
    std::unique_ptr<bar_status> status_;
    std::string search_text_;
    bool default_font_ = true;
    bool setting_up_ = false;
    std::string cell_status_;  // the value file's status, in place of the length
    int hl_row_ = 0, hl_col_ = 0;
};

}  // namespace vyx
