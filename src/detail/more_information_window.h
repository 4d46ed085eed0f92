#pragma once
// "More Information" (more_information_window): one result about an object in a grid, or
// as text over the grid. The opener fills it; an opener with a list to step
// through (the explorer's right grid) gives it a detail_source, which Prev
// and Next move through, showing the detail of each item; without one the
// window is a plain viewer (the Data Loader's preview and source view).
//
// UI thread only.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "catalog/catalog_targets.h"

class QAction;
class QMenu;
class QStatusBar;
class QsciScintilla;
class QWidget;

namespace vyx {

class bar_status;
class more_information_window;
class status_text;
namespace platform {
class grid_model;
class grid_widget;
}  // namespace platform

// The list a More Information window steps through.
class detail_source {
  public:
    virtual ~detail_source() = default;
    virtual bool has_prev() const = 0;
    virtual bool has_next() const = 0;
    // Moves the current item by one (-1 or 1).
    virtual void move(int by) = 0;
    // Fills the window with the detail of the current item.
    virtual void show(more_information_window& w) = 0;
};

class more_information_window : public QDialog {
    Q_OBJECT
  public:
    explicit more_information_window(QWidget* owner);
    ~more_information_window() override;

    // Set by the opener before the window is shown; none for a viewer.
    std::unique_ptr<detail_source> source;

    platform::grid_widget* sgdetail = nullptr;
    QsciScintilla* svvalue = nullptr;
    QStatusBar* statmsg = nullptr;

    // The text pane as a text viewer (the opener fills it through this).
    text_viewer& text();

    // Shows the detail of the source's current item again.
    void detail_dpn();
    // Prev and Next enabled by the source.
    void detail_spn();
    void next();
    void prev();
    void print_data();
    void show_text(bool text);
    bool text_shown() const;
    std::string status() const;
    void set_status(const std::string& text);
    status_text* status_line();
    bool prev_enabled() const;
    bool next_enabled() const;

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void step(int by);
    std::unique_ptr<bar_status> status_;
    std::unique_ptr<text_viewer> viewer_;
    QMenu* edit_menu_ = nullptr;
    QAction* edit_menu_action_ = nullptr;
    QAction* prev_ = nullptr;
    QAction* next_ = nullptr;
};

// Shows the window modally over owner for a source: its first detail, then
// Prev and Next through the source.
void show_detail_window(QWidget* owner, std::unique_ptr<detail_source> source);

// A viewer: fill puts the rows into the window's grid; the caption and status
// are given, Prev and Next disabled; shown modally over owner.
void show_detail_viewer(QWidget* owner, const std::function<void(platform::grid_model&)>& fill,
                        const std::string& caption, const std::string& status);

// Prints a text pane after the print dialog, the document named title.
void print_editor_text(QWidget* owner, QsciScintilla* editor, const std::string& title);

}  // namespace vyx
