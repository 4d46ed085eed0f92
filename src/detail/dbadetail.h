#pragma once
// "More Information" (dbadetail): one result about an object in a grid, or
// as text over the grid. An explorer opens it from its right grid's pop-up
// and steps with Prev and Next through the rows of that grid, running the
// same detail for each; the Data Loader shows its preview or its source file
// in it as a plain viewer.
//
// UI thread only.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QStatusBar;

namespace vyx {

class bar_status;
class dbatab;
class sql_editor;
namespace platform {
class grid_model;
class grid_widget;
}  // namespace platform

class dbadetail : public QDialog {
    Q_OBJECT
  public:
    explicit dbadetail(QWidget* owner);
    ~dbadetail() override;

    // Set by the opener before the window is shown.
    QPointer<dbatab> f;  // the explorer Prev and Next move through; none for a viewer
    int dbnum = 0;
    int dbgroup = 0;
    int menu4_show = 0;  // the menu3 set of the pop-up
    int menu4_sel = 0;   // its entry
    std::string menu4_flag;
    std::string menu4_otype;
    std::string objtype;

    platform::grid_widget* sgdetail = nullptr;
    sql_editor* svvalue = nullptr;
    QStatusBar* statmsg = nullptr;

    // Shows the object of the explorer's current right-grid row again.
    void detail_dpn();
    // Prev and Next enabled by the explorer's current row.
    void detail_spn();
    void next();
    void prev();
    void print_data();
    void show_text(bool text);
    bool text_shown() const;
    std::string status() const;
    void set_status(const std::string& text);
    bool prev_enabled() const;
    bool next_enabled() const;

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void step(int by);
    std::unique_ptr<bar_status> status_;
    QMenu* edit_menu_ = nullptr;
    QAction* edit_menu_action_ = nullptr;
    QAction* prev_ = nullptr;
    QAction* next_ = nullptr;
};

// The explorer's pop-up entry: runs it for the explorer's current right-grid
// row and shows the window modally.
void show_more_information(dbatab& explorer, int set, int entry, const std::string& flag,
                           const std::string& otype, const std::string& objtype);

// The Data Loader's viewer: fill puts the rows into the window's grid;
// the caption and status are given, Prev and Next disabled; shown modally
// over owner.
void show_detail_viewer(QWidget* owner, const std::function<void(platform::grid_model&)>& fill,
                        const std::string& caption, const std::string& status);

}  // namespace vyx
