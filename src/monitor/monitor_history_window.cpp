/*
 * Lists the saved displays of the history index and hands the index line number of the chosen one
 * to the caller through pick. history_read fills the grid from mon_read_index, and the hidden
 * first column carries the line number that picking and deleting read back. Those numbers are
 * valid for the index as last read, so both delete actions load the list again. The file names and
 * captions sit in hidden columns.
 */
#include "monitor/monitor_history_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/host.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "monitor/monitor.h"
#include "monitor/monitor_history.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

// The first heading is for the line number; the other 18 follow the order of mon_hist_fields, so
// the two have to change together.
const char* const headings[19] = {"Num",
                                  "Time",
                                  "Database",
                                  "Caption",
                                  "File",
                                  "Rows",
                                  "#Crit",
                                  "#Warn",
                                  "CapR",
                                  "FileR",
                                  "Rows(right grid)",
                                  "cr",
                                  "wr",
                                  "CapB",
                                  "FileB",
                                  "Rows(bottom grid)",
                                  "C2",
                                  "W2",
                                  "cap2"};

}  // namespace

monitor_history_window::monitor_history_window(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Monitor History");
    auto* v = new QVBoxLayout(this);
    sg = new platform::grid_widget(this);
    v->addWidget(sg, 1);
    comok = new QPushButton("OK", this);
    comdel = new QPushButton("Delete entry", this);
    comdelall = new QPushButton("Delete all", this);
    comcan = new QPushButton("Cancel", this);
    v->addLayout(button_row(this, {comok, comdel, comdelall, comcan}));
    statmsg = new QLabel(this);
    v->addWidget(statmsg);
    resize(900, 400);
    platform::grid_model& g = sg->model();
    grid_init_styles(g, true, true);
    for (const char* c : headings) g.add_column(to_lower(c), c);
    // The headings array gives these columns distinct keys such as "cr" and "c2"; the captions are
    // set afterwards, so the panes can share a caption without sharing a key.
    for (int c : {12, 17}) g.edit_column(c).caption = "#Crit";
    for (int c : {13, 18}) g.edit_column(c).caption = "#Warn";
    // Hides the line number, the three file names, the two pane captions and the window-bar
    // caption. Their cells are still filled, and pick_current depends on column 1.
    for (int c : {1, 5, 9, 10, 14, 15, 19}) g.edit_column(c).hidden = true;
    for (int c = 1; c <= 19; ++c) g.edit_column(c).read_only = true;
    connect(comok, &QPushButton::clicked, this, &QDialog::accept);
    connect(comcan, &QPushButton::clicked, this, [this] {
        // Moving through the list already sets pick, so Cancel has to clear it or the caller would
        // get the last row visited.
        pick = 0;
        reject();
    });
    connect(sg, &platform::grid_widget::double_click, this, [this] {
        pick_current();
        accept();
    });
    connect(sg, &platform::grid_widget::row_col_change, this,
            &monitor_history_window::pick_current);
    connect(comdel, &QPushButton::clicked, this, &monitor_history_window::delete_entry);
    connect(comdelall, &QPushButton::clicked, this, &monitor_history_window::delete_all);
    path_ = monhist_file;
    setWindowTitle(to_q("Monitor History (" + path_ + ")"));
    pick = 0;
    history_read(path_);
}

void monitor_history_window::pick_current() {
    const platform::grid_model& g = sg->model();
    const int r = g.current_row();
    // Takes the index line number from the hidden column and not the row, since the two differ in
    // the reversed list. Without a valid current row the earlier pick stays.
    if (r >= 1 && r <= g.row_count()) pick = std::atoi(std::string(g.cell(r, 1)).c_str());
}

void monitor_history_window::history_read(const std::string& path) {
    std::vector<std::string> damaged;
    std::vector<mon_index_entry> list = mon_read_index(path, damaged);
    // New entries are appended to the index, so reversing puts the newest on top. With three valid
    // lines, grid rows 1, 2 and 3 hold the line numbers 3, 2 and 1.
    std::reverse(list.begin(), list.end());
    platform::grid_model& g = sg->model();
    g.set_redraw(false);
    g.set_row_count(static_cast<std::int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const auto r = static_cast<std::int32_t>(i + 1);
        g.set_cell(r, 1, std::to_string(list[i].num));
        for (int c = 2; c <= 19; ++c) {
            // Column 2 shows field 0 and column 19 shows field 17.
            const std::string& v = list[i].fields[static_cast<size_t>(c - 2)];
            // A zero is shown as a blank, which makes the counts that matter stand out.
            g.set_cell(r, c, v == "0" ? "" : v);
        }
    }
    g.set_redraw(true);
    sg->apply_appearance();
    // Column 2 is the first visible one.
    if (g.row_count() > 0) g.set_current(1, 2);
    if (!damaged.empty()) {
        std::string text;
        for (const std::string& d : damaged) text += d + "\r\n";
        // The label has room for the first damaged line; the message box names them all.
        statmsg->setText(to_q(damaged.front()));
        msgbox(text, msg_icon::warning);
    }
}

void monitor_history_window::delete_entry() {
    const platform::grid_model& g = sg->model();
    const int r = g.current_row();
    if (r < 1 || r > g.row_count()) return;
    const std::string err =
        mon_delete_index_entry(path_, std::atoi(std::string(g.cell(r, 1)).c_str()));
    if (!err.empty()) msgbox(err, msg_icon::error);
    // Reads again even after an error, so the list shows what the index really holds and the
    // shifted line numbers are renewed.
    history_read(path_);
}

void monitor_history_window::delete_all() {
    // No is the default answer, because the grid files are deleted along with the index.
    if (ask("This will delete all the history entries. Do you want to continue?",
            msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return;
    const std::string err = mon_delete_all(path_);
    if (!err.empty()) msgbox(err, msg_icon::error);
    history_read(path_);
    // Cleared after the reload, so neither an older pick nor one made while the list was refilled
    // survives.
    pick = 0;
}

int show_monitor_history(QWidget* owner) {
    monitor_history_window w(owner);
    w.exec();
    // The dialog's result code is not looked at; pick alone tells the caller whether a display was
    // chosen.
    return w.pick;
}

}  // namespace vyx

#include "moc_monitor_history_window.cpp"
